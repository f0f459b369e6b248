/*
 * Arm stores the job, installs this object as an application-wide event filter and starts the
 * fallback timer. Due starts a zero-interval timer; both timers and the filter end in RunNow,
 * which takes everything down before calling the job. A non-empty Job is what marks the object as
 * armed.
 */
#include "app/window/deferred_job.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace {
constexpr int FallbackMs = 3000;

// The events through which the user (or the system for the user) can start a change.
bool StartsInput(QEvent::Type T) {
  switch (T) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return false;
  }
}
}  // namespace

TDeferredJob::TDeferredJob() {
  Soon.setSingleShot(true);
  Soon.setInterval(0);
  Fallback.setSingleShot(true);
  Fallback.setInterval(FallbackMs);
  QObject::connect(&Soon, &QTimer::timeout, this, [this] { RunNow(); });
  QObject::connect(&Fallback, &QTimer::timeout, this, [this] { RunNow(); });
}

TDeferredJob::~TDeferredJob() {
  // A job still armed here is dropped without being run.
  if (Job && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void TDeferredJob::Arm(std::function<void()> NewJob) {
  RunNow();
  // An empty NewJob still makes the earlier job run, but leaves nothing armed.
  if (!NewJob) return;
  Job = std::move(NewJob);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  Fallback.start();
}

void TDeferredJob::Due() {
  if (Job) Soon.start();
}

void TDeferredJob::RunNow() {
  if (!Job) return;
  // Taken first: the job may arm another, or reach RunNow again.
  std::function<void()> job = std::move(Job);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly.
  Job = nullptr;
  // Timers and filter go before the call; stopped after it, they would disarm a job armed from
  // inside.
  Soon.stop();
  Fallback.stop();
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  job();
}

bool TDeferredJob::eventFilter(QObject* Watched, QEvent* Event) {
  // The event is not consumed: it goes on to its receiver after the job has finished.
  if (Job && StartsInput(Event->type())) RunNow();
  return QObject::eventFilter(Watched, Event);
}
