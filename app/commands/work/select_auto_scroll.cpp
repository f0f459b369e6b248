// Auto-scroll while a pick rectangle is dragged near an edge of the drawing area: every
// tick moves the view 50 pixels' worth towards that edge and keeps the rectangle's
// moving corner under the pointer.
#include <QTimer>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_input.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"

void TSelectionInput::SelTimerTimer() {
  TFCadMDI* d = Host.CurrentDrawing;
  const std::uint8_t ope = Host.Main.OpeType;
  const bool selecting = ope == OpeSlot::Select || ope == OpeSlot::DirectSelect || (ope >= OpeSlot::Move && ope <= OpeSlot::Change);
  // The drawing area tracks the button from its own events: it knows whether the left
  // button is still down.
  if (!d || !d->DrawArea || !selecting || !d->MousePressed || d->DrawArea->TrackButton != 1) {
    if (SelTimer) SelTimer->stop();
    return;
  }
  TQPaintBox& box = *d->DrawArea;
  const double step = box.LocalToWorldLen(AutoScrollBand);
  const int px = box.WorldToLocalX(box.MouseWorldX), py = box.WorldToLocalY(box.MouseWorldY);
  const TPoint2D shift = AutoScrollShift(px, py, box.width(), box.height(), step);
  if (shift.X == 0 && shift.Y == 0) return;
  box.SetCenter((box.GetWorld(0) + box.GetWorld(2)) / 2 + shift.X, (box.GetWorld(1) + box.GetWorld(3)) / 2 + shift.Y);
  box.MouseWorldX = box.LocalToWorldX(px);
  box.MouseWorldY = box.LocalToWorldY(py);
  box.DragEndX = box.MouseWorldX;
  box.DragEndY = box.MouseWorldY;
  box.Repaint();
}
