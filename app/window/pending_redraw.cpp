#include "app/window/pending_redraw.h"

#include <QEvent>
#include <QPointer>
#include <algorithm>

#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"

namespace {

// The box asked for on one drawing area, drawn by the area's paint event: it watches
// the area's events, and goes with the area.
class TPendingRedraw : public QObject {
public:
  TPendingRedraw(TFCadMDI& D, TQPaintBox& Area) : QObject(&Area), Drawing(D) { Area.installEventFilter(this); }

  void Ask(double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
    const std::array<double, 4> asked{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
    if (!Pending) {
      Box = asked;
      BoxMargin = Margin;
    } else {
      Box = {std::min(Box[0], asked[0]), std::min(Box[1], asked[1]), std::max(Box[2], asked[2]),
             std::max(Box[3], asked[3])};
      BoxMargin = std::max(BoxMargin, Margin);
    }
    Pending = true;
  }

  // Drawn where the box is now: a view moved since the ask was repainted whole, and
  // this draws the same pixels again.
  bool Draw() {
    if (!Pending) return false;
    Pending = false;
    Drawing.InvalidateRecBox(Box[0], Box[1], Box[2], Box[3], BoxMargin);
    return true;
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Pending && Event->type() == QEvent::Paint && Watched == parent()) Draw();
    return false;
  }

private:
  TFCadMDI& Drawing;
  bool Pending = false;
  std::array<double, 4> Box{};
  std::int32_t BoxMargin = 0;
};

// The box last found, remembered: a search of the area's children costs more than the
// rest of an ask. The guard clears when the box goes, with its area or alone.
QPointer<TPendingRedraw> LastPending;

TPendingRedraw* FindPending(const TQPaintBox& Area) {
  if (LastPending && LastPending->parent() == &Area) return LastPending;
  for (QObject* child : Area.children())
    if (auto* p = dynamic_cast<TPendingRedraw*>(child)) return LastPending = p;
  return nullptr;
}

}  // namespace

std::array<std::int32_t, 4> AreaPixelRect(const TQPaintBox& Box, double X1, double Y1, double X2, double Y2,
                                          std::int32_t Margin) {
  const int xa = Box.WorldToLocalX(X1), xb = Box.WorldToLocalX(X2);
  const int ya = Box.WorldToLocalY(Y1), yb = Box.WorldToLocalY(Y2);
  const int l = std::max(0, std::min(xa, xb) - Margin), r = std::min(Box.width(), std::max(xa, xb) + Margin + 1);
  const int t = std::max(0, std::min(ya, yb) - Margin), b = std::min(Box.height(), std::max(ya, yb) + Margin + 1);
  return {l, t, r, b};
}

void RequestRecBoxRedraw(TFCadMDI& D, double X1, double Y1, double X2, double Y2, std::int32_t Margin) {
  TQPaintBox* area = D.Views[1].PaintBox;
  if (!area) return;
  D.NoteChangeBox(X1, Y1, X2, Y2, Margin);
  const auto [l, t, r, b] = AreaPixelRect(*area, X1, Y1, X2, Y2, Margin);
  if (l >= r || t >= b) return;
  TPendingRedraw* pending = FindPending(*area);
  if (!pending) LastPending = pending = new TPendingRedraw(D, *area);  // owned by the area
  pending->Ask(X1, Y1, X2, Y2, Margin);
  area->ShowBufferRect(l, t, r, b);
}

bool RedrawPendingBox(TFCadMDI& D) {
  TQPaintBox* area = D.Views[1].PaintBox;
  TPendingRedraw* pending = area ? FindPending(*area) : nullptr;
  return pending && pending->Draw();
}
