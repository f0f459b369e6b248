#include "app/main/progress_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>

#include "app/dialogs/cad_progress.h"

TFCadProgress* ProgressWindow = nullptr;

namespace {
// When the messages were last handled, and the percentage shown then.
QElapsedTimer MessagesHandled;
std::int32_t PercentHandled = -1;
// Messages wait at most this long while the bar stands still.
constexpr qint64 MessageGapMs = 30;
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
  const bool due = !MessagesHandled.isValid() || MessagesHandled.elapsed() >= MessageGapMs;
  const bool move = percent != PercentHandled && (due || PercentHandled < 0 || percent >= 100);
  if (move) {
    ProgressWindow->SetPosition(percent);
    PercentHandled = percent;
  }
  const bool stop = ProgressWindow->Stopped;
  if (move || due) {
    MessagesHandled.start();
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
