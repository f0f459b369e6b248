#pragma once
// SIGTERM and SIGHUP (a logout, a shutdown, a kill without -9) end the program through
// its event loop. The handler only writes the signal's number into a pipe, which is all a
// handler may safely do; a notifier on the pipe's other end runs OnSignal from the event
// loop, where the program can close its windows in order.

#include <QObject>
#include <functional>

class QSocketNotifier;

// True from the arrival of an end signal until the event loop has handled it: a long
// loop that lets no events through (a paint) asks, and cuts its work short.
bool TerminationRequested();

class TTerminationSignals : public QObject {
public:
  // One object at a time; it owns the handlers until it is destroyed, and the default
  // handlers come back then.
  explicit TTerminationSignals(std::function<void(int Signal)> OnSignal);
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // False when the pipe or the handlers could not be had (the signals then end the
  // program at once, as by default).
  bool IsActive() const { return Notifier != nullptr; }

private:
  void Drain();
  std::function<void(int)> OnSignal;
  QSocketNotifier* Notifier = nullptr;
};
