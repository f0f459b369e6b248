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

// The window made here, kept hidden between the jobs and taken again as a new one would
// start: making the window and its controls, laying it out at its first showing and
// deleting it again cost a read of a large drawing about as much as its paints. Null
// once someone else deleted it.
TFCadProgress* OwnWindow = nullptr;

TFCadProgress* MakeOwnWindow() {
  auto* w = new TFCadProgress(nullptr);
  QObject::connect(w, &QObject::destroyed, [] { OwnWindow = nullptr; });
  return w;
}
}  // namespace

void ShowProgressWindow() {
  bool made = false;
  if (!ProgressWindow) {
    if (OwnWindow) {
      OwnWindow->Restart();
    } else {
      OwnWindow = MakeOwnWindow();
      made = true;
    }
    ProgressWindow = OwnWindow;
  }
  ProgressWindow->SetMax(100);
  ProgressWindow->show();
  // Laid out by its first showing: every percent then shows without laying it out again.
  if (made) ProgressWindow->KeepCounterSize();
  PercentHandled = -1;
}

bool ProgressCallback(std::int64_t Position, std::int64_t Total) {
  if (!ProgressWindow) return false;
  const std::int32_t percent =
      Total > 0 ? static_cast<std::int32_t>(std::lround(static_cast<double>(Position) / Total * 100.0)) : 100;
  // The bar moves and the messages are handled once the gap has passed, and at the first
  // and the last step: the bar and its counter are painted each time they move, so a
  // read that showed every percent (or handled messages on every record) would spend a
  // good part of its time painting the window. They are painted by the handling of the
  // messages right after, in one paint (the window's first, when it was just shown).
  const std::int64_t now = CoarseNowNs();
  const bool due = MessagesHandledNs < 0 || now - MessagesHandledNs >= MessageGapNs;
  const bool move = percent != PercentHandled && (due || PercentHandled < 0 || percent >= 100);
  if (move) {
    ProgressWindow->SetPositionForNextPaint(percent);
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
  // A window another part of the program made and put here goes, as it always did.
  if (ProgressWindow == OwnWindow)
    ProgressWindow->hide();
  else
    delete ProgressWindow;
  ProgressWindow = nullptr;
  QApplication::processEvents();
}
