// The element information command: a click picks one element under the eyedropper
// cursor and opens the element information dialog on it; OK records one generation.
#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/select/select_services.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"

namespace {
constexpr std::uint8_t InfoStep = 10;
constexpr int FrameMargin = 45;

void InvalidateBox(TFCadMDI& D, const TCadBox& B) {
  if (B.Width == 0 && B.Height == 0 && B.BaseX == 0 && B.BaseY == 0) return;
  double ox = 0, oy = 0;
  AreaOrigin(B.AreaNo, ox, oy, D.Areas);
  const std::array<TPoint2D, 5> k = FrameCorners(B, ox, oy);
  double x1 = k[0].X, y1 = k[0].Y, x2 = x1, y2 = y1;
  for (const TPoint2D& p : k) x1 = std::min(x1, p.X), y1 = std::min(y1, p.Y), x2 = std::max(x2, p.X), y2 = std::max(y2, p.Y);
  D.InvalidateRecBox(x1, y1, x2, y2, FrameMargin);
}
}  // namespace

void TFCadSub::QoiGetInfoInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  Main.OpeSubMode = 0;
  ApplyEditDecimals();
  FirstPoint = TPoint2D();
  Step = InfoStep;
  SetDrawCursor(SelectCursor::Spuit);
  Main.OpeType = OpeSlot::Info;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Info)) ShowCommandPanels(*item);
  PressCommandButton(OpeSlot::Info);
}

void TFCadSub::QoiGetInfoInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = SnapSearch(Main.SnapMask, false, OrdinaryPickKinds);
  SnapKind = snap.Kind;
  const std::int32_t ev = d.Input.Event;
  if (ev != cIeLeft && ev != (cIeLeft | cIeShift)) return;
  TPickQuery q;
  q.SubMode = Main.OpeSubMode;
  q.PixelSize = d.DrawArea->Scale();
  q.X1 = q.X2 = d.Input.CurX;
  q.Y1 = q.Y2 = d.Input.CurY;
  q.Kinds = PickKindsDefault;
  const std::int32_t picked = d.PickRecAt(q);
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (picked <= 0) return;
  const TCadBox before = SelectedFrame(d, {});
  TElementInfoArrays arrays{d.Elements, d.Blocks, d.BlockRecs, d.Pictures, d.Hatchings, d.Areas, d.Pool};
  arrays.Env = &d.DrawData;
  arrays.Ids = &d.Ids;
  arrays.Owner = &d;
  if (ExecElementInfoDialog(d.DrawArea, picked, arrays)) {
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
    RefreshLayerGrid();
  }
  d.SelFrame = SelectedFrame(d, {});
  d.ClearSelectFlags();
  d.SelExists = 0;
  InvalidateBox(d, d.SelFrame);
  InvalidateBox(d, before);
  d.SelFrame = TCadBox();
  d.SelFrame.BaseType = 5;
}
