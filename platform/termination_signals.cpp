/*
 * Carries end signals from the signal handler to the event loop through a non-blocking pipe. The
 * pipe and gRequested are global because a signal handler gets no object pointer.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int gPipe[2] = {-1, -1};
constexpr int HandledSignals[] = {SIGTERM, SIGHUP};

volatile std::sig_atomic_t gRequested = 0;

extern "C" void WriteSignalToPipe(int Signal) {
  // The interrupted code may be about to read errno, so the write must not change it.
  const int saved = errno;
  gRequested = 1;
  const unsigned char byte = static_cast<unsigned char>(Signal);
  // A full pipe already holds a signal for the event loop: dropping this one loses nothing.
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = saved;
}
}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> Handler) : OnSignal(std::move(Handler)) {
  // An open pipe means another object is active; this one then stays inactive, and its destructor
  // touches nothing.
  if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : HandledSignals) ::sigaction(s, &action, nullptr);
  Notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  QObject::connect(Notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
}

TTerminationSignals::~TTerminationSignals() {
  if (!Notifier) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The default handlers return before the pipe closes, so no signal writes to a closed
  // descriptor.
  for (int s : HandledSignals) ::sigaction(s, &action, nullptr);
  delete Notifier;
  Notifier = nullptr;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void TTerminationSignals::Drain() {
  unsigned char bytes[16];
  int last = 0;
  for (;;) {
    const ssize_t n = ::read(gPipe[0], bytes, sizeof bytes);
    if (n <= 0) break;
    // Only the newest signal is reported: SIGHUP followed by SIGTERM gives one call, with SIGTERM.
    last = bytes[n - 1];
  }
  if (last != 0 && OnSignal) OnSignal(last);
  // Cleared last, so TerminationRequested stays true while OnSignal runs.
  gRequested = 0;
}

bool TerminationRequested() { return gRequested != 0; }
