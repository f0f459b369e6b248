#include "app/main/progress_window.h"

#include <QApplication>
#include <time.h>

#include <cmath>

#include "app/dialogs/cad_progress.h"

TFCadProgress* ProgressWindow = nullptr;

namespace {
// Messages wait at most this long while the bar stands still.
constexpr std::int64_t MessageGapNs = std::int64_t{30} * 1000 * 1000;

// The coarse monotonic clock, in nanoseconds: it ticks every few milliseconds, which is
// fine enough for a gap of 30 ms, and reading it costs a few nanoseconds where the
// precise clock costs as much as a short step of a read, which reports thousands of
// times a second.
std::int64_t CoarseNowNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return std::int64_t{t.tv_sec} * 1000 * 1000 * 1000 + t.tv_nsec;
}

// When the messages were last handled (-1: not yet), and the percentage shown then.
std::int64_t MessagesHandledNs = -1;
std::int32_t PercentHandled = -1;
}  // namespace

void ShowProgressWindow() {
  if (!ProgressWindow) ProgressWindow = new TFCadProgress(nullptr);
  ProgressWindow->SetMax(100);
  ProgressWindow->show();
  PercentHandled = -1;
}

bool ProgressCallback(std::int64_t Position, std::int64_t Total) {
  if (!ProgressWindow) return false;
  const std::int32_t percent =
      Total > 0 ? static_cast<std::int32_t>(std::lround(static_cast<double>(Position) / Total * 100.0)) : 100;
  // The bar moves and the messages are handled once the gap has passed, and at the first
  // and the last step: the bar and its counter repaint at once when they move, so a read
  // that showed every percent (or handled messages on every record) would spend a good
  // part of its time painting the window.
  const std::int64_t now = CoarseNowNs();
  const bool due = MessagesHandledNs < 0 || now - MessagesHandledNs >= MessageGapNs;
  const bool move = percent != PercentHandled && (due || PercentHandled < 0 || percent >= 100);
  if (move) {
    ProgressWindow->SetPosition(percent);
    PercentHandled = percent;
  }
  const bool stop = ProgressWindow->Stopped;
  if (move || due) {
    MessagesHandledNs = now;
    QApplication::processEvents();
  }
  return stop;
}

void HideProgressWindow() {
  if (!ProgressWindow) return;
  delete ProgressWindow;
  ProgressWindow = nullptr;
  QApplication::processEvents();
}
