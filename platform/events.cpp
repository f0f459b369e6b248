#include "platform/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

void ProcessPendingEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProcessEventsFor(std::uint32_t Milliseconds) {
  if (QCoreApplication::instance() == nullptr) return;
  QElapsedTimer clock;
  clock.start();
  // The timer wakes a waiting pass by the deadline when nothing else arrives; it is
  // started again whenever it has fired while time remains, so no pass can wait on.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  const std::int64_t limit = Milliseconds;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  for (std::int64_t elapsed = clock.elapsed(); elapsed <= limit; elapsed = clock.elapsed()) {
    if (!wake.isActive()) wake.start(static_cast<int>(std::min<std::int64_t>(limit - elapsed + 1, 0x7FFFFFFF)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}
