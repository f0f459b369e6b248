// The seventeen tool bars on the real main window: the wide and simple layouts from
// their files, hiding them all, the visibility flags and the layout keys.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <cstdlib>

#include "app/app_test_env.h"
#include "app/main/main_window_parts.h"
#include "app/window/dropped_files.h"
#include "app/commands/dialog_launchers.h"
#include "app/main/mode_palettes.h"
#include "app/main/toolbar_layout.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace kvtest {
namespace {

// Stands in for the tool-bar dialog until the settings dialogs bring theirs: 17 check
// boxes and the remember box, answered OK, the flags it was given kept for the test.
class TTestToolCustom : public TToolCustomDialogContract {
public:
  static TToolBarFlags Seen;
  static bool Untick;  // clears row 0 before OK
  int ShowModal() override { return mrDialogOk; }
  void SetToolFlags(const TToolBarFlags& Visible, bool Remember) override {
    Flags = Visible;
    Mem = Remember;
    Seen = Visible;
  }
  void GetToolFlags(TToolBarFlags& Visible, bool& Remember) override {
    if (Untick) Flags[0] = false;
    Visible = Flags;
    Remember = Mem;
  }
  TToolBarFlags Flags{};
  bool Mem = false;
};
TToolBarFlags TTestToolCustom::Seen{};
bool TTestToolCustom::Untick = false;

class ToolBarsTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    ParamDialogFactories().ToolCustom = [] { return std::make_unique<TTestToolCustom>(); };
  }
  void TearDown() override {
    ParamDialogFactories().ToolCustom = nullptr;
    TAppTest::TearDown();
  }
  // A layout file of the settings folder: the hidden tool bars and further lines.
  void WriteLayoutFile(const char* Name, std::initializer_list<int> Hidden, const std::string& ToolWindow = "") {
    std::string text = "[MainWindow]\r\n";
    for (int n = 1; n <= 17; ++n) {
      bool hidden = false;
      for (int h : Hidden) hidden |= h == n;
      text += "ツールバー表示" + std::to_string(n) + "=" + (hidden ? "0" : "1") + "\r\n";
    }
    text += "[ToolWindow]\r\n" + ToolWindow;
    TIniFile probe(SettingsDir + Name, TIniMode::InMemory);  // the folder exists
    WriteFileBytes(SettingsDir + Name, text.data(), text.size());
  }
  int Width(const char* Button) {
    auto* b = dynamic_cast<TShineSpeedButton*>(Main->findChild<QWidget*>(QString::fromLatin1(Button)));
    EXPECT_NE(b, nullptr) << Button;
    return b ? b->width() : -1;
  }
  bool Shown(int N) { return !MainParts(*Main).ToolBars[std::size_t(N)]->isHidden(); }
};

TEST_F(ToolBarsTest, SimpleAndWideSetTheButtonWidthsAndTheFileSaysWhatShows) {
  Start();
  WriteLayoutFile("ToolSimple.ini", {4, 17});
  WriteLayoutFile("ToolWide.ini", {9});
  MainParts(*Main).PMK_ToolSimple->trigger();
  EXPECT_EQ(MainParts(*Main).ToolBarLayout, 2);
  EXPECT_FALSE(Shown(4));
  EXPECT_TRUE(Shown(17));  // the numeric input bar is always there
  EXPECT_TRUE(MainParts(*Main).ToolBarVisible[17]);
  struct TRow {
    const char* Button;
    int Wide, Simple;
  };
  const TRow rows[] = {{"SB_Mode01", 86, 31}, {"SB_Mode99", 86, 31}, {"SB_Open", 50, 24}, {"SB_New", 50, 24},
                       {"SB_Print", 50, 24},  {"SB_Mode98", 82, 26}, {"SB_Haichi", 81, 31}, {"SB_Line_1", 86, 31}};
  for (const TRow& r : rows) EXPECT_EQ(Width(r.Button), r.Simple) << r.Button;
  EXPECT_EQ(Main->DDForms[1]->Panel->width(), 34);
  // A button without a picture of its own shows its caption's first character.
  auto* select = dynamic_cast<TShineSpeedButton*>(Main->findChild<QWidget*>(QStringLiteral("SB_Mode01")));
  ASSERT_NE(select, nullptr);
  const QImage face = select->grab().toImage();
  int dark = 0;
  for (int y = 4; y < face.height() - 4; ++y)
    for (int x = 4; x < face.width() - 4; ++x) dark += qGray(face.pixel(x, y)) < 80;
  EXPECT_GT(dark, 15);
  EXPECT_TRUE(MainParts(*Main).PMK_ToolSimple->isChecked());
  EXPECT_FALSE(MainParts(*Main).PMK_ToolWide->isChecked());

  // Hidden, then wide: the tool bars come back as the wide file says.
  MainParts(*Main).PMK_ToolHide->trigger();
  for (int n = 1; n <= 17; ++n) EXPECT_FALSE(Shown(n)) << n;
  EXPECT_TRUE(MainParts(*Main).PMK_ToolHide->isChecked());
  MainParts(*Main).PMK_ToolWide->trigger();
  for (int n = 1; n <= 17; ++n) EXPECT_EQ(Shown(n), n != 9) << n;
  for (const TRow& r : rows) EXPECT_EQ(Width(r.Button), r.Wide) << r.Button;
  EXPECT_EQ(Main->DDForms[1]->Panel->width(), 89);
  EXPECT_TRUE(MainParts(*Main).PMK_ToolWide->isChecked());
}

// The numeric input bar is there but holds no control that does nothing.
TEST_F(ToolBarsTest, TheNumericInputBarIsThereAndHoldsNoDeadControl) {
  Start();
  QToolBar* bar = Main->findChild<QToolBar*>(QStringLiteral("TB_17"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(Shown(17));
  EXPECT_TRUE(bar->findChildren<QLabel*>().isEmpty());
  EXPECT_TRUE(bar->actions().isEmpty());
}

TEST_F(ToolBarsTest, ClosingAFloatingToolBarUnticksItsRowInTheDialog) {
  Start();
  WriteLayoutFile("ToolWide.ini", {}, "TB_5_Dock=\r\nTB_5_Left=300\r\nTB_5_Top=200\r\n");
  MainParts(*Main).PMK_ToolWide->trigger();
  QToolBar* bar = MainParts(*Main).ToolBars[5];
  ASSERT_TRUE(bar->isWindow());  // floating
  EXPECT_TRUE(bar->isVisible());
  bar->close();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(MainParts(*Main).ToolBarVisible[5]);
  MainParts(*Main).PMK_ToolCustom->trigger();
  EXPECT_FALSE(TTestToolCustom::Seen[4]);
  EXPECT_TRUE(TTestToolCustom::Seen[3]);
  // Without the drawing-defaults program its tool bar is offered unticked.
  EXPECT_FALSE(TTestToolCustom::Seen[14]);
  // OK with row 0 unticked hides TB_1.
  TTestToolCustom::Untick = true;
  MainParts(*Main).PMK_ToolCustom->trigger();
  TTestToolCustom::Untick = false;
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(MainParts(*Main).ToolBarVisible[1]);
}

TEST_F(ToolBarsTest, SavedLayoutKeysLoadBackAndTheOldNameStandsForTB17) {
  Start();
  QToolBar* tb5 = MainParts(*Main).ToolBars[5];
  QToolBar* tb17 = MainParts(*Main).ToolBars[17];
  TIniFile moved(SettingsDir + "moved.ini", TIniMode::InMemory);
  moved.WriteString("ToolWindow", "TB_5_Dock", "Dock_B");
  moved.WriteInteger("ToolWindow", "TB_5_Row", 0);
  // The old name of TB_17: read for it, and gone once the layout is saved.
  moved.WriteString("ToolWindow", "TB_SubNum_Dock", "Dock_R");
  moved.WriteInteger("ToolWindow", "TB_SubNum_Left", 0);
  LoadToolbarLayout(*Main, moved, "ToolWindow", 0, 0);
  ::kvtest::SettleEvents();
  EXPECT_EQ(Main->toolBarArea(tb5), Qt::BottomToolBarArea);
  EXPECT_EQ(Main->toolBarArea(tb17), Qt::RightToolBarArea);
  EXPECT_TRUE(tb5->isVisible());

  TIniFile saved(SettingsDir + "saved.ini", TIniMode::InMemory);
  saved.WriteString("ToolWindow", "TB_SubNum_Left", "5");
  SaveToolbarLayout(*Main, saved, "ToolWindow");
  EXPECT_FALSE(saved.ValueExists("ToolWindow", "TB_SubNum_Left"));
  EXPECT_EQ(saved.ReadString("ToolWindow", "TB_5_Dock", ""), "Dock_B");
  EXPECT_EQ(saved.ReadString("ToolWindow", "TB_17_Dock", ""), "Dock_R");
  for (const char* s : {"_Dock", "_Pos", "_Row", "_Left", "_Top", "_Width", "_Height", "_FloatingWidth", "_RollUpState"})
    EXPECT_TRUE(saved.ValueExists("ToolWindow", std::string("TB_1") + s)) << s;

  // Moved elsewhere, then the saved keys: back where they were.
  TIniFile top(SettingsDir + "top.ini", TIniMode::InMemory);
  top.WriteString("ToolWindow", "TB_5_Dock", "Dock_T");
  top.WriteString("ToolWindow", "TB_17_Dock", "Dock_L");
  LoadToolbarLayout(*Main, top, "ToolWindow", 0, 0);
  EXPECT_EQ(Main->toolBarArea(tb5), Qt::TopToolBarArea);
  LoadToolbarLayout(*Main, saved, "ToolWindow", 0, 0);
  EXPECT_EQ(Main->toolBarArea(tb5), Qt::BottomToolBarArea);
  EXPECT_EQ(Main->toolBarArea(tb17), Qt::RightToolBarArea);
}


// A damaged file's place of a floating tool bar (and the work area's shift added to it)
// once overflowed the window geometry; it stays within what a screen can show.
TEST_F(ToolBarsTest, AFloatingBarOfHugeNumbersStaysOnAScreen) {
  Start();
  QToolBar* tb3 = MainParts(*Main).ToolBars[3];
  TIniFile damaged(SettingsDir + "damaged.ini", TIniMode::InMemory);
  damaged.WriteString("ToolWindow", "TB_3_Dock", "");
  damaged.WriteString("ToolWindow", "TB_3_Left", "2147483647");
  damaged.WriteString("ToolWindow", "TB_3_Top", "-2147483648");
  damaged.WriteString("ToolWindow", "TB_3_Width", "2147483647");
  damaged.WriteString("ToolWindow", "TB_3_Height", "-5");
  LoadToolbarLayout(*Main, damaged, "ToolWindow", 15, 15);
  const QRect g = tb3->geometry();
  EXPECT_TRUE(tb3->isWindow());
  EXPECT_LE(std::abs(g.left()), 20015);
  EXPECT_LE(std::abs(g.top()), 20015);
  EXPECT_GE(g.width(), 1);
  EXPECT_LE(g.width(), 20000);

  // Nor is it larger than the desktop: painting a tool window of 20000 by 20000 pixels
  // took a picture of 1.6 GB.
  damaged.WriteString("ToolWindow", "TB_3_Left", "0");
  damaged.WriteString("ToolWindow", "TB_3_Top", "0");
  damaged.WriteString("ToolWindow", "TB_3_Width", "99999");
  damaged.WriteString("ToolWindow", "TB_3_Height", "20000");
  LoadToolbarLayout(*Main, damaged, "ToolWindow", 0, 0);
  const QSize desk = tb3->screen()->virtualSize();
  EXPECT_LE(tb3->width(), desk.width());
  EXPECT_LE(tb3->height(), desk.height());
}
TEST_F(ToolBarsTest, ScaleItemShowsTheAreaPanelAndEnableControlTreeReachesEveryDepth) {
  Start();
  MainParts(*Main).ToolBars[13]->hide();
  MainParts(*Main).ToolBarVisible[13] = false;
  MainParts(*Main).PMK_Scale->trigger();
  EXPECT_TRUE(MainParts(*Main).ToolBarVisible[13]);
  EXPECT_FALSE(MainParts(*Main).ToolBars[13]->isHidden());

  QWidget outer;
  auto* inner = new QWidget(&outer);
  auto* deepest = new QWidget(inner);
  EnableControlTree(outer, false);
  EXPECT_TRUE(outer.isEnabled());
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_FALSE(deepest->isEnabled());
  EnableControlTree(outer, true);
  EXPECT_TRUE(deepest->isEnabled());
}

}  // namespace
}  // namespace kvtest
