// The value histories of the command options: entries read back into their edits, the
// pair form, the routing of the angle popups by Tag, the host's own edits adding
// entries (the file rewritten at once), and bad entries.
#include <QAction>
#include <QProcess>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/value_histories.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "app/panels/control_tags.h"
#include "app/panels/history_entry.h"
#include "app/panels/panel_values.h"
#include "components/combos/his_popup_menu.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"
#include "test_panels.h"

using kvtest::TAppTest;

// Each row runs the parser on one caption. An ampersand, which menus use to mark a shortcut key,
// is dropped, so "1&2.5" reads as 12.5. A pair entry with no comma fills both values, blanks
// around the numbers are accepted, and a number too large for a double, such as 1e999, is refused.
// In a pair, one unreadable half refuses the whole entry.
TEST(HistoryEntry, ValuesAndPairsReadAsTheMenuShowsThem) {
  struct Case {
    const char* Caption;
    bool Pair;
    bool Ok;
    double First, Second;
  } cases[] = {
      {"1&2.5", false, true, 12.5, 0}, {"100, 50", true, true, 100, 50}, {"15", true, true, 15, 15},
      {" 7 ,  -2.5E1 ", true, true, 7, -25}, {"&", false, false, 0, 0}, {"1e999", false, false, 0, 0},
      {", ", true, false, 0, 0}, {"10, abc", true, false, 0, 0}, {"abc, 10", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    const THistoryValues v = ParseHistoryEntry(c.Caption, c.Pair);
    EXPECT_EQ(v.Ok, c.Ok) << c.Caption;
    // For refused entries only Ok is checked; the zeros in their rows are never compared.
    if (!c.Ok) continue;
    EXPECT_EQ(v.First, c.First) << c.Caption;
    if (c.Pair) {
      EXPECT_EQ(v.Second, c.Second) << c.Caption;
    }
  }
  // The reverse direction: a comma and one blank, with no trailing zeros, which is a form the
  // parser above reads back.
  EXPECT_EQ(PairHistoryEntry(10, 2.5), "10, 2.5");
}

// Starts the main window with the test panels registered and drives its histories through Sub.
// Edits are reached by form number and control name, since they live on separate panels.
class ValueHistoriesTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    kvtest::RegisterTestPanels();
    Start();
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    // The tests cast what Ctl returns and use it unchecked, so the panels they look into must
    // exist first. A test that reaches into a further sub panel needs its number here.
    for (int n : {1, 2, 4, 6, 7, 16}) ASSERT_NE(Sub->Panels().EnsureSubPanel(n), nullptr);
  }
  void TearDown() override {
    kvtest::UnregisterPanels();
    TAppTest::TearDown();
  }
  // Chooses the entry Caption of Popup (as the menu would deliver it).
  void Choose(THisPopupMenu* Popup, const char* Caption) {
    // trigger() runs directly connected slots before it returns, so the item is needed only for
    // this call. Taking it out again leaves no extra action in the popup for the next choice.
    QAction* item = Popup->addAction(SjisToQString(Caption));
    item->trigger();
    Popup->removeAction(item);
    delete item;
  }
  QWidget* Ctl(int Form, const char* Name) const { return Sub->PanelControl(Form, Name); }
  TFCadSub* Sub = nullptr;
};

TEST_F(ValueHistoriesTest, EntriesGoToTheirEdits) {
  Choose(Sub->Histories().PMH_Dist, "1&2.5");
  EXPECT_EQ(ControlValue(Ctl(1, "SI_Line_EB_Dist")), 12.5);
  // The choice must reach the main window's own distance as well as the edit.
  EXPECT_EQ(Main->InputDistance, 12.5);
  Choose(Sub->PMH_Size, "100, 50");
  EXPECT_EQ(ControlValue(Ctl(7, "SI_Size_EB_X")), 100);
  EXPECT_EQ(ControlValue(Ctl(7, "SI_Size_EB_Y")), 50);
  Choose(Sub->Histories().PMH_Sun2, "15");  // no comma: both
  EXPECT_EQ(ControlValue(Ctl(16, "EB_Sun1")), 15);
  EXPECT_EQ(ControlValue(Ctl(16, "EB_Sun2")), 15);
  Choose(Sub->PMH_Zz1, "3, 4");
  EXPECT_EQ(ControlValue(Ctl(4, "EB_Zz1Y")), 4);
  // Choosing a pair also leaves this button pressed.
  EXPECT_TRUE(static_cast<TShineSpeedButton*>(Ctl(4, "SB_Zz1"))->Down());
}

// PMH_Kkd1 serves both Tag 10 and Tag 1, so the popup alone cannot tell which edit is meant. The
// click copies the button's Tag to the popup, and the later choice goes to the edit belonging to
// that Tag.
TEST_F(ValueHistoriesTest, AnglePopupsFillTheEditTheirTagNames) {
  struct Case {
    int ButtonTag;
    THisPopupMenu* TValueHistories::*Popup;
    int Form;
    const char* Edit;
  } cases[] = {{6, &TValueHistories::PMH_Kkd2, 0, "SI_Select2_CB_Angle"},
               {10, &TValueHistories::PMH_Kkd1, 6, "CB_DotAngle"},
               {1, &TValueHistories::PMH_Kkd1, 2, "GE_CB_KkdFix"},
               {2, &TValueHistories::PMH_Stp1, 2, "GE_CB_SnapAng"}};
  double value = 30;
  for (const Case& c : cases) {
    QObject button;
    SetTag(&button, c.ButtonTag);
    Sub->SB_PMH_KKd1Click(&button);
    THisPopupMenu* popup = Sub->Histories().*c.Popup;
    EXPECT_EQ(TagOf(popup), c.ButtonTag);
    popup->hide();
    // The cases get 45, 60, 75 and 90, so a value left from an earlier case cannot pass for the
    // new one.
    value += 15;
    Choose(popup, FloatToStrGeneral(value).c_str());
    EXPECT_EQ(ControlValue(Ctl(c.Form, c.Edit)), value) << c.Edit;
  }
  // The host's rotation button opens the paste angle's popup.
  static_cast<TShineSpeedButton*>(Ctl(0, "SB_PMH_RotKkd"))->Click();
  EXPECT_EQ(TagOf(Sub->Histories().PMH_Kkd2), 6);
  Sub->Histories().PMH_Kkd2->hide();
  QObject other;
  SetTag(&other, 5);
  // Tag 5 is none of the angle Tags above; the same click handler opens the distance popup for it.
  Sub->SB_PMH_KKd1Click(&other);
  EXPECT_TRUE(Sub->Histories().PMH_Dist->isVisible());
  Sub->Histories().PMH_Dist->hide();
}

TEST_F(ValueHistoriesTest, EnterInThePositionAddsThePairAndRewritesTheFile) {
  auto* x = static_cast<TRxCalcEdit*>(Ctl(0, "SI_Select2_EB_PosX"));
  auto* y = static_cast<TRxCalcEdit*>(Ctl(0, "SI_Select2_EB_PosY"));
  Sub->Histories().PMH_Pos->AddHistory("1, 1");
  Sub->Histories().PMH_Pos->AddHistory("10, 2.5");
  Sub->Histories().PMH_Pos->AddHistory("7, 7");
  x->SetValue(10);
  y->SetValue(2.5);
  EXPECT_TRUE(Sub->Selection().SI_Select2_EB_PosXKeyPress(13));
  // An ordinary character is reported as not handled; 13 is the Enter key.
  EXPECT_FALSE(Sub->Selection().SI_Select2_EB_PosXYKeyPress('a'));
  EXPECT_TRUE(Sub->Selection().SI_Select2_EB_PosXYKeyPress(13));
  // Newest first, the list was "7, 7", "10, 2.5", "1, 1". Entering 10 and 2.5 again moves that
  // pair to the front instead of adding it twice.
  EXPECT_EQ(Sub->Histories().PMH_Pos->Captions(), (std::vector<std::string>{"10, 2.5", "7, 7", "1, 1"}));
  const std::string file = SettingsDir + "His_Pos.ini";
  // A separate process with its own INI parser reads the file, so the check covers what is really
  // on disk and its cp932 encoding. Key 0 holds the newest entry.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import configparser, sys; c = configparser.ConfigParser(); "
                                                     "c.read(sys.argv[1], encoding='cp932'); "
                                                     "print(c['PMH_Pos']['0'] + '|' + c['PMH_Pos']['1'])"),
                QString::fromStdString(ProgramPathToOsPath(file))});
  ASSERT_TRUE(python.waitForFinished());
  EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("10, 2.5|7, 7")) << python.readAllStandardError().toStdString();
  // A real Enter key reaches the same handler.
  x->SetValue(3);
  y->SetValue(4);
  QTest::keyClick(y, Qt::Key_Return);
  EXPECT_EQ(Sub->Histories().PMH_Pos->Captions().front(), "3, 4");
  // Enter in the distance edit adds its value the same way.
  static_cast<TRxCalcEdit*>(Ctl(1, "SI_Line_EB_Dist"))->SetValue(0.1 + 0.2);
  // In doubles 0.1 + 0.2 is slightly more than 0.3; the entry must show the rounded text, not the
  // stray last digits.
  EXPECT_TRUE(Sub->SI_Line_EB_DistKeyPress(13));
  EXPECT_EQ(Sub->Histories().PMH_Dist->Captions().front(), "0.3");
}

TEST_F(ValueHistoriesTest, BadEntriesChangeNoEditAndAreReported) {
  auto* x = static_cast<TRxCalcEdit*>(Ctl(7, "SI_Size_EB_X"));
  auto* yEdit = static_cast<TRxCalcEdit*>(Ctl(7, "SI_Size_EB_Y"));
  x->SetValue(1);
  yEdit->SetValue(2);
  for (const char* bad : {"&", "1e999", ", ", "100, abc"}) {
    ResetMessageBoxTestState();
    // The answer has to be queued before the choice, because the message box opens while Choose is
    // still running.
    PushQueuedMessageBoxAnswer(mrOk);
    Choose(Sub->PMH_Size, bad);
    EXPECT_EQ(x->Value(), 1) << bad;  // the first value is not written when the second fails
    EXPECT_EQ(yEdit->Value(), 2) << bad;
    // One box per entry, even for ", " where both halves are unreadable.
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << bad;
  }
}

// Builds its own main window instead of using the fixture, because the history file must be on
// disk before the window starts.
TEST(HistoryBinding, TheLongHistoriesKeepTheirSavedEntriesAtStart) {
  kvtest::TSettingsTestEnv env;
  ASSERT_TRUE(LoadProgramSettings());
  ASSERT_GT(UISettings.HistoryPopupMax, 11);
  {
    TIniFile ini(SettingsDir + "His_Zz1.ini");
    // Fourteen entries are more than the limit of 10 that PMH_Dist has below, so cutting this list
    // to ten at start would show in the count.
    for (int i = 0; i < 14; ++i) ini.WriteString("PMH_Zz1", std::to_string(i), std::to_string(i) + ", 0");
    ini.UpdateFile();
  }
  kvtest::TRuntimeFolder runtime;
  TFCadMain main;
  main.show();
  ::kvtest::SettleEvents();
  ASSERT_NE(main.CadSub, nullptr);
  EXPECT_EQ(main.CadSub->PMH_Zz1->Captions().size(), 14u);
  // This popup takes its limit from the settings, while PMH_Dist stays at 10.
  EXPECT_EQ(main.CadSub->PMH_Zz1->HistoryCount(), UISettings.HistoryPopupMax);
  EXPECT_EQ(main.CadSub->Histories().PMH_Dist->HistoryCount(), 10);
}
