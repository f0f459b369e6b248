#pragma once
// The double line command: a wall-like pair of side lines (with the core line between
// them when it is ticked) from a start point to an end point; in continuous input each
// segment starts where the last ended and consecutive segments are joined at corners.

#include <array>
#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/command_codes.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

// What the double line command waits for.
namespace DoubleStep {
enum : std::uint8_t {
  Start = 0,                       // the segment's start point
  End = 1,                         // its end point
  AngleReference = cStepAngleRef,  // the line the command angle is taken from
};
}

class TDoubleLineCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void Qoi2LineInit();
  void Qoi2LineInput();
  void Qoi2LineFinal();
  // The segment BasePoint-EndPoint stored as core and side lines and, in a continuous
  // run, joined to the previous segment; one undo generation.
  void CommitDoubleLineSegment();

  // The records of the run's last segment (core, side 1, side 2; 0 for none), their
  // entity ids, and the element count after it: a run goes on only on the drawing it
  // left.
  std::array<std::int32_t, 3> ChainRecs{};
  std::array<std::uint32_t, 3> ChainHandles{};
  std::int32_t ChainCount = 0;
  bool ChainIntact() const;
  // The run's first segment (its records, their ids and its start point): a run that
  // comes back to its start joins its closing corner to it.
  std::array<std::int32_t, 3> RunFirstRecs{};
  std::array<std::uint32_t, 3> RunFirstHandles{};
  TPoint2D RunStart{};
  bool RunFirstIntact() const;
};

const TPromptRows& DoubleLinePrompts();
