#include "platform/window_stacking.h"

#include <QApplication>
#include <QWidget>

namespace {
// Changing a window's flags hides it; it is shown again where it was.
void SetStaysOnTop(QWidget& W, bool On) {
  const QPoint at = W.pos();
  W.setWindowFlag(Qt::WindowStaysOnTopHint, On);
  W.move(at);
  W.show();
}
}  // namespace

TTopWindowsLowered::TTopWindowsLowered() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
    SetStaysOnTop(*w, false);
    Lowered.emplace_back(w);
  }
}

TTopWindowsLowered::~TTopWindowsLowered() {
  for (const QPointer<QWidget>& w : Lowered)
    if (w) SetStaysOnTop(*w, true);
}
