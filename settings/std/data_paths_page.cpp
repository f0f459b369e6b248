// The data paths page: where the drawing program opens and saves each kind of file,
// its work folder, and whether its file dialogs start in the folder used last.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "components/dialogs/folder_browser.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "settings/std/env_std.h"
#include "settings/common/form_builders.h"

using namespace envform;

namespace {

// The folder edits show paths in the form of this system ("/"); the settings keep the
// program's form ("\"), so a typed "/" becomes "\" (never a trail byte: those are
// 0x40 and above).
std::string PathOfEdit(const QLineEdit* Edit) {
  std::string path = TextOf(Edit);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// A changed text fires textChanged, so on the edits of this page this also writes the path back
// into DataPathOf or TempDir through the handlers that BuildDataPathPage connects.
void ShowPath(QLineEdit* Edit, const std::string& Path) { SetTextOf(Edit, ShownPathText(Path)); }

struct TDataPathRow {
  const char* Label;
  const char* Edit;
  const char* Button;
};
// Indexed by the tag that DataPathOf takes, so the order here must match its cases; entry 0 stays
// empty because tags start at 1.
const TDataPathRow DataPathRows[DataPathCount + 1] = {
    {},
    {"(Kivado) KVDデータパス", "EB_SgdDataPath", "SB_SgdDataPath"},
    {"(図面枠) KVFデータパス", "EB_SgfDataPath", "SB_SgfDataPath"},
    {"DXF・DWGデータパス", "EB_DxfDataPath", "SB_DxfDataPath"},
    {"SXFデータパス", "EB_SxfDataPath", "SB_SxfDataPath"},
    {"JWW・JWCデータパス", "EB_JwcDataPath", "SB_JwcDataPath"},
    {"JWKデータパス", "EB_JwkDataPath", "SB_JwkDataPath"},
    {"PDFデータパス", "EB_PdfDataPath", "SB_PdfDataPath"},
};

// The folders the check before saving looks at: with the last-path switch off the
// per-format folders (the frame folder's Tag 2 aside) and the work folder when WithWork.
std::vector<std::string> FoldersToCheck(bool WithWork) {
  // FrameDir is appended whatever the switch says, so tag 2 is left out of the loop to keep it
  // from being listed twice. With the switch off and WithWork set the result is six format
  // folders, TempDir and FrameDir, eight entries; with the switch on it is FrameDir alone.
  std::vector<std::string> folders;
  if (!UseLastPath) {
    for (int t = 1; t <= DataPathCount; ++t)
      if (t != 2) folders.push_back(TFEnv_Std::DataPathOf(t));
    if (WithWork) folders.push_back(TempDir);
  }
  folders.push_back(FrameDir);
  return folders;
}

}  // namespace

// Hands out a reference to the setting itself, so an assignment through it changes the settings in
// memory at once, before any save. A tag outside 1 to 7 throws.
std::string& TFEnv_Std::DataPathOf(int Tag) {
  switch (Tag) {
    case 1: return DataFolders.Kvd;
    case 2: return FrameDir;
    case 3: return DataFolders.Dxf;
    case 4: return DataFolders.Sxf;
    case 5: return DataFolders.Jwc;
    case 6: return DataFolders.Jwk;
    case 7: return DataFolders.Pdf;
    default: throw std::out_of_range("data path tag " + std::to_string(Tag));
  }
}

void TFEnv_Std::BuildDataPathPage() {
  QWidget* p = TS_01;
  auto* group = Group(p, "GB_LastPath", "データ参照パス", 10, 8, 756, 72);
  RB_LastPath1 = Radio(group, "RB_LastPath1", "最後にファイル参照したパスを使用", 12, 20, 600);
  RB_LastPath2 = Radio(group, "RB_LastPath2",
                       "常にファイル形式別に指定した汎用ＣＡＤデータパス設定（↓の設定値）を使用", 12, 44, 720);
  SetHint(RB_LastPath1, "最後に開いたフォルダを保持します。");
  SetHint(RB_LastPath2, "ファイル形式別に下のデータパス設定を参照します。");
  for (QRadioButton* r : {RB_LastPath1, RB_LastPath2})
    connect(r, &QRadioButton::clicked, this, [this] { RB_LastPath1Click(); });

  Label(p, "Label1", "パス設定", 10, 92);
  LB_00 = Label(p, "LB_00", "汎用ＣＡＤデータパス設定", 80, 92);
  for (int t = 1; t <= DataPathCount; ++t) {
    const TDataPathRow& row = DataPathRows[t];
    // Rows are 30 apart: tag 1 sits at 118 and tag 7 at 298, which leaves the work folder rows
    // from 340 on free.
    const int y = 118 + (t - 1) * 30;
    const std::size_t i = static_cast<std::size_t>(t);
    LB_DataPath[i] = Label(p, "LB_DataPath" + std::to_string(t), row.Label, 24, y + 1, 190);
    if (t <= 2) SetHint(LB_DataPath[i], "ZOQ専用ＣＡＤに依存しないＺＯＱ汎用ＣＡＤデータ入出力フォルダの指定");
    EB_DataPath[i] = Edit(p, row.Edit, 220, y, 456);
    EB_DataPath[i]->setProperty("Tag", t);
    SB_DataPath[i] = Button(p, row.Button, "参照...", 684, y - 1, 74);
    SB_DataPath[i]->setProperty("Tag", t);
    // Each keystroke reaches the setting, but the closing delimiter is added only when the edit is
    // left, by EB_DataPathExit. Until then the setting can hold a path without one.
    connect(EB_DataPath[i], &QLineEdit::textChanged, this,
            [this, t](const QString&) { DataPathOf(t) = PathOfEdit(EB_DataPath[static_cast<std::size_t>(t)]); });
    connect(SB_DataPath[i], &QPushButton::clicked, this, [this, t] { SB_DataPathClick(t); });
    OnExit(EB_DataPath[i], [this, t] { EB_DataPathExit(t); });
  }

  CB_Temp = Check(p, "CB_Temp", "作業用ﾌｫﾙﾀﾞを手動で設定", 10, 340, 300);
  LB_Temp = Label(p, "LB_Temp", "テンポラリ用ﾌｫﾙﾀﾞ", 24, 369, 190);
  EB_TempPath = Edit(p, "EB_TempPath", 220, 368, 456);
  SB_TempPath = Button(p, "SB_TempPath", "参照...", 684, 367, 74);
  connect(CB_Temp, &QCheckBox::clicked, this, [this] { CB_TempClick(); });
  connect(EB_TempPath, &QLineEdit::textChanged, this, [this](const QString&) { TempDir = PathOfEdit(EB_TempPath); });
  connect(SB_TempPath, &QPushButton::clicked, this, [this] { SB_TempPathClick(); });
  OnExit(EB_TempPath, [this] { EB_TempPathExit(); });
  LB_Temp->setEnabled(false);
  EnableEdit(EB_TempPath, false);
  SB_TempPath->setEnabled(false);
}

// The work folder switch comes first: CB_TempClick puts the default folder into the edit when the
// folder is automatic, and the stored TempDir is shown only when it is set by hand.
void TFEnv_Std::FillDataPathPage() {
  CB_Temp->setChecked(!AutoTempDir);
  CB_TempClick();
  if (!AutoTempDir) ShowPath(EB_TempPath, TempDir);
  for (int t = 1; t <= DataPathCount; ++t) ShowPath(EB_DataPath[static_cast<std::size_t>(t)], DataPathOf(t));
  (UseLastPath ? RB_LastPath1 : RB_LastPath2)->setChecked(true);
  // setChecked does not emit clicked, so the enabling of the rows has to be brought in line by
  // this call.
  RB_LastPath1Click();
}

// Reads the whole page again from its controls, so the settings match what is shown even where no
// handler ran. BB_SaveEndClick calls it before CheckDataFolders, which works on these settings and
// not on the edits.
void TFEnv_Std::CollectDataPathPage() {
  AutoTempDir = !CB_Temp->isChecked();
  TempDir = PathOfEdit(EB_TempPath);
  for (int t = 1; t <= DataPathCount; ++t) DataPathOf(t) = PathOfEdit(EB_DataPath[static_cast<std::size_t>(t)]);
  UseLastPath = RB_LastPath1->isChecked();
}

void TFEnv_Std::SB_DataPathClick(int Tag) {
  // All data path buttons share this one browser, so its start folder is set anew from the row's
  // setting at every click. A cancelled browser leaves both setting and edit untouched.
  TSHBrowseForFolderEx& browser = *SHBrowseForFolderEx[4];
  browser.SelectFolder = sfManual;
  browser.SelectFolderName = ExcludeTrailingPathDelimiter(DataPathOf(Tag));
  if (!browser.Execute()) return;
  DataPathOf(Tag) = IncludeTrailingPathDelimiter(browser.FolderName());
  ShowPath(EB_DataPath[static_cast<std::size_t>(Tag)], DataPathOf(Tag));
}

void TFEnv_Std::SB_TempPathClick() {
  TSHBrowseForFolderEx& browser = *SHBrowseForFolderEx[3];
  browser.SelectFolder = sfManual;
  if (!browser.Execute()) return;
  // This browser serves the work folder alone and keeps its start folder between clicks;
  // CreateDataFoldersAtActivation gives it the first one.
  browser.SelectFolderName = browser.FolderName();
  TempDir = IncludeTrailingPathDelimiter(browser.FolderName());
  ShowPath(EB_TempPath, TempDir);
}

// Brings the path to the form with a closing delimiter once the edit is left. A typed "/data/kvd"
// is read as "\data\kvd" and becomes "\data\kvd\"; an empty edit becomes "\". ShowPath then passes
// the result on to the setting.
void TFEnv_Std::EB_DataPathExit(int Tag) {
  QLineEdit* e = EB_DataPath[static_cast<std::size_t>(Tag)];
  const std::string text = PathOfEdit(e);
  // A final 0x5C that is the trail byte of a double-byte character is no delimiter.
  if (text.empty()) ShowPath(e, "\\");
  else if (!EndsWithPathDelimiter(text)) ShowPath(e, text + "\\");
  else ShowPath(e, text);
}

void TFEnv_Std::EB_TempPathExit() {
  const std::string text = PathOfEdit(EB_TempPath);
  ShowPath(EB_TempPath, text.empty() || text.back() != '\\' ? text + "\\" : text);
}

// Switching to the automatic folder replaces the text of the edit, and with it TempDir, so a path
// typed by hand is gone when the box is checked again.
void TFEnv_Std::CB_TempClick() {
  const bool manual = CB_Temp->isChecked();
  LB_Temp->setEnabled(manual);
  EnableEdit(EB_TempPath, manual);
  SB_TempPath->setEnabled(manual);
  // The automatic work folder is the private per-user one; its name keeps its case,
  // as every Linux path must.
  if (!manual) ShowPath(EB_TempPath, DefaultWorkFolder());
}

void TFEnv_Std::RB_LastPath1Click() {
  const bool free = !RB_LastPath1->isChecked();
  LB_00->setEnabled(free);
  for (int t = 1; t <= DataPathCount; ++t) {
    // The frame folder is used with either choice, so its row stays enabled.
    if (t == 2) continue;
    const std::size_t i = static_cast<std::size_t>(t);
    LB_DataPath[i]->setEnabled(free);
    EnableEdit(EB_DataPath[i], free);
    SB_DataPath[i]->setEnabled(free);
  }
}

// Makes the folders without asking, unlike CheckDataFolders, and ignores a failure here; the check
// before saving looks at the folders again. Empty paths are passed over.
void TFEnv_Std::CreateDataFoldersAtActivation() {
  if (!UseLastPath) {
    for (const std::string& f : FoldersToCheck(true))
      if (!f.empty() && !DirectoryExists(f)) ForceDirectories(f);
  }
  if (!FrameDir.empty() && !DirectoryExists(FrameDir)) ForceDirectories(FrameDir);
  SHBrowseForFolderEx[3]->SelectFolderName = ExcludeTrailingPathDelimiter(TempDir);
  ShowPath(EB_TempPath, TempDir);
  for (int t = 1; t <= DataPathCount; ++t) ShowPath(EB_DataPath[static_cast<std::size_t>(t)], DataPathOf(t));
}

// Returns true when the save may go on. One question covers all missing folders, and a No stops
// the save.
bool TFEnv_Std::CheckDataFolders() {
  std::vector<std::string> missing;
  // An automatic work folder is no reason to ask the user, so it is left out here; the pass below
  // that creates folders includes it.
  for (const std::string& f : FoldersToCheck(!AutoTempDir))
    if (!DirectoryExists(f)) missing.push_back(f);
  if (missing.empty()) return true;
  if (CadMessageDlg("データパス設定のフォルダが存在しません\r作成しますか？", mtConfirmation, mbYesNo, 0, this) != mrYes)
    return false;
  bool failed = false;
  for (const std::string& f : FoldersToCheck(true)) {
    if (DirectoryExists(f)) continue;
    // A path that is empty and not found counts as a failure, since there is nothing to create.
    // The loop still goes on, so the other folders are made before the error is shown.
    if (f.empty() || !ForceDirectories(f)) failed = true;
  }
  if (failed) {
    CadMessageDlg("データパス設定のフォルダを作成することが出来ませんでした\rデータパス設定を見直してください", mtError,
                  {mbOK}, 0, this);
    return false;
  }
  return true;
}
