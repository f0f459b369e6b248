// The element information command: a click picks one element under the eyedropper
// cursor and opens the element information dialog on it; OK records one generation.
#include "app/commands/select/info_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_services.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"

namespace {
constexpr int FrameMargin = 45;

// Repaints the area a frame box covers. The box's corners are shifted by its area's origin, and
// the smallest upright rectangle around them is invalidated, so corners with X from 10 to 30 give
// x1 = 10 and x2 = 30 before the margin is passed on.
void InvalidateBox(TFCadMDI& D, const TCadBox& B) {
  // Only a box with all four values at zero counts as empty; one without size but with a base
  // point is still repainted.
  if (B.Width == 0 && B.Height == 0 && B.BaseX == 0 && B.BaseY == 0) return;
  double ox = 0, oy = 0;
  AreaOrigin(B.AreaNo, ox, oy, D.Areas);
  const std::array<TPoint2D, 5> k = FrameCorners(B, ox, oy);
  double x1 = k[0].X, y1 = k[0].Y, x2 = x1, y2 = y1;
  for (const TPoint2D& p : k) x1 = std::min(x1, p.X), y1 = std::min(y1, p.Y), x2 = std::max(x2, p.X), y2 = std::max(y2, p.Y);
  D.InvalidateRecBox(x1, y1, x2, y2, FrameMargin);
}
}  // namespace

const TPromptRows& InfoPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Info, TPromptVariant::None, 0, "プロパティ", {{kAnyStep, "要素をマウスで指示してください"}}},
  };
  return rows;
}

void TInfoCommand::Bind() {
  // The handlers capture this, so the command has to live as long as the slot can call them.
  if (TQopeItem* info = Host.Item(OpeSlot::Info)) {
    info->OnInit = [this](TQopeItem&) { QoiGetInfoInit(); };
    info->OnInput = [this](TQopeItem&) { QoiGetInfoInput(); };
    info->OnFinal = [this](TQopeItem&) { QoiGetInfoFinal(); };
  }
}

void TInfoCommand::QoiGetInfoInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Main.OpeSubMode = 0;
  Host.Panels().ApplyEditDecimals();
  Host.FirstPoint = TPoint2D();
  Host.Preview().SetDrawCursor(SelectCursor::Spuit);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.StartDrawingCommand(OpeSlot::Info, InfoStep::Pick);
}

void TInfoCommand::QoiGetInfoInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  // The snap search comes before the button test, so SnapKind is also refreshed by events that are
  // not a click.
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask, false, OrdinaryPickKinds);
  Host.SnapKind = snap.Kind;
  const std::int32_t ev = d.Input.Event;
  // The comparison is exact: left alone or left with Shift goes on, and any further flag in the
  // event ends here.
  if (ev != cIeLeft && ev != (cIeLeft | cIeShift)) return;
  TPickQuery q;
  q.SubMode = Host.Main.OpeSubMode;
  q.PixelSize = d.DrawArea->Scale();
  // Both query corners sit on the cursor, which makes the pick a point rather than a rectangle.
  q.X1 = q.X2 = d.Input.CurX;
  q.Y1 = q.Y2 = d.Input.CurY;
  q.Kinds = PickKindsDefault;
  const std::int32_t picked = d.PickRecAt(q);
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (picked <= 0) return;
  // Taken before the dialog can change the element, so that the old outline can be repainted as
  // well as the new one.
  const TCadBox before = SelectedFrame(d, {});
  TElementInfoArrays arrays{d.Elements, d.Blocks, d.BlockRecs, d.Pictures, d.Hatchings, d.Areas, d.Pool};
  arrays.Env = &d.DrawData;
  arrays.Ids = &d.Ids;
  arrays.Owner = &d;
  // Only an accepted dialog saves an undo generation; the deselection and repainting below run
  // after a cancel too.
  if (ExecElementInfoDialog(d.DrawArea, picked, arrays)) {
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
  }
  // The frame has to be worked out before the select flags are cleared, and repainted before
  // SelFrame is reset.
  d.SelFrame = SelectedFrame(d, {});
  d.ClearSelectFlags();
  d.SelExists = 0;
  InvalidateBox(d, d.SelFrame);
  InvalidateBox(d, before);
  d.SelFrame = TCadBox();
  d.SelFrame.BaseType = 5;
}

void TInfoCommand::QoiGetInfoFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
}
