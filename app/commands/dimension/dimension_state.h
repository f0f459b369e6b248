#pragma once
// The dimension command's state beside the command host: what the program keeps for the
// whole run (the prefix and suffix of each dimension kind, entries 1..10 for the
// sub-modes 24..33, the kind last run, and whether the detail dialog opens at every
// commit, which outlives the dimension form that the end of the command frees), and the
// work of the running command. One of each per program, as there is one command host.

#include <array>
#include <cstdint>
#include <string>

#include "app/commands/dimension/dimension_work.h"

class TFCadSub;
struct TPreviewFrame;

struct TDimKeep {
  std::array<std::string, 11> CadSunpoFMoji{};
  std::array<std::string, 11> CadSunpoRMoji{"", "", "", "°", "R", "φ", "", "", "", "", ""};
  std::uint8_t LastDimSubMode = 24;
  bool DetailDialogOn = false;
};
TDimKeep& DimKeep();
TDimWork& DimWork();
// Both back to the start-up values (tests).
void ResetDimensionState();

// Another kind chosen on the dimension form: the picks and the preview go, step 0.
void RestartDimension(TFCadSub& Host);

// The command preview's dimension stage: the dimension being placed, as the builders
// make it, in the rubber-band pen. False (nothing drawn) when there is none, and the
// preview draws its rubber band instead.
bool DrawDimensionPreview(TPreviewFrame& F);
