// The main window's commands that bring a drawing into a window: new, open (the file
// browser or files given in advance), and re-reading the active drawing from its file;
// with the open dispatcher that reads a file of any known type.
#include <QComboBox>
#include <QMdiArea>
#include <QSignalBlocker>
#include <algorithm>

#include "app/main/cad_main.h"
#include "app/main/drawing_files.h"
#include "app/main/file_browser_host.h"
#include "app/main/hourglass.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_filter.h"
#include "app/window/cad_mdi.h"
#include "app/window/grid_cells.h"
#include "components/commands/undo_ring.h"
#include "components/view/qpaint_box.h"
#include "exchange/dxf/dwg_exchange.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace {
bool SameName(const std::string& A, const std::string& B) {
  return SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive) == 0;
}

bool SamePaper(const TPaperSize& A, const TPaperSize& B) {
  return SameName(A.Name, B.Name) && A.Width == B.Width && A.Height == B.Height && A.Direction == B.Direction;
}
}  // namespace

void TFCadMain::NewClick() { SB_NewClick(); }

namespace {
// The row of the paper combo for Paper: the listed paper of its name, size and
// orientation; else, for a paper whose name the list does not hold (a paper stored
// without a name, or one whose listed name changed since), the first listed paper of
// its size and orientation; -1 for a size the list lacks.
int PaperComboRow(const TPaperSize& Paper) {
  const std::int32_t count = std::min<std::int32_t>(IniPaperCount, static_cast<std::int32_t>(IniPapers.size()));
  for (std::int32_t i = 0; i < count; ++i)
    if (SamePaper(IniPapers[std::size_t(i)], Paper)) return i;
  for (std::int32_t i = 0; i < count; ++i) {
    const TPaperSize& p = IniPapers[std::size_t(i)];
    if (p.Width == Paper.Width && p.Height == Paper.Height && p.Direction == Paper.Direction) return i;
  }
  return -1;
}
}  // namespace

void TFCadMain::SelectPaperInCombo(TPaperSize& Paper) {
  const int row = PaperComboRow(Paper);
  if (row >= 0) {
    if (CBox1) CBox1->setCurrentIndex(row);
    return;
  }
  Paper.Name = "カスタム";
  if (CBox1) CBox1->setCurrentIndex(CBox1->count() - 1);
}

void TFCadMain::ShowPaperInCombo(const TPaperSize& Paper) {
  if (!CBox1) return;
  const int row = PaperComboRow(Paper);
  const QSignalBlocker block(CBox1);
  CBox1->setCurrentIndex(row >= 0 ? row : CBox1->count() - 1);
}

void TFCadMain::SB_NewClick() {
  THourglass hourglass;
  MainPaper = DrawingSettings.InitialPaper;
  SelectPaperInCombo(MainPaper);
  PreviewPaper = MainPaper;
  TFCadMDI* w = NewDrawingWindow(true, -1);
  // The rows show the new drawing's layers as they are (shown and unlocked as the
  // settings give them), not the program's own table of states.
  w->ShowLayerGroup(0);
  if (SG_Layer) {
    for (int r = 1; r <= 16; ++r) SetGridImage(*SG_Layer, r, 1, 0);
    SetGridImage(*SG_Layer, 1, 1, GridImage::Current);
  }
  w->Paper = MainPaper;
  w->FirstPaper = MainPaper;
  CopyLinePatterns(std::min<std::int32_t>(IniLinePatCount, 250), IniLinePats, false, w->DrawData.LinePats,
                   w->DrawData.LinePatCount);
  w->DrawArea->Repaint();
}

TFCadMDI* TFCadMain::FindOpenDrawing(const std::string& FileName) const {
  for (TFCadMDI* w : DrawingWindows())
    if (!w->DrawingName.empty() && SameName(w->DrawingName, FileName)) return w;
  return nullptr;
}

void TFCadMain::SB_OpenClick() {
  if (!OpenMode && !GetActiveDrawing()) return;
  RememberedPaper = MainPaper;
  std::vector<std::string> files;
  const std::uint8_t savedOpe = OpeType;
  OpeType = 0;
  if (OpenMode) OpenFileKind = 1;
  // A file named in advance (command line, hand-over, drop, history) opens without
  // the browser.
  const bool given = OpeningGivenFiles || !FileToOpen.empty();
  if (given) OpenFileName = FileToOpen;
  TFileOpenAnswer answer;
  if (!given) {
    TFCadMDI* target = GetActiveDrawing();
    const bool insert = !OpenMode && target;
    if (!ChooseFilesInBrowser(*this, insert, OpenMode ? 1 : OpenFileKind, ExternalRefMode,
                              insert ? target->Paper : DrawingSettings.InitialPaper,
                              insert ? &target->DrawData : nullptr, files, answer)) {
      OpeType = savedOpe;
      return;
    }
  }
  OpeType = savedOpe;
  if (given) files = {FileToOpen};
  FileToOpen.clear();
  if (!OpenMode && !given) {
    LinkFlag = answer.Link;
    RelativePathFlag = !answer.AbsolutePath;
    NewAreaFlag = answer.NewArea;
  }
  // An insert goes to the selection centre, at the browser's scale.
  double baseX = 0, baseY = 0;
  if (!OpenMode && answer.Denominator != 0) {
    baseX = SelCenterX * answer.Scale / answer.Denominator;
    baseY = SelCenterY * answer.Scale / answer.Denominator;
  }
  for (const std::string& f : files) {
    OpenFileName = f;
    bool reopen = false;
    if (OpenMode) {
      if (TFCadMDI* open = FindOpenDrawing(OpenFileName)) {
        const int a = CadMessageDlg("図面\"" + OpenFileName + "\"は既に開いています\r\r最後に保存されたものを開き直しますか？",
                                    mtInformation, mbYesNo, 0, this);
        if (a != mrYes) continue;
        SavePromptSuppressed = true;
        open->close();
        SavePromptSuppressed = false;
        reopen = true;
      }
    }
    TFCadMDI* active = GetActiveDrawing();
    bool newWindow = true;
    if (active && !reopen && (!OpenMode || (active->DrawingName.empty() && !active->OpeUndo.CanUndo() &&
                                            !active->OpeUndo.CanRedo())))
      newWindow = false;
    TFCadMDI* target = newWindow ? NewDrawingWindow(false, -1) : active;
    target->NewDrawing = 0;
    CurrentDrawing = target;
    if (!OpenDrawingFile(OpenMode && newWindow, target, OpenFileName, baseX, baseY, answer.Scale, answer.Denominator,
                         answer.TextScale)) {
      if (ReadCancelled) StopGivenFiles = true;
      if (newWindow) {
        // A file that could not be read leaves no half-read window behind.
        SavePromptSuppressed = true;
        target->close();
        SavePromptSuppressed = false;
      } else if (ReadBegun) {
        ClearWindowDrawing(*target);
        target->Paper = target->FirstPaper = DrawingSettings.InitialPaper;
        target->DrawArea->Repaint();
      }
      if (StopGivenFiles) break;
    }
  }
}

bool TFCadMain::OpenDwgFile(TFCadMDI& Drawing, const std::string& FileName) {
  bool failed = false, reported = false;
  std::int32_t result = 0;
  try {
    result = ReadDwgIntoWindow(FileName, Drawing, this, failed, reported);
  } catch (const std::exception& e) {
    failed = true;
    reported = true;
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
  if (failed) {
    const std::string message = reported ? std::string() : DwgOpenFailedMessage(result, FileName);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, this);
    return false;
  }
  FinishOpenedDrawing(Drawing, FileName);
  return true;
}

void TFCadMain::FinishOpenedDrawing(TFCadMDI& D, const std::string& FileName) {
  D.DrawingName = FileName;
  D.SetCaption(FileName);
  D.OpeUndo.Reset();
  D.OpeUndo.Save();
  D.NoteSavedToFile();
  D.RefreshNameTabs();
  D.DrawArea->Repaint();
  PMK_REOPEN->setEnabled(true);
  AddFileHistory(FileName);
}

void TFCadMain::PMK_REOPENClick() {
  TFCadMDI* d = GetActiveDrawing();
  if (!d || d->DrawingName.empty() || !FileExists(d->DrawingName)) return;
  CurrentDrawing = d;
  TempSet->StringPool.Clear();
  if (CadMessageDlg("編集済みのデータがすべて元に戻ります。 よろしいですか？", mtWarning, {mbOK, mbCancel}, 0, this) !=
      mrOk)
    return;
  d->SettingsPaper = DrawingSettings.InitialPaper;
  TempSet->Clear();
  d->IdsBackup = d->Ids;
  const std::string title = d->Title, memo = d->Memo;
  // The reread state becomes a further generation of the history the drawing has.
  OpenDrawingFile(true, d, d->DrawingName, 0, 0, 1.0, 1, false);
  d->Title = title;
  d->Memo = memo;
  d->InpData.Layer = 0;
  d->DrawArea->Repaint();
}
