// The focus manager on a real form: Enter moves like Tab or along a list, the arrow
// keys move to the nearest control in their direction, and what stays with a control.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "components/controls/control_types.h"
#include "components/controls/focus_manager.h"

namespace {

// Manager is declared after Form, so it is built on a finished form and destroyed before it. The
// edits are children of Form and go with it.
class FocusManagerTest : public ::testing::Test {
protected:
  // The object name is what the move lists refer to. Qt's default tab order follows the order of
  // creation, so the order of these calls decides where Enter goes when no list is set.
  QLineEdit* Edit(const char* Name, int X, int Y) {
    auto* e = new QLineEdit(&Form);
    e->setObjectName(QString::fromLatin1(Name));
    e->setGeometry(X, Y, 60, 20);
    return e;
  }
  // Key focus needs a shown and active window, so the tests place their controls first, call this,
  // and only then set the focus.
  void Show() {
    Form.resize(400, 300);
    Form.show();
    Form.activateWindow();
    QApplication::processEvents();
  }
  static void Focus(QWidget* W) {
    W->setFocus();
    QApplication::processEvents();
  }
  QWidget Form;
  TFocusManager Manager{&Form};
};

// A widget with a parent is no form, so the constructor throws instead of attaching itself.
TEST_F(FocusManagerTest, OnlyAFormCanOwnIt) {
  QWidget child(&Form);
  EXPECT_THROW(TFocusManager{&child}, EComponentError);
}

TEST_F(FocusManagerTest, EnterActsAsTabWithoutAList) {
  QLineEdit* a = Edit("a", 10, 10);
  QLineEdit* b = Edit("b", 10, 40);
  QLineEdit* c = Edit("c", 10, 70);
  Manager.ReturnMoveEnabled = true;
  Show();
  QSignalSpy entered(a, &QLineEdit::returnPressed);
  Focus(a);
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_EQ(Form.focusWidget(), b);
  EXPECT_EQ(entered.count(), 0);  // the key never reached the edit
  QTest::keyClick(b, Qt::Key_Enter);
  EXPECT_EQ(Form.focusWidget(), c);
  // Shift reverses the direction, as Shift+Tab does: from c back to b.
  QTest::keyClick(c, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Form.focusWidget(), b);
  QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);  // other modifiers: stays, swallowed
  EXPECT_EQ(Form.focusWidget(), b);
}

TEST_F(FocusManagerTest, AReturnListCyclesAndLeavesOtherControlsAlone) {
  QLineEdit* a = Edit("EB_KAK", 10, 10);
  QLineEdit* other = Edit("other", 10, 40);
  QLineEdit* b = Edit("EB_R", 10, 70);
  Manager.ReturnMoveEnabled = true;
  // The empty name is dropped when the list is set, which leaves two of the three entries.
  Manager.SetReturnMoveList({"EB_KAK", "", "EB_R"});
  EXPECT_EQ(Manager.ReturnMoveList().size(), 2u);
  Show();
  Focus(a);
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_EQ(Form.focusWidget(), b);
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(Form.focusWidget(), a);
  // The list is a ring in both directions: Shift+Enter on the first entry goes to the last.
  QTest::keyClick(a, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Form.focusWidget(), b);
  // This edit stands between the two listed ones but is not listed itself, so Enter passes through
  // to it and fires returnPressed once.
  QSignalSpy entered(other, &QLineEdit::returnPressed);
  Focus(other);
  QTest::keyClick(other, Qt::Key_Return);
  EXPECT_EQ(Form.focusWidget(), other);
  EXPECT_EQ(entered.count(), 1);
}

TEST_F(FocusManagerTest, EnterInAnOpenComboOnlyClosesItsList) {
  auto* combo = new QComboBox(&Form);
  combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
  combo->setGeometry(10, 10, 100, 20);
  Edit("after", 10, 40);
  Manager.ReturnMoveEnabled = true;
  Show();
  Focus(combo);
  combo->showPopup();
  ASSERT_TRUE(combo->view()->isVisible());
  // The result is false although the call closed the list, so false does not mean that nothing
  // happened. The focus stays on the combo even though another edit follows it.
  EXPECT_FALSE(Manager.HandleKey(combo, Qt::Key_Return, Qt::NoModifier));
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_EQ(Form.focusWidget(), combo);
}

TEST_F(FocusManagerTest, ArrowsLeaveAnEditOnlyAtItsEnds) {
  QLineEdit* left = Edit("left", 10, 10);
  QLineEdit* right = Edit("right", 200, 10);
  left->setText(QStringLiteral("abc"));
  right->setText(QStringLiteral("xyz"));
  Manager.CursorMoveEnabled = true;
  Show();
  Focus(left);
  // In "abc" the caret starts at 1. The first Right takes it to 2, the second to the end at 3, and
  // only the third leaves the edit.
  left->setCursorPosition(1);
  QTest::keyClick(left, Qt::Key_Right);
  EXPECT_EQ(Form.focusWidget(), left);
  EXPECT_EQ(left->cursorPosition(), 2);
  QTest::keyClick(left, Qt::Key_Right);
  QTest::keyClick(left, Qt::Key_Right);  // now at the end: moves on
  EXPECT_EQ(Form.focusWidget(), right);
  right->setCursorPosition(2);
  QTest::keyClick(right, Qt::Key_Left);
  EXPECT_EQ(Form.focusWidget(), right);
  right->setCursorPosition(0);
  QTest::keyClick(right, Qt::Key_Left);
  EXPECT_EQ(Form.focusWidget(), left);
  // The negative length puts the anchor at 3 and the caret at 0. Right would normally need the
  // caret at the end, but a full selection also lets the focus go.
  left->setSelection(3, -3);  // all selected, the caret at the start: Right moves
  QTest::keyClick(left, Qt::Key_Right);
  EXPECT_EQ(Form.focusWidget(), right);
  // A modifier other than the mode's leaves the key to the control.
  right->setCursorPosition(0);
  // With the caret at 0 a plain Left would leave the edit, as shown above, so it is Shift alone
  // that keeps the focus here.
  QTest::keyClick(right, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Form.focusWidget(), right);
}

// The centre of active is (180,160). Those of upA and upB are both 50 higher and 20 to the side;
// those of leftA and leftB are both 100 to the left and 10 off in height. Each pair is therefore a
// tie, which Up and Left settle in opposite ways.
TEST_F(FocusManagerTest, EqualDistancesUpTakesTheLaterLeftTheFirst) {
  QLineEdit* active = Edit("active", 150, 150);
  QLineEdit* upA = Edit("upA", 130, 100);
  QLineEdit* upB = Edit("upB", 170, 100);
  QLineEdit* leftA = Edit("leftA", 50, 140);
  QLineEdit* leftB = Edit("leftB", 50, 160);
  auto* button = new QPushButton(QStringLiteral("button"), &Form);
  button->setGeometry(150, 250, 60, 20);
  Manager.CursorMoveEnabled = true;
  // The button lies below active but is not in the list, so Down finds no target and the focus
  // stays where it is.
  Manager.SetCursorMoveList({"active", "upA", "upB", "leftA", "leftB"});
  Show();
  struct TCase {
    int Key;
    QWidget* Expected;
  } cases[] = {{Qt::Key_Up, upB}, {Qt::Key_Left, leftA}, {Qt::Key_Down, active}};
  for (const TCase& c : cases) {
    Focus(active);
    // In an empty edit the caret is at both ends at once, so Left can leave it straight away.
    active->clear();
    // For Down only the unmoved focus is checked, whichever result HandleKey gives.
    EXPECT_TRUE(Manager.HandleKey(active, c.Key, Qt::NoModifier) || c.Expected == active) << c.Key;
    EXPECT_EQ(Form.focusWidget(), c.Expected) << c.Key;
  }
  (void)upA;
  (void)leftB;
  // A button keeps its arrows.
  Focus(button);
  EXPECT_FALSE(Manager.HandleKey(button, Qt::Key_Up, Qt::NoModifier));
}

}  // namespace
