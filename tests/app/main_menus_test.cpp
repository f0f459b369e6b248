// The main menu's operation picks, the selection commands, the display switches and
// the captioned separators, through the menu actions themselves.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/dialogs/params/small_dialogs.h"
#include "app/main/menu_separator.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

using kvtest::TAppTest;

namespace {
// The action at Path: the menu bar's titles and item captions (Shift-JIS), by text.
QAction* FindAction(QMenuBar* Bar, const std::vector<std::string>& Path) {
  // Descends one menu level per caption, starting from the menu bar's own titles.
  QList<QAction*> actions = Bar->actions();
  QAction* found = nullptr;
  for (const std::string& step : Path) {
    // Cleared at every step, so that a caption missing at a deeper level gives null and not the
    // menu found one level above.
    found = nullptr;
    for (QAction* a : actions)
      if (a->text() == SjisToQString(step)) found = a;
    if (!found) return nullptr;
    // Only an entry with a submenu changes the list to search; a plain item is expected to be the
    // last step of the path.
    if (found->menu()) actions = found->menu()->actions();
  }
  return found;
}
}  // namespace

// Fires the menu actions by their captions and checks what they write into Main: the sub-mode, the
// measuring kind, the pressed button and the display switches. The fixture opens one drawing and
// puts a probe into its operation slots, so a pick is recorded as an operation number in Started
// and no real command runs. Tests that close or add drawings must keep W and the slots in order,
// because the tear-down hands the real operations back through W.
class MainMenusTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    // Every operation starts as a probe, so that the picks run no real command.
    Probe.OnInit = [this](TQopeItem&) { Started.push_back(Main->OpeType); };
    // The slots hold plain pointers to a member of this fixture, so they must not outlive it;
    // TearDown replaces them.
    for (auto& item : W->OpeItems) item = &Probe;
  }
  // The real operations go back before the base class tears down, while Probe still exists. W must
  // point to an open drawing at this moment.
  void TearDown() override {
    for (int s = 0; s < OpeSlotCount; ++s) W->OpeItems[std::size_t(s)] = FCadSub->Item(s);
    TAppTest::TearDown();
  }
  // A missing item is reported with its caption and still returned as null, since a function with
  // a result cannot use ASSERT. Callers that go on to use the pointer rely on the caption being
  // right.
  QAction* Item(const std::vector<std::string>& Path) {
    QAction* a = FindAction(Main->menuBar(), Path);
    EXPECT_TRUE(a) << Path.back();
    return a;
  }
  TFCadMDI* W = nullptr;
  TQopeItem Probe;
  std::vector<int> Started;
};

// Titles are compared as one list, so a changed order fails as well as a changed caption.
TEST_F(MainMenusTest, TheMainMenuHasItsSevenMenus) {
  QStringList titles;
  for (QAction* a : Main->menuBar()->actions()) titles << a->text();
  QStringList expected;
  for (const char* t : {"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "選択範囲(&S)", "ツール(&T)", "設定(&G)", "その他(&O)"})
    expected << SjisToQString(t);
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(Item({"ﾌｧｲﾙ(&F)", "終了(&X)"})->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_EQ(Item({"編集(&E)", "やり直し(&R)"})->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Z")));
  EXPECT_EQ(Item({"編集(&E)", "削除(&D)"})->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
  // Redo answers Ctrl+Y too; the dimension flip, which has nothing behind it, is greyed.
  EXPECT_TRUE(Item({"編集(&E)", "やり直し(&R)"})->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
  EXPECT_FALSE(Item({"編集(&E)", "寸法線", "反転(&H)"})->isEnabled());
}

TEST_F(MainMenusTest, EveryOperationPickWritesItsVariantAndPressesItsButton) {
  struct Row {
    std::vector<std::string> Path;
    const char* Shortcut;
    const char* Button;
    int SubMode, Measure;  // -1 not written
  };
  const Row rows[] = {
      {{"編集(&E)", "選択モード"}, "Shift+F1", "SB_Mode99", 0, -1},
      {{"編集(&E)", "移動モード", "各要素(&A)"}, "Shift+F2", "SB_Mode20", 1, -1},
      {{"編集(&E)", "移動モード", "寸法(&S)"}, nullptr, "SB_Mode20", 4, -1},
      {{"編集(&E)", "移動モード", "エリア(&B)"}, nullptr, "SB_Mode61", 0, -1},
      {{"編集(&E)", "複写モード", "線(&L)"}, nullptr, "SB_Mode21", 2, -1},
      {{"編集(&E)", "削除モード", "文字(&T)"}, nullptr, "SB_Mode22", 3, -1},
      {{"編集(&E)", "変更モード", "各要素(&A)"}, "Shift+F5", "SB_Mode23", 1, -1},
      {{"編集(&E)", "エリア編集", "範囲変更(&R)"}, nullptr, "SB_Mode60", 0, -1},
      {{"編集(&E)", "矩形(&Y)"}, "Ctrl+F2", "SB_Mode02", 22, -1},
      {{"編集(&E)", "線", "垂直・水平線(&S)"}, nullptr, "SB_Mode01", 33, -1},
      {{"編集(&E)", "接線", "角度指定"}, nullptr, "SB_Mode01", 37, -1},
      {{"編集(&E)", "円", "真円入力(&R)"}, "Ctrl+F3", "SB_Mode03", 5, -1},
      {{"編集(&E)", "円弧", "[始点] → [通過点] → [終点] (&C)"}, nullptr, "SB_Mode03", 9, -1},
      {{"編集(&E)", "文字", "囲付記入(&F)"}, nullptr, "SB_Mode05", 11, -1},
      {{"編集(&E)", "文字", "文字変更(&U)"}, nullptr, "SB_Mode23", 3, -1},
      {{"編集(&E)", "引出線(&H)"}, "Ctrl+Shift+F2", "SB_Mode10", 0, -1},
      {{"編集(&E)", "寸法線", "線間一括寸法生成(&B)"}, nullptr, "SB_Mode11", 31, -1},
      {{"編集(&E)", "線伸縮", "基準線指示(&K)"}, nullptr, "SB_Mode41", 21, -1},
      {{"編集(&E)", "複線", "移動(&M)"}, "Ctrl+F9", "SB_Mode40", 12, -1},
      {{"編集(&E)", "コ－ナ－処理(&N)"}, "Ctrl+Shift+F3", "SB_Mode43", 0, -1},
      {{"ツール(&T)", "測定", "距離", "直線距離(&L)"}, nullptr, "SB_Mode52", -1, 0},
      {{"ツール(&T)", "測定", "角度&A)"}, nullptr, "SB_Mode52", -1, 2},
      {{"ツール(&T)", "要素情報(&I)"}, "Shift+F6", "SB_Mode53", 0, -1},
      {{"ツール(&T)", "方位記号挿入(&H)"}, "Shift+F9", "SB_Mode54", 0, -1},
      {{"設定(&G)", "原点設定 【図面・エリア】(&G)"}, nullptr, "SB_Mode46", 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Path.back());
    QAction* a = Item(r.Path);
    ASSERT_TRUE(a);
    // A row without a shortcut demands an empty one, so a key given to such an item by accident is
    // noticed.
    EXPECT_EQ(a->shortcut(), r.Shortcut ? QKeySequence(QString::fromLatin1(r.Shortcut)) : QKeySequence());
    // 99 is used by no row, so a value still at 99 afterwards shows that the pick did not write
    // it. The distance row, for example, must leave SubMode at 99 and set MeasureKind to 0.
    Main->SubMode = 99;
    Main->MeasureKind = 99;
    Started.clear();
    a->trigger();
    // The count is not reset between rows and must still read 1 each time, so picks do not add up
    // in it.
    EXPECT_EQ(Main->MenuPickCount, 1);
    EXPECT_EQ(Main->SubMode, r.SubMode < 0 ? 99 : r.SubMode);
    EXPECT_EQ(Main->MeasureKind, r.Measure < 0 ? 99 : r.Measure);
    TShineSpeedButton* b = Main->FindModeButton(r.Button);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->Down());
    // Comparing the whole list proves that the operation was initialised exactly once, and in the
    // slot belonging to the pressed button.
    EXPECT_EQ(Started, std::vector<int>{Main->SlotOfButton(b)});
  }
}

// Measuring picks write MeasureKind alone, so the 7 set beforehand must survive while the
// operation changes to 37.
TEST_F(MainMenusTest, CircleAreaMeasuringKeepsTheSubMode) {
  Main->SubMode = 7;
  Item({"ツール(&T)", "測定", "面積", "円単体(&R)"})->trigger();
  EXPECT_EQ(Main->MeasureKind, 5);
  EXPECT_EQ(Main->SubMode, 7);
  EXPECT_EQ(Main->OpeType, 37);
}

TEST_F(MainMenusTest, ClearingTheSelectionAndCancelAreOneCommand) {
  QAction* cancel = nullptr;
  for (QAction* a : Main->PM_Sel->actions())
    if (a->text() == SjisToQString("ｷｬﾝｾﾙ(&X)")) cancel = a;
  ASSERT_TRUE(cancel);
  // Both routes, the main menu item and the pop-up's cancel, must give the same sub-mode 15 and
  // start operation 1 once. SubMode is reset to 0 in each round so the second cannot pass on the
  // first one's result.
  for (QAction* a : {Item({"選択範囲(&S)", "選択解除(&N)"}), cancel}) {
    Main->SubMode = 0;
    Started.clear();
    a->trigger();
    EXPECT_EQ(Main->SubMode, 15);
    EXPECT_EQ(Started, std::vector<int>{1});
  }
  EXPECT_EQ(Item({"選択範囲(&S)", "選択解除(&N)"})->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+A")));
}

TEST_F(MainMenusTest, WithoutADrawingAPickStartsNothingAndSelectAllChangesNothing) {
  // The real operations are put back by hand here, because the drawing is closed before TearDown
  // could do it.
  for (int s = 0; s < OpeSlotCount; ++s) W->OpeItems[std::size_t(s)] = FCadSub->Item(s);
  W->close();
  ::kvtest::SettleEvents();
  ASSERT_TRUE(Windows().empty());
  Main->SubMode = 3;
  Main->MenuPickCount = 0;
  Item({"選択範囲(&S)", "すべて選択(&A)"})->trigger();
  EXPECT_EQ(Main->SubMode, 3);
  EXPECT_EQ(Main->MenuPickCount, 0);
  // The half-circle pick still records its sub-mode 6 and counts as a pick, but with no drawing to
  // start it in, the operation type must stay what it was.
  const std::uint8_t ope = Main->OpeType;
  Item({"編集(&E)", "円", "半円入力(&H)"})->trigger();
  EXPECT_EQ(Main->MenuPickCount, 1);
  EXPECT_EQ(Main->SubMode, 6);
  EXPECT_EQ(Main->OpeType, ope);
  // TearDown writes to the slots of W, which was closed above, so W needs a live drawing again.
  W = NewWindow();
}

TEST_F(MainMenusTest, TheGridSwitchIsPerDrawingAndTheRulersForAll) {
  NewWindow();
  ASSERT_FALSE(Main->NoActiveDrawing());
  TFCadMDI* other = W;
  // From here W is the new drawing, so TearDown restores that one; the first drawing's slots are
  // restored at the end of this test.
  W = Main->CurrentDrawing;  // the new window is the active one
  ASSERT_NE(W, other);
  for (auto& item : W->OpeItems) item = &Probe;
  // Both drawings start with the grid on, so the one that is not active can show that the switch
  // left it alone.
  W->DrawData.GridRec.MainShown = 1;
  other->DrawData.GridRec.MainShown = 1;
  QAction* grid = Item({"表示(&V)", "グリッド(&G)"});
  ASSERT_TRUE(grid->isChecked());
  grid->trigger();
  EXPECT_FALSE(grid->isChecked());
  EXPECT_FALSE(Main->btnShwGrd->Down());
  EXPECT_EQ(W->DrawData.GridRec.MainShown, 0);
  EXPECT_EQ(other->DrawData.GridRec.MainShown, 1);

  QAction* ruler = Item({"表示(&V)", "ルーラー(&R)"});
  ruler->trigger();
  EXPECT_FALSE(ruler->isChecked());
  for (TFCadMDI* w : {W, other}) EXPECT_FALSE(w->Pnl_RulerTop->isVisible());
  ruler->trigger();
  for (TFCadMDI* w : {W, other}) EXPECT_TRUE(w->Pnl_RulerTop->isVisible());
  // TearDown reaches only W, and without this the first drawing would keep pointers to the
  // fixture's probe.
  for (int s = 0; s < OpeSlotCount; ++s) other->OpeItems[std::size_t(s)] = FCadSub->Item(s);
}

// The pop-up item and the main menu item show one shared display mode: choosing either must update
// the ticks of both, as the return to mode 3 through the main menu unticks the pop-up's item.
TEST_F(MainMenusTest, ThePenColourChoiceChecksBothItems) {
  QAction* pen = nullptr;
  for (QAction* a : Main->PM_Col->actions())
    if (a->text() == SjisToQString("ペン色")) pen = a;
  ASSERT_TRUE(pen);
  pen->trigger();
  EXPECT_EQ(RenderShared().DisplayColorMode, 1);
  EXPECT_TRUE(pen->isChecked());
  EXPECT_TRUE(Item({"表示(&V)", "カラー(&C)", "全てのデータをペン色で表示(&P)"})->isChecked());
  EXPECT_FALSE(Item({"表示(&V)", "カラー(&C)", "要素別データ設定色で表示(&I)"})->isChecked());
  Item({"表示(&V)", "カラー(&C)", "要素別データ設定色で表示(&I)"})->trigger();
  EXPECT_EQ(RenderShared().DisplayColorMode, 3);
  EXPECT_FALSE(pen->isChecked());
}

TEST_F(MainMenusTest, TheMeasureSeparatorEndsItsWordAndItsLineShortOfTheEdge) {
  QMenu* tools = Item({"ツール(&T)"})->menu();
  TMenuSeparatorAction* sep = nullptr;
  for (QAction* a : tools->actions())
    if (auto* s = dynamic_cast<TMenuSeparatorAction*>(a); s && s->toolTip() == QStringLiteral("measure")) sep = s;
  ASSERT_TRUE(sep);
  // A separate item of a known size, 200 by 16, is painted, so the pixel positions do not depend
  // on how wide the real menu is.
  TMenuSeparatorItem item(QStringLiteral("measure"), nullptr);
  item.resize(200, 16);
  const QImage img = item.grab().toImage();
  const int tw = QFontMetrics(item.font()).horizontalAdvance(QStringLiteral("measure"));
  const int y = 8;
  const QRgb grey = qRgb(128, 128, 128);
  EXPECT_EQ(img.pixel(0, y), grey);
  // With a word tw pixels wide, the line stops about 20 pixels plus tw before the right edge: 21
  // before is still grey, 19 before is not.
  EXPECT_EQ(img.pixel(200 - tw - 21, y), grey);
  EXPECT_NE(img.pixel(200 - tw - 19, y), grey);
  // The word's ink lies between the line's end and 10 pixels before the right edge.
  int inkLeft = 200, inkRight = -1;
  for (int x = 0; x < 200; ++x)
    for (int yy = 0; yy < 16; ++yy) {
      const QColor c = img.pixelColor(x, yy);
      // Only pixels darker than 100 in all three channels count as ink, which keeps the line's
      // grey of 128 out of the measurement.
      if (c.red() < 100 && c.green() < 100 && c.blue() < 100) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    }
  EXPECT_GE(inkLeft, 200 - tw - 10);
  EXPECT_LT(inkRight, 190);
  // The last ink must fall between 185 and 189, so the word ends close to its 10-pixel margin and
  // is not merely somewhere left of it.
  EXPECT_GT(inkRight, 190 - 6);
}

// "Kivadoについて" opens the about box owned by the main window, with the version.
TEST_F(MainMenusTest, TheAboutItemShowsTheAboutBox) {
  QWidget* owner = nullptr;
  std::string version;
  // Queued before the trigger, because the modal box holds up the trigger call until it is closed;
  // the timer fires inside the box's own event loop, reads what is needed and presses the button.
  // The texts are copied out here since the box is looked at only while it is open.
  QTimer::singleShot(0, qApp, [&] {
    auto* d = dynamic_cast<TFCad_Ver*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    owner = d->parentWidget();
    version = QStringToSjis(d->Label1->text());
    d->Button1->click();
  });
  Item({"その他(&O)", "Kivadoについて...(&A)"})->trigger();
  EXPECT_EQ(owner, Main.get());
  EXPECT_EQ(version, "Ver. 1.5.4");
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A right press on a drawing-name tab makes that drawing current and opens the tabs'
// pop-up with its close, save, save-as and print items; its caption names the drawing.
TEST_F(MainMenusTest, ARightPressOnANameTabOpensTheTabMenuForThatDrawing) {
  TFCadMDI* second = NewWindow();
  W->showMaximized();
  second->showMaximized();
  ::kvtest::SettleEvents();
  W->RefreshNameTabs();
  second->RefreshNameTabs();
  QTabBar* tabs = second->TC_MdiName;
  ASSERT_EQ(tabs->count(), 2);
  // The second drawing is made current first, so that the press on tab 0 has a change to bring
  // about.
  Main->MdiArea->setActiveSubWindow(second);
  ASSERT_TRUE(WaitUntil([&] { return Main->GetActiveDrawing() == second; }));
  // Tab 0 is the first window by number.
  QTest::mousePress(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
  // The press must both switch to W and open the menu; the caption is checked against W's title to
  // show that the menu belongs to the pressed tab and not to the drawing that was current before.
  ASSERT_TRUE(WaitUntil([&] { return Main->PM_MDITab->isVisible(); }));
  EXPECT_EQ(Main->GetActiveDrawing(), W);
  EXPECT_EQ(Main->PM_MDITab->title(), W->windowTitle());
  QStringList items;
  for (QAction* a : Main->PM_MDITab->actions())
    if (!a->isSeparator()) items << a->text();
  QStringList expected;
  for (const char* t : {"このページを閉じる(&C)", "このページを上書保存(&S)", "このページを別名保存(&A)", "このページを印刷(&P)"})
    expected << SjisToQString(t);
  EXPECT_EQ(items, expected);
  Main->PM_MDITab->close();
  // The button goes up again, so that no later click finds it still held.
  QTest::mouseRelease(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
}
