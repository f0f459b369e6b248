// The main menu's seven menus, the command shortcut popup, the selection popup and the
// colour button's drop-down. An item that starts an operation records the wanted
// variant and presses the operation's mode button, so a menu pick and a tool-button
// click reach the operation switch by one road.
#include <QAction>
#include <QActionGroup>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <stdexcept>

#include "app/main/main_window_parts.h"
#include "app/commands/dialog_launchers.h"
#include "app/main/cad_main.h"
#include "app/main/env_backup_menu.h"
#include "app/main/frame_command.h"
#include "app/main/main_controls.h"
#include "app/main/print_tool.h"
#include "app/main/menu_separator.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"

namespace {
// Caption literals are held as Shift-JIS bytes, so text handed straight to Qt has to be converted
// here first. Captions given to AddMenuAction or AddCaptionSeparator are passed on unconverted.
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }
// A null Text yields an empty key sequence, which lets the rows of the pick table leave the
// shortcut out with nullptr.
QKeySequence Keys(const char* Text) { return Text ? QKeySequence(QString::fromLatin1(Text)) : QKeySequence(); }

// Negative on purpose: the measure kinds start at 0, and PickOperation tells a measure pick from
// an ordinary one by Measure >= 0. Zero is therefore a real kind, the straight distance, and
// cannot stand for "none".
constexpr int NoMeasure = -1;

// One operation pick: where the item sits (submenu titles, "" for the menu itself),
// its caption and shortcut, the mode button and the variant it writes.
struct TPickItem {
  // BuildMenus looks at the first letter alone, and a letter that is neither E nor T lands in the
  // settings menu.
  const char* Menu;     // top menu: 'E' edit, 'T' tools, 'G' settings
  const char* Sub;      // submenu path below it, "" none; "a/b" two levels
  const char* Caption;
  const char* Shortcut;
  // Object name that FindModeButton resolves when the item is chosen. Several rows may name the
  // same button: the area move appears under two submenus and presses SB_Mode61 from both.
  const char* Button;
  // Ignored when MeasureKind is 0 or more; the measuring rows carry 0 here as a filler.
  std::uint8_t SubMode;
  int MeasureKind;      // NoMeasure: SubMode is written
  // The separator goes into the top menu even when the item itself goes into a submenu. It
  // therefore belongs on the first row that names the submenu, so that it lands just above the
  // submenu's title.
  const char* Separator = nullptr;  // a captioned separator before the item
};

// The order of the rows is the order on screen. A submenu takes its place in the parent at the
// first row that names it, and later rows with the same path join it there, so moving a row can
// move a whole submenu.
const std::vector<TPickItem>& PickItems() {
  static const std::vector<TPickItem> items = {
      {"E", "", "選択モード", "Shift+F1", "SB_Mode99", 0, NoMeasure, "mode"},
      {"E", "移動モード", "各要素(&A)", "Shift+F2", "SB_Mode20", 1, NoMeasure},
      {"E", "移動モード", "線(&L)", nullptr, "SB_Mode20", 2, NoMeasure},
      {"E", "移動モード", "文字(&T)", nullptr, "SB_Mode20", 3, NoMeasure},
      {"E", "移動モード", "寸法(&S)", nullptr, "SB_Mode20", 4, NoMeasure},
      {"E", "移動モード", "エリア(&B)", nullptr, "SB_Mode61", 0, NoMeasure},
      {"E", "複写モード", "各要素(&A)", "Shift+F3", "SB_Mode21", 1, NoMeasure},
      {"E", "複写モード", "線(&L)", nullptr, "SB_Mode21", 2, NoMeasure},
      {"E", "複写モード", "文字(&T)", nullptr, "SB_Mode21", 3, NoMeasure},
      {"E", "複写モード", "寸法(&S)", nullptr, "SB_Mode21", 4, NoMeasure},
      {"E", "削除モード", "各要素(&A)", "Shift+F4", "SB_Mode22", 1, NoMeasure},
      {"E", "削除モード", "線(&L)", nullptr, "SB_Mode22", 2, NoMeasure},
      {"E", "削除モード", "文字(&T)", nullptr, "SB_Mode22", 3, NoMeasure},
      {"E", "削除モード", "寸法(&S)", nullptr, "SB_Mode22", 4, NoMeasure},
      {"E", "削除モード", "エリア(&B)", nullptr, "SB_Mode62", 0, NoMeasure},
      {"E", "変更モード", "各要素(&A)", "Shift+F5", "SB_Mode23", 1, NoMeasure},
      {"E", "変更モード", "線(&L)", nullptr, "SB_Mode23", 2, NoMeasure},
      {"E", "変更モード", "文字(&T)", nullptr, "SB_Mode23", 3, NoMeasure},
      {"E", "変更モード", "寸法(&S)", nullptr, "SB_Mode23", 4, NoMeasure},
      {"E", "エリア編集", "移動(&M)", nullptr, "SB_Mode61", 0, NoMeasure, "area"},
      {"E", "エリア編集", "削除(&D)", nullptr, "SB_Mode62", 0, NoMeasure},
      {"E", "エリア編集", "整列(&S)", nullptr, "SB_Mode63", 0, NoMeasure},
      {"E", "エリア編集", "追加(&A)", nullptr, "SB_Mode64", 0, NoMeasure},
      {"E", "エリア編集", "範囲変更(&R)", nullptr, "SB_Mode60", 0, NoMeasure},
      {"E", "", "点(&O)", "Ctrl+F7", "SB_Mode06", 0, NoMeasure, "pen"},
      {"E", "", "矩形(&Y)", "Ctrl+F2", "SB_Mode02", 22, NoMeasure},
      {"E", "線", "自由線(&F)", "Ctrl+F1", "SB_Mode01", 32, NoMeasure},
      {"E", "線", "垂直・水平線(&S)", nullptr, "SB_Mode01", 33, NoMeasure},
      {"E", "線", "線削除(&D)", nullptr, "SB_Mode22", 2, NoMeasure},
      {"E", "線", "線変更(&U)", nullptr, "SB_Mode23", 2, NoMeasure},
      {"E", "線", "巾線(&W)", "Ctrl+F12", "SB_Mode30", 0, NoMeasure},
      {"E", "線", "線切断(&C)", nullptr, "SB_Mode44", 0, NoMeasure},
      {"E", "接線", "円→円", nullptr, "SB_Mode01", 34, NoMeasure},
      {"E", "接線", "点→円", nullptr, "SB_Mode01", 35, NoMeasure},
      {"E", "接線", "円周上点指定", nullptr, "SB_Mode01", 36, NoMeasure},
      {"E", "接線", "角度指定", nullptr, "SB_Mode01", 37, NoMeasure},
      {"E", "円", "真円入力(&R)", "Ctrl+F3", "SB_Mode03", 5, NoMeasure},
      {"E", "円", "半円入力(&H)", nullptr, "SB_Mode03", 6, NoMeasure},
      {"E", "円弧", "[中心点] → [半径・開始角] → [終了角] (&A)", nullptr, "SB_Mode03", 7, NoMeasure},
      {"E", "円弧", "[始点] → [終点] → [通過点] (&B)", nullptr, "SB_Mode03", 8, NoMeasure},
      {"E", "円弧", "[始点] → [通過点] → [終点] (&C)", nullptr, "SB_Mode03", 9, NoMeasure},
      {"E", "文字", "ﾏﾙﾁﾗｲﾝ記入(&I)", "Ctrl+F5", "SB_Mode05", 0, NoMeasure},
      {"E", "文字", "囲付記入(&F)", nullptr, "SB_Mode05", 11, NoMeasure},
      {"E", "文字", "簡易記入(&S)", nullptr, "SB_Mode07", 0, NoMeasure},
      {"E", "文字", "引出線付記入(&H)", nullptr, "SB_Mode10", 0, NoMeasure},
      {"E", "文字", "文字移動(&M)", nullptr, "SB_Mode20", 3, NoMeasure},
      {"E", "文字", "文字複写(&C)", nullptr, "SB_Mode21", 3, NoMeasure},
      {"E", "文字", "文字削除(&D)", nullptr, "SB_Mode22", 3, NoMeasure},
      {"E", "文字", "文字変更(&U)", nullptr, "SB_Mode23", 3, NoMeasure},
      {"E", "", "引出線(&H)", "Ctrl+Shift+F2", "SB_Mode10", 0, NoMeasure},
      {"E", "寸法線", "距離寸法記入(&D)", nullptr, "SB_Mode11", 24, NoMeasure},
      {"E", "寸法線", "長さ寸法記入(&L)", nullptr, "SB_Mode11", 25, NoMeasure},
      {"E", "寸法線", "角度寸法記入(&A)", nullptr, "SB_Mode11", 26, NoMeasure},
      {"E", "寸法線", "半径寸法記入(&R)", nullptr, "SB_Mode11", 27, NoMeasure},
      {"E", "寸法線", "直径寸法記入(&T)", nullptr, "SB_Mode11", 28, NoMeasure},
      {"E", "寸法線", "円周寸法記入(&S)", nullptr, "SB_Mode11", 29, NoMeasure},
      {"E", "寸法線", "円・円弧中心記入(&T)", nullptr, "SB_Mode11", 30, NoMeasure},
      {"E", "寸法線", "線間一括寸法生成(&B)", nullptr, "SB_Mode11", 31, NoMeasure},
      {"E", "寸法線", "移動(&M)", nullptr, "SB_Mode20", 4, NoMeasure},
      {"E", "寸法線", "複写(&C)", nullptr, "SB_Mode21", 4, NoMeasure},
      {"E", "寸法線", "削除(&D)", nullptr, "SB_Mode22", 4, NoMeasure},
      {"E", "線伸縮", "２点指示(&S)", "Ctrl+F11", "SB_Mode41", 20, NoMeasure, "edit"},
      {"E", "線伸縮", "基準線指示(&K)", nullptr, "SB_Mode41", 21, NoMeasure},
      {"E", "複線", "移動(&M)", "Ctrl+F9", "SB_Mode40", 12, NoMeasure},
      {"E", "複線", "複写(&C)", nullptr, "SB_Mode40", 13, NoMeasure},
      {"E", "", "コ－ナ－処理(&N)", "Ctrl+Shift+F3", "SB_Mode43", 0, NoMeasure},
      {"E", "", "ハッチング(&H)", nullptr, "SB_Mode50", 0, NoMeasure, "cross"},
      {"T", "", "要素情報(&I)", "Shift+F6", "SB_Mode53", 0, NoMeasure},
      {"T", "", "分割・割付(&A)", nullptr, "SB_Mode45", 0, NoMeasure},
      {"T", "", "方位記号挿入(&H)", "Shift+F9", "SB_Mode54", 0, NoMeasure},
      {"T", "", "重複線処理(&J)", nullptr, "SB_Mode51", 0, NoMeasure},
      {"T", "測定/距離", "直線距離(&L)", nullptr, "SB_Mode52", 0, 0, "measure"},
      {"T", "測定/距離", "円単体(&R)", nullptr, "SB_Mode52", 0, 1},
      {"T", "測定", "角度&A)", nullptr, "SB_Mode52", 0, 2},
      {"T", "測定", "座標(&Z)", nullptr, "SB_Mode52", 0, 3},
      {"T", "測定/面積", "多角形(&A)", nullptr, "SB_Mode52", 0, 4},
      {"T", "測定/面積", "円単体(&R)", nullptr, "SB_Mode52", 0, 5},
      {"G", "", "原点設定 【図面・エリア】(&G)", nullptr, "SB_Mode46", 0, NoMeasure},
  };
  return items;
}

// The command shortcut popup: caption, mode button, variant.
struct TShortcutItem {
  const char* Caption;
  const char* Button;
  // Written to SubMode for the shortcut popup by way of PickOperation, but handed to
  // StartCommandVariant for the rows of VariantMenus.
  std::uint8_t SubMode;
};

// BuildPopupMenus turns these rows into the popup in this order. The values repeat variants of the
// pick table, such as 32 for the free line and 22 for the rectangle, so a variant that is
// renumbered has to change in both tables.
const std::vector<TShortcutItem>& ShortcutItems() {
  static const std::vector<TShortcutItem> items = {
      {"選択(&A)", "SB_Mode99", 0},   {"移動(&B)", "SB_Mode20", 1},     {"複写(&C)", "SB_Mode21", 1},
      {"消去(&D)", "SB_Mode22", 1},   {"点(&J)", "SB_Mode06", 0},       {"矩形(&G)", "SB_Mode02", 22},
      {"直線(&F)", "SB_Mode01", 32},  {"巾線(&O)", "SB_Mode30", 0},     {"線切断(&Q)", "SB_Mode44", 0},
      {"円・円弧(&H)", "SB_Mode03", 5}, {"文字(&I)", "SB_Mode05", 0},   {"引出文字(&R)", "SB_Mode10", 0},
      {"３点寸法(&S)", "SB_Mode11", 24}, {"伸縮(&N)", "SB_Mode41", 20}, {"複線(&L)", "SB_Mode40", 12},
      {"コーナー(&P)", "SB_Mode43", 0}, {"属性取得(&U)", "SB_Mode53", 0},
  };
  return items;
}

// The variant items of the other commands (curves, figures, line editing).
struct TVariantMenu {
  const char* Title;
  // Reuses the shortcut row type, since a caption, a button and a variant are all these items
  // need.
  std::vector<TShortcutItem> Items;
};

// BuildMenus gives each entry its own submenu of the edit menu. It also recognises the polygon row
// by its variant 23, so no other row in this table may use that number.
const std::vector<TVariantMenu>& VariantMenus() {
  static const std::vector<TVariantMenu> menus = {
      {"曲線(&C)",
       {{"ベジェ曲線(&B)", "SB_Mode04", 38},
        {"自由スプライン曲線(&S)", "SB_Mode04", 39},
        {"Ｂ-スプライン曲線(&T)", "SB_Mode04", 40},
        {"手書き線(&F)", "SB_Mode04", 41}}},
      {"図形(&G)", {{"接円(&J)", "SB_Mode03", 10}, {"多角形(&W)", "SB_Mode02", 23}}},
      {"線編集(&L)",
       {{"中心線(&T)", "SB_Mode31", 0},
        {"面取り(&S)", "SB_Mode42", 0},
        {"パラメトリック変形(&P)", "SB_Mode55", 0},
        {"包絡変形(&H)", "SB_Mode56", 0},
        {"輪郭トレース(&O)", "SB_Mode80", 0}}},
  };
  return menus;
}

// The submenu Path ("a" or "a/b") of Top, made on first use.
QMenu* SubMenu(QMenu* Top, const std::string& Path, std::map<std::string, QMenu*>& Made) {
  // An empty path means the item sits in the top menu itself, and it ends the need for any lookup.
  if (Path.empty()) return Top;
  // The address of Top is part of the key because two top menus may hold submenus with the same
  // title; the path alone would send the second one's items into the first one's submenu.
  const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(Top)) + "|" + Path;
  if (auto f = Made.find(key); f != Made.end()) return f->second;
  const std::size_t slash = Path.rfind('/');
  // Cut at the last slash, and the part before it is resolved by the same routine. For "測定/距離" the
  // inner call makes "測定" in Top, then "距離" is added inside it; a later row with the path "測定"
  // finds the submenu already made.
  QMenu* parent = slash == std::string::npos ? Top : SubMenu(Top, Path.substr(0, slash), Made);
  // Just the last part of the path becomes the title; the parts before it are the titles of the
  // parents.
  QMenu* m = parent->addMenu(Q(slash == std::string::npos ? Path : Path.substr(slash + 1)));
  Made[key] = m;
  return m;
}

QAction* Checkable(QAction* A, bool Checked) {
  // The action must be checkable before the check is set, because setChecked has its full effect
  // on checkable actions alone.
  A->setCheckable(true);
  A->setChecked(Checked);
  return A;
}

// A hidden switch button of the main window, down or up at start.
TShineSpeedButton* HiddenSwitch(QWidget* Parent, const char* Name, const std::string& Hint, bool Down) {
  auto* b = MakeButton(Parent, "", Hint, 24);
  b->setObjectName(QString::fromLatin1(Name));
  // A speed button keeps a down state only inside a group: each switch is a group of
  // its own that may be all up.
  static int nextGroup = 900;
  // The counter is static, so it runs on over all calls: the five switches of BuildViewMenu get
  // the groups 900 to 904. Two switches sharing a number would form one group and could release
  // each other.
  b->SetGroupIndex(nextGroup++);
  b->SetAllowAllUp(true);
  // Set after the group, since without one the down state would not last. OnClick is still
  // unassigned at this point; BuildViewMenu sets it on the returned button.
  b->SetDown(Down);
  // The button is never meant to be seen: it carries the state and the handler of a switch that
  // the user works through the view menu.
  b->setVisible(false);
  return b;
}
}  // namespace

// Common road of the edit, tools and settings picks, the shortcut popup and the selection
// commands. The request is stored in members first and the mode button clicked last, because the
// click starts the operation and takes no arguments that could carry the variant.
void TFCadMain::PickOperation(const std::string& Button, std::uint8_t Variant, int Measure) {
  MenuPickCount = 2;
  // One of the two members is written and the other keeps its value. The polygon area item passes
  // Measure 4, so MeasureKind becomes 4 and SubMode stays; the free line passes -1 and Variant 32,
  // so SubMode becomes 32 and MeasureKind stays.
  if (Measure >= 0) MeasureKind = static_cast<std::uint8_t>(Measure);
  else SubMode = Variant;
  TShineSpeedButton* b = FindModeButton(Button);
  // A table row whose button name matches nothing shows up here, when the item is chosen, and not
  // while the menus are built.
  if (!b) throw std::logic_error("no mode button " + Button);
  b->SetDown(true);
  b->Click();
}

// The callers pass 14 to select all, 15 to clear the selection and 16 to invert it. With no active
// drawing it returns before PickOperation, so SubMode and the pressed button stay as they were.
void TFCadMain::PickSelection(std::uint8_t Variant) {
  if (NoActiveDrawing()) return;
  PickOperation("SB_Mode99", Variant, NoMeasure);
}

// Makes the seven top menus in bar order, then fills them: fixed items by hand, operation picks
// from the tables, the rest through the Build helpers. Item handlers capture the window and read
// its members when chosen, so an item may refer to a control that does not exist yet while the
// menus are built.
void TFCadMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(Q("ﾌｧｲﾙ(&F)"));
  QMenu* edit = menuBar()->addMenu(Q("編集(&E)"));
  // TMainTools::Bind finds the view, tools and other menus again by their exact captions and
  // throws when one is missing, so a caption changed here must be changed there as well.
  QMenu* view = menuBar()->addMenu(Q("表示(&V)"));
  QMenu* select = menuBar()->addMenu(Q("選択範囲(&S)"));
  QMenu* tools = menuBar()->addMenu(Q("ツール(&T)"));
  QMenu* settings = menuBar()->addMenu(Q("設定(&G)"));
  QMenu* other = menuBar()->addMenu(Q("その他(&O)"));
  PMK_Hen = edit;

  // --- File ---
  AddMenuAction(file, "新規作成(&N)", [this] { SB_NewClick(); }, Keys("Ctrl+N"));
  // Kind and file name are reset at each choice, so that values left by an earlier open or import
  // do not steer this one.
  PMK_OPEN = AddMenuAction(file, "開く(&O) ", [this] {
    OpenFileKind = 1;
    FileToOpen.clear();
    SB_OpenClick();
  }, Keys("Ctrl+O"));
  // Insert and import: submenus of file kinds for the open command in insert mode.
  PM_Insert = new QMenu(Q("挿入(&I)"), this);
  PM_Insert->setObjectName(QStringLiteral("PMK_IMPORT"));
  PMK_IMPORT = PM_Insert->menuAction();
  PM_Import = file->addMenu(Q("インポート(&I)"));
  PM_Import->setObjectName(QStringLiteral("PMK_DXF"));
  PMK_DXF = PM_Import->menuAction();
  // Called after both submenus exist, since these are the menus of file kinds it is there to fill.
  BuildImportMenus();
  PMK_REOPEN = AddMenuAction(file, "開き直す(&R)", [this] { PMK_REOPENClick(); }, Keys("Ctrl+Alt+O"));
  file->addSeparator();
  PMK_MDIEXIT = AddMenuAction(file, "閉じる(&C)", [this] { PMK_MDIEXITClick(); });
  PMK_WALLCLOSE = AddMenuAction(file, "すべて閉じる(&X)", [this] { PMK_WALLCLOSEClick(); });
  file->addSeparator();
  PMK_SAVE = AddMenuAction(file, "上書き保存(&S)", [this] { SB_SaveClick(); }, Keys("Ctrl+S"));
  PMK_SAVEAS = AddMenuAction(file, "名前を付けて保存(&A)", [this] { PMK_SAVEASClick(); }, Keys("Ctrl+Alt+S"));
  BuildExportMenu(file->addMenu(Q("エクスポート(&E)")));
  file->addSeparator();
  PMK_PLOT = AddMenuAction(file, "印刷(&P)", [] {
    // PrintTool is read when the item is chosen, not when the menu is built; while it is null the
    // print items do nothing.
    if (PrintTool) PrintTool->SB_PRINTOUTClick();
  }, Keys("Ctrl+P"));
  AddMenuAction(file, "印刷プレビュー", [] {
    if (PrintTool) PrintTool->SB_PrevClick();
  });
  AddMenuAction(file, "連続印刷(&Y)", [] {
    if (PrintTool) PrintTool->SB_AnyPlotClick();
  }, Keys("Ctrl+Alt+P"));
  file->addSeparator();
  // QWidget::close sends a close event, which can be refused, so choosing this item does not by
  // itself end the program.
  PMK_EXIT = AddMenuAction(file, "終了(&X)", [this] { close(); }, Keys("Ctrl+Q"));

  // --- Edit ---
  PMK_Undo = AddMenuAction(edit, "元に戻す(&U)", [this] { SB_UndoClick(); }, Keys("Ctrl+Z"));
  PMK_Redo = AddMenuAction(edit, "やり直し(&R)", [this] { SB_RedoClick(); }, Keys("Ctrl+Alt+Z"));
  // setShortcuts replaces the whole list, which is why Ctrl+Alt+Z, already given above, is named
  // again beside Ctrl+Y.
  PMK_Redo->setShortcuts({Keys("Ctrl+Alt+Z"), Keys("Ctrl+Y")});
  // Undo and redo start greyed, and nothing in this routine enables them again. Paste below starts
  // the same way.
  PMK_Undo->setEnabled(false);
  PMK_Redo->setEnabled(false);
  AddCaptionSeparator(edit, "cut and paste");
  PMK_ComCopy = AddMenuAction(edit, "コピー(&C)", [this] { PMK_ComCopyClick(); });
  PMK_ComCut = AddMenuAction(edit, "切り取り(&X)", [this] { PMK_ComCutClick(); });
  PMK_ComPaste = AddMenuAction(edit, "貼り付け(&V)", [this] { PMK_ComPasteClick(); });
  PMK_ComDel = AddMenuAction(edit, "削除(&D)", [this] { PMK_ComDelClick(); }, Keys("Ctrl+Del"));
  PMK_ComPaste->setEnabled(false);
  AddCaptionSeparator(edit, "clipboard");
  PMK_ComGraPaste = AddMenuAction(edit, "クリップボードから貼り付け", [] {});
  PMK_KB = AddMenuAction(edit, "ｷｬﾝﾊﾞｽｲﾒｰｼﾞ全体をｸﾘｯﾌﾟﾎﾞ-ﾄﾞにｺﾋﾟ-(&B)", [this] { PMK_KBClick(); });
  // The signal comes before the menu is drawn, so item states that PMK_HenClick changes already
  // show in this opening.
  QObject::connect(edit, &QMenu::aboutToShow, this, [this] { PMK_HenClick(); });

  // The positions must match the letter test in the loop: 0 for E, 1 for T, 2 for the rest.
  QMenu* menus[3] = {edit, tools, settings};
  // Remembers the submenus made so far. It outlives the loop because the area and dimension
  // submenus are fetched from it again afterwards.
  std::map<std::string, QMenu*> made;
  for (const TPickItem& item : PickItems()) {
    QMenu* top = menus[item.Menu[0] == 'E' ? 0 : item.Menu[0] == 'T' ? 1 : 2];
    // Added before SubMenu is called, so that the separator stands above a submenu that this same
    // row creates.
    if (item.Separator) AddCaptionSeparator(top, item.Separator);
    QMenu* m = SubMenu(top, item.Sub, made);
    const std::string button = item.Button;
    const std::uint8_t variant = item.SubMode;
    const int measure = item.MeasureKind;
    // The handler owns copies of the row's values. The row for the free line becomes
    // PickOperation("SB_Mode01", 32, -1) under Ctrl+F1, while the one for the circle area becomes
    // PickOperation("SB_Mode52", 0, 5).
    AddMenuAction(m, item.Caption, [this, button, variant, measure] { PickOperation(button, variant, measure); },
                  Keys(item.Shortcut));
  }
  // The title must equal the path in the table letter for letter; any difference would make a
  // second submenu at the end of the edit menu instead of finding the existing one.
  SubMenu(edit, "エリア編集", made)->addSeparator();
  // Placing an area is no mode pick: it calls its handler on the window's parts directly and
  // leaves SubMode alone.
  PMK_AreaHaichi = AddMenuAction(SubMenu(edit, "エリア編集", made), "配置(&E)", [this] { MainParts(*this).SB_HaichiClick(); },
                                 Keys("F10"));
  // The dimension flip has no action behind it: shown greyed, so that no click on it
  // seems lost.
  AddMenuAction(SubMenu(edit, "寸法線", made), "反転(&H)", [] {})->setEnabled(false);
  // The other commands' variants.
  edit->addSeparator();
  for (const TVariantMenu& m : VariantMenus()) {
    QMenu* sub = edit->addMenu(Q(m.Title));
    for (const TShortcutItem& item : m.Items) {
      const std::string button = item.Button;
      const std::uint8_t variant = item.SubMode;
      // These picks go through StartCommandVariant and do not touch MenuPickCount here. The button
      // is looked up when the item is chosen, not while the menu is built.
      QAction* a = AddMenuAction(sub, item.Caption, [this, button, variant] {
        StartCommandVariant(FindModeButton(button), variant);
      });
      // Keeps the polygon item for use outside this routine; 23 occurs once in VariantMenus, so
      // the test meets one row.
      if (variant == 23) PMK_PolyPolygon = a;
    }
  }
  PMK_PolyBun = AddMenuAction(edit, "分解 【線分化】(&B)", [this] { PMK_PolyBunClick(); });
  PMK_PolyBun->setToolTip(Q("多角形の線分解"));

  // --- Tools and settings beyond the operation picks ---
  AddMenuAction(tools, "図面枠読み込み(&W)", [this] {
    // Sets the same two members as an ordinary pick, but presses no mode button: the frame is
    // changed by a direct call.
    MenuPickCount = 2;
    SubMode = 0;
    ChangeDrawingFrame(*this);
  });
  AddMenuAction(settings, "動作環境設定(&I)", [this] { MainParts(*this).SB_IniSetClick(); }, Keys("F11"));
  N57 = AddMenuAction(settings, "画面表示設定(&D)", [this] { SB_BGCClick(); });
  // Made without a handler: TMainTools::Bind connects its triggered signal to PMK_ENVEXClick.
  PMK_ENVEX = settings->addAction(Q("作図初期値設定(&E)"));
  BuildDrawingSettingsMenus(settings);
  settings->addSeparator();
  // Backup and restore share one handler, told apart by the number: 1 here, 2 for the restore item
  // below.
  AddMenuAction(settings, "環境設定バックアップ", [this] { PMK_EnvRecClick(*this, 1); })
      ->setObjectName(QStringLiteral("PMK_EnvBak"));
  AddMenuAction(settings, "環境設定復元", [this] { PMK_EnvRecClick(*this, 2); })->setObjectName(QStringLiteral("PMK_EnvRec"));
  PMK_About = AddMenuAction(other, "Kivadoについて...(&A)", [this] { ExecAboutDialog(this); });
  other->addSeparator();
  AddMenuAction(other, "重ねて表示(&C)", [this] { CascadeDrawings(); });
  AddMenuAction(other, "並べて表示(&T)", [this] { MdiArea->tileSubWindows(); });

  // --- Selection ---
  PMK_SelAll = AddMenuAction(select, "すべて選択(&A)", [this] { PickSelection(14); }, Keys("Ctrl+A"));
  PMK_SelNon = AddMenuAction(select, "選択解除(&N)", [this] { PickSelection(15); }, Keys("Ctrl+Alt+A"));
  PMK_SelRev = AddMenuAction(select, "選択反転(&R)", [this] { PickSelection(16); }, Keys("Ctrl+R"));

  BuildViewMenu(view);
  BuildOpenMenus(file, view);
  BuildPopupMenus();
}

// Creates the hidden switch buttons first, then the items that drive them. A switch and its item
// each hold a state, so they have to start alike: the four switches that start down belong to
// items that start checked, and the clip switch and its item both read ClipLock.
void TFCadMain::BuildViewMenu(QMenu* View) {
  // The renderer's switches start as the renderer has them.
  SB_ClipLock = HiddenSwitch(this, "SB_ClipLock", "ｴﾘｱｸﾘｯﾋﾟﾝｯｸﾞSW", RenderShared().ClipLock);
  SB_SHOW_L20 = HiddenSwitch(this, "SB_SHOW_L20", "全テキストデータの表示／非表示 切り替え", true);
  SB_SHOW_L21 = HiddenSwitch(this, "SB_SHOW_L21", "全ベクトル要素の表示／非表示 切り替え", true);
  SB_WakuDsp = HiddenSwitch(this, "SB_WakuDsp", "図面枠表示スイッチ", true);
  btnShwGrd = HiddenSwitch(this, "btnShwGrd", "グリッド表示", true);
  SB_WakuDsp->OnClick = [this](TShineSpeedButton&) { SB_WakuDspClick(); };
  // The text and vector switches share a handler, which is why these two pass the button along
  // while the others need no argument.
  SB_SHOW_L20->OnClick = [this](TShineSpeedButton& B) { SB_SHOW_L00Click(B); };
  SB_SHOW_L21->OnClick = [this](TShineSpeedButton& B) { SB_SHOW_L00Click(B); };
  btnShwGrd->OnClick = [this](TShineSpeedButton&) { btnShwGrdClick(); };

  // A checkable item turns its own check before the handler runs; the handlers decide
  // the check from the state they switch, so the item's own turn is taken back first.
  auto undoToggle = [](QAction* A) { A->setChecked(!A->isChecked()); };
  // The handler reaches the action through the member, not through a captured pointer, because the
  // action is returned by the very call that takes the handler.
  PMK_Grd = Checkable(AddMenuAction(View, "グリッド(&G)", [this, undoToggle] { undoToggle(PMK_Grd); PMK_GrdClick(); },
                                    Keys("F6")), true);
  QMenu* gridShape = View->addMenu(Q("グリッド形状"));
  // Addresses of the members, so that the loop can store each new action in its own field. Tag 1
  // goes with index 0, the dots, tag 2 with the plus signs and tag 3 with the lines.
  const std::pair<QAction**, const char*> shapes[] = {
      {&PMK_Dot, "点グリッド"}, {&PMK_Plus, "＋字グリッド"}, {&PMK_Line, "線グリッド"}};
  for (int tag = 1; tag <= 3; ++tag) {
    QAction*& item = *shapes[tag - 1].first;
    // No exclusive action group is made here, so checking one shape does not by itself clear the
    // other two. The dots are the one shape checked at the start.
    item = Checkable(AddMenuAction(gridShape, shapes[tag - 1].second, [this, tag] { PMK_DotClick(tag); }), tag == 1);
  }
  PMK_Dot->setObjectName(QStringLiteral("PMK_Dot"));
  PMK_Plus->setObjectName(QStringLiteral("PMK_Plus"));
  PMK_Line->setObjectName(QStringLiteral("PMK_Line"));
  gridShape->addSeparator();
  PMK_GrdConf = AddMenuAction(gridShape, "グリッドピッチ調整", [this] { PMK_GrdConfClick(); });
  PMK_GrdConf->setObjectName(QStringLiteral("PMK_GrdConf"));
  // Without undoToggle, unlike most items around it: PMK_RulerClick runs with the check already
  // turned by the click.
  PMK_Ruler = Checkable(AddMenuAction(View, "ルーラー(&R)", [this] { PMK_RulerClick(); }), true);
  PMK_Scroll = Checkable(AddMenuAction(View, "スクロールバー(&S)", [this, undoToggle] {
    undoToggle(PMK_Scroll);
    PMK_ScrollClick();
  }), true);
  PMK_AREACLIP = Checkable(AddMenuAction(View, "エリアクリップ(&A)", [this, undoToggle] {
    undoToggle(PMK_AREACLIP);
    PMK_AREACLIPClick();
  }), RenderShared().ClipLock);
  PMK_DSPTEXT = Checkable(AddMenuAction(View, "文字表示(&T)", [this, undoToggle] {
    undoToggle(PMK_DSPTEXT);
    // One handler serves text and lines; the hidden switch and the item passed to it say which of
    // the two is meant, so the pair must belong together.
    PMK_DSPTEXTClick(*SB_SHOW_L20, *PMK_DSPTEXT);
  }), true);
  PMK_DSPLine = Checkable(AddMenuAction(View, "線分属性表示(&O)", [this, undoToggle] {
    undoToggle(PMK_DSPLine);
    PMK_DSPTEXTClick(*SB_SHOW_L21, *PMK_DSPLine);
  }), true);
  PMK_DSPWAKU = Checkable(AddMenuAction(View, "図面枠表示(&Z)", [this, undoToggle] {
    undoToggle(PMK_DSPWAKU);
    PMK_DSPWAKUClick();
  }), true);
  // Starts from the renderer's own flag, as the clip item does, so the check agrees with what is
  // drawn from the beginning.
  PMK_DSPHojyo = Checkable(AddMenuAction(View, "補助線表示", [this, undoToggle] {
    undoToggle(PMK_DSPHojyo);
    PMK_DSPHojyoClick();
  }), RenderShared().ShowAuxLines);
  PMK_DspTraceLine = Checkable(AddMenuAction(View, "太線画面表示表現(&R)", [this, undoToggle] {
    undoToggle(PMK_DspTraceLine);
    PMK_DspTraceLineClick();
  }), false);
  QMenu* colour = View->addMenu(Q("カラー(&C)"));
  // Colour sources: 1 is the element's own colour, 2 the pen's, 3 the layer's. The PM_Col popup
  // below uses the same numbers.
  PMK_ColData = AddMenuAction(colour, "要素別データ設定色で表示(&I)", [this] { PMK_ColDataClick(1); });
  PMK_ColPen = AddMenuAction(colour, "全てのデータをペン色で表示(&P)", [this] { PMK_ColDataClick(2); });
  PMK_ColLay = AddMenuAction(colour, "全てのデータをレイヤ色で表示(&L)", [this] { PMK_ColDataClick(3); });

  QMenu* width = View->addMenu(Q("太線(&L)"));
  // The numbers run differently from the colour items: here the element's own width is 3, the
  // pen's 1 and the layer's 2. Copying a colour line to make a width line would pick the wrong
  // source.
  PMK_TLineData = AddMenuAction(width, "要素別データ設定線幅で表示(&I)", [this] { PMK_TLineDataClick(3); });
  PMK_TLinePen = AddMenuAction(width, "全てのデータをペン線幅で表示(&P)", [this] { PMK_TLineDataClick(1); });
  PMK_TLineLay = AddMenuAction(width, "全てのデータをレイヤ線幅で表示(&L)", [this] { PMK_TLineDataClick(2); });
  for (QAction* a : {PMK_TLineData, PMK_TLinePen, PMK_TLineLay}) a->setCheckable(true);
  PMK_TLineData->setChecked(true);

  // A second set of the three colour items in a popup of its own. These are separate actions, so a
  // change of colour source has to set the check in both sets.
  PM_Col = new QMenu(this);
  PMK_DATA = AddMenuAction(PM_Col, "要素別データ設定色", [this] { PMK_ColDataClick(1); });
  PMK_PEN = AddMenuAction(PM_Col, "ペン色", [this] { PMK_ColDataClick(2); });
  PMK_LAYER = AddMenuAction(PM_Col, "レイヤ色", [this] { PMK_ColDataClick(3); });
  // Runs after both sets are made, since it reads all six members.
  for (QAction* a : {PMK_ColData, PMK_ColPen, PMK_ColLay, PMK_DATA, PMK_PEN, PMK_LAYER}) a->setCheckable(true);
  // Both sets start on the element's own colour, so that the menu and the popup agree.
  PMK_ColData->setChecked(true);
  PMK_DATA->setChecked(true);
}

// Builds the popups that hang on no menu bar entry: the command shortcuts, the selection commands
// and the drawing tab's menu. Each has the window as parent and is kept in a member.
void TFCadMain::BuildPopupMenus() {
  PM_MC = new QMenu(Q("コマンドショートカット"), this);
  for (const TShortcutItem& item : ShortcutItems()) {
    const std::string button = item.Button;
    const std::uint8_t variant = item.SubMode;
    // Takes the same road as the edit menu. The text item, for instance, becomes
    // PickOperation("SB_Mode05", 0, -1), so SubMode is set to 0 and MeasureKind is left alone.
    AddMenuAction(PM_MC, item.Caption, [this, button, variant] { PickOperation(button, variant, NoMeasure); });
  }
  AddMenuAction(PM_MC, "測定(&T)", [] {});
  PM_MC->addAction(Q("変更(&E)"));

  PM_Sel = new QMenu(this);
  // The copy, cut, paste and delete items call the edit menu's handlers but are actions of their
  // own, so enabling or greying one does not affect its twin in the edit menu.
  PMK_Sel_Copy = AddMenuAction(PM_Sel, "コピー(&C)", [this] { PMK_ComCopyClick(); });
  PMK_Sel_Cut = AddMenuAction(PM_Sel, "切り取り(&X)", [this] { PMK_ComCutClick(); });
  PMK_Sel_Paste = AddMenuAction(PM_Sel, "貼り付け(&P)", [this] { PMK_ComPasteClick(); });
  PMK_Sel_Del = AddMenuAction(PM_Sel, "削除(&D)", [this] { PMK_ComDelClick(); });
  PMK_Sel_Paste->setEnabled(false);
  PMK_Sel_GraPaste = AddMenuAction(PM_Sel, "クリップボードから貼り付け", [] {});
  PM_Sel->addSeparator();
  AddMenuAction(PM_Sel, "すべて選択(&A)", [this] { PickSelection(14); });
  AddMenuAction(PM_Sel, "選択解除(&N)", [this] { PickSelection(15); });
  AddMenuAction(PM_Sel, "選択反転(&V)", [this] { PickSelection(16); });
  // Cancelling is the same request as clearing the selection, variant 15.
  PMK_Sel_Cancel = AddMenuAction(PM_Sel, "ｷｬﾝｾﾙ(&X)", [this] { PickSelection(15); });
  PM_Sel->addSeparator();
  PMK_Sel_BlockOk = AddMenuAction(PM_Sel, "ブロック化(&B)", [] {});
  PMK_Sel_GroupOk = AddMenuAction(PM_Sel, "グループ化(&G)", [] {});
  PMK_Sel_GroupRelease = AddMenuAction(PM_Sel, "グループ解除(&U)", [] {});
  PMK_Sel_BlockRelease = AddMenuAction(PM_Sel, "ブロック展開(&U)", [] {});
  PMK_Sel_BlockAllRelease = AddMenuAction(PM_Sel, "ブロック全ての階層を展開", [] {});
  PM_Sel->addSeparator();
  PMK_Sel_SelProp = AddMenuAction(PM_Sel, "プロパティ(&R)", [this] { PMK_Sel_SelPropClick(); });
  // Lets PM_SelPopup adjust the items before they are drawn, each time the popup opens.
  QObject::connect(PM_Sel, &QMenu::aboutToShow, this, [this] { PM_SelPopup(); });
  // Comes after the popup's items are made, so that they exist when it runs.
  BindSelectionEditMenus();

  PM_MDITab = new QMenu(this);
  PM_MDITab->setObjectName(QStringLiteral("PM_MDITab"));
  // The tab items pass no page along: they call the handlers that the File menu uses for closing,
  // saving and printing.
  AddMenuAction(PM_MDITab, "このページを閉じる(&C)", [this] { PMK_MDIEXITClick(); })->setObjectName(QStringLiteral("PMK_MDITabClose"));
  PM_MDITab->addSeparator();
  AddMenuAction(PM_MDITab, "このページを上書保存(&S)", [this] { SB_SaveClick(); })->setObjectName(QStringLiteral("Save1"));
  AddMenuAction(PM_MDITab, "このページを別名保存(&A)", [this] { PMK_SAVEASClick(); })->setObjectName(QStringLiteral("Print1"));
  PM_MDITab->addSeparator();
  AddMenuAction(PM_MDITab, "このページを印刷(&P)", [] {
    if (PrintTool) PrintTool->SB_PRINTOUTClick();
  })->setObjectName(QStringLiteral("PMK_MDITabPlot"));
  QObject::connect(PM_MDITab, &QMenu::aboutToShow, this, [this] { PM_MDITabPopup(); });
  SetEditShortCuts(true);
}

void TFCadMain::AddCaptionSeparator(QMenu* Menu, const std::string& Hint) {
  // QMenu::addAction lists an action without taking ownership of it; the menu is also handed to
  // the constructor.
  auto* a = new TMenuSeparatorAction(Hint, Menu);
  Menu->addAction(a);
}
