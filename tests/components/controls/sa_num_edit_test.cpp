/*
 * Exercises a numeric edit that keeps a typed text, a numeric Value and a decorated display in
 * step. Input arrives as key presses, pasted text, input method commits, menu actions and setters,
 * and the tests compare the resulting text, value and OnChange calls. Keys that do not fit are
 * refused with a beep, which the message box test state counts. User edits report through
 * OnChange, while tidying on focus loss and ClearText stay silent. The last test runs the same
 * edit as the cell editor of a table through its delegate.
 */
#include "components/controls/sa_num_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "components/controls/sa_num_edit_link.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {

// Sends the characters one by one through KeyPress, so limits, beeps and change events apply to
// each key as in real typing.
void Type(TSaNumEdit& Edit, const std::string& Keys) {
  for (char c : Keys) Edit.KeyPress(c);
}

// Sends the focus event straight to the edit, so the tidying on leaving runs without a shown or
// active window.
void LoseFocus(TSaNumEdit& Edit) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&Edit, &out);
}

// The number the display shows, read back without separators and marks.
std::string ShownNumber(const TSaNumEdit& Edit) {
  std::string digits;
  for (char c : Edit.DisplayText())
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') digits += c;
  return digits;
}

class NumEdit : public ::testing::Test {
protected:
  // The beep counts below are exact totals, so the record has to start empty for each test.
  void SetUp() override { ResetMessageBoxTestState(); }
  TSaNumEdit edit;
};

}  // namespace

TEST_F(NumEdit, ValueSetterCutsSurplusDigits) {
  edit.SetDecimalLength(2);
  // The third decimal is dropped to fit the length: 2.675 becomes 2.67, and Value follows the cut
  // text rather than the number passed in.
  edit.SetValue(2.675);
  EXPECT_EQ(edit.DisplayText(), "2.67");
  EXPECT_EQ(edit.Value(), 2.67L);
  edit.SetDecimalLength(3);
  edit.SetIntegerLength(3);
  // Too long an integer part ends in two ways with a length of 3: 1234.5, which has a fraction,
  // becomes the largest fitting number 999, while the whole number 1234 keeps its first three
  // digits, 123. SetText cuts like the latter, and the minus does not count as a digit.
  edit.SetValue(1234.5);
  EXPECT_EQ(edit.Text(), "999");
  edit.SetValue(1234);
  EXPECT_EQ(edit.Text(), "123");
  edit.SetText("-12345");
  EXPECT_EQ(edit.Text(), "-123");
  EXPECT_EQ(edit.Value(), -123);
}

TEST_F(NumEdit, PasteConvertsFullWidthAndStopsAtTheFirstLetter) {
  // The full-width 2 becomes a plain digit and the full-width comma is skipped, giving 1234;
  // reading ends at the a, so the 5 behind it is lost.
  QGuiApplication::clipboard()->setText(QString::fromUtf16(u"1２3，4abc5"));
  edit.PasteFromClipboard();
  EXPECT_EQ(edit.Text(), "1234");
  EXPECT_EQ(edit.Value(), 1234);
  EXPECT_EQ(edit.DisplayText(), "1,234");
}

TEST_F(NumEdit, ALeadingZeroCannotBeTyped) {
  Type(edit, "0");
  EXPECT_EQ(edit.Text(), "");
  edit.ZeroDisplay = true;
  // With ZeroDisplay on the zero is shown, and the next digit replaces it, giving 5 and not 05.
  Type(edit, "0");
  EXPECT_EQ(edit.DisplayText(), "0");
  Type(edit, "5");
  EXPECT_EQ(edit.Text(), "5");
}

TEST_F(NumEdit, MinusTogglesTheSign) {
  Type(edit, "12.5");
  // The minus acts on the whole number wherever the typing stands, so a second one takes the sign
  // away again.
  Type(edit, "-");
  EXPECT_EQ(edit.Text(), "-12.5");
  Type(edit, "-");
  EXPECT_EQ(edit.Text(), "12.5");
  edit.SetMinus(false);
  Type(edit, "-");
  EXPECT_EQ(edit.Text(), "12.5");
  // Only the minus refused after SetMinus(false) beeps; the two toggles before it were accepted.
  EXPECT_EQ(SoundedBeeps().size(), 1u);
}

TEST_F(NumEdit, TypingLimitsAndPoint) {
  edit.SetIntegerLength(3);
  edit.SetDecimalLength(1);
  Type(edit, "12345");
  EXPECT_EQ(edit.Text(), "123");
  Type(edit, ".77");
  EXPECT_EQ(edit.Text(), "123.7");
  EXPECT_EQ(SoundedBeeps().size(), 3u);  // the 4, the 5 and the second 7
  TSaNumEdit fresh;
  // A point typed into an empty edit gets a zero put before it.
  Type(fresh, ".5");
  EXPECT_EQ(fresh.Text(), "0.5");
}

TEST_F(NumEdit, CommaAndLeftMarkStandBeforeTheSign) {
  edit.SetLeftMark("$");
  edit.SetText("-1234.5");
  EXPECT_EQ(edit.DisplayText(), "$-1,234.5");
  // An empty text shows nothing at all, not a lone mark.
  edit.SetText("");
  EXPECT_EQ(edit.DisplayText(), "");
}

TEST_F(NumEdit, LeavingTidiesTheText) {
  Type(edit, "-");
  // A minus without digits is no number, so leaving the edit empties it.
  LoseFocus(edit);
  EXPECT_EQ(edit.Text(), "");
  Type(edit, "2.500");
  int changes = 0;
  // The handler is set only after the typing, so the count covers just the tidying, which drops
  // the trailing zeros of 2.500 without reporting a change.
  edit.OnChange = [&](TSaNumEdit&) { ++changes; };
  LoseFocus(edit);
  EXPECT_EQ(edit.DisplayText(), "2.5");
  EXPECT_EQ(edit.Value(), 2.5L);
  EXPECT_EQ(changes, 0);
}

TEST_F(NumEdit, BackspaceRemovesTheLastDigitAndADanglingPoint) {
  Type(edit, "3.5");
  // One key press removes the 5 and also the point that would be left at the end, so 3.5 becomes
  // 3.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "3");
  Type(edit, "4.5");
  // Delete works on the last digit like Backspace: 34.5 becomes 34.
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.Text(), "34");
}

// Every kind of user change reaches OnChange with Value already the number shown.
TEST_F(NumEdit, ValueMatchesTheDisplayAtEveryChange) {
  std::vector<std::string> seen;
  edit.OnChange = [&](TSaNumEdit& e) {
    seen.push_back(e.Text());
    // Checked inside the handler, since a Value updated only after the event would pass a check
    // made at the end.
    EXPECT_EQ(e.Value(), NumberTextValue(ShownNumber(e))) << e.DisplayText();
  };
  Type(edit, "1234");                       // 4 changes
  QTest::keyClick(&edit, Qt::Key_Delete);   // 123
  edit.SelectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);  // cut: empty
  QGuiApplication::clipboard()->setText(QStringLiteral("45"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);  // 45
  // Undo holds a single step and swaps with it: the first call takes the paste back, the second
  // brings 45 back.
  edit.UndoLastEdit();                                     // empty again
  edit.UndoLastEdit();                                     // 45
  edit.BuiltInMenu();
  edit.SelectAll();
  // Asking for the menu again refreshes the item states after SelectAll; a disabled action would
  // ignore trigger(). Index 5 counts the separator at 1.
  edit.BuiltInMenu()->actions()[5]->trigger();             // the menu's delete
  Type(edit, "7");
  edit.SelectAll();
  QTest::keyClick(&edit, Qt::Key_Backspace);               // a selection cleared by Backspace
  // One entry per edit, twelve in all; SelectAll and opening the menu add none.
  const std::vector<std::string> expected = {"1", "12", "123", "1234", "123", "", "45", "", "45", "", "7", ""};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(edit.Value(), 0);
}

TEST_F(NumEdit, RefusedKeyAfterClearingASelectionStillReportsTheClear) {
  edit.SetIntegerLength(1);
  edit.ZeroDisplay = true;
  Type(edit, "7");
  std::vector<Extended> values;
  // Installed after the 7 is typed, so just the replacement attempt is recorded: one change with
  // value 0 for the clear, none for the refused 5.
  edit.OnChange = [&](TSaNumEdit& e) { values.push_back(e.Value()); };
  edit.SelectAll();
  Type(edit, "5");  // the clear leaves "0", and a second digit does not fit
  EXPECT_EQ(edit.Text(), "0");
  EXPECT_EQ(values, std::vector<Extended>{0});
  EXPECT_EQ(SoundedBeeps().size(), 1u);
}

TEST_F(NumEdit, ProgrammaticClearIsSilentButUpdatesTheValue) {
  Type(edit, "42");
  int changes = 0;
  edit.OnChange = [&](TSaNumEdit&) { ++changes; };
  edit.ClearText();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.Value(), 0);
  // A silent clear can still be undone, and the restored text comes back selected.
  edit.UndoLastEdit();
  EXPECT_EQ(edit.Text(), "42");
  EXPECT_TRUE(edit.Selected());
}

TEST_F(NumEdit, MenuItemsAndTheirStates) {
  const char16_t* captions[] = {u"元に戻す(&U)", nullptr, u"切り取り(&T)", u"コピー(&C)", u"貼り付け(&P)",
                                u"削除(&D)",     nullptr, u"すべて選択(&A)"};
  QMenu* menu = edit.BuiltInMenu();
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 8);
  for (int i = 0; i < 8; ++i) {
    // The data of an action equals its index in the menu, separators included.
    EXPECT_EQ(items[i]->data().toInt(), i);
    if (captions[i])
      EXPECT_EQ(items[i]->text(), QString::fromUtf16(captions[i]));
    else
      EXPECT_TRUE(items[i]->isSeparator());
  }
  EXPECT_FALSE(items[0]->isEnabled());  // nothing to undo
  EXPECT_FALSE(items[7]->isEnabled());  // nothing to select
  Type(edit, "9");
  // The action objects stay the same; calling BuiltInMenu again only brings their enabled states
  // up to date, so items remains usable.
  edit.BuiltInMenu();
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_TRUE(items[7]->isEnabled());
  // There is text but no selection, so there is nothing to cut.
  EXPECT_FALSE(items[2]->isEnabled());
  edit.SelectAll();
  // Read-only leaves copying possible but blocks the items that would alter the text, even with a
  // selection.
  edit.ReadOnly = true;
  edit.BuiltInMenu();
  EXPECT_TRUE(items[3]->isEnabled());   // copy
  EXPECT_FALSE(items[2]->isEnabled());  // cut
  EXPECT_FALSE(items[5]->isEnabled());  // delete
}

TEST_F(NumEdit, InputMethodDigitsTypeAsDigits) {
  QInputMethodEvent commit;
  // The full-width characters are handled as if typed in turn, so the minus at the end toggles the
  // sign of 12.5.
  commit.setCommitString(QString::fromUtf16(u"１２．５－"));
  QApplication::sendEvent(&edit, &commit);
  EXPECT_EQ(edit.Text(), "-12.5");
  QInputMethodEvent other;
  // A character that is no part of a number leaves the text alone and gives the one beep.
  other.setCommitString(QString::fromUtf16(u"あ"));
  QApplication::sendEvent(&edit, &other);
  EXPECT_EQ(edit.Text(), "-12.5");
  EXPECT_EQ(SoundedBeeps().size(), 1u);
}

TEST_F(NumEdit, CaretStandsAtTheEndOfTheTypedNumber) {
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  edit.setFocus();
  // Qt delivers FocusIn from setFocus only when the window is active, so the event is also sent
  // directly.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&edit, &in);
  // Fixed decimals pad the display to 1.500, but the caret belongs after the typed 1.5. Left
  // alignment makes the text start at the left of TextRect, so the caret offset is the width of
  // 1.5 alone.
  edit.SetDecimalFixed(true);
  edit.SetAlignment(taLeftJustify);
  Type(edit, "1.5");
  edit.repaint();
  const QFontMetrics metrics(edit.font());
  const QRect caret = edit.CaretRect();
  ASSERT_FALSE(caret.isNull());
  EXPECT_EQ(edit.DisplayText(), "1.500");
  EXPECT_EQ(caret.left() - edit.TextRect().left(), metrics.horizontalAdvance(QStringLiteral("1.5")));
  EXPECT_EQ(caret.height(), edit.LetterHeight());
  EXPECT_EQ(edit.height(), edit.LetterHeight() + 4 + 4);  // client LetterHeight + 4 inside a 3-D border
}

TEST(NumEditLinkTest, GridCellsEditThroughTheNumericEdit) {
  QTableWidget grid(2, 1);
  auto* link = new TSaNumEditLink(&grid);
  link->SetDecimalLength(2);
  grid.setItemDelegate(link);
  grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("12.5")));
  grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("1,234abc")));
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.edit(grid.model()->index(0, 0));
  TSaNumEdit* edit = link->Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), "12.5");
  EXPECT_EQ(edit->DecimalLength(), 2);
  EXPECT_FALSE(edit->Minus());
  // Moving to the end drops the selection; otherwise the 3 would replace 12.5 instead of making it
  // 12.53.
  QTest::keyClick(edit, Qt::Key_End);  // the editor opened with everything selected
  edit->KeyPress('3');
  edit->KeyPress('9');  // a third decimal does not fit
  // The view answers this signal by letting the delegate write the editor's content into the cell.
  emit link->commitData(edit);
  EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("12.53"));
  emit link->closeEditor(edit);
  grid.edit(grid.model()->index(1, 0));
  // The editor is fetched afresh because the view may dispose of the first one once it is closed.
  ASSERT_NE(link->Edit(), nullptr);
  // The cell text goes through the same filter as a paste: the comma is skipped and reading stops
  // at the a.
  EXPECT_EQ(link->Edit()->Text(), "1234");
}
