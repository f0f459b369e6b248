// The view pan drags the drawing along with the left mouse button: while the drag is on
// (it begins once the pointer has left the press by the click-or-drag distance) every
// move puts the pressed world point back under the pointer. The origin change moves
// the write area's origin (for the base area the drawing origin) to a snapped point with
// one undo generation per click; a right click offers the typed origin.
#include "app/commands/view/view_commands.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/view/area_coordinates.h"
#include "app/commands/work/command_panels.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"

namespace {
constexpr int DefaultCursor = 0, PanCommandCursor = 4, PanDraggingCursor = 32;
// The screen round an origin point that shows its mark.
constexpr std::int32_t OriginMarkMargin = 45;

void InvalidateAround(TFCadMDI& D, double X, double Y) { D.InvalidateRecBox(X, Y, X, Y, OriginMarkMargin); }
}  // namespace

const TPromptRows& ViewPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::ViewMove, TPromptVariant::None, 0, "画面移動モード",
       {{kAnyStep, "マウスドラッグで画面表示範囲を移動できます。"}}},
      {OpeSlot::Origin, TPromptVariant::None, 0, "原点変更", {{kAnyStep, "原点位置をマウスで指示してください。"}}},
  };
  return rows;
}

void TViewCommand::Bind() {
  if (TQopeItem* pan = Host.Item(OpeSlot::ViewMove)) {
    pan->OnInit = [this](TQopeItem&) { QoiViewMoveInit(); };
    pan->OnInput = [this](TQopeItem&) { QoiViewMoveInput(); };
    pan->OnFinal = [this](TQopeItem&) { QoiViewMoveFinal(); };
  }
  if (TQopeItem* origin = Host.Item(OpeSlot::Origin)) {
    origin->OnInit = [this](TQopeItem&) { QoiStPointInit(); };
    origin->OnInput = [this](TQopeItem&) { QoiStPointInput(); };
    origin->OnFinal = [this](TQopeItem&) { QoiStPointFinal(); };
  }
}

void TViewCommand::QoiViewMoveInit() {
  TFCadSub& H = Host;
  // The pan starts at the press also when no drawing is open.
  H.Step = ViewMoveStep::Press;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  H.Panels().ApplyEditDecimals();
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  H.Preview().SetDrawCursor(PanCommandCursor);
  H.Main.OpeAngle = 0;
  H.StartCommand(OpeSlot::ViewMove, ViewMoveStep::Press);
}

void TViewCommand::QoiViewMoveInput() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  if (d.Input.View != 1 || !d.DrawArea) return;
  TQPaintBox& box = *d.DrawArea;
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift: {
      H.ShowPrompt();
      if (!d.LeftDragging) return;
      H.Preview().SetDrawCursor(PanDraggingCursor);
      const double cx = (box.GetWorld(0) + box.GetWorld(2)) / 2, cy = (box.GetWorld(1) + box.GetWorld(3)) / 2;
      box.SetCenter(cx + d.Input.DragStartX - d.Input.DragEndX, cy + d.Input.DragStartY - d.Input.DragEndY);
      LastDragPoint = {d.Input.DragEndX, d.Input.DragEndY};
      H.Step = ViewMoveStep::Drag;
      box.Repaint();
      return;
    }
    // Any left release ends the pan. Once the view has followed the pointer, the press
    // lies under the pointer again, so the release may come without the drag bit; a
    // drag flag left set would pan again at every later move.
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift:
    case OpeEvent::Left | OpeEvent::Dragged:
    case OpeEvent::Left | OpeEvent::Dragged | OpeEvent::Shift:
      H.Step = ViewMoveStep::Press;
      d.LeftDragging = false;
      d.DragStartUsed = false;
      H.Preview().SetDrawCursor(PanCommandCursor);
      return;
    default: return;
  }
}

void TViewCommand::QoiViewMoveFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.LeftDragging = false;
  d.DragStartUsed = false;
  Host.Preview().SetDrawCursor(DefaultCursor);
}

void TViewCommand::QoiStPointInit() {
  if (Host.NoActiveDrawing()) return;
  Host.StartDrawingCommand(OpeSlot::Origin, OriginStep::Place);
  Host.CurrentDrawing->ShowCurrentColor(Host.Main.IsLineColorOpe());
}

void TViewCommand::MoveOriginTo(TFCadMDI& D, double X, double Y) {
  const std::int32_t area = D.WriteArea;
  if (area >= 1 && std::size_t(area) < D.Areas.size()) {
    TCadCutArea& a = D.Areas[std::size_t(area)];
    InvalidateAround(D, a.Left, a.Bottom);
    MoveAreaOrigin(D.Areas, D.AreaPolys, D.Elements, area, X, Y);
    D.InvalidateElementIndex();
    InvalidateAround(D, X, Y);
  } else if (UISettings.GridOrigin != 1) {
    // The grid follows the origin: the whole view changes.
    D.DrawData.Origin = {X, Y};
    D.RepaintViews();
  } else {
    InvalidateAround(D, D.DrawData.Origin.X, D.DrawData.Origin.Y);
    D.DrawData.Origin = {X, Y};
    InvalidateAround(D, X, Y);
  }
  D.OpeUndo.Save();
  Host.RefreshLayerGrid();
}

QMenu& TViewCommand::OriginPopup() {
  QPointer<QMenu>& menu = OriginMenu;
  if (!menu) {
    menu = new QMenu(&Host);
    menu->setObjectName(QStringLiteral("PM_Kiten"));
    QAction* typed = menu->addAction(SjisToQString("原点数値指定"));
    typed->setObjectName(QStringLiteral("MenuItem1"));
    QObject::connect(typed, &QAction::triggered, &Host, [this] { OriginByNumbers(); });
    // "ｷｬﾝｾﾙ" only closes the menu.
    menu->addAction(SjisToQString("ｷｬﾝｾﾙ"))->setObjectName(QStringLiteral("MenuItem2"));
  }
  return *menu;
}

void TViewCommand::QoiStPointInput() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  const TCommandSnap snap = H.SnapSearch(H.Main.SnapMask, true);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift: H.Preview().PreviewCursorMark(H.Preview().CursorCircleAt(snap.X, snap.Y), snap); return;
    case OpeEvent::Left: MoveOriginTo(d, snap.X, snap.Y); return;
    case OpeEvent::Right: OriginPopup().popup(QCursor::pos()); return;
    default: return;
  }
}

void TViewCommand::QoiStPointFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
}

void TViewCommand::OriginByNumbers() {
  TFCadSub& H = Host;
  if (H.NoActiveDrawing()) return;
  TFCadMDI& d = *H.CurrentDrawing;
  // The dialog speaks in model units of the base area.
  const long double r0 = 1.0L / AreaScaleOf(d.Areas, 0);
  const std::int32_t area = d.WriteArea >= 1 && std::size_t(d.WriteArea) < d.Areas.size() ? d.WriteArea : 0;
  const TPoint2D now = area >= 1 ? TPoint2D{d.Areas[std::size_t(area)].Left, d.Areas[std::size_t(area)].Bottom}
                                 : d.DrawData.Origin;
  double x = 0, y = 0;
  bool absolute = true;
  if (!ExecOriginDialog(double(now.X * r0), double(now.Y * r0), x, y, absolute)) return;
  if (area >= 1) {
    const long double s = AreaScaleOf(d.Areas, std::uint8_t(area));
    const double left = absolute ? double(x / r0) : double(now.X + x * s);
    const double bottom = absolute ? double(y / r0) : double(now.Y + y * s);
    MoveAreaOrigin(d.Areas, d.AreaPolys, d.Elements, area, left, bottom);
    d.InvalidateElementIndex();
  } else if (absolute) {
    d.DrawData.Origin = {double(x / r0), double(y / r0)};
  } else {
    d.DrawData.Origin = {double(now.X + x / r0), double(now.Y + y / r0)};
  }
  d.OpeUndo.Save();
  H.RefreshLayerGrid();
  // The origin's mark and a grid that follows it show where they now are.
  d.RepaintViews();
}
