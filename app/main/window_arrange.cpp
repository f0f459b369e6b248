// The arrangement of the drawing windows in the main window's client area.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"

void TFCadMain::CascadeDrawings() {
  // Qt's own cascade sizes each window by its size hint, which leaves a drawing window
  // a small box; a drawing wants the room.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::StackingOrder))
    if (!w->isHidden() && !w->isMinimized()) windows.push_back(w);
  if (windows.isEmpty()) return;
  const QRect area = MdiArea->viewport()->rect();
  const int step = std::max(20, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
  const int n = static_cast<int>(windows.size());
  const int width = std::max(area.width() / 2, area.width() - (n - 1) * step);
  const int height = std::max(area.height() / 2, area.height() - (n - 1) * step);
  // Windows past what the area holds start a new cascade from the top left.
  const int perRun = std::max(1, std::min((area.width() - width) / step, (area.height() - height) / step) + 1);
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    const int k = i % perRun;
    w->setGeometry(area.left() + k * step, area.top() + k * step, width, height);
    w->raise();
  }
  MdiArea->setActiveSubWindow(windows.back());
}
