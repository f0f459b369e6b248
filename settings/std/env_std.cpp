/*
 * Builds the main settings form and carries the settings from the files to the controls and back.
 * The constructor creates all pages and the line types, FormActivate later reads the settings and
 * fills the pages, and BB_SaveEndClick collects the pages, builds the new files and commits them
 * before it closes the form. The pages share the global settings, so reading must come before
 * filling and collecting before building. An event filter serves the watched controls: it runs the
 * handlers for leaving an edit, moves on with Enter and paints the line preview.
 */
#include "settings/std/env_std.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QAbstractItemDelegate>
#include <QTabBar>
#include <memory>

#include "components/controls/focus_manager.h"
#include "components/dialogs/folder_browser.h"
#include "model/environment/binary_settings.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/main_settings.h"
#include "model/environment/scale_list.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/ini_file.h"
#include "settings/common/form_builders.h"
#include "settings/std/settings_controls.h"
#include "settings/std/settings_save.h"

using namespace envform;

namespace {

constexpr int FormWidth = 792, FormHeight = 585;

// The page is created without a parent; adding it as a tab gives it to the control.
QWidget* Page(TPageControlEx* Control, const std::string& Name, const std::string& Caption) {
  auto* w = new QWidget;
  w->setObjectName(QString::fromLatin1(Name.c_str()));
  Control->addTab(w, SjisToQString(Caption));
  return w;
}

TLPat Pattern(std::uint16_t No, const char* Name, std::vector<std::int32_t> Values, std::int32_t Stroke) {
  TLPat p;
  p.No = No;
  p.DataName = Name;
  // LinePatDash counts dashes from 1, so Values[0] goes to dash 1. {5000, 1000} fills dashes 1 and
  // 2 and leaves the rest as TLPat sets them.
  for (std::size_t i = 0; i < Values.size(); ++i) LinePatDash(p, static_cast<int>(i) + 1) = Values[i];
  p.Stroke = Stroke;
  return p;
}

}  // namespace

// Throws EEnvConvertError, with the field's caption and the text in its message, instead of
// falling back to a default, so that a mistyped number stops the save.
std::int32_t EditInteger(const QLineEdit* Edit, const std::string& Field) {
  const std::string text = TextOf(Edit);
  std::int32_t v = 0;
  if (!TryStrToInt(text, v))
    throw EEnvConvertError("「" + Field + "」の '" + text + "' は整数ではありません。\r整数を入力してください。");
  return v;
}

TFEnv_Std::TFEnv_Std(std::vector<std::string> Arguments_) : TSettingsForm(std::move(Arguments_), "環境設定の読込み") {
  FormCreate();
}

// The order counts: the tab pages must exist before the Build methods place controls on them, and
// the line pattern file must be there before LoadLinePatterns runs.
void TFEnv_Std::FormCreate() {
  StartForm("FEnv_Std", "環境設定", FormWidth, FormHeight);

  PC_1 = Place(new TPageControlEx(this), "PC_1", 4, 4, FormWidth - 8, FormHeight - 50);
  TS_01 = Page(PC_1, "TS_01", "データパス設定");
  TS_02 = Page(PC_1, "TS_02", "画面環境設定");
  TS03 = Page(PC_1, "TS03", "ＣＡＤ詳細設定");
  PC_2 = Place(new TPageControlEx(TS03), "PC_2", 2, 2, FormWidth - 16, FormHeight - 84);
  TS_Std = Page(PC_2, "TS_Std", "全般");
  TS_Format = Page(PC_2, "TS_Format", "外部データ入出力設定");
  TS_Pen = Page(PC_2, "TS_Pen", "ペン初期値設定");
  TS_Lay = Page(PC_2, "TS_Lay", "レイヤ初期値設定");
  TS_Txt = Page(PC_2, "TS_Txt", "文字種初期値設定");
  TS_LineType = Page(PC_2, "TS_LineType", "線種初期値設定");
  TS_Siyo = Page(PC_2, "TS_Siyo", "仕様メモ");
  TS_Paper = Page(PC_2, "TS_Paper", "用紙設定");
  // The memo page is hidden but still built, so its index and controls stay valid.
  PC_2->setTabVisible(PC_2->indexOf(TS_Siyo), false);
  PC_1->setCurrentWidget(TS03);
  PC_2->setCurrentWidget(TS_Std);

  Label(this, "Label_IniAll", "システム初期値", 10, FormHeight - 38);
  AddEndButtons();

  // Used from 1 on: 3 browses for the work folder and 4 for the data paths.
  for (int i = 1; i <= 4; ++i) SHBrowseForFolderEx[static_cast<std::size_t>(i)] = new TSHBrowseForFolderEx(this);
  FocusManager1 = new TFocusManager(this);
  FocusManager1->SetCursorMoveList({"EB_UP", "EB_DN", "EB_L", "EB_R"});

  BuildDataPathPage();
  BuildUIPage();
  BuildDrawingPage();
  BuildExchangePage();
  BuildMemoPage();
  BuildLineTypePage();
  BuildPaperPage();
  BuildGridPages();
  BuildSetRows();
  BuildScaleGroup(TS_Std, 6, 432);

  DefaultLinePats[1] = Pattern(1, "実線", {}, 0);
  DefaultLinePats[2] = Pattern(2, "破線", {5000, 1000}, 3500);
  DefaultLinePats[3] = Pattern(3, "点線", {1000, 1000}, 3500);
  DefaultLinePats[4] = Pattern(4, "１点鎖線", {10000, 3000, 3000, 3000}, 3500);
  DefaultLinePats[5] = Pattern(5, "２点鎖線", {10000, 3000, 3000, 3000, 3000, 3000}, 3500);
  if (!DirectoryExists(SettingsDir)) ForceDirectories(SettingsDir);
  // Written only when absent, so line types the user has changed are kept. DefaultLinePats must be
  // filled by now, as the file is made from it.
  if (!FileExists(SettingsDir + "LPat.Ini")) CreateDefaultLinePatternFile();
  IniLinePatCount = 0;
  LoadLinePatterns();
  FillLineTypeList();

  FinishForm(EnvStdLinkID);
}

void TFEnv_Std::CreateDefaultLinePatternFile() {
  TIniFile ini(SettingsDir + "LPat.Ini", TIniMode::InMemory);
  // Must equal the number of sections written below. The solid line has no dashes and is skipped,
  // which leaves Pat-2 to Pat-5, four sections.
  ini.WriteInteger("Global", "DataCount", 4);
  for (int n = 1; n <= 5; ++n) {
    const TLPat& p = DefaultLinePats[static_cast<std::size_t>(n)];
    if (p.P1 == 0) continue;
    const std::string s = "Pat-" + std::to_string(n);
    ini.EraseSection(s);
    ini.WriteInteger(s, "No", p.No);
    ini.WriteString(s, "DataName", p.DataName);
    // k ends one past the last dash, and that entry is written as 0 to close the list. Pattern 2
    // gives P1=5000, P2=1000 and P3=0.
    int k = 1;
    for (; k <= 10 && LinePatDash(p, k) != 0; ++k) ini.WriteInteger(s, "P" + std::to_string(k), LinePatDash(p, k));
    ini.WriteInteger(s, "P" + std::to_string(k), 0);
    ini.WriteBool(s, "WDef", false);
    ini.WriteInteger(s, "Stroke", p.Stroke);
  }
  // A folder that cannot take the file leaves the line types empty; the save says more.
  ini.UpdateFile();
}

void TFEnv_Std::BuildMemoPage() {
  auto* memo = Place(new QPlainTextEdit(TS_Siyo), "Memo1", 8, 8, 600, 300);
  memo->setReadOnly(true);
  const char* const lines[] = {
      "　Ⅰ．画面表示色と作図時の線の太さ仕様", "",
      "　　GeAttr1が１の場合（寸法属性）は", "　　　寸法色設定による",
      "　　背景色は", "　　　背景色設定による",
      "　　それ以外は", "　　　属性(ExAttr3)別のペン・レイヤ設定による。", "",
      "　　　① PenNo=0の場合", "　　　　　Layerの色と線太さが適用される。",
      "　　　② それ以外の場合は", "　　　　　Penの色と線太さが適用される。"};
  QString text;
  for (const char* l : lines) text += SjisToQString(l) + QLatin1Char('\n');
  memo->setPlainText(text);
}

void TFEnv_Std::WatchEnter(QWidget* W) { W->installEventFilter(this); }

void TFEnv_Std::OnExit(QWidget* W, std::function<void()> Handler) {
  // One handler per widget: a second call for the same widget replaces the first.
  ExitHandlers[W] = std::move(Handler);
  W->installEventFilter(this);
}

// Returning true keeps the event from the watched control. The preview is painted entirely here,
// so its own painting is skipped.
bool TFEnv_Std::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == PB1 && Event->type() == QEvent::Paint) {
    QPainter painter(PB1);
    PaintLinePreview(painter);
    return true;
  }
  if (Watched == SG && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // In the scale grid Enter completes the cell of the current row instead of moving the focus
      // on.
      NormalizeScaleCell(SG->currentRow(), true);
      return true;
    }
    return QWidget::eventFilter(Watched, Event);
  }
  if (Event->type() == QEvent::FocusOut) {
    // Another window taking the focus (a message box, another program) is no leaving
    // of the edit: the focus comes back to it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return QWidget::eventFilter(Watched, Event);
    const auto it = ExitHandlers.find(Watched);
    if (it != ExitHandlers.end()) {
      // Works on a copy, so the function stays alive while it runs even if its entry in
      // ExitHandlers is replaced meanwhile. The event then goes on, so a handler cannot hold the
      // focus back.
      const std::function<void()> handler = it->second;
      RunReporting("入力値の確認", handler);
    }
  } else if (Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // These two edits must be tested before the general case below, which would only move the
    // focus on.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (Watched == EName || Watched == EDXFName)) {
      LineTypeNameEnter();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Moving the focus sends FocusOut to the edit, so Enter also runs its exit handler; in a
      // folder edit it adds the closing delimiter this way.
      focusNextChild();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

// Errors of the three reads are shown at the end, after all pages are filled.
// CreateDataFoldersAtActivation has to follow FillDataPathPage, which may set TempDir to the
// default work folder.
void TFEnv_Std::FormActivate() {
  if (!StartActivation()) return;
  TSettingsReads reads;
  reads.Run(LoadScaleList);
  FillScaleLists();
  FillScaleGrid();
  FillSetLists();
  ResetEnvTables();
  reads.Run(LoadEnvIni);
  FillDataPathPage();
  ShowSetNames();
  FillUIPage();
  reads.Run(LoadEnvInb);
  FillDrawingPage();
  FillGrids();
  FillExchangePage();
  FillPaperLists();
  FillPaperList();
  CreateDataFoldersAtActivation();
  FillDimTextStyleList();
  CHB_AsiFixClick();
  reads.ShowFirstError(this);
}

// On the limit message with WParam 1 only the text and paper pages stay visible, the memo page
// being hidden already. The hidden pages keep their controls and are still collected by a save.
void TFEnv_Std::qcmMsg(const std::string&, std::uint32_t Msg, std::int32_t WParam, std::int32_t, std::int32_t&) {
  if (Msg == LinkLimitPages && WParam == 1) {
    PC_1->setTabVisible(PC_1->indexOf(TS_01), false);
    PC_1->setTabVisible(PC_1->indexOf(TS_02), false);
    for (QWidget* p : {TS_Std, TS_Format, TS_Pen, TS_Lay, TS_LineType}) PC_2->setTabVisible(PC_2->indexOf(p), false);
    PC_1->setCurrentWidget(TS03);
    PC_2->setCurrentWidget(TS_Txt);
  }
}

void TFEnv_Std::BB_SaveEndClick() {
  // Comes first because CheckDataFolders tests the settings and not the edits. The paths collected
  // here stay in memory even if the save stops further down.
  CollectDataPathPage();
  if (!CheckDataFolders()) return;
  const TSaveCursor cursor;
  // Every page is read back before the first file is touched, so a value that cannot
  // be read leaves all files as they were.
  try {
    CollectDrawingPage();
    CollectUIPage();
    CollectExchangePage();
    CollectScaleGrid();
    CollectSetNames();
    CollectGrids();
  } catch (const EEnvConvertError& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
    return;
  }
  std::vector<TPendingSettingsFile> files;
  try {
    files = BuildSettingsFiles();
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
    return;
  }
  // A commit that fails leaves the form open with its values, so the user can try again.
  if (!CommitSettingsFilesReporting(files, this)) return;
  // Set before close(), so that code run by the closing finds the form marked as saved.
  SavedFlag = 1;
  close();
}
