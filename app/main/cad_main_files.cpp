// The file commands of the main window that start-up needs: new, open (native drawings),
// save, close, and the files handed over by a second start or dropped on the window.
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
bool DialogsCanShow() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }

std::string AskFileName(QWidget* Owner, bool Save, const std::string& Start) {
  if (!DialogsCanShow()) return std::string();
  const QString filter = SjisToQString("Kivado図面 (*.kvd *.KVD)");
  const QString start = QString::fromStdString(ProgramPathToOsPath(Start));
  const QString name = Save ? QFileDialog::getSaveFileName(Owner, SjisToQString("名前を付けて保存"), start, filter)
                            : QFileDialog::getOpenFileName(Owner, SjisToQString("開く"), start, filter);
  return name.isEmpty() ? std::string() : OsPathToProgramPath(name.toStdString());
}

// Clears a flag when a run ends, also on an error.
struct TFlagGuard {
  bool& Flag;
  ~TFlagGuard() { Flag = false; }
};
}  // namespace

void TFCadMain::NewClick() {
  TFCadMDI* w = NewDrawingWindow(true, -1);
  w->DrawArea->Repaint();
}

void TFCadMain::SB_OpenClick() {
  std::string name = FileToOpen;
  FileToOpen.clear();
  if (name.empty()) name = AskFileName(this, false, DataFolders.Kvd);
  if (name.empty()) return;
  if (!FileExists(name)) {
    CadMessageDlg("ファイル " + name + " が見つかりません", mtWarning, {mbOK}, 0, this);
    return;
  }
  const bool dxf = HasExtension(name, {"DXF"});
  if (!dxf && !HasExtension(name, {"KVD"})) {
    CadMessageDlg("このファイル形式はまだ読み込めません。\r\n" + name, mtWarning, {mbOK}, 0, this);
    return;
  }
  TFCadMDI* w = NewDrawingWindow(false, -1);
  w->NewDrawing = 0;
  bool ok = false;
  try {
    ok = dxf ? ReadDxfIntoWindow(name, *w) : ReadKvdIntoWindow(name, *w);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    // A damaged file leaves no half-read drawing behind.
    SavePromptSuppressed = true;
    w->close();
    SavePromptSuppressed = false;
    CadMessageDlg("データ形式が正しくないため、読込を中止します", mtError, {mbOK}, 0, this);
    return;
  }
  // A drawing read from DXF has no native file yet: saving asks for one, so the DXF
  // file is never overwritten with native data.
  w->DrawingName = dxf ? std::string() : name;
  w->SetCaption(name);
  w->OpeUndo.Save();
  w->NoteSavedToFile();
  w->RefreshNameTabs();
  w->DrawArea->Repaint();
  PMK_REOPEN->setEnabled(true);
}

bool TFCadMain::PMK_SAVEASClick(bool AskName) {
  if (NoActiveDrawing()) return false;
  TFCadMDI& d = *CurrentDrawing;
  std::string name = d.DrawingName;
  if (AskName || name.empty()) name = AskFileName(this, true, name.empty() ? DataFolders.Kvd : name);
  if (name.empty()) return false;
  if (!HasExtension(name, {"KVD"})) name += ".KVD";
  try {
    WriteKvdFromWindow(name, d);
  } catch (const std::exception&) {
    CadMessageDlg("ファイル " + name + " に保存できませんでした。", mtError, {mbOK}, 0, this);
    return false;
  }
  d.DrawingName = name;
  d.SetCaption(name);
  d.NoteSavedToFile();
  d.SavedFlag = 1;
  d.RefreshNameTabs();
  NoteDrawingChanged();
  return true;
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
  while (!HandOverQueue.empty()) {
    const std::string path = ExpandLongPath(HandOverQueue.front());
    HandOverQueue.pop_front();
    if (IsCommandLineDrawing(path)) OpenGivenFile(path);
  }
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
