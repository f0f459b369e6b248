// Option panel forms lent to the command bars and taken back, the layout of the
// commands' controls, the host's own controls, text styles in the text panel and the
// finishing handlers of the commands.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <cmath>
#include <limits>

#include "app/app_test_env.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_input.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "app/panels/panel_values.h"
#include "app/commands/text_style_items.h"
#include "model/environment/main_settings.h"
#include "test_panels.h"

using kvtest::TAppTest;
using kvtest::TTestPanel;

// Checks how option panel forms are created on demand, how their controls are re-parented into the
// bars of the main window and back, and what the controls then show and return. Most tests go
// through Sub->Panels(): a form must exist before its controls can be looked up with Ctl(), and
// ShowFor() sets the command, creates the forms, hides and then shows. Forms stay alive between
// ShowFor() calls, so later calls may pass an empty list. DrawingSettings is shared by the whole
// program, so the fixture saves it and puts it back. The TextStyleItems tests work on plain style
// tables without a window.
class OptionPanelsTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    // Comes before Start() so that a form made from then on can use the test factories.
    kvtest::RegisterTestPanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    // Reset after the start, so the tests count just the forms they cause themselves.
    TTestPanel::Created = 0;
    SavedDrawing = DrawingSettings;
  }
  void TearDown() override {
    DrawingSettings = SavedDrawing;
    kvtest::UnregisterPanels();
    TAppTest::TearDown();
  }
  bool InBars(const QWidget* Control) const {
    // The walk begins at the parent and climbs to the top, so a control nested deep inside a bar
    // counts, while a null control or a bar itself does not.
    for (const QWidget* p = Control ? Control->parentWidget() : nullptr; p; p = p->parentWidget())
      if (p == Main->Pnl_SubCmd || p == Main->pnl_SubInp || p == Main->Pnl_SubInp2 || p == Main->pnl_SubMText) return true;
    return false;
  }
  QWidget* Ctl(int Form, const char* Name) const { return Sub->PanelControl(Form, Name); }
  void Ensure(std::initializer_list<int> Forms) {
    // A failed ASSERT leaves Ensure() alone; the calling test goes on and may then look up
    // controls of a form that is missing.
    for (int n : Forms) ASSERT_NE(Sub->Panels().EnsureSubPanel(n), nullptr) << n;
  }
  // The start of a command as far as its panels go: its slot, its forms, hide, show.
  void ShowFor(int Slot, std::uint8_t SubMode, std::initializer_list<int> Forms) {
    Main->OpeType = std::uint8_t(Slot);
    Main->OpeSubMode = SubMode;
    Ensure(Forms);
    // Whatever the sub mode before left visible is hidden first, so the result depends on the new
    // sub mode alone.
    Sub->Panels().HideCommandPanels();
    Sub->Panels().ShowCommandPanels(*Sub->Item(Slot));
  }
  std::vector<std::string> Items(int Form, const char* Name) const {
    std::vector<std::string> items;
    // A control that is missing or is no combo gives an empty list, which fails the comparison
    // instead of crashing. Texts are turned into Shift-JIS bytes to match the literals.
    if (auto* c = qobject_cast<QComboBox*>(Ctl(Form, Name)))
      for (int i = 0; i < c->count(); ++i) items.push_back(QStringToSjis(c->itemText(i)));
    return items;
  }

  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
  TDrawingSettings SavedDrawing;
};

TEST_F(OptionPanelsTest, AFormIsCreatedOnceAndItsControlsGoToTheBarsInOrder) {
  Sub->Panels().AttachFillPanel();
  Sub->Panels().AttachFillPanel();
  EXPECT_EQ(TTestPanel::Created, 1);
  EXPECT_TRUE(Sub->SubFormExists[13]);
  EXPECT_EQ(Ctl(13, "SG_Poly")->parentWidget(), Main->Pnl_SubCmd);
  EXPECT_EQ(Ctl(13, "CB_Alpha")->parentWidget(), Main->pnl_SubInp);

  Sub->Panels().AttachLinePanel();
  const QObjectList& bar = Main->Pnl_SubCmd->children();
  // Starting at -1 makes the check catch a missing child too: indexOf() then returns -1, which is
  // not greater.
  qsizetype last = -1;
  for (const char* name : {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"}) {
    QWidget* w = Ctl(17, name);
    ASSERT_EQ(w->parentWidget(), Main->Pnl_SubCmd) << name;
    EXPECT_GT(bar.indexOf(w), last) << name;
    last = bar.indexOf(w);
  }
  // Every form control skinned as the display settings say.
  EXPECT_TRUE(static_cast<TSCheckBox*>(Ctl(13, "CHB_MakePolygon"))->Transparent());
  EXPECT_EQ(static_cast<TShineSpeedButton*>(Ctl(17, "SC_Line_SB_Ok"))->FrameType(),
            ScreenSettings.ButtonFlat ? ftFlatFrame : ftEnclosedFrame);
}

TEST_F(OptionPanelsTest, ADetachTakesTheFocusAwayThenLeavesNothingInTheBars) {
  Main->activateWindow();
  // Qt gives the keyboard focus only within the active window, so setFocus() below would otherwise
  // have no effect that focusWidget() could show.
  QApplication::setActiveWindow(Main.get());
  Sub->Panels().AttachFillPanel();
  Ctl(13, "CB_Alpha")->show();
  Ctl(13, "CB_Alpha")->setFocus();
  // A QPointer turns null when its widget is destroyed, which lets the end of the test tell
  // deleted controls from controls merely moved out of the bars.
  std::vector<QPointer<QWidget>> controls;
  for (const std::string& name : Sub->SubPanel(13)->ControlNames()) controls.emplace_back(Ctl(13, name.c_str()));
  QPointer<TFCadSubPanel> form = Sub->SubPanel(13);

  Sub->Panels().DetachFillPanel();
  EXPECT_EQ(QApplication::focusWidget(), Main->edtOver);
  EXPECT_FALSE(Sub->SubFormExists[13]);
  EXPECT_EQ(Sub->SubPanel(13), nullptr);
  // The controls have to be out of the bars at once, although the deletion itself is still pending
  // here.
  for (const QPointer<QWidget>& c : controls) EXPECT_FALSE(InBars(c)) << c->objectName().toStdString();
  // The host's fill colour combos stay in the input bar.
  EXPECT_EQ(Sub->PanelControl(0, "CB_FillColor")->parentWidget(), Main->pnl_SubInp);
  // deleteLater() waits for an event loop, and none runs in the test, so the pending deletions are
  // carried out by hand before the pointers are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  for (const QPointer<QWidget>& c : controls) EXPECT_TRUE(c.isNull());
  // The next start makes a new one.
  Sub->Panels().AttachFillPanel();
  EXPECT_EQ(TTestPanel::Created, 2);
}

TEST_F(OptionPanelsTest, TheLineInputFormOutlivesTheDoubleLineCommand) {
  Main->OpeType = 24;
  Ensure({1, 2, 4, 12});
  Sub->Panels().AttachLinePanel();
  Sub->Panels().AttachMeasurePanel();
  // Taken once all the forms exist, so a form 17 made anew by the later attach would raise the
  // count.
  const int created = TTestPanel::Created;
  Sub->Item(24)->DoFinal();
  ASSERT_NE(Sub->SubPanel(17), nullptr);
  // After DoFinal() these controls hang on their own form again, ready for the next attach, while
  // the forms listed below are gone.
  for (const char* name : {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"})
    EXPECT_EQ(Ctl(17, name)->parentWidget(), Sub->SubPanel(17)) << name;
  for (int gone : {1, 2, 4, 12, 18}) EXPECT_EQ(Sub->SubPanel(gone), nullptr) << gone;
  Sub->Panels().AttachLinePanel();
  EXPECT_EQ(TTestPanel::Created, created);
  EXPECT_EQ(Ctl(17, "GE_Pnl_Line")->parentWidget(), Main->Pnl_SubCmd);
}

TEST_F(OptionPanelsTest, RegisteredTestPanelsLackNoNameOfTheirRow) {
  for (int n = 1; n <= SubPanelLast; ++n) {
    // Form numbers have gaps, such as 5, and those have no row to check.
    if (!SubPanelInfo(n)) continue;
    TFCadSubPanel* panel = Sub->Panels().EnsureSubPanel(n);
    ASSERT_NE(panel, nullptr) << n;
    EXPECT_TRUE(MissingSubPanelControls(*panel).empty()) << n;
  }
  EXPECT_EQ(SubPanelInfo(5), nullptr);
  // A form without a factory is never made, and the routines skip its rows.
  kvtest::UnregisterPanels();
  // The form made by the loop has to go first; otherwise the attach would find it and need no
  // factory. The calls after it must all cope with the form being absent.
  Sub->Panels().FreeSubPanel(13);
  Sub->Panels().AttachFillPanel();
  EXPECT_EQ(Sub->SubPanel(13), nullptr);
  Sub->Panels().DetachFillPanel();
  Sub->Panels().ApplyEditDecimals();
}

TEST_F(OptionPanelsTest, TheLineCommandShowsItsPanelsBySubMode) {
  ShowFor(4, 32, {1, 2, 3, 4, 17});
  EXPECT_TRUE(Main->FindModeButton("SB_Mode01")->Down());
  EXPECT_EQ(ControlText(Ctl(4, "LB_Zz1")), "始点");
  // The panels stand side by side without a gap: this one starts at 158 and is 322 wide, so it
  // ends at 480, where Ge_Pnl_End begins.
  const QRect angle = Ctl(2, "GE_Pnl_Angle")->geometry();
  EXPECT_EQ(angle.left(), 158);
  EXPECT_EQ(angle.width(), 322);
  EXPECT_FALSE(Ctl(17, "SC_Line_SB_Ok")->isEnabled());
  EXPECT_FALSE(Ctl(4, "GE_pnl_Zz1")->isHidden());
  EXPECT_EQ(Ctl(3, "Ge_Pnl_End")->x(), 480);
  EXPECT_EQ(Ctl(1, "GE_Pnl_Dist")->x(), 2);

  // The forms of the first call are still there, so what changes is due to sub mode 34 alone.
  ShowFor(4, 34, {});
  EXPECT_TRUE(Ctl(4, "GE_pnl_Zz1")->isHidden());
  EXPECT_TRUE(Ctl(4, "GE_pnl_Zz2")->isHidden());
  EXPECT_TRUE(Ctl(1, "GE_Pnl_Dist")->isHidden());
  EXPECT_FALSE(Ctl(17, "GE_Pnl_Line")->isHidden());

  ShowFor(4, 37, {});
  // Sub mode 37 forces the switch on and disables it, so the user cannot turn it off.
  EXPECT_TRUE(static_cast<TRxSwitch*>(Ctl(2, "GE_SW_KkdFix"))->StateOn());
  EXPECT_FALSE(Ctl(2, "GE_SW_KkdFix")->isEnabled());
}

TEST_F(OptionPanelsTest, DivideAndPolygonRefillTheCountCombo) {
  ShowFor(31, 0, {9, 13, 18});
  EXPECT_EQ(Items(13, "CB_PolySu"), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "50", "100"}));
  EXPECT_EQ(ControlText(Ctl(13, "LB_Poly3")), "分割数");
  EXPECT_TRUE(Ctl(18, "GE_Pnl_Keta")->isHidden());
  // Form 13 is not listed because it is left over from the call above. Both commands share its
  // combo and label, so each start has to replace the items and the caption of the other.
  ShowFor(6, 23, {1, 2, 7});
  EXPECT_EQ(Items(13, "CB_PolySu"), (std::vector<std::string>{"3", "4", "5", "6", "7", "8", "12", "30", "50"}));
  EXPECT_EQ(qobject_cast<QComboBox*>(Ctl(13, "CB_PolySu"))->currentIndex(), 0);
  EXPECT_EQ(ControlText(Ctl(13, "LB_Poly3")), "角数");
  EXPECT_EQ(W->InpData.PolygonMode, 1);
}

TEST_F(OptionPanelsTest, NumericEditsTakeTheDecimalsSettings) {
  Ensure({1, 2, 4});
  struct Case {
    int Decimals;
    double Value;
    const char* Format;
    // Decimals are a maximum, not padding: 2.5 stays "2.5" with three places, and 1234.56789 is
    // rounded to 1,234.568. The value -1234567.125 is an exact tie in binary and rounds away from
    // zero to .13. With no decimals the format still ends in its point, but the shown text does
    // not.
    const char* Shown;
  } cases[] = {{0, 1234.4, ",0.", "1,234"}, {3, 1234.56789, ",0.###", "1,234.568"}, {3, 2.5, ",0.###", "2.5"},
               {2, -1234567.125, ",0.##", "-1,234,567.13"}};
  for (const Case& c : cases) {
    // Both settings get the same value because the loop below mixes distance and coordinate edits.
    DrawingSettings.DistanceInputDigits = c.Decimals;
    DrawingSettings.CoordInputDigits = c.Decimals;
    Sub->Panels().ApplyEditDecimals();
    for (QWidget* w : {Ctl(1, "SI_Line_EB_Dist"), Ctl(4, "EB_Zz1X"), Ctl(0, "SI_Select2_EB_PosX")}) {
      auto* edit = dynamic_cast<TRxCalcEdit*>(w);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->DisplayFormat(), c.Format);
      EXPECT_EQ(edit->DecimalPlaces(), c.Decimals);
      edit->SetValue(c.Value);
      EXPECT_EQ(QStringToSjis(edit->text()), c.Shown) << c.Value;
    }
  }
  // Angles follow a setting of their own, so this edit gets four places while the others keep
  // theirs.
  DrawingSettings.AngleInputDigits = 4;
  Sub->Panels().ApplyEditDecimals();
  EXPECT_EQ(static_cast<TRxCalcEdit*>(Ctl(2, "GE_CB_KkdFix"))->DisplayFormat(), ",0.####");
}

TEST_F(OptionPanelsTest, HostGettersFallBackOnTextsThatAreNoNumbers) {
  Ensure({3, 13});
  struct Case {
    const char* Text;
    int Alpha;
    double Mark;
  } cases[] = {{"abc", 100, 3.0}, {"150", 150, 150.0}, {"", 100, 3.0}, {"0", 0, 0.0}, {"2.5", 100, 2.5}, {"1e999", 100, 3.0}};
  for (const Case& c : cases) {
    SetControlText(Ctl(13, "CB_Alpha"), c.Text);
    SetControlText(Ctl(3, "CB_EndSize1"), c.Text);
    SetControlText(Ctl(3, "CB_EndSize2"), c.Text);
    EXPECT_EQ(Sub->Panels().GetFillAlpha(), c.Alpha) << c.Text;
    EXPECT_EQ(Sub->Panels().GetStartMarkSize(), c.Mark) << c.Text;
    EXPECT_EQ(Sub->Panels().GetEndMarkSize(), c.Mark) << c.Text;
  }
}

TEST_F(OptionPanelsTest, TheIntegerComboKeepsDigitsAndEscRestoresWhatEnterTook) {
  Ensure({11});
  auto* combo = qobject_cast<QComboBox*>(Ctl(11, "SI_Arc_CB_RRatio"));
  ASSERT_NE(combo, nullptr);
  SetControlText(Ctl(11, "SI_Arc_EB_AnyR"), "-3");
  for (char key : {'.', 'a', 'Z', '-'}) {
    // The handler takes the key by reference: a swallowed key returns true and is set to 0, a key
    // let through returns false and stays as it was.
    char k = key;
    EXPECT_TRUE(Sub->Panels().CB_IntKeyPress(*combo, k)) << key;
    EXPECT_EQ(k, 0);
  }
  // Character 8 is the backspace, which has to pass or the text could not be corrected.
  for (char key : {'0', '7', char(8)}) {
    char k = key;
    EXPECT_FALSE(Sub->Panels().CB_IntKeyPress(*combo, k)) << int(key);
    EXPECT_EQ(k, key);
  }
  combo->setEditText(QStringLiteral("12"));
  char enter = 13;
  EXPECT_TRUE(Sub->Panels().CB_IntKeyPress(*combo, enter));
  EXPECT_EQ(ControlText(Ctl(11, "SI_Arc_EB_AnyR")), "1");  // no positive count: one
  // Typed but not confirmed, so Esc must go back to 12, the text that Enter took above.
  combo->setEditText(QStringLiteral("99"));
  char esc = 27;
  EXPECT_TRUE(Sub->Panels().CB_IntKeyPress(*combo, esc));
  EXPECT_EQ(combo->currentText(), QStringLiteral("12"));
}

TEST_F(OptionPanelsTest, AllOnRemembersTheHandleModeThatWasDown) {
  auto* mod = static_cast<TShineSpeedButton*>(Ctl(0, "SB_SelSnap_Mod"));
  auto* all = dynamic_cast<TSCheckBox*>(Ctl(0, "CHB_SelSnap_All"));
  ASSERT_TRUE(mod && all);
  mod->Click();
  EXPECT_TRUE(mod->Down());
  EXPECT_FALSE(static_cast<TShineSpeedButton*>(Ctl(0, "SB_SelSnap_Mov"))->Down());
  all->SetChecked(true);
  // The handler is called by hand after the state is set, here and again below, as it acts on the
  // state the box has by then.
  Sub->Selection().CHB_SelSnap_AllClick();
  for (const char* name : {"SB_SelSnap_Mov", "SB_SelSnap_Mod", "SB_SelSnap_Rot"}) EXPECT_FALSE(Ctl(0, name)->isEnabled());
  static_cast<TShineSpeedButton*>(Ctl(0, "SB_SelSnap_Rot"))->SetDown(true);  // something else changes it meanwhile
  all->SetChecked(false);
  Sub->Selection().CHB_SelSnap_AllClick();
  // The mode that was down when the box was ticked comes back, not Rot, which was set in between.
  EXPECT_TRUE(mod->Down());
  for (const char* name : {"SB_SelSnap_Mov", "SB_SelSnap_Mod", "SB_SelSnap_Rot"}) EXPECT_TRUE(Ctl(0, name)->isEnabled());
}

TEST(TextStyleItems, ListTheStylesUpToTheFirstWithoutHeight) {
  TTextStyleTable styles{};
  // A width of 0 is listed as automatic. Style 4 keeps height 0 from the value initialisation and
  // forms the gap that cuts off style 5.
  styles[1].Height = 2.5, styles[1].Width = 0;
  styles[2].Height = 5, styles[2].Width = 2.5;
  styles[3].Height = 10, styles[3].Width = 10;
  styles[5].Height = 7;  // after the gap: not listed
  // Entry 0 is the free size, so an entry's index equals its style number. Sizes are right-aligned
  // to three characters, as in "  5" and " 10"; a longer one such as 12.5 is not cut.
  EXPECT_EQ(TextTypeItems(styles), (std::vector<std::string>{"フリーサイズ", " ①[H=2.5mm x W=自動]",
                                                             " ②[H=  5mm x W=2.5mm]", " ③[H= 10mm x W= 10mm]"}));
  styles[4].Height = 12.5;
  EXPECT_EQ(TextTypeItems(styles)[4], " ④[H=12.5mm x W=自動]");
  // Above 20 the label is the plain number, padded to three characters.
  EXPECT_EQ(TextStyleLabel(21), " 21");
  EXPECT_EQ(TextStyleLabel(255), "255");
  // Heights that are no number end the list; huge ones are written whole.
  styles[2].Height = std::numeric_limits<double>::quiet_NaN();
  // The free size and style 1 remain, as the list breaks off at style 2.
  EXPECT_EQ(TextTypeItems(styles).size(), 2u);
  styles[2].Height = 1e300;
  EXPECT_EQ(TextTypeItems(styles)[2], " ②[H=1E300mm x W=2.5mm]");
}

TEST(TextStyleItems, CircledNumbersAreTheCodePagesOwn) {
  std::string bytes;
  for (int n = 1; n <= 20; ++n) bytes += TextStyleLabel(n);
  // Twenty labels of two bytes each. They are consecutive codes, so the last second byte is 0x40 +
  // 19 = 0x53.
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ(std::uint8_t(bytes[0]), 0x87);
  EXPECT_EQ(std::uint8_t(bytes[1]), 0x40);
  EXPECT_EQ(std::uint8_t(bytes[39]), 0x53);
  QProcess python;
  // Python's own cp932 decoder serves as an independent check that the bytes stand for U+2460 to
  // U+2473.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import sys; d = sys.stdin.buffer.read().decode('cp932'); "
                                                     "print(d == ''.join(chr(0x2460 + i) for i in range(20)))")});
  ASSERT_TRUE(python.waitForStarted());
  python.write(QByteArray(bytes.data(), int(bytes.size())));
  // The script reads its input to the end, so it would not finish while the channel stays open.
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished());
  EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("True"));
}

TEST_F(OptionPanelsTest, LoadingAStyleShowsItsFaceAndKeepsAFaceThisSystemLacks) {
  Ensure({8});
  auto* fonts = qobject_cast<QComboBox*>(Ctl(8, "CB_Font"));
  // Without free editing the combo can show only a face from its list, as on a system that lacks
  // the others.
  fonts->setEditable(false);
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) fonts->addItem(SjisToQString(face));
  TTextStyleTable& styles = W->DrawData.TextStyles;
  styles[1] = TIni_MojiSyu{0, "@ＭＳ 明朝", 2.5, 0, 0.5};
  styles[2] = TIni_MojiSyu{0, "Frutiger Nowhere", 5, 2.5, 0};
  styles[3] = TIni_MojiSyu{0, "@", 10, 10, 0};
  styles[4].Height = 0;  // ends the list
  struct Case {
    int Type;
    const char* Shown;
    const char* Stored;
  } cases[] = {{1, "ＭＳ 明朝", "ＭＳ 明朝"}, {2, "ＭＳ ゴシック", "Frutiger Nowhere"}, {3, "ＭＳ ゴシック", ""}};
  // A leading "@" is dropped from both the shown and the stored name, so "@" alone is stored as
  // empty. For an unknown face the combo shows the first entry, but the stored name must survive,
  // or merely loading the style would change the drawing.
  for (const Case& c : cases) {
    Main->TextType = c.Type;
    Sub->Panels().LoadTextStyleToPanel();
    EXPECT_EQ(ControlText(fonts), c.Shown) << c.Type;
    EXPECT_EQ(styles[std::size_t(c.Type)].FontName, c.Stored) << c.Type;
    EXPECT_EQ(ControlValue(Ctl(8, "EB_FontH")), styles[std::size_t(c.Type)].Height);
    EXPECT_FALSE(fonts->isEnabled());  // numbered styles fix the font
    EXPECT_EQ(qobject_cast<QComboBox*>(Ctl(8, "SI_Text_CB_TextType"))->currentIndex(), c.Type);
  }
  // The free size and styles 1 to 3; the zero height of style 4 ends the list.
  EXPECT_EQ(qobject_cast<QComboBox*>(Ctl(8, "SI_Text_CB_TextType"))->count(), 4);
  Main->TextType = 0;
  Sub->Panels().LoadTextStyleToPanel();
  // Type 0 is the free size, so the font can be chosen again after the numbered styles had
  // disabled it.
  EXPECT_TRUE(fonts->isEnabled());
  EXPECT_FALSE(Sub->TextLoadGuard);
}
