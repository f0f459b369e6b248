/*
 * Paints a horizontal progress bar as three flat rectangles and hands the other cases to
 * QProgressBar.
 */
#include "app/dialogs/flat_progress_bar.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

int FlatProgressDoneWidth(int Inner, int Minimum, int Maximum, int Value) {
  if (Inner <= 0 || Maximum <= Minimum) return 0;
  // Works in 64 bits so that neither the range nor the product overflows. The division rounds
  // down: 200 wide at 2 in 0..3 gives 133.
  const std::int64_t done = std::clamp<std::int64_t>(std::int64_t(Value) - Minimum, 0, std::int64_t(Maximum) - Minimum);
  return static_cast<int>(done * Inner / (std::int64_t(Maximum) - Minimum));
}

void TFlatProgressBar::paintEvent(QPaintEvent* Event) {
  if (isTextVisible() || orientation() != Qt::Horizontal || maximum() <= minimum()) {
    QProgressBar::paintEvent(Event);
    return;
  }
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect frame = rect();
  p.fillRect(frame, pal.color(QPalette::Mid));
  const QRect groove = frame.adjusted(1, 1, -1, -1);
  p.fillRect(groove, pal.color(QPalette::Base));
  const int done = FlatProgressDoneWidth(groove.width(), minimum(), maximum(), value());
  if (done <= 0) return;
  QRect part(groove.left(), groove.top(), done, groove.height());
  // The part grows from the right when exactly one of right-to-left layout and inverted appearance
  // holds; both together cancel out.
  if ((layoutDirection() == Qt::RightToLeft) != invertedAppearance()) part.moveRight(groove.right());
  p.fillRect(part, pal.color(QPalette::Highlight));
}
