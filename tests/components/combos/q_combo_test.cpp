/*
 * Drives TQCombo with synthetic mouse and key events and checks that a combo and its in-place
 * editor stay in step. A test builds combos in the fixture's window, shows the window where focus
 * matters, and opens the editor by giving a combo the focus. Typing and list choices then go to
 * the editor, while text and index are read back through the combo. One editor serves the combos
 * in turn, so focusing something else closes the combo that is left. Handlers write to Log, which
 * makes the order of their calls checkable.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <algorithm>

#include "components/combos/combo_window.h"
#include "components/combos/inplace_combo.h"
#include "components/combos/q_combo.h"
#include "platform/codepage.h"

namespace {

class QComboTest : public TComboWindowTest {
protected:
  // The window owns the combo as its Qt parent, so a test need not delete it. Name is captured by
  // value because the handlers run long after this call has returned.
  TQCombo* AddCombo(const std::string& Name, int Top, std::vector<std::string> Items = {"x", "y", "z"}) {
    auto* combo = new TQCombo(Window.get());
    combo->setObjectName(QString::fromLatin1(Name.c_str()));
    combo->move(10, Top);
    combo->SetItems(Items);
    combo->OnEnter = [this, Name](QObject*) { Log.push_back("enter " + Name); };
    combo->OnExit = [this, Name](QObject*) { Log.push_back("exit " + Name); };
    return combo;
  }
  // Opens the editor on the combo through the focus, as a Tab or click would.
  TInplaceCombo* Open(TQCombo* Combo) {
    // Qt hands over the focus at once only inside an active window, so Show() has to come before
    // this.
    Combo->setFocus(Qt::TabFocusReason);
    return Combo->SharedEditor();
  }
};

TEST_F(QComboTest, FocusMovesTheOneEditorFromComboToCombo) {
  TQCombo* a = AddCombo("a", 10);
  TQCombo* b = AddCombo("b", 50);
  Show();
  TInplaceCombo* editor = Open(a);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(a->Active());
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(editor->parentWidget(), a);

  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 8));  // the text area
  // The exit of a is reported before the enter of b, so whatever a's exit handler stores is in
  // place when b's enter handler starts.
  EXPECT_EQ(Log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
  EXPECT_FALSE(a->Active());
  EXPECT_TRUE(b->Active());
  EXPECT_EQ(b->SharedEditor(), editor);
  EXPECT_EQ(editor->parentWidget(), b);
  EXPECT_FALSE(editor->view()->isVisible()) << "a click on the text area only opens the editor";
}

TEST_F(QComboTest, ListChoiceFiresClickThenChangeAndTypingOnlyChange) {
  TQCombo* c = AddCombo("c", 10);
  c->OnClick = [&](QObject*) { Log.push_back("click " + std::to_string(c->ItemIndex()) + " " + c->Text()); };
  c->OnChange = [&](QObject*) { Log.push_back("change " + c->Text()); };
  Show();
  TInplaceCombo* editor = Open(c);
  Log.clear();

  editor->showPopup();
  QAbstractItemView* list = editor->view();
  // Row 1 is y, so the click handler must already see index 1 and text y when it runs, ahead of
  // the change handler.
  const QRect second = list->visualRect(list->model()->index(1, 0));
  QTest::mouseMove(list->viewport(), second.center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(Log, (std::vector<std::string>{"click 1 y", "change y"}));

  Log.clear();
  // With y chosen, typing q makes yq, which is no item, so the index falls to -1. Backspace brings
  // y back, and that counts as a second change and not as a click, although y is in the list.
  QTest::keyClicks(editor, QStringLiteral("q"));
  EXPECT_EQ(c->ItemIndex(), -1);
  QTest::keyClick(editor, Qt::Key_Backspace);  // an item's text again, typed
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Log, (std::vector<std::string>{"change yq", "change y"}));
  EXPECT_EQ(c->ItemIndex(), 1);
}

TEST_F(QComboTest, OneClickOnTheArrowOfAClosedComboDropsTheList) {
  Show();
  for (TQComboStyle style : {qsDropDown, qsDropDownList}) {
    TQCombo* c = AddCombo("c", 10);
    c->SetStyle(style);
    c->show();  // made after the window was shown
    // The new combo must not have the focus yet, otherwise the click below would land on an open
    // combo and prove nothing about a closed one.
    ASSERT_FALSE(c->Active());
    QTest::mouseClick(c, Qt::LeftButton, {}, c->ButtonRect().center());
    ASSERT_TRUE(c->Active()) << style;
    EXPECT_TRUE(c->SharedEditor()->view()->isVisible()) << style;
    c->SharedEditor()->hidePopup();
    // The next round puts its combo at the same place, so this one has to be gone by then.
    delete c;
  }
}

TEST_F(QComboTest, QuickSelectCompletesOnlyWhenTypingAtTheEnd) {
  TQCombo* c = AddCombo("c", 10, {"abc", "abd"});
  c->SetQuickSelect(true);
  Show();
  TInplaceCombo* editor = Open(c);
  QLineEdit* edit = editor->lineEdit();
  ASSERT_NE(edit, nullptr);

  // The typed a is completed to abc, the first of the two items that begin with it. The added bc
  // is left selected, so the selection starts at 1 and is 2 long, and the next key replaces it.
  QTest::keyClick(editor, Qt::Key_A);
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("bc"));
  EXPECT_EQ(c->Text(), "abc");
  EXPECT_EQ(c->SelStart(), 1);
  EXPECT_EQ(c->SelLength(), 2);

  QTest::keyClick(editor, Qt::Key_Backspace);  // takes the completed tail away
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QString());

  edit->setText(QStringLiteral("ab"));
  edit->setCursorPosition(1);
  // The caret stands between a and b, so the text becomes abb with the caret at 2. The part before
  // the caret, ab, begins both items, yet nothing may be completed there.
  QTest::keyClick(editor, Qt::Key_B);  // inside the text
  EXPECT_EQ(edit->text(), QStringLiteral("abb"));
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(QComboTest, ClosedComboIgnoresAnIndexOutsideItsList) {
  TQCombo* c = AddCombo("c", 10);
  // A valid index is set first so that a wrong answer would show: 5 clamped to the end would give
  // 2, and -2 taken as no selection would give -1.
  c->SetItemIndex(1);
  c->SetItemIndex(5);
  c->SetItemIndex(-2);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "y");
}

TEST_F(QComboTest, UnknownTextSelectsNothingAndListStylesDropIt) {
  struct TCase {
    TQComboStyle Style;
    std::string Expected;
  };
  for (const TCase& t : {TCase{qsDropDown, "w"}, TCase{qsDropDownList, ""}, TCase{qsOwnerDrawFixed, ""}}) {
    TQCombo* c = AddCombo("c", 10);
    c->SetStyle(t.Style);
    // Starting from item 0 makes the -1 below a real change. The text w matches none of x, y and
    // z, while z is found at index 2.
    c->SetItemIndex(0);
    c->SetText("w");
    EXPECT_EQ(c->ItemIndex(), -1) << t.Style;
    EXPECT_EQ(c->Text(), t.Expected) << t.Style;
    c->SetText("z");
    EXPECT_EQ(c->ItemIndex(), 2) << t.Style;
    delete c;
  }
}

TEST_F(QComboTest, EnterWithReturnNextAndShiftTabMoveTheFocus) {
  // Qt's default tab order follows creation, so making before, c and after in this sequence
  // decides where Shift+Tab and Tab lead.
  auto* before = new QLineEdit(Window.get());
  TQCombo* c = AddCombo("c", 40);
  auto* after = new QLineEdit(Window.get());
  after->move(10, 80);
  Show();

  TInplaceCombo* editor = Open(c);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(editor->hasFocus()) << "without ReturnNext Enter stays in the editor";

  c->SetReturnNext(true);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(after->hasFocus());
  EXPECT_FALSE(c->Active());

  // Leaving closed the combo, so it has to be opened again before the next key.
  editor = Open(c);
  QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());
  editor = Open(c);
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
}

TEST_F(QComboTest, AutomaticListWidthIsTheWidestItemPlusScrollBarAndMargins) {
  std::vector<std::string> items;
  // The run of W grows from one to seven and starts over, so the widest item is not the last: item
  // 13 has seven, item 19 only six. Measuring just the ends of the list would give too small a
  // width.
  for (int i = 0; i < 20; ++i) items.push_back(std::string(static_cast<std::size_t>(i % 7 + 1), 'W') + "#" + std::to_string(i));
  TQCombo* c = AddCombo("c", 10, items);
  c->SetAutoDropDownWidth(true);
  c->SetAutoDropAddWidth(5);
  Show();
  TInplaceCombo* editor = Open(c);
  editor->showPopup();

  const QFontMetrics metrics(editor->font());
  int widest = 0;
  for (const std::string& s : items) widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(s.c_str())));
  const int scrollBar = editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, editor);
  // The 5 is the extra width set above and the 8 stands for the margins. With a widest item of 100
  // and a scroll bar of 16 this gives 129.
  const int expected = widest + 5 + scrollBar + 8;
  EXPECT_EQ(editor->view()->minimumWidth(), expected);
  EXPECT_GE(editor->view()->width(), expected);
  editor->hidePopup();

  // The list is closed here, so the new minimum has to be applied by the setter itself, without
  // waiting for the next opening.
  c->SetAutoDropDownWidth(false);
  EXPECT_EQ(editor->view()->minimumWidth(), editor->width());
}

TEST_F(QComboTest, ClosingWithATextListedTwiceSelectsTheFirst) {
  TQCombo* c = AddCombo("c", 10, {"a", "b", "a"});
  auto* other = new QLineEdit(Window.get());
  other->move(10, 60);
  Show();
  TInplaceCombo* editor = Open(c);
  // The third item is chosen, but closing settles on the first item with the same text, so index 2
  // comes back as 0.
  editor->setCurrentIndex(2);
  other->setFocus();
  EXPECT_FALSE(c->Active());
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(c->Text(), "a");
}

TEST_F(QComboTest, ItemChangesReachTheOpenEditor) {
  TQCombo* c = AddCombo("c", 10);
  Show();
  TInplaceCombo* editor = Open(c);
  // Starting from x y z, the steps give x y z w, then y z w, then z y w, and at last z y v. The
  // editor has to follow each one while it stays open.
  c->Items().Add("w");
  c->Items().Delete(0);
  c->Items().Exchange(0, 1);
  c->Items().Put(2, "v");
  ASSERT_EQ(editor->count(), 3);
  EXPECT_EQ(editor->itemText(0), QStringLiteral("z"));
  EXPECT_EQ(editor->itemText(1), QStringLiteral("y"));
  EXPECT_EQ(editor->itemText(2), QStringLiteral("v"));
  c->Items().Clear();
  EXPECT_EQ(editor->count(), 0);
  EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(QComboTest, DestroyingTheFormWithTheOpenComboLeavesANewEditorForTheNext) {
  // A QPointer turns null when its object is destroyed, which makes the check after the block
  // possible without touching a dead editor.
  QPointer<TInplaceCombo> first;
  {
    // The form lives in this block, so its end destroys the combo while the editor is still open
    // inside it. The shared slot must then be empty, or the next combo would be handed a dead
    // editor.
    QWidget form;
    auto* c = new TQCombo(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    c->setFocus();
    first = c->SharedEditor();
    ASSERT_NE(first, nullptr);
  }
  EXPECT_TRUE(first.isNull());
  EXPECT_FALSE(TCustomQCombo::EditorSlot().EditorExists());

  TQCombo* next = AddCombo("next", 10);
  Show();
  Open(next);
  EXPECT_TRUE(next->Active());
  EXPECT_TRUE(TCustomQCombo::EditorSlot().EditorExists());
}

TEST_F(QComboTest, OwnerDrawnItemsArePaintedByTheOwnerClosedAndInTheList) {
  TQCombo* c = AddCombo("c", 10);
  c->SetStyle(qsOwnerDrawFixed);
  c->SetItemHeight(18);
  std::vector<int> painted;
  c->OnDrawItem = [&](QObject*, QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState) {
    painted.push_back(Index);
    Canvas.fillRect(Rect, Qt::red);
  };
  c->SetItemIndex(1);
  // The closed height follows the item height, with 6 pixels added around it.
  EXPECT_EQ(c->height(), 18 + 6);
  const QImage closed = c->grab().toImage();
  EXPECT_EQ(painted, std::vector<int>{1});
  EXPECT_EQ(closed.pixelColor(c->width() / 3, c->height() / 2), QColor(Qt::red));

  Show();
  TInplaceCombo* editor = Open(c);
  editor->showPopup();
  QAbstractItemView* list = editor->view();
  EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), 18);
  // Cleared so that just the list's painting counts. Item 2 was never selected, so finding it
  // shows that the list itself called the handler.
  painted.clear();
  list->viewport()->grab();
  EXPECT_NE(std::find(painted.begin(), painted.end(), 2), painted.end());
  editor->hidePopup();
}

}  // namespace
