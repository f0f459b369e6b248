/*
 * Shows a hint label for a limited time, with the timer's existence marking that a showing is in
 * progress.
 */
#include "components/controls/lb_show_hide.h"

TLbShowHide::TLbShowHide(QWidget* Parent) : QLabel(Parent) {
  hide();
  setAlignment(Qt::AlignCenter);
}

TLbShowHide::~TLbShowHide() {
  if (Timer) Timer->stop();
}

void TLbShowHide::ShowFor() {
  if (Timer) return;
  show();
  Timer = std::make_unique<QTimer>();
  // The first tick is also the last, since HideNow stops the timer.
  Timer->setSingleShot(false);
  Timer->setInterval(Interval);
  QObject::connect(Timer.get(), &QTimer::timeout, this, [this] { HideNow(); });
  Timer->start();
}

void TLbShowHide::HideNow() {
  if (Timer) Timer->stop();
  hide();
  // Freed after the timer's own signal has returned.
  if (Timer) Timer.release()->deleteLater();
}
