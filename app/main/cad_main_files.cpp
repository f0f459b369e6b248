// The main window's close commands and the files handed over by a second start or
// dropped on the window.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>

#include "app/main/cad_main.h"
#include "app/main/command_line.h"
#include "app/main/drawing_files.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
// Clears a flag when a run ends, also on an error.
struct TFlagGuard {
  bool& Flag;
  ~TFlagGuard() { Flag = false; }
};
}  // namespace

void TFCadMain::EndWithoutQuestions() {
  KeepSnapshotsAtEnd = true;
  SavePromptSuppressed = true;
  for (TFCadMDI* w : DrawingWindows()) w->KeepSnapshotFiles = true;
  close();
}

void TFCadMain::PMK_MDIEXITClick() {
  if (TFCadMDI* w = GetActiveDrawing()) w->close();
}

void TFCadMain::PMK_WALLCLOSEClick() {
  std::vector<TFCadMDI*> ws = DrawingWindows();
  // Every window is asked first; a refusal closes none.
  for (TFCadMDI* w : ws) {
    ClosingDrawing = true;
    const bool ok = w->FormCloseQuery();
    ClosingDrawing = false;
    if (!ok) return;
  }
  for (auto it = ws.rbegin(); it != ws.rend(); ++it) (*it)->close();
  PMK_WALLCLOSE->setEnabled(false);
  AllDrawingsClosed();
  CurrentDrawing = nullptr;
}

bool TFCadMain::Busy() const {
  if (OpeningGivenFiles || InputNesting > 0 || QApplication::activeModalWidget()) return true;
  for (TFCadMDI* w : DrawingWindows())
    if (w->InputNesting > 0) return true;
  return false;
}

void TFCadMain::WMCopyData(std::uint32_t DataWord, const std::string& Data) {
  if (DataWord == 0 || Data.empty()) return;
  for (const std::string& f : SplitHandOverText(Data)) HandOverQueue.push_back(f);
  RunHandOverQueue();
}

// Opens the handed-over files once the program is idle: a hand-over that arrives while a
// command waits for input, a file opens or a dialog is up waits instead of being lost.
void TFCadMain::RunHandOverQueue() {
  if (HandOverQueue.empty()) return;
  if (Busy()) {
    QTimer::singleShot(200, this, [this] { RunHandOverQueue(); });
    return;
  }
  OpeningGivenFiles = true;
  TFlagGuard guard{OpeningGivenFiles};
  // "/P" handed over prints the drawings it names and closes them again, leaving the
  // running program's own drawings and window as they are.
  bool print = false;
  for (const std::string& a : HandOverQueue) print = print || a == "/P" || a == "/p";
  const std::vector<TFCadMDI*> before = DrawingWindows();
  TFCadMDI* current = CurrentDrawing;
  while (!HandOverQueue.empty()) {
    const std::string path = ExpandLongPath(HandOverQueue.front());
    HandOverQueue.pop_front();
    if (IsCommandLineDrawing(path)) OpenGivenFile(path);
  }
  if (!print) return;
  std::vector<TFCadMDI*> opened;
  for (TFCadMDI* w : DrawingWindows())
    if (std::find(before.begin(), before.end(), w) == before.end()) opened.push_back(w);
  PrintAndCloseDrawings(opened);
  const std::vector<TFCadMDI*> left = DrawingWindows();
  if (current && std::find(left.begin(), left.end(), current) != left.end()) MdiArea->setActiveSubWindow(current);
}

void TFCadMain::FileDrop1FileDrop(const std::vector<std::string>& Files) {
  for (const std::string& f : Files)
    if (HasOpenableExtension(f, IsDwgConverterReady())) DropQueue.push_back(f);
  RunDropQueue();
}

void TFCadMain::RunDropQueue() {
  if (DropQueue.empty()) return;
  if (Busy()) {
    QTimer::singleShot(200, this, [this] { RunDropQueue(); });
    return;
  }
  OpeningGivenFiles = true;
  TFlagGuard guard{OpeningGivenFiles};
  StopGivenFiles = false;
  while (!DropQueue.empty() && !StopGivenFiles) {
    const std::string f = DropQueue.front();
    DropQueue.pop_front();
    OpenGivenFile(f);
  }
  DropQueue.clear();
}
