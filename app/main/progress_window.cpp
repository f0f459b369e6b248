#include "app/main/progress_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>

#include "app/dialogs/cad_progress.h"

TFCadProgress* ProgressWindow = nullptr;
std::int64_t ProgressDelayMs = 400;

namespace {
// When the messages were last handled, and the percentage shown then.
QElapsedTimer MessagesHandled;
std::int32_t PercentHandled = -1;
// Messages wait at most this long while the bar stands still.
constexpr qint64 MessageGapMs = 30;
// The main window of the read that may still show the window, and since when it runs;
// whether that read showed it.
QWidget* DelayedMain = nullptr;
QElapsedTimer DelayedSince;
bool DelayedShown = false;
}  // namespace

void ShowProgressWindow() {
  if (!ProgressWindow) ProgressWindow = new TFCadProgress(nullptr);
  ProgressWindow->SetMax(100);
  ProgressWindow->show();
  PercentHandled = -1;
}

bool ProgressCallback(std::int64_t Position, std::int64_t Total) {
  if (!ProgressWindow) {
    if (DelayedMain == nullptr || DelayedSince.elapsed() < ProgressDelayMs) return false;
    ShowProgressWindow();
    DelayedMain->setEnabled(false);
    DelayedShown = true;
  }
  const std::int32_t percent =
      Total > 0 ? static_cast<std::int32_t>(std::lround(static_cast<double>(Position) / Total * 100.0)) : 100;
  // The bar moves and the messages are handled once the gap has passed, and at the first
  // and the last step: the bar and its counter repaint at once when they move, and a
  // read that showed every percent, or handled messages on every record, would spend a
  // good part of its time painting.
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

TDelayedProgress::TDelayedProgress(QWidget& M) : Main(M) {
  if (ProgressWindow != nullptr) {
    Main.setEnabled(false);
    Disabled = true;
    return;
  }
  if (DelayedMain != nullptr) return;  // a read inside a read: the outer one decides
  Armed = true;
  DelayedMain = &Main;
  DelayedShown = false;
  DelayedSince.start();
}

TDelayedProgress::~TDelayedProgress() {
  if (Disabled) Main.setEnabled(true);
  if (!Armed) return;
  DelayedMain = nullptr;
  if (!DelayedShown) return;
  DelayedShown = false;
  Main.setEnabled(true);
  HideProgressWindow();
}
