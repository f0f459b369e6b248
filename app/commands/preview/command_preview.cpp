#include "app/commands/preview/command_preview.h"
#include "app/window/ope_input.h"

#include "app/commands/command_codes.h"
#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/preview/size_label.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/preview/snap_marks.h"
#include "app/commands/work/selection_steps.h"
#include "app/window/snap/snap_types.h"
#include "components/view/qpaint_box.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"

namespace {

// The steps at which elements follow the cursor: the offset's copy (a dimension moved to
// its new offset waits at the same step), the copies being placed, a dragged grip (the
// stretch's base step has the same number) and the stretch's drag.
bool DragStep(std::uint8_t Step) {
  return Step == PreviewStep::OffsetPlace || Step == SelectStep::Place || Step == SelectStep::GripDrag ||
         Step == PreviewStep::StretchDrag;
}

// The trim command's candidates in the selected look. They are drawn as copies: the
// drawing itself is never marked by a preview.
void DrawTrimCandidates(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  const TSnapHits& hits = F.State.SnapHits;
  if (!c.Elements) return;
  // In XOR mode the renderer keeps the caller's pen: the selected look's colour.
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  const std::int32_t n = std::min<std::int32_t>(hits.Count, std::int32_t(hits.Indices.size()));
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t e = hits.Indices[std::size_t(k)];
    if (e < 1 || e > c.Elements->Count()) continue;
    TCadRec copy = (*c.Elements)[e];
    copy.Attr.Tag = 1;
    F.Touched.Everything();
    F.Stage([&] { DrawCadRec(false, 0, false, copy, c.Source, F.Box, F.Canvas, nullptr, true); });
  }
}

void DrawAreaFrame(TPreviewFrame& F) {
  const double* a = F.State.AreaFrame;
  F.TouchWorld(a[0], a[1], a[2], a[3], 4);
  DrawRectW(F.Canvas, F.Box, a[0], a[1], a[2], a[3]);
  DrawLineW(F.Canvas, F.Box, a[0], a[1], a[2], a[3]);
  DrawLineW(F.Canvas, F.Box, a[0], a[3], a[2], a[1]);
}

}  // namespace

void DrawCommandPreview(TPreviewFrame& F, std::int32_t aMode, const TPreviewHooks& Hooks) {
  const TPreviewCommand& c = F.Command;
  if (Hooks.First) F.Stage([&] { Hooks.First(F); });
  if (DragStep(c.Step) && Hooks.DraggedElements) F.Stage([&] { Hooks.DraggedElements(F, aMode); });
  if (c.Step == cStepStart && c.OpeType == OpeSlot::Trim && c.OpeSubMode == TrimFreeEnd) F.Stage([&] { DrawTrimCandidates(F); });
  DrawSnapMarkStage(F, aMode, true);
  F.Stage([&] { DrawPrintRangeStage(F); });
  F.Stage([&] { DrawFixedSizeStage(F); });
  if ((aMode == XorMode::Hide || aMode == XorMode::Show) && Hooks.PlacedText)
    F.Stage([&] { Hooks.PlacedText(F, aMode); });
  if (c.Step == cStepStart || c.Step == cStepAngleRef || F.State.PreviewShape.Kind == kXorShapePoint) return;
  F.Stage([&] { DrawRubberBandStage(F, Hooks); });
  F.Stage([&] { DrawSizeLabelStage(F); });
  F.Stage([&] { DrawStartCrossStage(F); });
}

void DrawAreaResizePreview(TPreviewFrame& F, std::int32_t aMode) {
  SetMarkPen(F, 1);
  DrawSnapMarkStage(F, aMode, false);
  SetPlainXorPen(F, F.Settings.SelectedColor, 2);
  F.Stage([&] { DrawAreaFrame(F); });
}

void DrawAreaDeletePreview(TPreviewFrame& F) {
  SetPlainXorPen(F, F.Settings.SelectedColor, 3);
  F.Stage([&] { DrawAreaFrame(F); });
}
