#pragma once
// The parametric stretch command: a range catches elements (those caught at one end only
// are marked by that end), the range is confirmed, a base point is clicked, and the
// caught elements follow the cursor, stretched, until a click places them or a right
// click puts them back unchanged.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/prompt_rows.h"
#include "app/commands/stretch/stretch_work.h"
#include "foundation/geometry_types.h"

class QMenu;
struct TCommandSnap;
struct TPreviewFrame;

// Catch waits for the range (clicks and drags catch, the button confirms), Base for the
// base point, Drag for the point the caught elements are placed at. The prompt table's
// drag guide names DragGuide, which the command never takes: while dragging, the base
// point's guide stays shown.
namespace StretchStep {
enum : std::uint8_t { Catch = 100, Base = 101, DragGuide = 102, Drag = PreviewStep::StretchDrag };
}

class TStretchCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) override;

  void QoiParamInit();
  void QoiParamInput();
  void QoiParamFinal();
  void SC_Param_OkClick();
  // Shared with the hatch command: the stretch starts over (its caught elements back),
  // or the hatch boundary pick does.
  void SC_Param_ReSelClick();
  void PMK_ParamOkClick();
  void PMK_ParamCancelClick();
  // The stretched copies at the drag position (the preview of the drag step).
  void DrawStretchPreview(TPreviewFrame& F);

  TStretchWork State;
  QMenu* PM_Param = nullptr;

private:
  void StretchPick(bool Window, bool Shift);
  void StretchPickDone();
  void StretchTakeCaught(const TCommandSnap& Snap);
  void StretchBackToCatch();
  void StretchRestore();
  void StretchCommit(const TCommandSnap& Snap);
  TPoint2D StretchOffset(const TPoint2D& To) const;
};

const TPromptRows& StretchPrompts();
