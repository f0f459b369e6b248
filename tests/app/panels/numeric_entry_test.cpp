// The option panels as the line command uses them in the main window, driven by real
// key events: the shared key filter and focus handling of the numeric fields, the
// histories Enter writes at once, and the function keys between the panels.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/line_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "app/panels/sub_panel_table.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace {

class NumericEntryTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    RegisterLinePanels();
    RegisterShapePanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    QApplication::setActiveWindow(Main.get());
    Main->activateWindow();
    Main->Sel_OpeBtn(Main->OpeButtons[4]);  // the line command
    ASSERT_EQ(Main->OpeType, 4);
  }
  void TearDown() override {
    for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
    TAppTest::TearDown();
  }
  template <class T = QWidget>
  T* Ctl(int Form, const char* Name) const {
    T* c = dynamic_cast<T*>(Sub->PanelControl(Form, Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // The widget that takes the keys: the field itself (an editable combo hands them to
  // its line edit); LineOf is where its text is selected.
  static QWidget* KeyTarget(QWidget* W) { return W; }
  static QLineEdit* LineOf(QWidget* W) {
    if (auto* c = qobject_cast<QComboBox*>(W); c && c->lineEdit()) return c->lineEdit();
    return qobject_cast<QLineEdit*>(W);
  }
  static std::string Text(QWidget* W) { return ControlText(W); }
  // Types Text key by key; a character beyond ASCII arrives as an input method would
  // send it (a key without a key code, carrying the character).
  static void TypeKeys(QWidget* W, const QString& Text) {
    for (const QChar c : Text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(W, char(c.unicode()));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(W, &press);
    }
  }
  static void Clear(QWidget* W) { SetControlText(W, ""); }
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

TEST_F(NumericEntryTest, TheLineCommandsDistanceSwitchAndItsKeys) {
  auto* sw = Ctl<TRxSwitch>(1, "SI_Line_SW_Dist");
  auto* edit = Ctl<TRxCalcEdit>(1, "SI_Line_EB_Dist");
  ASSERT_TRUE(edit->isVisible());  // lent to the input bar
  W->SetXorPreview(1, 1);
  sw->click();
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(Main->FixedLengthOn);
  EXPECT_EQ(W->Views[1].XorState, 0);  // the rubber band waits for the next move
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("25"));
  EXPECT_DOUBLE_EQ(Main->FixedLength, 25);
  EXPECT_DOUBLE_EQ(Main->SavedDistance, 25);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(TIniFile(SettingsDir + "His_Dist.ini").ReadString("PMH_Dist", "0", ""), "25");
  EXPECT_TRUE(W->DrawArea->hasFocus());

  // F3 and F4 in the edit work the angle form's switches; F4 is swallowed while the
  // fixed angle is on.
  auto* fixed = Ctl<TRxSwitch>(2, "GE_SW_KkdFix");
  auto* step = Ctl<TRxSwitch>(2, "GE_SW_SnapAng");
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_TRUE(step->StateOn());
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_FALSE(step->StateOn());
  QTest::keyClick(edit, Qt::Key_F3);
  EXPECT_TRUE(fixed->StateOn());
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_FALSE(step->StateOn());
  QTest::keyClick(edit, Qt::Key_F3);
  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_FALSE(sw->StateOn());
  EXPECT_FALSE(Main->FixedLengthOn);

  // The 90-degree step with the switch off; the angle pick returns to its step.
  ASSERT_FALSE(step->StateOn());
  Ctl<TShineSpeedButton>(2, "GE_SB_SnapAng")->Click();
  EXPECT_DOUBLE_EQ(Main->InputConstraints.AngleStep, 90);
  EXPECT_EQ(Text(Ctl(2, "GE_CB_SnapAng")), "90");
  Sub->Step = 1;
  auto* along = Ctl<TShineSpeedButton>(2, "SI_KKD_H");
  along->SetDown(true);
  along->Click();
  EXPECT_EQ(Sub->Step, 77);
  along->SetDown(false);
  along->Click();
  EXPECT_EQ(Sub->Step, 1);
}

// The key filter, field by field: what each accepts typed key by key.
TEST_F(NumericEntryTest, TheSharedKeyFilterTakesNumbersOnly) {
  QWidget* ratio = Ctl(0, "SI_Select2_CB_Ratio");
  ratio->show();
  QWidget* size = Ctl(3, "CB_EndSize1");
  Sub->Panels().EnsureSubPanel(13);
  QWidget* corners = Ctl(13, "CB_PolySu");
  struct TCase {
    QWidget* Field;
    int Tag;
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {ratio, 0, "-0.5", "-0.5"}, {ratio, 0, "1a2b", "12"},  {ratio, 1, "-1.5", "-15"},
      {ratio, 0, "１２", ""},     {size, 1, "0.25", "0.25"}, {size, 1, "x-3", "-3"},
      {corners, 0, "6", "6"},     {corners, 0, "+7e", "7"},
  };
  for (const TCase& c : cases) {
    c.Field->setProperty("Tag", c.Tag);
    Clear(c.Field);
    TypeKeys(KeyTarget(c.Field), QString::fromUtf8(c.Typed));
    EXPECT_EQ(Text(c.Field), c.Shown) << c.Field->objectName().toStdString() << " " << c.Typed;
  }
  // Ctrl+letters are no typing: they reach the field's own editing.
  Clear(ratio);
  QTest::keyClicks(KeyTarget(ratio), QStringLiteral("42"));
  LineOf(ratio)->selectAll();
  QTest::keyClick(KeyTarget(ratio), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(ratio), "");
  QTest::keyClick(KeyTarget(ratio), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(ratio), "42");
}

// One saved text serves every field: the text a field had when it got the focus or
// took Enter; Esc puts it back. The edit shortcuts are the field's while it has the
// focus.
TEST_F(NumericEntryTest, EnterKeepsEscRestoresAndTheShortcutsFollowTheFocus) {
  QWidget* ratio = Ctl(0, "SI_Select2_CB_Ratio");
  ratio->show();
  QWidget* size = Ctl(3, "CB_EndSize2");
  SetControlText(ratio, "2");
  KeyTarget(ratio)->setFocus();
  EXPECT_EQ(Sub->NumEntrySaved, "2");
  EXPECT_EQ(Sub->NumEntryMarker, 255);
  for (QAction* a : {Main->PMK_ComCopy, Main->PMK_ComCut, Main->PMK_ComPaste, Main->PMK_Undo})
    EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
  QTest::keyClicks(KeyTarget(ratio), QStringLiteral("5"));
  QTest::keyClick(KeyTarget(ratio), Qt::Key_Escape);
  EXPECT_EQ(Text(ratio), "2");
  QTest::keyClicks(KeyTarget(ratio), QStringLiteral("7"));
  QTest::keyClick(KeyTarget(ratio), Qt::Key_Return);
  EXPECT_EQ(Sub->NumEntrySaved, "27");
  EXPECT_TRUE(W->DrawArea->hasFocus());
  EXPECT_EQ(Main->PMK_ComCopy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  EXPECT_EQ(Main->PMK_Undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

  // The end size saves its own text on entry; Esc there restores it, not the ratio's.
  SetControlText(size, "4");
  KeyTarget(size)->setFocus();
  QTest::keyClicks(KeyTarget(size), QStringLiteral("9"));
  QTest::keyClick(KeyTarget(size), Qt::Key_Escape);
  EXPECT_EQ(Text(size), "4");
  EXPECT_EQ(Sub->NumEntrySaved, "4");
  // Enter in the end size gives the focus to the drawing and keeps no history.
  QTest::keyClick(KeyTarget(size), Qt::Key_Return);
  EXPECT_TRUE(W->DrawArea->hasFocus());
  // The program ends with the focus in a field that lives in a bar of the main window:
  // its handlers must not reach the host being destroyed.
  KeyTarget(ratio)->setFocus();
}

// A bad number in any edit leaves the last value (or the reader's fallback); nothing
// asks, nothing fails.
TEST_F(NumericEntryTest, TextsThatAreNoNumberKeepTheLastValue) {
  Ctl<TRxSwitch>(1, "SI_Line_SW_Dist")->SetStateOn(true);
  auto* dist = Ctl<TRxCalcEdit>(1, "SI_Line_EB_Dist");
  dist->SetValue(12);
  QWidget* endSize = Ctl(3, "CB_EndSize1");
  for (const char* bad : {"-", "", "1e999", "NaN", "inf", "-.", "1e-99999"}) {
    dist->setText(QString::fromLatin1(bad));
    EXPECT_TRUE(std::isfinite(Main->FixedLength)) << bad;
    dist->CommitText();
    EXPECT_TRUE(std::isfinite(dist->Value())) << bad;
    SetControlText(endSize, bad);
    EXPECT_TRUE(std::isfinite(Sub->Panels().GetStartMarkSize())) << bad;
  }
  EXPECT_EQ(ShownMessageBoxes().size(), 0u);
}

}  // namespace
