#pragma once
// The paste placement (slot 3) and the base-point and mirror steps of the selection
// family: the copies follow the cursor under the paste panel's factor, angle, movement
// constraint and typed position until a click places them; then the command that
// started the paste takes over again.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

struct TCommandSnap;
struct TPreviewFrame;

class TPasteCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) override;

  void QoiSelect2Init();
  void QoiSelect2Final();
  void SI_Select2_CB_RatioChange();
  // The placement, base-point and mirror steps of the selection input; false when the
  // event is not theirs.
  bool PlacementStepInput(const TCommandSnap& Snap);
  void ReturnFromPaste();
  // The dimension offset placement (its step in the dimension pick mode): its start from
  // the picked dimension in the placement set, and whether the preview has a place yet.
  void StartDimensionPlacement();
  bool DimensionPlacing() const;
  bool DimensionPlacementShown() const;
  void DrawPastePlacement(TPreviewFrame& F);

  // What the last preview drew: the copies one by one, or only their box.
  std::int32_t PlacementDrawnCount = 0;
  bool PlacementBoxOnly = false;

private:
  void PastePlacementInput(const TCommandSnap& Snap);
  void CommitPlacement();
  void BasePointClick(const TCommandSnap& Snap);
  void MirrorClick(const TCommandSnap& Snap);
  // The copies as the cursor would place them now, into Sel.DragCopyRecs.
  void BuildPlacementCopies();
  TPoint2D PlacementOffsetNow() const;
  void DimensionPlacementMove(const TCommandSnap& Snap);
  bool TypedRelativePosition() const;
  TPoint2D PlacementOffsetUsed;
};

// The paste's row shows the selection family's guides.
const TPromptRows& PastePrompts();
