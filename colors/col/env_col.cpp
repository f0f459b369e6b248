/*
 * Builds the screen colour settings form in code, fills it from the settings files and writes it
 * back. The constructor runs FormCreate, whose Build methods place the controls group by group and
 * tie their events to the form's handlers. FormActivate then resets and reads the settings tables
 * and fills the controls; BB_SaveEndClick goes the other way, collecting the controls and
 * committing two files in one step. The colour panels are held in pnlC under their own numbers,
 * and ScreenColorOfPanel turns such a number into a colour index.
 */
#include "colors/col/env_col.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "colors/col/color_panel.h"
#include "colors/col/filename_edit.h"
#include "components/combos/q_combo.h"
#include "components/controls/p_check.h"
#include "model/environment/binary_settings.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/main_settings.h"
#include "model/environment/main_settings_writer.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "settings/common/form_builders.h"
#include "settings/common/settings_commit.h"

using namespace envform;

namespace {

constexpr int FormWidth = 634, FormHeight = 633;
constexpr int PanelWidth = 44, PanelHeight = 20;

TPCheck* Switch(QWidget* Parent, const std::string& Name, const std::string& Caption, int X, int Y, int Width) {
  auto* c = new TPCheck(Parent);
  c->SetCaption(Caption);
  return Place(c, Name, X, Y, Width, 20);
}

// Pads to two digits: 5 gives pnlC05 and 12 gives pnlC12. BuildElements cuts the digits out again
// for its label names, so the four-letter prefix must keep its length.
std::string PanelName(int Number) {
  return std::string("pnlC") + (Number < 10 ? "0" : "") + std::to_string(Number);
}

}  // namespace

// Panel 16 has no colour index, so the numbers after it shift by one more: panel 15 gives 14,
// panel 17 gives 15. Panel 16 and numbers out of range give -1, which a caller must test for
// before indexing with the result.
int ScreenColorOfPanel(int Panel) {
  if (Panel >= 1 && Panel <= 15) return Panel - 1;
  if (Panel >= 17 && Panel <= ColorPanelCount) return Panel - 2;
  return -1;
}

// The controls exist once the constructor ends, but they hold no settings until FormActivate has
// read them.
TFEnv_Col::TFEnv_Col(std::vector<std::string> Arguments_) : TSettingsForm(std::move(Arguments_), "画面表示設定の読込み") {
  FormCreate();
}

// Number is at once the panel's identity in drags, part of its object name and its index in pnlC,
// so each number may be used only once: a second panel with the same number would replace the
// first one's pointer. The Build methods together use 1 to 31 once each.
TColorPanel* TFEnv_Col::AddPanel(QWidget* Parent, int Number, int X, int Y) {
  auto* p = Place(new TColorPanel(Number, Parent), PanelName(Number), X, Y, PanelWidth, PanelHeight);
  p->OnDblClick = [this](TColorPanel& P) { RunReporting("色の選択", [&] { pnlC01DblClick(P); }); };
  p->OnMouseDown = [this](TColorPanel& P) { pnlC01MouseDown(P); };
  p->OnDragDrop = [this](TColorPanel& T, int Source) { pnlC01DragDrop(T, Source); };
  pnlC[static_cast<std::size_t>(Number)] = p;
  return p;
}

void TFEnv_Col::FormCreate() {
  StartForm("FEnv_Col", "環境設定 [画面表示設定]", FormWidth, FormHeight);
  DblClickMark = 0;

  BuildBackground();
  BuildGridsPaperOrigins();
  BuildElements();
  BuildSwitchesAndSets();

  ColDlg = new QColorDialog(this);
  ColDlg->setObjectName(QStringLiteral("ColDlg"));
  // Asks for Qt's own dialog instead of the platform's. The form is its parent and destroys it.
  ColDlg->setOption(QColorDialog::DontUseNativeDialog);

  AddEndButtons();
  FinishForm(EnvColLinkID);
}

void TFEnv_Col::BuildBackground() {
  QGroupBox* g = Group(this, "GB_BG", "バックグラウンド", 8, 6, 306, 134);
  Label(g, "LB_C01", "背景色", 10, 24);
  AddPanel(g, 1, 120, 24);
  CHB_BGDSP = Switch(g, "CHB_BGDSP", "背景に壁紙表示", 8, 50, 200);
  LB_Dsp1 = Label(g, "LB_Dsp1", "画像ファイル指定", 10, 78);
  EB_BGFileName = Place(new TFilenameEdit(g), "EB_BGFileName", 110, 76, 188, 22);
  EB_BGFileName->Filter = "Bitmapﾌｧｲﾙ|*.bmp|JPEGﾌｧｲﾙ|*.jpg|GIFﾌｧｲﾙ|*.gif|WMFﾌｧｲﾙ|*.wmf|EMFﾌｧｲﾙ|*.emf";
  LB_Dsp2 = Label(g, "LB_Dsp2", "画像の位置", 10, 106);
  CMB_BGPtn = Place(new TQCombo(g), "CMB_BGPtn", 110, 104, 140, 22);
  CMB_BGPtn->SetStyle(qsDropDownList);
  CMB_BGPtn->SetItems({"並べて表示", "拡大して表示", "中央に表示", "左上に表示", "左下に表示", "右上に表示", "右下に表示"});
  CHB_BGDSP->OnClick = [this](TPictureCheckControl&) { CHB_BGDspClick(); };
}

void TFEnv_Col::BuildGridsPaperOrigins() {
  QGroupBox* main = Group(this, "GB_MainGrid", "メイングリッド", 8, 146, 150, 94);
  QGroupBox* sub = Group(this, "GB_SubGrid", "サブグリッド", 164, 146, 150, 94);
  const char* const names[] = {"点", "線", "＋字"};
  // The numbers are not consecutive because they select the colour, not the position. Through
  // ScreenColorOfPanel the main grid's 2, 11 and 12 become colours 1, 10 and 11, and the sub
  // grid's 25, 26 and 27 become 23, 24 and 25.
  const int mainPanels[] = {2, 11, 12}, subPanels[] = {25, 26, 27};
  for (int i = 0; i < 3; ++i) {
    Label(main, "LB_Main" + std::to_string(i + 1), names[i], 12, 22 + 24 * i);
    AddPanel(main, mainPanels[i], 80, 22 + 24 * i);
    Label(sub, "LB_Sub" + std::to_string(i + 1), names[i], 12, 22 + 24 * i);
    AddPanel(sub, subPanels[i], 80, 22 + 24 * i);
  }

  QGroupBox* paper = Group(this, "GB_Paper", "用紙", 8, 246, 306, 102);
  CHB_P = Switch(paper, "CHB_P", "用紙を表示", 8, 20, 200);
  LB_P1 = Label(paper, "LB_P1", "用紙範囲", 12, 48);
  AddPanel(paper, 3, 100, 48);
  LB_P2 = Label(paper, "LB_P2", "用紙作図範囲", 12, 74);
  AddPanel(paper, 4, 100, 74);
  LB_P31 = Label(paper, "LB_P31", "印刷作図範囲", 160, 48);
  AddPanel(paper, 31, 250, 48);
  Label(paper, "LB_P3", "用紙影", 160, 74);
  AddPanel(paper, 23, 250, 74);
  CHB_P->OnClick = [this](TPictureCheckControl&) { CHB_PClick(); };

  QGroupBox* origin = Group(this, "GB_Origin", "原点", 8, 354, 306, 76);
  CHB_S = Switch(origin, "CHB_S", "原点を表示", 8, 20, 200);
  LB_S1 = Label(origin, "LB_S1", "図面原点", 12, 48);
  AddPanel(origin, 29, 100, 48);
  LB_S2 = Label(origin, "LB_S2", "エリア原点", 160, 48);
  AddPanel(origin, 30, 250, 48);
  CHB_S->OnClick = [this](TPictureCheckControl&) { CHB_SClick(); };
}

// Lays out one caption and one panel per table row, 24 pixels apart. The thirteen rows run from y
// 22 to y 310, which leaves y at 334 for the hidden controls that follow.
void TFEnv_Col::BuildElements() {
  QGroupBox* g = Group(this, "GB_Elements", "作図要素・マーク", 320, 6, 306, 346);
  struct TRow {
    int Panel;
    const char* Caption;
  };
  const TRow rows[] = {{5, "エリア枠"},        {6, "入力中要素"},     {7, "選択済要素"},
                       {8, "選択矩形枠"},      {9, "ｸｲｯｸｽﾞｰﾑ"},       {10, "寸法要素"},
                       {13, "入力中数値"},     {14, "スナップマーク"}, {24, "スナップ種類文字"},
                       {15, "■ マーク（変形つまみ）"}, {17, "上空表示画面枠"}, {18, "移動基点"},
                       {19, "ｸﾛｽﾗｲﾝｶｰｿﾙ"}};
  int y = 22;
  for (const TRow& r : rows) {
    // The digits of the panel's name make the label's: panel 5 is pnlC05, so its label is LB_C05.
    Label(g, "LB_C" + PanelName(r.Panel).substr(4), r.Caption, 12, y);
    AddPanel(g, r.Panel, 190, y);
    y += 24;
  }
  // The Bezier handles' colour stands beside the colour of the element being drawn.
  AddPanel(g, 28, 190 + PanelWidth + 8, 22 + 24);
  // Kept in the settings but not edited here: the move handle mark and the focus colours.
  QLabel* hidden = Label(g, "LB_C16", "■ マーク（移動つまみ）", 12, y);
  hidden->hide();
  // Hidden panels are still created, so pnlC has an entry for their numbers and code that walks
  // the array finds no gap there.
  AddPanel(g, 16, 190, y)->hide();
  const char* const focus[] = {"フォーカス（枠）", "フォーカス（塗りつぶし）", "フォーカス（テキスト）"};
  for (int i = 0; i < 3; ++i) {
    Label(g, "LB_C" + std::to_string(20 + i), focus[i], 12, y)->hide();
    AddPanel(g, 20 + i, 190, y)->hide();
  }
}

void TFEnv_Col::BuildSwitchesAndSets() {
  QGroupBox* show = Group(this, "GB_Show", "表示", 320, 358, 306, 90);
  CHB_Cursor = Switch(show, "CHB_Cursor", "オリジナルマウスカーソルを使用する", 8, 20, 290);
  CHB_Cursor->SetHint("チェックをはずすとWindowsで設定したマウスカーソルを使用します");
  CHB_UseSnapText = Switch(show, "CHB_UseSnapText", "スナップ種類文字列を表示", 8, 42, 290);
  CHB_SunUse = Switch(show, "CHB_SunUse", "寸法要素を常に画面表示色で表示", 8, 64, 290);

  QGroupBox* buttons = Group(this, "GB_Buttons", "ボタン", 8, 436, 306, 104);
  CHB_BtnTrans = Switch(buttons, "CHB_BtnTrans", "透過ボタン", 8, 20, 140);
  CHB_BtnFlat = Switch(buttons, "CHB_BtnFlat", "フラットボタン", 150, 20, 140);
  CHB_BtnBGDSP = Switch(buttons, "CHB_BtnBGDSP", "ボタン背景に壁紙表示", 8, 46, 240);
  LB_BtnDsp1 = Label(buttons, "LB_BtnDsp1", "画像ファイル指定", 10, 74);
  EB_BtnBGFileName = Place(new TFilenameEdit(buttons), "EB_BtnBGFileName", 110, 72, 188, 22);
  EB_BtnBGFileName->Filter = "Bitmapﾌｧｲﾙ|*.bmp";
  CHB_BtnBGDSP->OnClick = [this](TPictureCheckControl&) { CHB_BtnBGDSPClick(); };

  // Both file name fields share their handlers. OnChange passes the field on, so its handler can
  // tell the two apart; the dialog handlers get only the name, by reference, and may change it.
  for (TFilenameEdit* e : {EB_BGFileName, EB_BtnBGFileName}) {
    e->OnChange = [this](TFilenameEdit& E) { EB_BGFileNameChange(E); };
    e->OnBeforeDialog = [this](TFilenameEdit&, std::string& Name, bool&) { EB_BGFileNameBeforeDialog(Name); };
    e->OnAfterDialog = [this](TFilenameEdit&, std::string& Name, bool&) { EB_BGFileNameAfterDialog(Name); };
  }

  // Builds one line of the named sets: caption, combo, save button and delete button. The three
  // controls come back through the reference parameters, so the members are set only once setRow
  // has run, and the connects below must come after it.
  const auto setRow = [this](const std::string& Label_, const std::string& List, const std::string& Save,
                             const std::string& Del, int Y, QComboBox*& Combo, QPushButton*& SaveButton,
                             QPushButton*& DelButton) {
    Label(this, "LB_" + List, Label_, 322, Y + 2);
    // Qualified because the parameter List hides the function of that name here; Label_ has its
    // underscore for the same reason.
    Combo = envform::List(this, List, 410, Y, 118);
    Combo->setEditable(true);
    // A new set's name can be typed in, but pressing Return does not add it to the list.
    Combo->setInsertPolicy(QComboBox::NoInsert);
    SaveButton = Button(this, Save, "登録", 532, Y, 46, 22);
    DelButton = Button(this, Del, "削除", 580, Y, 46, 22);
  };
  setRow("色設定", "CB_IniCol", "BB_IniSaveCol", "BB_IniDelCol", 456, CB_IniCol, BB_IniSaveCol, BB_IniDelCol);
  setRow("システム初期値", "CB_IniAll", "BB_IniSave", "BB_IniDel", 484, CB_IniAll, BB_IniSave, BB_IniDel);
  // The activated signal comes only from a choice by the user, so filling the lists or setting the
  // text from code, as FormActivate does, does not run these handlers.
  connect(CB_IniCol, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_IniColClick(); });
  connect(CB_IniAll, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_IniAllClick(); });
  connect(BB_IniSaveCol, &QPushButton::clicked, this, [this] { BB_IniSaveColClick(); });
  connect(BB_IniDelCol, &QPushButton::clicked, this, [this] { BB_IniDelColClick(); });
  connect(BB_IniSave, &QPushButton::clicked, this, [this] { BB_IniSaveClick(); });
  connect(BB_IniDel, &QPushButton::clicked, this, [this] { BB_IniDelClick(); });

  BitBtn1 = Button(this, "BitBtn1", "カーソルフォルダを開く", 8, 548, 200, 26);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  QLabel* note = Label(this, "LB_CursorNote",
                       "↑開いたフォルダ内のカーソルファイルと同一名のファイル名\r\nを付けて直接上書きすると好きなカーソル形状に変更すること\r\nが出来ます。",
                       8, 576, 380);
  // Makes the label 50 pixels high, as the note has three lines.
  note->setGeometry(8, 576, 380, 50);
  // The note's line ends are the Windows ones; a label breaks at the line feed alone.
  note->setText(note->text().remove(QLatin1Char('\r')));
}

// The order matters: the tables are reset before the reads, so no value from an earlier state
// stays in them, and the set names and controls are filled after LoadEnvIni has run. When
// StartActivation returns false, nothing is read and the controls keep what they hold.
void TFEnv_Col::FormActivate() {
  if (!StartActivation()) return;
  DblClickMark = 0;
  FillSetLists();
  TSettingsReads reads;
  ResetEnvTables();
  reads.Run(LoadEnvIni);
  CB_IniAll->setEditText(SjisToQString(SettingsSetNames.System));
  CB_IniCol->setEditText(SjisToQString(SettingsSetNames.Screen));
  FillControls();
  // Runs after FillControls, so the controls show nothing that this read brings in.
  reads.Run(LoadEnvInb);
  // Left to the end, so that a failed read is reported over a form that is already filled.
  reads.ShowFirstError(this);
}

void TFEnv_Col::qcmMsg(const std::string&, std::uint32_t Msg, std::int32_t, std::int32_t, std::int32_t&) {
  // The settings program's closing message means nothing to this program.
  if (Msg == LinkClosed) Beep();
}

// Takes the form's values into the shared settings first, since the file contents are then built
// from those. If building or committing fails, the form stays open and SavedFlag is not set, while
// the shared settings already hold the new values.
void TFEnv_Col::BB_SaveEndClick() {
  const TSaveCursor cursor;
  SettingsSetNames.System = TextOf(CB_IniAll);
  SettingsSetNames.Screen = TextOf(CB_IniCol);
  CollectControls();
  // Both files are made in memory first and put in place together, so a failure leaves
  // both as they were.
  std::vector<TPendingSettingsFile> files;
  try {
    files.push_back({SettingsDir + "Kivad.ini", SettingsIniText(SettingsDir + "Kivad.ini", WriteEnvIniSections)});
    files.push_back({SettingsDir + "Kivad.inb", SettingsStreamBytes(BuildEnvInb)});
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
    return;
  }
  if (!CommitSettingsFilesReporting(files, this)) return;
  // Set before close, which delivers the close event at once, so code that runs on closing already
  // finds the flag set.
  SavedFlag = 1;
  close();
}
