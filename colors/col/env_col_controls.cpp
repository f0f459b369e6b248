// The colour settings form's controls and the settings of section "色": filling and
// collecting them, the colour panels, the enabling rules, the wallpaper names, the
// cursor folder, and the colour sets and whole sets.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "colors/col/color_panel.h"
#include "colors/col/env_col.h"
#include "colors/col/filename_edit.h"
#include "components/combos/q_combo.h"
#include "components/controls/p_check.h"
#include "foundation/system_helpers.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/named_sets.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/program_path.h"
#include "settings/common/form_builders.h"

using namespace envform;

namespace {

const TNamedSetKind ColorSetKind = {"_C", ".ini", "色設定初期値ファイル登録", "作成した色設定ファイルの登録名", "色設定 ",
                                    "削除する色設定初期値を選んでください", false};
// Deleting a whole set here removes its ".inb" as well: a whole set saved here later
// under the same name has no ".inb" of its own and would load the old one.
const TNamedSetKind WholeSetKind = {"_A", ".ini", "初期値ファイル登録", "作成した初期値ファイルの登録名", "初期設定 ",
                                    "削除する初期値を選んでください", true};
// The table parts CB_IniAllClick asks for when it loads a whole set's ".inb"; from the ".ini" of
// the same set it takes only SetPartColors.
constexpr int WholeSetInbAll = SetPartMain | SetPartColors | SetPartLayout;

// A TColor keeps red in its lowest byte, then green, then blue: 0xFF8000 becomes red 0, green 128,
// blue 255. Higher bits are dropped, so only plain RGB values come out right.
QColor ToQ(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Shows the wait cursor for the life of a block. Qt stacks override cursors, so each push needs
// its pop; the destructor does it even when the save inside the block throws.
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The last character goes whatever it is; no closing quote is looked for. A quoted C:\a.bmp has 10
// characters and substr(1, 8) gives the path, while a lone quote or an empty pair of quotes gives
// an empty name.
std::string UnquotedFileName(const std::string& Text) {
  if (Text.empty() || Text[0] != '"') return Text;
  return Text.size() <= 2 ? std::string() : Text.substr(1, Text.size() - 2);
}

// An empty name gives the settings folder itself. SettingsDir is joined as it stands, so it must
// end with a path delimiter.
std::string NameForFileDialog(const std::string& Name) {
  return ExtractFilePath(Name).empty() ? SettingsDir + Name : Name;
}

// Both folders get a trailing delimiter before they are compared, so it does not matter which of
// them had one. A file in a subfolder of the settings folder keeps its full path.
std::string NameFromFileDialog(const std::string& Chosen) {
  const std::string folder = IncludeTrailingPathDelimiter(ExtractFilePath(Chosen));
  return SameTextAscii(folder, IncludeTrailingPathDelimiter(SettingsDir)) ? ExtractFileName(Chosen) : Chosen;
}

// Runs after each load of a set as well, since the loaders change only the globals. Edits in the
// controls that were not collected before are lost.
void TFEnv_Col::FillControls() {
  const TScreenSettings& s = ScreenSettings;
  CHB_Cursor->SetChecked(s.OriginalCursor);
  CHB_UseSnapText->SetChecked(s.ShowSnapKindText);
  CHB_SunUse->SetChecked(s.DimUsesScreenColor);
  CHB_S->SetChecked(s.ShowOrigin);
  CHB_P->SetChecked(s.ShowPaper);
  CHB_BtnTrans->SetChecked(s.ButtonTransparent);
  CHB_BtnFlat->SetChecked(s.ButtonFlat);
  CHB_BtnBGDSP->SetChecked(s.ButtonWallpaperShown);
  EB_BtnBGFileName->SetText(s.ButtonWallpaperFile);
  CHB_BGDSP->SetChecked(s.WallpaperShown);
  EB_BGFileName->SetText(s.WallpaperFile);
  // A stored pattern that names no item selects none.
  const int pattern = static_cast<int>(s.WallpaperPattern) - 1;
  // The stored pattern counts from 1 and 0 means none: 3 selects item 2, and 0 gives -1. With
  // three items a stored 4 becomes 3, which is not below the count, so nothing is selected.
  CMB_BGPtn->SetItemIndex(pattern < CMB_BGPtn->Items().Count() ? pattern : -1);
  for (int n = 1; n <= ColorPanelCount; ++n) {
    const int c = ScreenColorOfPanel(n);
    if (c >= 0) pnlC[static_cast<std::size_t>(n)]->SetColor(s.Colors[static_cast<std::size_t>(c)]);
  }
  // The enabling follows the switches just filled.
  CHB_BGDspClick();
  CHB_BtnBGDSPClick();
  CHB_PClick();
  CHB_SClick();
}

void TFEnv_Col::CollectControls() {
  TScreenSettings& s = ScreenSettings;
  s.OriginalCursor = CHB_Cursor->Checked();
  s.ShowSnapKindText = CHB_UseSnapText->Checked();
  s.DimUsesScreenColor = CHB_SunUse->Checked();
  s.ShowOrigin = CHB_S->Checked();
  s.ShowPaper = CHB_P->Checked();
  s.ButtonTransparent = CHB_BtnTrans->Checked();
  s.ButtonFlat = CHB_BtnFlat->Checked();
  s.ButtonWallpaperShown = CHB_BtnBGDSP->Checked();
  s.ButtonWallpaperFile = EB_BtnBGFileName->Text();
  s.WallpaperShown = CHB_BGDSP->Checked();
  s.WallpaperFile = EB_BGFileName->Text();
  // The reverse of FillControls: item 2 is stored as 3, and no selection (-1) as 0.
  s.WallpaperPattern = static_cast<std::uint8_t>(CMB_BGPtn->ItemIndex() + 1);
  for (int n = 1; n <= ColorPanelCount; ++n) {
    const int c = ScreenColorOfPanel(n);
    if (c >= 0) s.Colors[static_cast<std::size_t>(c)] = pnlC[static_cast<std::size_t>(n)]->Color();
  }
}

// --- Colour panels ---

void TFEnv_Col::pnlC01DblClick(TColorPanel& Panel) {
  DblClickMark = 1;
  // The first press of the double click may have begun a drag through pnlC01MouseDown; it has to
  // end before the modal dialog takes over the mouse.
  Panel.EndDrag();
  const QColor old = ToQ(Panel.Color());
  ColDlg->setCurrentColor(old);
  // Custom colour "ColorP", the last of the sixteen.
  QColorDialog::setCustomColor(15, old);
  // Cancelling leaves the panel as it was. An accepted colour goes only into the panel;
  // ScreenSettings gets it at the next CollectControls.
  if (ColDlg->exec() != QDialog::Accepted) return;
  const TColor chosen = QColorToColor(ColDlg->currentColor());
  if (chosen != Panel.Color()) Panel.SetColor(chosen);
}

void TFEnv_Col::pnlC01MouseDown(TColorPanel& Panel) {
  // The press that ends a double click starts no drag.
  if (DblClickMark) {
    DblClickMark = 0;
    return;
  }
  Panel.BeginDrag();
}

void TFEnv_Col::pnlC01DragDrop(TColorPanel& Target, int SourceNumber) {
  // The number comes from the drag, and pnlC has no panel at index 0, so it is checked before it
  // is used as an index.
  if (SourceNumber < 1 || SourceNumber > ColorPanelCount) return;
  Target.SetColor(pnlC[static_cast<std::size_t>(SourceNumber)]->Color());
}

// --- Enabling rules ---

void TFEnv_Col::CHB_BGDspClick() {
  // Disabling only blocks input: CollectControls still stores the file name and the pattern, so
  // they come back when the switch is set again.
  const bool on = CHB_BGDSP->Checked();
  LB_Dsp1->setEnabled(on);
  LB_Dsp2->setEnabled(on);
  EB_BGFileName->setEnabled(on);
  EnableEdit(EB_BGFileName->Edit(), on);
  CMB_BGPtn->setEnabled(on);
  CMB_BGPtn->SetColor(on ? clWindow : clBtnFace);
}

void TFEnv_Col::CHB_BtnBGDSPClick() {
  const bool on = CHB_BtnBGDSP->Checked();
  LB_BtnDsp1->setEnabled(on);
  EB_BtnBGFileName->setEnabled(on);
  EnableEdit(EB_BtnBGFileName->Edit(), on);
}

void TFEnv_Col::CHB_PClick() {
  const bool on = CHB_P->Checked();
  // The list names QWidget* outright because labels and colour panels are different pointer types,
  // from which no common element type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{LB_P1, LB_P2, LB_P31, pnlC[3], pnlC[4], pnlC[31]}) w->setEnabled(on);
}

void TFEnv_Col::CHB_SClick() {
  const bool on = CHB_S->Checked();
  for (QWidget* w : std::initializer_list<QWidget*>{LB_S1, LB_S2, pnlC[29], pnlC[30]}) w->setEnabled(on);
}

// --- Wallpaper file names ---

void TFEnv_Col::EB_BGFileNameChange(TFilenameEdit& Edit) {
  const std::string text = Edit.Text();
  const std::string unquoted = UnquotedFileName(text);
  // SetText fires the edit's OnChange again. That ends by itself, because each pass shortens the
  // text and a text without a leading quote is not written back.
  if (unquoted != text) Edit.SetText(unquoted);
}

void TFEnv_Col::EB_BGFileNameBeforeDialog(std::string& Name) { Name = NameForFileDialog(Name); }

void TFEnv_Col::EB_BGFileNameAfterDialog(std::string& Name) { Name = NameFromFileDialog(Name); }

void TFEnv_Col::BitBtn1Click() { ShellOpen(SettingsDir + "cursor"); }

// --- Colour sets and whole sets ---

void TFEnv_Col::FillSetLists() {
  FillNamedSetList(*CB_IniCol, ColorSetKind);
  FillNamedSetList(*CB_IniAll, WholeSetKind);
}

void TFEnv_Col::CB_IniColClick() {
  const std::string name = TextOf(CB_IniCol);
  if (name.empty()) return;
  try {
    // LoadColorSet replaces the globals, so the controls must be refilled right after it. A load
    // that throws skips the refill and leaves the controls as they were.
    LoadColorSet(name + ".ini");
    FillControls();
  } catch (const ESetNameError&) {
    CadMessageDlg("この名前の初期値ファイルは使用できません。", mtError, {mbOK}, 0, this);
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
}

void TFEnv_Col::BB_IniSaveColClick() {
  // SaveColorSet is given only a file name and writes the globals, so the controls are collected
  // first. ScreenSettings therefore holds the edits even if no set gets saved.
  CollectControls();
  SaveNamedSet(this, *CB_IniCol, ColorSetKind, OnAskSetName, [](const std::string& Name) {
    // The wait cursor starts only here, when the name is already known, so it does not show during
    // the name query.
    TWaitCursor wait;
    SaveColorSet(Name + ".ini");
  });
}

void TFEnv_Col::BB_IniDelColClick() { DeleteNamedSet(this, *CB_IniCol, ColorSetKind); }

void TFEnv_Col::CB_IniAllClick() {
  const std::string name = TextOf(CB_IniAll);
  if (name.empty()) return;
  try {
    SettingsSetNames.System = name;
    LoadWholeSetIni(name + ".ini", SetPartColors);
    // The controls are refilled before the tables are loaded, so they show the new colours even
    // when the ".inb" load throws.
    FillControls();
    // A whole set of the settings program brings its tables too; "保存終了" writes them.
    LoadWholeSetInb(name + ".inb", WholeSetInbAll);
  } catch (const ESetNameError&) {
    CadMessageDlg("この名前の初期値ファイルは使用できません。", mtError, {mbOK}, 0, this);
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
}

void TFEnv_Col::BB_IniSaveClick() {
  // The names in both lists and the controls go into the globals first, because SaveWholeSetIni
  // receives only the file name and the part to write.
  SettingsSetNames.System = TextOf(CB_IniAll);
  SettingsSetNames.Screen = TextOf(CB_IniCol);
  CollectControls();
  SaveNamedSet(this, *CB_IniAll, WholeSetKind, OnAskSetName, [](const std::string& Name) {
    TWaitCursor wait;
    SaveWholeSetIni(Name + ".ini", SetPartColors);
  });
}

void TFEnv_Col::BB_IniDelClick() { DeleteNamedSet(this, *CB_IniAll, WholeSetKind); }
