#include "app/commands/trace/image_trace_command.h"

#include <QImage>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_view_image.h"
#include "app/window/main_link.h"
#include "app/window/render/draw_context.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/painting/outline_trace.h"
#include "platform/canvas.h"

namespace {

constexpr int TraceSlot = 41;
constexpr int TraceCursor = 35;

void QoiImageTraceInit(TFCadSub& H) {
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  H.ApplyEditDecimals();
  if (d.DrawArea) {
    d.DrawArea->EnableDblClick = false;
    d.DrawArea->QPDragDraw = false;
  }
  H.SetDrawCursor(TraceCursor);
  H.Work.BasePoint = H.Work.EndPoint = TPoint2D{};
  H.Main.OpeSubMode = 0;
  H.Step = 0;
  H.Main.OpeType = TraceSlot;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  H.CursorShape = H.PreviewShape = H.PreviewShape2 = TXorShape();
  H.ShowPrompt();
  H.HideCommandPanels();
  if (TQopeItem* item = H.Item(TraceSlot)) H.ShowCommandPanels(*item);
  d.ShowCurrentColor(H.Main.IsLineColorOpe());
}

void QoiImageTraceInput(TFCadSub& H) {
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  const TCommandSnap snap = H.SnapSearch(H.Main.SnapMask, true);
  if (d.Input.Event != OpeEvent::Left && d.Input.Event != (OpeEvent::Left | OpeEvent::Shift)) return;
  if (d.Pictures.Count() == 0) return;
  TraceFromPixel(H, d, d.DrawArea->WorldToLocalX(snap.X), d.DrawArea->WorldToLocalY(snap.Y));
}

void QoiImageTraceFinal(TFCadSub& H) {
  if (H.NoActiveDrawing()) return;
  H.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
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
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const TCanvasPoint& a = outline[std::size_t(i)];
    const TCanvasPoint& b = outline[std::size_t(i) + 1];
    AddLineRec(true, id, fixed, box.LocalToWorldX(a.X), box.LocalToWorldY(a.Y), box.LocalToWorldX(b.X),
               box.LocalToWorldY(b.Y), 0, 0, 0, 0, attr, d.Elements, d.Areas);
    ++added;
  }
  d.Ids.LastEntityId = std::int32_t(id);
  // The rendered picture with the outline in blue goes over the view at once; the lines
  // themselves show at the next repaint.
  d.SetXorPreview(1, XorMode::Hide);
  box.DrawWholeBuffer(std::move(image));
  box.ShowBufferRect(0, 0, box.width(), box.height());
  if (added > 0) {
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
    H.RefreshLayerGrid();
  }
  return added;
}

void BindImageTraceCommand(TFCadSub& H) {
  TFCadSub* host = &H;
  if (TQopeItem* item = H.Item(TraceSlot)) {
    item->OnInit = [host](TQopeItem&) { QoiImageTraceInit(*host); };
    item->OnInput = [host](TQopeItem&) { QoiImageTraceInput(*host); };
    item->OnFinal = [host](TQopeItem&) { QoiImageTraceFinal(*host); };
  }
}
