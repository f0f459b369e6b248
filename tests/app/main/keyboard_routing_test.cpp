// Where the keys go in a shown, active main window with every option panel the program
// registers: the text commands' entries keep the typing (keys and input-method commits)
// after a placement, Ctrl+Z and Ctrl+Y undo and redo the drawing from a panel's value
// field, and Esc takes back a step or leaves the command for the selection.
#include <QInputMethodEvent>
#include <QLineEdit>

#include "app/commands/dimension/dimension_panel.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/commands/text/text_panel.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/combos/combo_control.h"
#include "components/combos/inplace_combo.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/records/string_pool.h"

namespace {

class KeyboardRoutingTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterCommandPanels();
    RegisterTextPanel();
    RegisterDimensionPanel();
    Main->resize(1400, 900);
    QApplication::setActiveWindow(Main.get());
    QApplication::processEvents();
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // Keys as the keyboard gives them: to the widget that has the focus.
  static void TypeIntoFocus(const QString& Text) { QTest::keyClicks(Focus(), Text); }
  static void CommitIntoFocus(const QString& Text) {
    QInputMethodEvent commit;
    commit.setCommitString(Text);
    QApplication::sendEvent(Focus(), &commit);
  }
  static void KeyIntoFocus(Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QTest::keyClick(Focus(), Key, Mods);
  }
  std::string TextOf(std::int32_t I) const {
    const std::string* s = W->Pool.Find(W->Elements[I].TextId);
    return s ? *s : std::string();
  }
  // Whether the focus is in the single-line text entry (its shared editor serves it).
  bool FocusInTextEntry() const {
    auto* editor = dynamic_cast<TInplaceCombo*>(Focus());
    return editor && editor->Served() == Sub->Panels().CB_TextBox.data();
  }
};

// 簡易文字: the entry is shown wide enough to read; after a click places the text the
// keys go to the entry again with its text selected, so that a space is typed, not
// taken by the drawing (where it switches every snap), and the next click places the
// new text; an input method's commit lands in it too; Esc in it leaves the command.
TEST_F(KeyboardRoutingTest, TheSingleLineEntryShowsAndKeepsTheKeysAfterAPlacement) {
  StartMode("SB_Mode07");
  QApplication::processEvents();
  QWidget* entry = Sub->Panels().CB_TextBox;
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isVisible());
  EXPECT_GE(entry->width(), 200);
  // Nothing of the text bar lies over it.
  for (QWidget* other : Main->pnl_SubMText->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (other != entry && other->isVisible() && other->width() > 0 && other->height() > 0) {
      EXPECT_FALSE(other->geometry().intersects(entry->geometry())) << other->objectName().toStdString();
    }
  ASSERT_TRUE(FocusInTextEntry());
  kvtest::SaveLookShot(*Main, "single_text_entry.png");
  TypeIntoFocus(QStringLiteral("ABC"));
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(PixelOf(10, 20));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(TextOf(1), "ABC");
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  ASSERT_TRUE(FocusInTextEntry());
  const TSnapSet snaps = Main->SnapMask;
  TypeIntoFocus(QStringLiteral("D E"));
  EXPECT_EQ(Main->SnapMask, snaps);
  EXPECT_EQ(ControlText(entry), "D E");
  MouseClickAt(PixelOf(40, 20));
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(TextOf(2), "D E");
  EXPECT_EQ(UndoSteps(), undo0 + 2);
  // Japanese through the input method's commit.
  ASSERT_TRUE(FocusInTextEntry());
  CommitIntoFocus(QString::fromUtf16(u"寝室"));
  EXPECT_EQ(ControlText(entry), "寝室");
  MouseClickAt(PixelOf(70, 20));
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(TextOf(3), "寝室");
  // Esc typed into the entry is the command's: it leaves for the selection.
  ASSERT_TRUE(FocusInTextEntry());
  KeyIntoFocus(Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_EQ(W->Elements.Count(), 3);
}

// マルチ文字 and 引出文字: the box opens with the focus, an input method's commit lands
// in it, and the leader's prompt says how the typing ends.
TEST_F(KeyboardRoutingTest, TheTextBoxTakesInputMethodCommitsAndTheLeaderPromptSaysHowToFinish) {
  StartMode("SB_Mode05");
  MouseClickAt(PixelOf(10, 20));
  TSRichEdit* box = Sub->MTextBox();
  ASSERT_TRUE(box->isVisible());
  ASSERT_EQ(Focus(), box);
  CommitIntoFocus(QString::fromUtf16(u"居間"));
  TypeIntoFocus(QStringLiteral("1"));
  EXPECT_EQ(box->GetText(), "居間1");
  MouseClickAt(PixelOf(80, 60));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(TextOf(1), "居間1");

  StartMode("SB_Mode10");
  MouseClickAt(PixelOf(10, 20));
  MouseClickAt(PixelOf(40, 40));
  ASSERT_EQ(Sub->Step, 5);
  ASSERT_EQ(Focus(), box);
  EXPECT_TRUE(StatusShows(1, "図面上をクリック"));
  CommitIntoFocus(QString::fromUtf16(u"外壁"));
  kvtest::SaveLookShot(*Main, "leader_text_box.png");
  MouseClickAt(PixelOf(60, 40));
  ASSERT_EQ(Sub->Step, 2);
  MouseClickAt(PixelOf(70, 40));
  ASSERT_EQ(W->Elements.Count(), 4);
  bool found = false;
  for (std::int32_t i = 2; i <= 4; ++i) found = found || (W->Elements[i].Kind == CadKind::Text && TextOf(i) == "外壁");
  EXPECT_TRUE(found);
}

// Ctrl+Z and Ctrl+Y with the focus in the point panel's coordinate field act on the
// drawing: the drawn line goes and comes back, and the field keeps its typing.
TEST_F(KeyboardRoutingTest, UndoAndRedoFromAPanelsCoordinateFieldActOnTheDrawing) {
  Main->SnapMask = SnapBit(cStVP_Abs);
  StartMode("SB_Mode01");
  MouseClickAt(PixelOf(0, 0));
  MouseClickAt(PixelOf(40, 20));
  ASSERT_EQ(W->Elements.Count(), 1);
  const std::int32_t steps = UndoSteps();
  auto* x = qobject_cast<QLineEdit*>(Sub->PanelControl(4, "EB_Zz1X"));
  ASSERT_NE(x, nullptr);
  x->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(Focus(), x);
  TypeIntoFocus(QStringLiteral("12"));
  const QString typed = x->text();
  KeyIntoFocus(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 0);
  EXPECT_EQ(UndoSteps(), steps - 1);
  EXPECT_EQ(x->text(), typed);
  KeyIntoFocus(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(UndoSteps(), steps);
  // Ctrl+Y on the drawing redoes as well.
  Main->SB_UndoClick();
  ASSERT_EQ(W->Elements.Count(), 0);
  W->DrawArea->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  KeyIntoFocus(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 1);
}

// Esc on the drawing takes back the command's step where it has one, and otherwise
// leaves the command for the selection; in the selection it stays. (曲線 answers Esc
// with its menu of choices.)
TEST_F(KeyboardRoutingTest, EscStepsBackThenLeavesEveryDrawingCommand) {
  Main->SnapMask = SnapBit(cStVP_Abs);
  StartMode("SB_Mode01");
  MouseClickAt(PixelOf(0, 0));
  ASSERT_EQ(Sub->Step, 1);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 4);  // the step back first
  EXPECT_EQ(Sub->Step, 0);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_TRUE(Main->FindModeButton("SB_Mode99")->Down());
  const char* commands[] = {"SB_Mode01", "SB_Mode02", "SB_Mode03", "SB_Mode05", "SB_Mode07",
                            "SB_Mode10", "SB_Mode11", "SB_Mode30", "SB_Mode40", "SB_Mode41", "SB_Mode42",
                            "SB_Mode43", "SB_Mode44", "SB_Mode45", "SB_Mode50", "SB_Mode56", "SB_Mode06"};
  for (const char* name : commands) {
    StartMode(name);
    QApplication::processEvents();
    const int ope = Main->OpeType;
    ASSERT_NE(ope, 1) << name;
    W->DrawArea->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(W->DrawArea, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Main->OpeType, 1) << name;
  }
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_EQ(W->Elements.Count(), 0);
}

// The drawing keeps its place and size when a text command shows its text bar and
// when the command ends.
TEST_F(KeyboardRoutingTest, TheDrawingDoesNotJumpWhenATextCommandStartsOrEnds) {
  StartMode("SB_Mode99");
  QApplication::processEvents();
  const QRect at(W->DrawArea->mapTo(Main.get(), QPoint(0, 0)), W->DrawArea->size());
  for (const char* name : {"SB_Mode07", "SB_Mode99", "SB_Mode05", "SB_Mode01", "SB_Mode07", "SB_Mode99"}) {
    StartMode(name);
    QApplication::processEvents();
    EXPECT_EQ(QRect(W->DrawArea->mapTo(Main.get(), QPoint(0, 0)), W->DrawArea->size()), at) << name;
  }
}

}  // namespace
