/*
 * Checks what TSCombo adds to the shared combo behaviour: a button shown while the custom item is
 * selected, an editor separate from TQCombo's, and a tab stop that has to be asked for. The button
 * exists twice, on the closed combo and on the open editor, and each follows the selection of its
 * own side.
 */
#include <QToolButton>

#include "components/combos/combo_window.h"
#include "components/combos/inplace_combo.h"
#include "components/combos/q_combo.h"
#include "components/combos/s_combo.h"
#include "platform/codepage.h"

namespace {

class SComboTest : public TComboWindowTest {
protected:
  TSCombo* AddCombo(TSComboStyle Style) {
    auto* combo = new TSCombo(Window.get());
    combo->move(10, 10);
    // The style goes before the flag, because a flag set under ssDropDown is not kept, while one
    // set under ssDropDownList is.
    combo->SetStyle(Style);
    combo->SetItems({"A4", "A3", "カスタム"});
    combo->SetShowCustomFlag(true);
    return combo;
  }
};

TEST_F(SComboTest, CustomButtonShowsOnlyWhileTheCustomItemIsSelected) {
  TSCombo* c = AddCombo(ssDropDownList);
  Show();
  ASSERT_TRUE(c->ShowCustom());
  c->SetItemIndex(2);
  EXPECT_TRUE(c->CustomButton()->isVisible());
  EXPECT_EQ(c->CustomButton()->text(), SjisToQString("…"));
  int clicks = 0;
  // Counts a call only if the sender is the combo itself, not the button that was pressed.
  c->OnCustomClick = [&](QObject* Sender) { clicks += Sender == c; };
  c->CustomButton()->click();
  EXPECT_EQ(clicks, 1);
  c->SetItemIndex(1);
  EXPECT_FALSE(c->CustomButton()->isVisible());

  // The open editor carries a button of its own, following the editor's selection.
  c->setFocus(Qt::TabFocusReason);
  TInplaceCombo* editor = c->SharedEditor();
  ASSERT_NE(editor->CustomButton(), nullptr);
  EXPECT_FALSE(editor->CustomButton()->isVisible());
  // End moves to the last item, index 2, which is the custom one, and Home leaves it again.
  QTest::keyClick(editor, Qt::Key_End);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_TRUE(editor->CustomButton()->isVisible());
  QTest::keyClick(editor, Qt::Key_Home);
  EXPECT_FALSE(editor->CustomButton()->isVisible());
}

TEST_F(SComboTest, OtherStylesKeepTheCustomFlagOff) {
  TSCombo* c = AddCombo(ssDropDown);
  Show();
  EXPECT_FALSE(c->ShowCustom());
  c->SetItemIndex(2);
  EXPECT_FALSE(c->CustomButton()->isVisible());
  c->SetStyle(ssDropDownList);  // the flag was never on
  EXPECT_FALSE(c->ShowCustom());
  c->SetShowCustomFlag(true);
  // Leaving ssDropDownList switches a flag off that was on.
  c->SetStyle(ssOwnerDrawFixed);
  EXPECT_FALSE(c->ShowCustom());
}

TEST_F(SComboTest, EachBuildHasItsOwnEditor) {
  auto* q = new TQCombo(Window.get());
  auto* s = new TSCombo(Window.get());
  s->SetTabStop(true);
  s->move(10, 50);
  Show();
  q->setFocus();
  TInplaceCombo* qEditor = q->SharedEditor();
  s->setFocus();
  EXPECT_TRUE(s->Active());
  EXPECT_NE(s->SharedEditor(), qEditor);
  // Had both kinds shared one editor, focusing s would have moved it away from q.
  EXPECT_EQ(qEditor->parentWidget(), q) << "the QCombo editor stays where it was";
  EXPECT_EQ(q->Version(), "2.1.4");
  EXPECT_EQ(s->Version(), "2.1.2");
}

TEST_F(SComboTest, ACustomComboMadeAtRunTimeIsNoTabStopUntilAsked) {
  auto* s = new TSCombo(Window.get());
  EXPECT_TRUE(s->TabStop());
  // TabStop() already says true although the focus policy has no Tab bit. Setting true again must
  // therefore still apply the policy and not return early as unchanged.
  EXPECT_EQ(s->focusPolicy() & Qt::TabFocus, 0);
  s->SetTabStop(true);
  EXPECT_EQ(s->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  auto* q = new TQCombo(Window.get());
  EXPECT_EQ(q->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

}  // namespace
