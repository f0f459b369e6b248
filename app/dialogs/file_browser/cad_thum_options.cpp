// The file browser's filter, read-in options, read scale and folder navigation.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTreeView>

#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/folder_tree_model.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/window/main_link.h"
#include "components/combos/q_combo.h"
#include "components/combos/s_his_combo.h"
#include "components/controls/p_check.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/number_text.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
// The hourglass while the tree moves.
struct TWaitCursor {
  // Qt keeps override cursors on a stack, so each hourglass must be taken off once. The destructor
  // does that on early returns too, and nested waits undo only their own entry.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// --- Filter and options ------------------------------------------------------------------

void TFCadThum::CB_extChange() {
  // The filter's mask decides both which files are listed and which options fit. Other handlers
  // call this method just to have the options worked out again.
  const std::string mask = ThumFilterMask(CB_ext->Text());
  ApplyListFilter(ThumListMasks(mask));
  AdjustOptionsForKind(ThumKindOfMask(mask));
}

// Kind is compared in upper case without a dot. Later blocks override earlier ones, so their order
// matters: for a picture kind in insert mode the first block opens the area row and the last one
// closes it again.
void TFCadThum::AdjustOptionsForKind(const std::string& Kind) {
  const bool link = CHB_InsertFile->Checked();
  // isVisibleTo tells whether the box would show once the dialog does, so the answer also holds
  // before the dialog is on screen.
  const bool linkShown = CHB_InsertFile->isVisibleTo(this);
  auto closeArea = [this] {
    Pnl_Area->setEnabled(false);
    Pnl_Area->setFixedHeight(0);
  };
  if (Kind == "DXF" || Kind == "DWG" || Kind == "JWC" || Kind == "JWW" || Kind == "JWK") {
    GB_LineWidth->setVisible(linkShown);
    closeArea();
  } else if (Kind == "KVP") {
    GB_LineWidth->setVisible(false);
    closeArea();
  } else {
    Pnl_Area->setEnabled(true);
    Pnl_Area->setFixedHeight(25);
    CHB_Area->setEnabled(!link);
    CHB_TextScale->setVisible(false);
    GB_LineWidth->setVisible(linkShown && link);
    Pnl_Area->setEnabled(CHB_Area->isEnabled());
    RG_Ktn->setVisible(CHB_Area->isChecked());
  }
  // OpeSlot returns a reference, so this changes the main window's operation when there is one.
  if (!ThumInsertMode) OpeSlot() = 0;
  LB_Scale->setVisible(true);
  CB_Dlg_Scale->setVisible(true);
  CHB_TextScale->setVisible(!link && Kind != "KVP");
  RG_Ktn->setVisible(true);
  if (!ThumInsertMode || Kind == "KVD") {
    LB_Scale->setVisible(false);
    CB_Dlg_Scale->setVisible(false);
    CHB_TextScale->setVisible(false);
    RG_Ktn->setVisible(false);
    closeArea();
  }
  // RG_Ktn is left alone here: a picture in insert mode keeps the choice of base point but loses
  // scale, text scale and area.
  if (IsThumPictureKind(Kind)) {
    LB_Scale->setVisible(false);
    CB_Dlg_Scale->setVisible(false);
    CHB_TextScale->setVisible(false);
    closeArea();
  }
}

// ThumLinkFile is set before CB_extChange, whose kind rules have the last word on what shows. The
// file is reselected because filtering again can disturb the list's selection.
void TFCadThum::CHB_InsertFileClick() {
  const bool link = CHB_InsertFile->Checked();
  CHB_Area->setEnabled(!link);
  GB_InFType->setVisible(link);
  CHB_TextScale->setVisible(!link);
  ThumLinkFile = link;
  GB_LineWidth->setVisible(CHB_InsertFile->isVisibleTo(this) && link);
  Pnl_Area->setEnabled(CHB_Area->isEnabled());
  CB_extChange();
  ReselectPreviewedFile();
}

void TFCadThum::CHB_AreaClick() { ThumNewArea = CHB_Area->isChecked(); }

// ReadArgsFor passes the stored mode to the readers at the next read.
void TFCadThum::RB1Click(int Tag) { ThumLineWidthMode = static_cast<std::uint8_t>(Tag); }

// The tick is not stored: ReadArgsFor takes it straight from the box.
void TFCadThum::CHB_TextScaleClick() {
  CB_extChange();
  ReselectPreviewedFile();
}

// Puts the list's selection back on the previewed file, but only when that file passes the filter
// and lies directly in the folder shown.
void TFCadThum::ReselectPreviewedFile() {
  if (FPreviewFile.empty()) return;
  const QModelIndex source = FileModel->IndexOf(FPreviewFile);
  const QModelIndex i = ThumbnailBox1->model() == nullptr ? QModelIndex() : ListIndexOf(source);
  if (!i.isValid() || i.parent() != ThumbnailBox1->rootIndex()) return;
  // While the flag is set, CB_Dlg_ScaleAccept stops before it starts another read.
  FReselecting = true;
  ThumbnailBox1->setCurrentIndex(i);
  FReselecting = false;
}

// --- Read scale ---------------------------------------------------------------------------

void TFCadThum::CB_Dlg_ScaleEnter() {
  // This text is what Escape restores and what CB_Dlg_ScaleAccept compares with to see a change.
  std::string t = QStringToSjis(CB_Dlg_Scale->currentText().trimmed());
  FLastScaleText = t;
}

// Leaving the field with the same normalised scale does nothing, so no file is read twice for it.
void TFCadThum::CB_Dlg_ScaleAccept() {
  const std::string text = NormaliseThumScaleText(QStringToSjis(CB_Dlg_Scale->currentText()));
  if (QStringToSjis(CB_Dlg_Scale->currentText()) != text) CB_Dlg_Scale->setCurrentText(SjisToQString(text));
  if (text == FLastScaleText) return;
  FLastScaleText = text;
  if (FReselecting) return;
  // LoadPreviewOf returns at once for the file named here, so the name must go before the same
  // file can be read again.
  FLoadedPreviewFile.clear();
  ClearPreviewSet();  // read again at the new scale
  RepaintPreviewView(1);
  // Copied first, because a preview read started by the reselection assigns FPreviewFile.
  const std::string previewed = FPreviewFile;
  CB_extChange();
  ReselectPreviewedFile();
  // The reselected file may have been the selection already: it is read again here.
  if (CHB_Dlg->isChecked() && FLoadedPreviewFile.empty() && !previewed.empty()) LoadPreviewOf(previewed);
}

void TFCadThum::CB_Dlg_ScaleEscape() { CB_Dlg_Scale->setCurrentText(SjisToQString(FLastScaleText)); }

// Unlike CB_Dlg_ScaleAccept this makes no comparison with the last text: picking the same entry
// also drops the loaded preview.
void TFCadThum::CB_Dlg_ScaleClick() {
  CB_extChange();
  FLoadedPreviewFile.clear();
  ClearPreviewSet();
  RepaintPreviewView(1);
  ReselectPreviewedFile();
}

double TFCadThum::ReadScaleNumer() const {
  return static_cast<double>(ScaleTextToNumer(QStringToSjis(CB_Dlg_Scale->currentText())));
}

std::int32_t TFCadThum::ReadScaleDenom() const {
  const std::string t = QStringToSjis(CB_Dlg_Scale->currentText());
  // Text without a slash is a whole number, so its denominator is 1. The clamp turns 0 into 1,
  // which keeps the result usable as a divisor.
  const std::int32_t d = t.find('/') == std::string::npos ? 1 : ScaleTextToDenom(t);
  return std::clamp<std::int32_t>(d, 1, 10000000);
}

// --- Folders ------------------------------------------------------------------------------

std::string TFCadThum::TreePath() const {
  const QModelIndex i = TreeView->currentIndex();
  if (!i.isValid()) return "";
  return DirModel->ProgramPath(i);
}

// On false the tree has not moved: the folder does not exist or the model has no index for it.
bool TFCadThum::MoveTreeTo(const std::string& Folder) {
  if (!DirectoryExists(Folder)) return false;
  const QModelIndex i = DirModel->IndexOf(Folder);
  if (!i.isValid()) return false;
  TreeView->setCurrentIndex(i);
  TreeView->scrollTo(i);
  return true;
}

void TFCadThum::FolderTree1Change() {
  TWaitCursor wait;
  const QModelIndex i = TreeView->currentIndex();
  setWindowTitle(i.data().toString());
  ClearPreviewSet();
  RepaintPreviewView(1);
  ThumCurrentFolder = TreePath();
  E_path->SetText(ShownFolder(ThumCurrentFolder));
  SetListRoot(ThumCurrentFolder);
  // The list's last entry is therefore the current folder, not the one before it. The buttons are
  // updated afterwards because they depend on the list's size.
  if (FRecordFolders) FFolderBackList.push_back(ThumCurrentFolder);
  UpdatePathButtons();
}

void TFCadThum::UpdatePathButtons() {
  btn_back->setEnabled(FFolderBackList.size() > 1);
  const QModelIndex i = TreeView->currentIndex();
  // Up is off when the current folder is the tree's root or stands beside it, so the button cannot
  // lead above the root.
  btn_up->setEnabled(i.isValid() && i.parent().isValid() && i.parent() != TreeView->rootIndex().parent());
}

void TFCadThum::btn_upClick() {
  const QModelIndex i = TreeView->currentIndex();
  if (i.isValid() && i.parent().isValid()) TreeView->setCurrentIndex(i.parent());
}

// With A, B, C in the list, B is the target and C is removed, leaving A, B. Recording is off
// during the move, or B would be added a second time.
void TFCadThum::btn_backClick() {
  if (FFolderBackList.size() < 2) return;
  const std::string previous = FFolderBackList[FFolderBackList.size() - 2];
  E_path->SetText(ShownFolder(previous));
  FFolderBackList.pop_back();
  btn_back->setEnabled(FFolderBackList.size() > 1);
  FRecordFolders = false;
  MoveTreeTo(previous);
  FRecordFolders = true;
}

void TFCadThum::E_pathClick() {
  const std::string text = FolderFromShown(E_path->Text());
  if (!DirectoryExists(text) || SameTextAscii(WithTrailingBackslash(text), TreePath())) return;
  TWaitCursor wait;
  MoveTreeTo(text);
}

void TFCadThum::E_pathEnter() {
  TWaitCursor wait;
  // Taken before the move, as the place to return to when the typed folder cannot be reached.
  const std::string remembered = TreePath();
  const std::string typed = WithTrailingBackslash(FolderFromShown(E_path->Text()));
  E_path->SetText(ShownFolder(typed));
  MoveTreeTo(typed);
  // Success is judged by where the tree stands, not by MoveTreeTo's result.
  if (!SameTextAscii(TreePath(), typed)) {
    Beep();
    if (!remembered.empty()) {
      MoveTreeTo(remembered);
      E_path->SetText(ShownFolder(remembered));
    }
    return;
  }
  std::vector<std::string> history = E_path->Items();
  // A full history loses its last entry first: with a limit of 20 and 20 entries, 19 remain when
  // AddHistory runs.
  if (static_cast<std::int32_t>(history.size()) >= E_path->HistoryCount()) {
    history.pop_back();
    E_path->SetItems(history);
  }
  // Set again so that AddHistory finds the typed folder, whatever replacing the items did to the
  // edit.
  E_path->SetText(ShownFolder(typed));
  E_path->AddHistory();
  E_path->SaveHistory();
}
