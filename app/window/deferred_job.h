#pragma once
// A piece of work put off until the window has shown what it was asked to show, and
// done before anything could want it done: on the event loop's turn after Due (the
// paint it waited for is on the screen by then), before the first input event reaches
// the application (a key, a click, the wheel, a drop, a shortcut, a context menu), when
// RunNow is called, or after a few seconds should none of these come, whichever is
// first. The job runs once per Arm.

#include <QObject>
#include <QTimer>
#include <functional>

class TDeferredJob : public QObject {
public:
  TDeferredJob();
  ~TDeferredJob() override;
  TDeferredJob(const TDeferredJob&) = delete;
  TDeferredJob& operator=(const TDeferredJob&) = delete;

  // Puts Job off; a job armed before and not run yet runs first.
  void Arm(std::function<void()> Job);
  bool Armed() const { return static_cast<bool>(Job); }
  // What was waited for has happened: the job runs on the next turn of the event loop.
  void Due();
  // Runs the job now, if one is armed.
  void RunNow();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::function<void()> Job;
  QTimer Soon;       // Due's turn of the event loop
  QTimer Fallback;   // nothing came
};
