#pragma once
// The guard of the layer and area switches: a switch is refused, with a warning, while
// the running command is in the middle of an input.

#include <cstdint>
#include <string>

// What the guard reads of the running command.
struct TInputState {
  std::uint8_t OpeType = 0;
  std::uint8_t Step{};
  std::int32_t InputPointCount = 0;
  std::int32_t CurvePointCount1 = 0, CurvePointCount2 = 0;
  bool SelExists = false;
};

// Whether the command is in the middle of an input: the curve and hatching commands
// while they hold points, the parametric command while something is selected, the
// element information never, every other command at a step other than 0 and 100.
bool IsInputInProgress(const TInputState& S);

// The warning for a refused switch of Kind: 1 the area display, 2 the current
// drawing's layer settings, 3 applying initial values, any other the layer lock and
// display switches.
std::string RefusalText(std::uint8_t Kind);

// True (after the warning) when the switch of Kind must be refused now.
bool RefuseWhileInputting(const TInputState& S, std::uint8_t Kind);
