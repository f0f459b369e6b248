// Bringing the program up: the command line, crash recovery, the first drawing window,
// and the files a second start or a drop hands over.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>
#include <map>
#include <typeinfo>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/main/print_tool.h"
#include "app/main/command_line.h"
#include "app/main/drawing_files.h"
#include "app/window/cad_mdi.h"
#include "app/window/grid_cells.h"
#include "app/window/operation_slot.h"
#include "app/window/snapshot_tag_lock.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
bool ExistingFile(const std::string& Name) { return FileExists(Name); }

// Clears a flag when a run of given files ends, also on an error.
struct TFlagReset {
  bool& Flag;
  ~TFlagReset() { Flag = false; }
};
}  // namespace

bool HasOpenableExtension(const std::string& FileName, bool WithDwg) {
  if (HasExtension(FileName, {"KVD", "DXF", "P21", "SFC", "JWC", "JWW"})) return true;
  return WithDwg && HasExtension(FileName, {"DWG"});
}

std::vector<TFCadMDI*> TFCadMain::DrawingWindows() const {
  std::vector<TFCadMDI*> out;
  if (!MdiArea) return out;
  for (QMdiSubWindow* w : MdiArea->subWindowList())
    if (auto* d = dynamic_cast<TFCadMDI*>(w)) out.push_back(d);
  return out;
}

TFCadMDI* TFCadMain::GetActiveDrawing() const {
  if (!MdiArea) return nullptr;
  // Asked on every mouse move: a drawing window, which every active window is, is
  // recognised by its exact type without the search of dynamic_cast (anything else,
  // a window half destroyed included, still goes through it).
  QMdiSubWindow* sub = MdiArea->activeSubWindow();
  TFCadMDI* active =
      sub && typeid(*sub) == typeid(TFCadMDI) ? static_cast<TFCadMDI*>(sub) : dynamic_cast<TFCadMDI*>(sub);
  if (active) return active;
  // Without a window system's activation (a hidden main window), the current drawing
  // stands for the active one.
  std::vector<TFCadMDI*> ws = DrawingWindows();
  if (CurrentDrawing && std::find(ws.begin(), ws.end(), CurrentDrawing) != ws.end()) return CurrentDrawing;
  return nullptr;
}

bool TFCadMain::NoActiveDrawing() {
  if (ClosingDrawing && CurrentDrawing && !DrawingWindows().empty()) return false;
  CurrentDrawing = GetActiveDrawing();
  if (CurrentDrawing && CadSub && !CadSub->KeepCurrentDrawing) CadSub->SetCurrentDrawing(CurrentDrawing);
  return CurrentDrawing == nullptr;
}

bool TFCadMain::ActivateDrawingAt(int Index) {
  std::vector<TFCadMDI*> ws = DrawingWindows();
  if (Index < 0 || Index >= static_cast<int>(ws.size())) return true;
  CurrentDrawing = ws[Index];
  MdiArea->setActiveSubWindow(ws[Index]);
  ws[Index]->show();
  return false;
}

void TFCadMain::SelectDrawing(TFCadMDI* Window) { CurrentDrawing = Window; }

void TFCadMain::DrawingActivated(TFCadMDI* Window) {
  if (!Window) {
    SB_Undo->setEnabled(false);
    PMK_Undo->setEnabled(false);
    SB_Redo->setEnabled(false);
    PMK_Redo->setEnabled(false);
    bool open = false;
    for (TFCadMDI* w : DrawingWindows()) open = open || !w->Closing;
    if (!open) ClearDrawingPanels();
    return;
  }
  CurrentDrawing = Window;
  RememberedInput.Assign(Window->InpData);
  Window->OpeItems[OpeSlot::None] = &Window->QoiNone;
  SB_Undo->setEnabled(Window->OpeUndo.CanUndo());
  PMK_Undo->setEnabled(Window->OpeUndo.CanUndo());
  SB_Redo->setEnabled(Window->OpeUndo.CanRedo());
  PMK_Redo->setEnabled(Window->OpeUndo.CanRedo());
  // Painted with the window's next paint rather than at once: a repaint now would paint
  // the whole main window there and then, a new window still empty while its file is
  // read included, and the window's own paint invalidates the overview again anyway.
  if (pntOver) pntOver->Invalidate();
  SetStatusPanel(6, std::to_string(Window->Elements.Count()));
  SetWriteArea(Window->WriteArea, true);
  SyncWithDrawing();
}

void TFCadMain::ClearDrawingPanels() {
  // No drawing is open: the layer rows show the settings' layers as a new drawing gets
  // them, the area rows none, so nothing of a closed drawing stays.
  LoadAreaRows(nullptr);
  if (SG_Layer) {
    TLayerStates states;
    states.fill(2);
    FillLayerGridRows(*SG_Layer, 0, IniLayers, states);
    for (int r = 1; r <= 16; ++r) SetGridImage(*SG_Layer, r, 1, 0);
  }
  if (pntOver) pntOver->Invalidate();
}

void TFCadMain::EnableDrawingControls(bool Enable) {
  if (OpeButtons[OpeSlot::Select] && OpeButtons[OpeSlot::Select]->isEnabled() == Enable && Activated) return;
  if (!Enable) {
    SB_Undo->setEnabled(false);
    SB_Redo->setEnabled(false);
    PMK_Undo->setEnabled(false);
    PMK_Redo->setEnabled(false);
    CurrentDrawing = nullptr;
  }
  for (QWidget* b : OpeButtons)
    if (b) b->setEnabled(Enable);
  for (QAction* a : {PMK_REOPEN, PMK_SAVE, PMK_SAVEAS, PMK_MDIEXIT}) a->setEnabled(Enable);
}

void TFCadMain::AllDrawingsClosed() {
  InputState.Assign(RememberedInput);
  EnableDrawingControls(false);
  // Nothing is left to count or to show from above.
  CurrentDrawing = nullptr;
  SetStatusPanel(6, std::string());
  if (pntOver) pntOver->Repaint();
}

TFCadMDI* TFCadMain::CreateDrawingWindow(const std::string& Caption) {
  auto* w = new TFCadMDI(*this);
  w->SetCaption(Caption);
  MdiArea->addSubWindow(w);
  w->FormShow();
  return w;
}

TFCadMDI* TFCadMain::NewDrawingWindow(bool Snapshot, std::int32_t Tag) {
  if (DrawingWindows().empty()) {
    DrawingCounter = 0;
    CurrentDrawing = nullptr;
  }
  DrawingOpened();
  std::int32_t number = Tag;
  std::unique_ptr<TOwnerLock> lock;
  if (Tag == -1) {
    // A number whose snapshot files another running program writes, or an earlier run
    // left behind for recovery, is passed over.
    const std::vector<std::int32_t> taken = SnapshotTagsWithFiles(TempDir);
    number = DrawingCounter + 1;
    while (!TempDir.empty() && (std::find(taken.begin(), taken.end(), number) != taken.end() ||
                                !(lock = LockSnapshotTag(TempDir, number))))
      ++number;
  } else {
    lock = LockSnapshotTag(TempDir, Tag);
  }
  DrawingCounter = std::max(DrawingCounter, number);
  TFCadMDI* w = CreateDrawingWindow("新しい図面" + std::to_string(number));
  w->WindowNo = number;
  w->TagLock = std::move(lock);
  if (std::find(RunTags.begin(), RunTags.end(), number) == RunTags.end()) RunTags.push_back(number);
  if (Snapshot) w->OpeUndo.Save();
  const bool maximise = DrawingWindows().size() == 1 && UISettings.MaximizeChildren;
  if (maximise)
    w->showMaximized();
  else
    w->show();
  CurrentDrawing = w;
  MdiArea->setActiveSubWindow(w);
  w->RefreshNameTabs();
  PMK_WALLCLOSE->setEnabled(true);
  // The panels were filled when the window came up, before its layers and areas were
  // set: they show the new drawing's own now.
  SyncWithDrawing();
  return w;
}

void TFCadMain::ProcessCommandLine() {
  ++CommandLineRuns;
  if (CommandLineRuns == 1) CommandLineAfterShow = isVisible();
  OpeningGivenFiles = true;
  TFlagReset reset{OpeningGivenFiles};
  const std::vector<std::string> tokens = CommandLineTokens(Arguments);
  const TCommandLinePlan plan = PlanCommandLine(tokens, &ExistingFile);
  std::vector<std::string> files;
  if (!plan.ListFile.empty()) {
    std::string text;
    if (ReadFileText(plan.ListFile, text, 16 * 1024 * 1024)) files = ListFileDrawings(text, &ExistingFile);
  } else {
    for (const std::string& f : plan.Files) files.push_back(ExpandLongPath(f));
  }
  // The question about an earlier run's drawings comes before any given file takes a
  // window, so that it is asked at all and no window takes their files meanwhile.
  if (!files.empty() && !plan.PrintOnly) RecoverUndoFiles();
  const std::vector<TFCadMDI*> before = DrawingWindows();
  for (const std::string& f : files) OpenGivenFile(f);
  if (!plan.DataFolder.empty()) {
    DataFolderOverride = plan.DataFolder;
    const std::string folder = IncludeTrailingPathDelimiter(plan.DataFolder);
    DataFolders.Kvd = DataFolders.Dxf = DataFolders.Dwg = DataFolders.Sxf = folder;
    DataFolders.Jwc = DataFolders.Jwk = DataFolders.Pdf = LastPath = folder;
  }
  SaveNameOverride = plan.SaveName;
  HasSaveName = !SaveNameOverride.empty();
  PrintOnlyRun = plan.PrintOnly;
  if (PrintOnlyRun && !files.empty()) {
    // The named drawings are printed and closed, the main window never shown; the
    // program ends with them.
    hide();
    std::vector<TFCadMDI*> opened;
    for (TFCadMDI* w : DrawingWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) opened.push_back(w);
    QTimer::singleShot(0, this, [this, opened] {
      PrintAndCloseDrawings(opened);
      close();
      QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
    });
    return;
  }
  if (PrintOnlyRun) {
    // The batch print alone, the main window hidden; it closes after the dialog.
    hide();
    QTimer::singleShot(0, this, [] {
      if (PrintTool) PrintTool->SB_AnyPlotClick();
    });
    return;
  }
  if (DrawingWindows().empty()) {
    CreateTimer->start(100);
  } else {
    show();
    CreateTimer->stop();
  }
}

void TFCadMain::PrintAndCloseDrawings(const std::vector<TFCadMDI*>& Windows) {
  for (TFCadMDI* w : Windows) {
    const std::vector<TFCadMDI*> open = DrawingWindows();
    if (std::find(open.begin(), open.end(), w) == open.end()) continue;
    CurrentDrawing = w;
    if (PrintTool) PrintTool->PrintWithoutDialog(*w);
    // Printing changes nothing worth a question: the window goes as it came.
    w->close();
  }
}

bool TFCadMain::OpenGivenFile(const std::string& FileName) {
  FileToOpen = FileName;
  SB_OpenClick();
  return true;
}

void TFCadMain::CreateTimerTimer() {
  CreateTimer->stop();
  if (PrintOnlyRun) return;
  RecoverUndoFiles();
  if (DrawingCounter == 0) NewDrawingWindow(true, -1);
}

void TFCadMain::RecoverUndoFiles() {
  if (RecoveryAsked) return;
  RecoveryAsked = true;
  struct TGroup {
    int Files = 0;
    std::int64_t Newest = 0;
    std::int32_t Slot = 0;
  };
  std::vector<std::int32_t> order;
  std::map<std::int32_t, TGroup> groups;
  // Snapshot files another running instance writes are not left-overs of a crash.
  const std::vector<std::int32_t> live = LiveSnapshotTags(TempDir);
  std::vector<TFolderEntry> entries;
  if (TempDir.empty() || !ListFolder(TempDir, entries)) return;
  for (const TFolderEntry& e : entries) {
    std::int32_t tag = 0, slot = 0;
    if (e.IsDirectory || !ParseSnapshotFileName(e.Name, tag, slot)) continue;
    if (std::find(live.begin(), live.end(), tag) != live.end()) continue;
    TGroup& g = groups[tag];
    if (g.Files == 0) order.push_back(tag);
    ++g.Files;
    if (e.ModifiedMs >= g.Newest) {
      g.Newest = e.ModifiedMs;
      g.Slot = slot;
    }
  }
  // A window that was never changed left one file, its first generation in slot 0.
  std::vector<std::int32_t> offered;
  for (std::int32_t tag : order)
    if (groups[tag].Files > 1 || groups[tag].Slot != 0) offered.push_back(tag);
  const int answer = offered.empty() ? mrNo
                                     : CadMessageDlg("前回起動時に正常に終了されなかったデータを\r\n復旧しますか？",
                                                     mtConfirmation, mbYesNo, 0, this);
  if (answer == mrYes) {
    for (std::int32_t tag : offered) {
      // The newest slot is read before the new window writes its first generation into
      // slot 0 of the same files, which may be that very slot.
      std::vector<std::uint8_t> bytes;
      const bool read = ReadFileBytes(SnapshotFileName(TempDir, tag, groups[tag].Slot), bytes);
      TFCadMDI* w = NewDrawingWindow(true, tag);
      if (read) w->LoadSnapshotBytes(bytes);
      w->OpeUndo.Save();
      // The drawing may have brought its name: the tabs show it too.
      w->RefreshNameTabs();
      w->DrawArea->Repaint();
    }
  }
  // What was not taken back (all of it on No, the unchanged windows' files on Yes) goes.
  for (std::int32_t tag : order) {
    if (answer == mrYes && std::find(offered.begin(), offered.end(), tag) != offered.end()) continue;
    for (const TFolderEntry& e : entries) {
      std::int32_t t = 0, s = 0;
      if ((ParseSnapshotFileName(e.Name, t, s) || ParseSnapshotPictureFileName(e.Name, t, s)) && t == tag)
        DeleteFile(TempDir + e.Name);
    }
    DropLeftSnapshotTagLock(TempDir, tag);
  }
}
