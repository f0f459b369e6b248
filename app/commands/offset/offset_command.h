#pragma once
// The offset command: a line, circle or arc is picked, then a parallel (concentric)
// copy of it follows the cursor, at the cursor's distance or at the fixed distance on
// the cursor's side, until a click places it. In move mode the picked element goes; a
// copy can be repeated at the same step by "連続複写" or Enter.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

struct TPreviewFrame;

// What the offset command waits for.
namespace OffsetStep {
enum : std::uint8_t {
  Pick = 0,   // the element to offset
  Place = PreviewStep::OffsetPlace,  // where its copy goes
};
}

class TOffsetCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) override;

  void QoiDoubleTrackInit();
  void QoiDoubleTrackInput();
  void QoiDoubleTrackFinal();
  // The move (0) or copy (1) row of the offset grid chosen.
  void SC_Offs_SG_ModeRadioClick(int Index);
  // The moved copy of the picked element for the snapped cursor (area coordinates);
  // false while nothing is picked.
  bool OffsetCopyFor(const TPoint2D& Cursor, TCadRec& Copy) const;
  void CommitOffset(const TPoint2D& Cursor);
  void RepeatOffset();
  void DrawOffsetPlacement(TPreviewFrame& F);
  struct TOffsetState {
    TCadRec Picked;                  // the picked element made plain (a segment as a line)
    std::int32_t PickedIndex = 0;    // its element, 0 none
    TCadRec Last;                    // the last copy placed, which the repeat follows
    double RadiusChange = 0, NewRadius = 0;
    bool GridLoading = false;
  } OffsetCmd;
};

const TPromptRows& OffsetPrompts();
