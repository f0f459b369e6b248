#pragma once
// Runs an action on a modal dialog once it is up, from the event loop; a dialog the
// action leaves open is cancelled after some seconds, so no test waits on one.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace kvtest {

template <class TDialog>
void WhenModalShows(std::function<void(TDialog&)> Action) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, Action] {
    auto* d = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    poll->stop();
    poll->deleteLater();
    QPointer<QDialog> guard(d);
    Action(*d);
    QTimer::singleShot(30000, qApp, [guard] {
      if (guard && guard->isVisible()) guard->reject();
    });
  });
  poll->start();
}

}  // namespace kvtest
