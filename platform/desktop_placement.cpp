/*
 * Judges a window by its top-left corner alone; how far it reaches beyond the desktop plays no
 * part.
 */
#include "platform/desktop_placement.h"

namespace {
// The upper end is excluded: with Low 0 and Length 1920, 1919 is inside and 1920 is not.
bool Inside(int V, int Low, int Length) { return V >= Low && V < Low + Length; }
}  // namespace

QPoint KeepFormOnDesktop(const QRect& Window, const QRect& Desktop) {
  if (Inside(Window.left(), Desktop.left(), Desktop.width()) && Inside(Window.top(), Desktop.top(), Desktop.height()))
    return Window.topLeft();
  return Desktop.topLeft() + QPoint(10, 10);
}

QPoint KeepControlOnDesktop(const QRect& Window, const QRect& Desktop, int Left, int Top) {
  QPoint p = Window.topLeft();
  if (!Inside(p.x(), Desktop.left(), Desktop.width()))
    p.setX(Inside(Left, Desktop.left(), Desktop.width()) ? Left : Desktop.left() + 10);
  if (!Inside(p.y(), Desktop.top(), Desktop.height()))
    p.setY(Inside(Top, Desktop.top(), Desktop.height()) ? Top : Desktop.top() + 10);
  return p;
}
