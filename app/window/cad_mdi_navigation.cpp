// Moving about a drawing: wheel zoom about the pointer, the zoom and pan keys, the
// snap toggle of the Space key, the edge scrolling of a zoom rectangle, and the keys
// that go on to the running command.
#include <QGuiApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/window/cad_mdi.h"
#include "app/window/key_shift.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "app/window/view_record.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/cursors.h"
#include "platform/virtual_keys.h"

namespace {
// The cursors of the navigation gestures, numbered as the main window's cursor files.
constexpr int CursorWheelOut = 2, CursorWheelIn = 3;
constexpr int CursorSelect = 16, CursorSelectCtrl = 29;
constexpr int CursorAlt = 27, CursorAltUp = 28;
constexpr int CursorNearBase = 39;
constexpr int CursorOverviewFrame = 32;

double ZoomRatio() { return UISettings.ZoomFactor > 0 ? UISettings.ZoomFactor : 1.2; }

// The pixel radius round the selection's base point within which Ctrl shows the
// base-point cursor: 9 less the click-or-drag distance. A distance that would leave no
// radius at all (the default 20 among them) counts as 3, so the cursor can show.
double NearBaseRadius() {
  const int t = UISettings.ClickDragDistance;
  return 9 - (t > 8 ? 3 : t);
}
}  // namespace

void TFCadMDI::InvalidateWorldRect(TQPaintBox& Box, double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
  const int xa = Box.WorldToLocalX(std::min(X1, X2)), xb = Box.WorldToLocalX(std::max(X1, X2));
  const int ya = Box.WorldToLocalY(std::max(Y1, Y2)), yb = Box.WorldToLocalY(std::min(Y1, Y2));
  const QPoint at = Box.pos();
  QWidget* parent = Box.parentWidget();
  // The back buffer follows the view, so the box is redrawn before its parent shows it.
  Box.Invalidate();
  if (parent) parent->update(QRect(QPoint(std::min(xa, xb) - Margin, std::min(ya, yb) - Margin) + at,
                                   QPoint(std::max(xa, xb) + Margin, std::max(ya, yb) + Margin) + at));
  else Box.update();
}

void TFCadMDI::DrawAreaMouseWheel(TQPaintBox& Box, bool Down) {
  Main.CurrentDrawing = this;
  if (const int view = FindView(&Box); view < 1 || view > 3) throw std::out_of_range("view " + std::to_string(view));
  const int before = WidgetCursorId(&Box);
  SetWidgetCursor(&Box, Down ? CursorWheelOut : CursorWheelIn);
  const double scale = Down ? Box.Scale() * ZoomRatio() : Box.Scale() / ZoomRatio();
  Box.ZoomAt(Box.MouseWorldX, Box.MouseWorldY, scale);
  InvalidateWorldRect(Box, Box.GetWorld(0), Box.GetWorld(1), Box.GetWorld(2), Box.GetWorld(3), 45);
  SetWidgetCursor(&Box, before);
}

void TFCadMDI::DrawAreaKeyDown(std::uint16_t Key, TShiftState Shift) {
  if (Key == 0) return;
  Main.CurrentDrawing = this;
  const int view = FindView(DrawArea);
  TQPaintBox& box = *DrawArea;
  const bool ctrlOnly = (Shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl;
  auto keyInput = [&] {
    const TKeyShiftScope scope(Shift);
    Main.KeyInput(view, OpeEvent::Key + Key);
  };
  auto zoom = [&](bool In) {
    box.SetScale(In ? box.Scale() / ZoomRatio() : box.Scale() * ZoomRatio());
    box.Repaint();
  };
  switch (Key) {
    case VK_RETURN:
    case VK_SHIFT:
    case VK_ESCAPE:
    case VK_DELETE:
    case VK_F1:
    case VK_F1 + 1:
    case VK_F1 + 2:
    case VK_F1 + 3:
    case VK_F1 + 4:
    case VK_F1 + 5:
    case VK_F1 + 6: keyInput(); break;
    case VK_CONTROL: {
      keyInput();
      const int ope = Main.OpeType;
      if ((ope == OpeSlot::Select || ope == OpeSlot::DirectSelect) && WidgetCursorId(&box) != CursorNearBase) {
        double ox = 0, oy = 0;
        AreaOrigin(SelFrame.AreaNo, ox, oy, Areas);
        const double px = LeftDragging ? Input.DragStartX : Input.CurX;
        const double py = LeftDragging ? Input.DragStartY : Input.CurY;
        const double pixels = std::hypot(px - (SelFrame.BaseX + ox), py - (SelFrame.BaseY + oy)) / box.Scale();
        if (pixels <= NearBaseRadius() + 1e-6) SetWidgetCursor(&box, CursorNearBase);
      }
      if (WidgetCursorId(&box) == CursorSelect) SetWidgetCursor(&box, CursorSelectCtrl);
      break;
    }
    case VK_MENU:
      keyInput();
      if (WidgetCursorId(&box) == CursorAltUp) SetWidgetCursor(&box, CursorAlt);
      break;
    case VK_SPACE: {
      keyInput();
      // The all-snaps button's own click presses or releases the six and sets the mask.
      if (TShineSpeedButton* all = Main.FindModeButton("SB_SnapAll")) {
        all->SetDown(!all->Down());
        if (all->OnClick) all->OnClick(*all);
      }
      break;
    }
    case VK_PRIOR: zoom(true); break;
    case VK_NEXT: zoom(false); break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      keyInput();
      if (!ctrlOnly) break;
      const int divisor = UISettings.ArrowKeyStep > 0 ? UISettings.ArrowKeyStep : 40;
      const bool across = Key == VK_LEFT || Key == VK_RIGHT;
      const double step = (across ? box.width() : box.height()) * box.Scale() / divisor;
      box.ShiftWorld(Key == VK_LEFT ? -step : Key == VK_RIGHT ? step : 0,
                     Key == VK_UP ? step : Key == VK_DOWN ? -step : 0);
      box.Repaint();
      break;
    }
    case VK_ADD:
    case VK_SUBTRACT:
      if (ctrlOnly) zoom(Key == VK_ADD);
      break;
    default: break;
  }
}

void TFCadMDI::RestoreModifierCursor(std::uint16_t Key) {
  const int cursor = WidgetCursorId(DrawArea);
  if (Key == VK_CONTROL) {
    if (cursor == CursorNearBase) SetWidgetCursor(DrawArea, 0);
    else if (cursor == CursorSelectCtrl) SetWidgetCursor(DrawArea, CursorSelect);
  } else if (Key == VK_MENU && cursor == CursorAlt) {
    SetWidgetCursor(DrawArea, CursorAltUp);
  }
}

void TFCadMDI::ScrollBarMoved(bool Vertical, int Pos) {
  std::int32_t& last = Vertical ? LastScrollV : LastScrollH;
  if (Pos == last) return;
  const TViewRecord& v = Views[1];
  QScrollBar* bar = Vertical ? SCB_V : SCB_H;
  const double m = bar->maximum();
  const double cx = (DrawArea->GetWorld(0) + DrawArea->GetWorld(2)) / 2;
  const double cy = (DrawArea->GetWorld(1) + DrawArea->GetWorld(3)) / 2;
  if (m > 0) {
    if (Vertical) DrawArea->SetCenter(cx, (v.Y2 - v.Y1) * (1 - Pos / m));
    else DrawArea->SetCenter((v.X2 - v.X1) * Pos / m, cy);
  }
  DrawArea->Repaint();
  last = Pos;
}

void TFCadMDI::qoiOverInput() {
  TOpeInput& r = OverInput;
  TQPaintBox* over = Views[2].PaintBox;
  TQPaintBox* area = Views[1].PaintBox;
  if (r.View != 2 || !over || !area) return;
  if (r.Event == OpeEvent::Left + OpeEvent::DoubleClick) {
    FinalOpe();
    RequestRepaint();
    InitOpe();
    r.Event = 0;
  }
  // With Shift or Ctrl the overview drags a zoom rectangle; without, its view frame.
  const bool frame = (r.Event & (OpeEvent::Shift | OpeEvent::Ctrl)) != 0;
  over->QPDragDraw = frame;
  auto inView = [area](double X, double Y) {
    return X >= std::min(area->GetWorld(0), area->GetWorld(2)) && X <= std::max(area->GetWorld(0), area->GetWorld(2)) &&
           Y >= std::min(area->GetWorld(1), area->GetWorld(3)) && Y <= std::max(area->GetWorld(1), area->GetWorld(3));
  };
  auto centreOn = [&](double X, double Y) {
    area->SetCenter(X, Y);
    RequestRepaint();
  };
  // Every left drag ends the frame drag its start began, with or without Shift or Ctrl:
  // a flag left set would make the next plain move drag the view again.
  if ((r.Event & ~(OpeEvent::Shift | OpeEvent::Ctrl)) == OpeEvent::Left + OpeEvent::Dragged &&
      r.Event != OpeEvent::Left + OpeEvent::Dragged) {
    Main.OverviewDragging = false;
    over->JWZoomOn = true;
  }
  switch (r.Event) {
    case 0:
      if (!frame) SetWidgetCursor(over, inView(r.CurX, r.CurY) ? CursorOverviewFrame : 1);
      if (Main.OverviewDragging && !frame) centreOn(r.DragEndX, r.DragEndY);
      break;
    case OpeEvent::Left:
    case OpeEvent::DoubleClick:
      if (inView(r.CurX, r.CurY)) break;
      centreOn(r.CurX, r.CurY);
      r.Event = 0;
      break;
    case OpeEvent::Left + OpeEvent::Dragged:
      Main.OverviewDragging = false;
      over->JWZoomOn = true;
      centreOn(r.CurX, r.CurY);
      r.Event = 0;
      break;
    case OpeEvent::Left + OpeEvent::Dragged + OpeEvent::Shift: {
      TViewRecord& v = Views[1];
      v.X1 = std::min(r.DragStartX, r.DragEndX);
      v.X2 = std::max(r.DragStartX, r.DragEndX);
      v.Y1 = std::min(r.DragStartY, r.DragEndY);
      v.Y2 = std::max(r.DragStartY, r.DragEndY);
      ZoomToExtents();
      RequestRepaint();
      r.Event = 0;
      break;
    }
    case OpeEvent::Left + OpeEvent::Dragged + OpeEvent::Ctrl:
      area->ZoomArea(r.DragStartX, r.DragStartY, r.DragEndX, r.DragEndY);
      RequestRepaint();
      r.Event = 0;
      break;
    default: break;
  }
}

void TFCadMDI::JWZoomTimerTimer() {
  const int view = Input.View;
  TQPaintBox* box = view >= 1 && view <= 3 ? Views[view].PaintBox : nullptr;
  if (!LeftDragging || !box || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    JWZoomTimer->stop();
    return;
  }
  const double m = 50 * box->Scale();
  const int px = box->WorldToLocalX(box->MouseWorldX), py = box->WorldToLocalY(box->MouseWorldY);
  const double dx = px <= 50 ? -m : px >= box->width() - 50 ? m : 0;
  const double dy = py <= 50 ? m : py >= box->height() - 50 ? -m : 0;
  if (dx == 0 && dy == 0) return;
  box->ShiftWorld(dx, dy);
  box->Repaint();
  // The pointer stays on its pixel, so the world point under it moves with the view.
  box->MouseWorldX += dx;
  box->MouseWorldY += dy;
  box->DragEndX = box->MouseWorldX;
  box->DragEndY = box->MouseWorldY;
}

namespace {
int KeyShiftNow = -1;
}  // namespace

TKeyShiftScope::TKeyShiftScope(TShiftState Shift) : Before(KeyShiftNow) { KeyShiftNow = Shift; }
TKeyShiftScope::~TKeyShiftScope() { KeyShiftNow = Before; }
int CurrentKeyShift() { return KeyShiftNow; }
