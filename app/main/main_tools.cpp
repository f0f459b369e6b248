/*
 * Adds the overview toggle, scanner, paper fitting, text replacement, reference reload, help and
 * extra settings commands to the main window and carries them out. Bind does the wiring and must
 * run after the menus are built, because it finds them by caption and throws when one is missing.
 * Afterwards the actions, the paint box callbacks and an event filter lead into the handlers.
 * Commands that work on a drawing first check that one is active, change it through
 * Main.CurrentDrawing and then refresh the layer grid and the view's dependent data.
 */
#include "app/main/main_tools.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <stdexcept>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/main/hourglass.h"
#include "app/main/main_controls.h"
#include "app/main/settings_programs.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_painter.h"
#include "components/view/qpaint_box.h"
#include "exchange/jww/text_replace_list.h"
#include "files/external_refs.h"
#include "foundation/system_helpers.h"
#include "model/entities/entity_extents.h"
#include "model/entities/shared_routines.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "platform/virtual_keys.h"
#include "platform/named_child.h"

namespace {
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

constexpr const char* ExtraSettingsLinkID = "Kivado-ENV-EX";
constexpr std::uint32_t LinkPresenceQuery = 9217, LinkToFront = 9218;
// Cursors of the overview while a modifier is held, and after.
constexpr int OverviewShiftCursor = 34, OverviewCtrlCursor = 33, OverviewPlainCursor = 1;
}  // namespace

// The window is the QObject parent, so Qt deletes this object with it, and MainTools can find it
// among the window's children.
TMainTools::TMainTools(TFCadMain& M) : QObject(&M), Main(M) { setObjectName(QStringLiteral("MainTools")); }

TMainTools& MainTools(TFCadMain& Main) {
  for (QObject* o : Main.children())
    if (auto* t = dynamic_cast<TMainTools*>(o)) return *t;
  // Reached when no TMainTools was constructed on this window, so callers get a reference and need
  // no null test.
  throw std::logic_error("the main window has no TMainTools");
}

QMenu* TMainTools::TopMenu(const char* Title) const {
  // The whole caption is compared, including the bracketed access key and its ampersand.
  for (QAction* a : Main.menuBar()->actions())
    if (a->menu() && a->text() == Q(Title)) return a->menu();
  throw std::logic_error(std::string("no main menu ") + Title);
}

QDockWidget* TMainTools::Overview() const {
  return NamedChild<QDockWidget>(Main, "tw97Over", Qt::FindDirectChildrenOnly);
}

// Null tests guard the panes and items that may be absent; the three top menus are required.
void TMainTools::Bind() {
  auto named = [](QAction* A, const char* Name) {
    A->setObjectName(QString::fromLatin1(Name));
    return A;
  };
  // Overview: a check that follows the window, its close box and its keys.
  QMenu* view = TopMenu("表示(&V)");
  view->addSeparator();
  PMK_UPVIEW = named(AddMenuAction(view, "上空表示(&O)", [this] { PMK_UPVIEWClick(); }), "PMK_UPVIEW");
  PMK_UPVIEW->setCheckable(true);
  if (QDockWidget* over = Overview()) {
    // isHidden is the dock's own flag. isVisible would also be false while the main window itself
    // is not yet shown, and the check would start wrong.
    PMK_UPVIEW->setChecked(!over->isHidden());
    // Adds the close box and keeps the features already set.
    over->setFeatures(over->features() | QDockWidget::DockWidgetClosable);
    over->installEventFilter(this);
    WatchedOverview = over;
  }
  if (TQPaintBox* box = Main.pntOver) {
    // Qt sends key events to the focused widget, so without a focus policy the box would never see
    // Shift or Ctrl.
    box->setFocusPolicy(Qt::ClickFocus);
    box->OnKeyDown = [this](TQPaintBox&, std::uint16_t& Key, TShiftState) { pntOverKeyDown(Key); };
    box->OnKeyUp = [this](TQPaintBox&, std::uint16_t& Key, TShiftState) { pntOverKeyUp(Key); };
    // Key is passed by reference; zeroing it drops the typed character.
    box->OnKeyPress = [](TQPaintBox&, char& Key) { Key = 0; };
    // A handler set earlier is kept, and this one merely fills the gap.
    if (!box->OnQPDragEnd) box->OnQPDragEnd = [this](TQPaintBox&) { Main.OverviewDragging = false; };
  }

  // Scanner: the import menu's device submenu.
  if (Main.PM_Import) {
    QMenu* device = Main.PM_Import->addMenu(Q("TWAIN ﾃﾞﾊﾞｲｽ(&T)"));
    N12 = named(AddMenuAction(device, "ソース（読み取り機器）の選択(&S)", [this] { N12Click(); }), "N12");
    N11 = named(AddMenuAction(device, "取り込み(&G)", [this] { N11Click(); }), "N11");
  }

  // Settings, help and the tools.
  if (Main.PMK_ENVEX) QObject::connect(Main.PMK_ENVEX, &QAction::triggered, this, [this] { PMK_ENVEXClick(); });
  QMenu* tools = TopMenu("ツール(&T)");
  tools->addSeparator();
  N44 = named(AddMenuAction(tools, "データ用紙内自動調整", [this] { N44Click(); }), "N44");
  PMK_TextRep = named(AddMenuAction(tools, "文字列置換(&R)", [this] { PMK_TextRepClick(); }), "PMK_TextRep");
  btnreload = named(new QAction(Q("外部参照再読込"), &Main), "btnreload");
  QObject::connect(btnreload, &QAction::triggered, this, [this] { btnreloadClick(); });
  QMenu* other = TopMenu("その他(&O)");
  HELP2 = named(new QAction(Q("ヘルプ(&H)"), other), "HELP2");
  // value(0) gives null when the menu is empty, and insertAction then appends, so help ends up
  // first either way.
  other->insertAction(other->actions().value(0), HELP2);
  QObject::connect(HELP2, &QAction::triggered, this, [this] { HELP2Click(); });
  if (Main.MsgSCR1) Main.MsgSCR1->installEventFilter(this);
  WatchedStrip = Main.MsgSCR1;
}

bool TMainTools::eventFilter(QObject* Watched, QEvent* Event) {
  // Compared with what Bind watched: the filter also sees events while the main window
  // is destroyed, when its members must not be read any more.
  if (Watched == WatchedOverview && Event->type() == QEvent::Close) tw97OverClose();
  if (Watched == WatchedStrip && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
    MsgSCR1Click();
  // The watched widget still receives its event, because nothing above returns true.
  return QObject::eventFilter(Watched, Event);
}

// --- Overview window ---

void TMainTools::PMK_UPVIEWClick() {
  // The item turns its own check when chosen; the check follows the window instead.
  QDockWidget* over = Overview();
  const bool shown = over && !over->isHidden();
  PMK_UPVIEW->setChecked(shown);
  if (Main.NoActiveDrawing() || !over) return;
  PMK_UPVIEW->setChecked(!shown);
  over->setVisible(!shown);
  // Hiding ends here; the fitting below is needed only when the window has just been opened.
  if (shown || !Main.pntOver) return;
  // Fitted to the whole page of the current drawing.
  TFCadMDI& d = *Main.CurrentDrawing;
  TViewRecord& v = d.Views[2];
  PaperExtents(d.Paper, v.X1, v.Y1, v.X2, v.Y2);
  // Fitted twice: first to the bare page, so that the box has its mapping when
  // InflateByBorderSpace is given it, then to the corners that call leaves in v.
  Main.pntOver->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  InflateByBorderSpace(*Main.pntOver, v.X1, v.Y1, v.X2, v.Y2);
  Main.pntOver->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  Main.pntOver->Invalidate();
}

void TMainTools::tw97OverClose() {
  // The close event comes before the dock is hidden, so the check is cleared outright instead of
  // being read from the window.
  if (PMK_UPVIEW) PMK_UPVIEW->setChecked(false);
}

void TMainTools::pntOverKeyDown(std::uint16_t Key) {
  if (Key == VK_SHIFT) SetCursorNudged(Main.pntOver, OverviewShiftCursor);
  else if (Key == VK_CONTROL) SetCursorNudged(Main.pntOver, OverviewCtrlCursor);
}

void TMainTools::pntOverKeyUp(std::uint16_t Key) {
  // A release finds the cursor of its own key only while no other key replaced it.
  const int now = WidgetCursorId(Main.pntOver);
  // Shift down sets 34, then Ctrl down sets 33. Releasing Shift finds 33 and leaves it; releasing
  // Ctrl then restores 1.
  if ((Key == VK_SHIFT && now == OverviewShiftCursor) || (Key == VK_CONTROL && now == OverviewCtrlCursor))
    SetCursorNudged(Main.pntOver, OverviewPlainCursor);
}

// --- Settings programs, help and web page ---

void TMainTools::PMK_ENVEXClick() {
  THourglass hourglass;
  // A running copy that answers is brought to the front, so no second one is started.
  if (Main.qcm.Send(ExtraSettingsLinkID, LinkPresenceQuery, 2, 0)) {
    Main.qcm.Post(ExtraSettingsLinkID, LinkToFront, 2, 0);
    return;
  }
  const std::string program = CompanionProgram("KVE_EX");
  if (program.empty()) {
    ShowMessage("この拡張機能は本バージョンではサポートされていません。");
    return;
  }
  std::string tail;
  // Passes this window's link ID on the command line, so the started program can be told whom to
  // talk to.
  MakeQcommArgs({Main.qcm.ID()}, tail);
  // The tail starts with its blank; the program takes no window handle before it.
  ShellExecuteWait(&Main, program, tail.size() > 1 && tail[0] == ' ' ? tail.substr(1) : tail, "", false, 1);
}

std::string ConfiguredWebAddress(const char* Key) {
  if (SettingsDir.empty()) return std::string();
  const TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  const std::string address = ini.ReadString("WEB", Key, "");
  for (const char* scheme : {"http://", "https://"})
    if (address.size() > std::string(scheme).size() && SameTextAscii(address.substr(0, std::string(scheme).size()), scheme))
      return address;
  return std::string();
}

void TMainTools::HELP2Click() {
  const std::string manual = ExeDir + "manual\\index.htm";
  // An installed manual wins; the registration page is offered only without one, and opened only
  // after a yes.
  if (FileExists(manual)) {
    ShellOpen(manual);
    return;
  }
  const std::string member = ConfiguredWebAddress("会員登録ページ");
  if (member.empty()) {
    ShowMessage("マニュアル（manual\\index.htm）がインストールされていません。");
    return;
  }
  ShowMessage("マニュアル（manual\\index.htm）がインストールされていません。\r"
              "マニュアルは無料の会員登録の後、WEBサービスからダウンロードできます。");
  if (CadMessageDlg("今すぐWEB上の会員登録ページにアクセスしますか？", mtWarning, {mbYes, mbNo}, 0, &Main) == mrYes)
    ShellOpen(member);
}

void TMainTools::MsgSCR1Click() {
  const std::string home = ConfiguredWebAddress("ホームページ");
  if (!home.empty()) ShellOpen(home);
}

// --- Tool commands ---

void TMainTools::N44Click() {
  if (Main.NoActiveDrawing()) return;
  if (CadMessageDlg("データ範囲を用紙内に自動調整します。よろしいですか？", mtInformation, {mbYes, mbNo}, 0, &Main) != mrYes)
    return;
  Main.CurrentDrawing->FitDrawingToPaper();
  if (Main.CadSub) Main.CadSub->RefreshLayerGrid();
}

void TMainTools::PMK_TextRepClick() {
  if (Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  // The list is the user's choice of file: lines "old","new" in Shift-JIS.
  QFileDialog dialog(&Main, Q("文字列置換リストを開く"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({Q("テキストファイル(*.txt *.TXT)"), Q("すべてのファイル(*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = QtPathToProgramPath(dialog.selectedFiles().first());
  TTextReplaceList list;
  LoadTextReplaceList(file, list);
  std::vector<std::int32_t> replaced;
  // Collects the indices of the changed elements, which limits the extent update below to them.
  ApplyTextReplaceList(list, d.Elements.Count(), d.Elements, d.Pool, &replaced);
  if (!replaced.empty()) {
    // The replaced texts have new widths: their boxes follow before anything is drawn.
    if (d.DrawArea)
      for (std::int32_t i : replaced) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements[i]);
    d.InvalidateElementIndex();
    // Saved after the texts and their boxes are final, and skipped when nothing was replaced.
    d.OpeUndo.Save();
    if (Main.CadSub) Main.CadSub->RefreshLayerGrid();
    if (d.DrawArea) d.DrawArea->Repaint();
  }
  CadMessageDlg(std::to_string(replaced.size()) + " 個の文字列を置換しました。", mtInformation, {mbOK}, 0, &Main);
}

// Needs a current drawing, which it does not check. The drawing's counters are copied into a
// TKvdIdCounters, used during the refresh and copied back.
void ReloadExternalRefs(TFCadMain& Main) {
  TFCadMDI& d = *Main.CurrentDrawing;
  TKvdIdCounters ids;
  // Clamped before the cast, because -1 would turn into 4294967295 as an unsigned counter. The
  // group number is copied as it is.
  ids.LastEntityId = static_cast<std::uint32_t>(std::max(0, d.Ids.LastEntityId));
  ids.LastGroupNo = d.Ids.LastGroupId;
  ids.LastBlockId = static_cast<std::uint32_t>(std::max(0, d.Ids.LastBlockId));
  ids.LastPictureId = static_cast<std::uint32_t>(std::max(0, d.Ids.LastPictureId));
  TExternalRefDrawing refs;
  refs.DrawData = &d.DrawData;
  refs.Elements = &d.Elements;
  refs.BlockRecs = &d.BlockRecs;
  refs.StringPool = &d.Pool;
  refs.Ids = &ids;
  refs.Pictures = &d.Pictures;
  refs.Blocks = &d.Blocks;
  RefreshExternalRefs(&d, d.DrawingName, TExternalRefSelection{}, d.DrawArea, refs);
  // Without the copy back, elements made later could be given numbers that the refresh has already
  // used.
  d.Ids.LastEntityId = static_cast<std::int32_t>(ids.LastEntityId);
  d.Ids.LastGroupId = ids.LastGroupNo;
  d.Ids.LastBlockId = static_cast<std::int32_t>(ids.LastBlockId);
  d.Ids.LastPictureId = static_cast<std::int32_t>(ids.LastPictureId);
  d.InvalidateElementIndex();
  if (Main.CadSub) Main.CadSub->RefreshLayerGrid();
  Main.ReportXrefFailures();
  if (d.DrawArea) d.DrawArea->Repaint();
  d.OpeUndo.Save();
}

void TMainTools::btnreloadClick() {
  // The check belongs here, since ReloadExternalRefs dereferences CurrentDrawing at once.
  if (Main.NoActiveDrawing()) return;
  ReloadExternalRefs(Main);
}
