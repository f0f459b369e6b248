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
  ProgressWindow->SetPosition(percent);
  const bool stop = ProgressWindow->Stopped;
  // The messages are handled when the bar moves, and otherwise once the gap has passed:
  // a read that reports every record would spend most of its time in the event loop.
  if (percent != PercentHandled || !MessagesHandled.isValid() || MessagesHandled.elapsed() >= MessageGapMs) {
    PercentHandled = percent;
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
