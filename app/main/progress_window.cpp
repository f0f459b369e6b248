#include "app/main/progress_window.h"

#include <QApplication>
#include <cmath>

#include "app/dialogs/cad_progress.h"

TFCadProgress* ProgressWindow = nullptr;

void ShowProgressWindow() {
  if (!ProgressWindow) ProgressWindow = new TFCadProgress(nullptr);
  ProgressWindow->SetMax(100);
  ProgressWindow->show();
}

bool ProgressCallback(std::int64_t Position, std::int64_t Total) {
  if (!ProgressWindow) return false;
  const std::int32_t percent =
      Total > 0 ? static_cast<std::int32_t>(std::lround(static_cast<double>(Position) / Total * 100.0)) : 100;
  ProgressWindow->SetPosition(percent);
  const bool stop = ProgressWindow->Stopped;
  QApplication::processEvents();
  return stop;
}

void HideProgressWindow() {
  if (!ProgressWindow) return;
  delete ProgressWindow;
  ProgressWindow = nullptr;
  QApplication::processEvents();
}
