#include "app/commands/trace/image_trace_command.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_view_image.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/render/draw_context.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/painting/outline_trace.h"
#include "platform/canvas.h"
#include "platform/system_colors.h"

namespace {

constexpr int TraceCursor = 35;

// The view already shows the drawing the trace rendered: only the outline's pixels are
// marked on it, in the blue the walk painted them with, and only their rectangle is
// shown again, at once (a whole view's repaint costs a third of the render; a region of
// the outline's own pieces would be painted through Qt's slower clipped blending). A
// view whose canvas draws through a clip or a mapping, or a buffer of another size or
// pixel ratio, takes the whole rendered picture instead.
void ShowTracedOutline(TQPaintBox& Box, QImage&& Rendered, const std::vector<TCanvasPoint>& Outline) {
  if (Outline.empty()) return;
  TCanvas& canvas = Box.GetCanvas();
  const QImage& buffer = Box.BackBuffer();
  const TCanvasPoint origin = canvas.GetWindowOrg();
  const bool plain = !canvas.HasClipRegion() && origin.X == 0 && origin.Y == 0 && canvas.MappingMode() == mmText &&
                     buffer.size() == Rendered.size() && buffer.format() == Rendered.format() &&
                     buffer.devicePixelRatio() == Rendered.devicePixelRatio();
  if (!plain) {
    Box.DrawWholeBuffer(std::move(Rendered));
    Box.ShowBufferRect(0, 0, Box.width(), Box.height());
    return;
  }
  QRect bounds(Outline[0].X, Outline[0].Y, 1, 1);
  for (const TCanvasPoint& p : Outline) {
    bounds.setLeft(std::min(bounds.left(), p.X));
    bounds.setTop(std::min(bounds.top(), p.Y));
    bounds.setRight(std::max(bounds.right(), p.X));
    bounds.setBottom(std::max(bounds.bottom(), p.Y));
  }
  canvas.SetPixels(Outline.data(), std::int32_t(Outline.size()), 0, 0, clBlue);
  Box.repaint(bounds);
}

}  // namespace

std::int32_t TraceFromPixel(TFCadSub& H, TFCadMDI& d, std::int32_t PX, std::int32_t PY) {
  if (!d.DrawArea) return 0;
  TQPaintBox& box = *d.DrawArea;
  // The grid is left out: its dots would be the first shape the walk meets.
  QImage image = DrawingViewImageOf(d, false);
  if (image.isNull()) return 0;
  std::int32_t count = 0;
  std::vector<TCanvasPoint> outline;
  {
    TCanvas canvas(&image);
    TraceImageOutline(canvas, image.height(), image.width(), PX, PY, BackgroundColour(), 0, count, outline);
  }
  count = std::min(count, TraceOutlineCapacity);
  const TCadAttr attr = H.InputAttrBlock();
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  const std::uint8_t fixed = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  std::int32_t added = 0;
  if (count > 1) d.Elements.ReserveMore(count - 1);
  // Each line starts where the one before ended: every point is converted once.
  double x = count > 0 ? box.LocalToWorldX(outline[0].X) : 0, y = count > 0 ? box.LocalToWorldY(outline[0].Y) : 0;
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const TCanvasPoint& b = outline[std::size_t(i) + 1];
    const double nextX = box.LocalToWorldX(b.X), nextY = box.LocalToWorldY(b.Y);
    AddLineRec(true, id, fixed, x, y, nextX, nextY, 0, 0, 0, 0, attr, d.Elements, d.Areas);
    x = nextX;
    y = nextY;
    ++added;
  }
  d.Ids.LastEntityId = std::int32_t(id);
  // The traced outline shows in blue over the view at once; the lines themselves show at
  // the next repaint.
  d.SetXorPreview(1, XorMode::Hide);
  ShowTracedOutline(box, std::move(image), outline);
  if (added > 0) {
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
    H.RefreshLayerGrid();
  }
  return added;
}

const TPromptRows& ImageTracePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Trace, TPromptVariant::None, 0, "ｲﾒｰｼﾞ輪郭抽出",
       {{ImageTraceStep::Start, "トレース開始位置をマウス指示してください。【左上→左下にトレース】"}}},
  };
  return rows;
}

void TImageTraceCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Trace);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiImageTraceInit(); };
  item->OnInput = [this](TQopeItem&) { QoiImageTraceInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiImageTraceFinal(); };
}

void TImageTraceCommand::QoiImageTraceInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Panels().ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Preview().SetDrawCursor(TraceCursor);
  Host.Work.BasePoint = Host.Work.EndPoint = TPoint2D{};
  Host.Main.OpeSubMode = 0;
  Host.StartDrawingCommand(OpeSlot::Trace, ImageTraceStep::Start);
  d.ShowCurrentColor(Host.Main.IsLineColorOpe());
}

void TImageTraceCommand::QoiImageTraceInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask, true);
  if (d.Input.Event != OpeEvent::Left && d.Input.Event != (OpeEvent::Left | OpeEvent::Shift)) return;
  if (d.Pictures.Count() == 0) return;
  TraceFromPixel(Host, d, d.DrawArea->WorldToLocalX(snap.X), d.DrawArea->WorldToLocalY(snap.Y));
}

void TImageTraceCommand::QoiImageTraceFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
}
