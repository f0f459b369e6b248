// The text commands through the main window: the multi-line box opened by a click,
// typed into with real key events and committed by the next click; editing a text by
// clicking inside it; continuous placing; the single-line entry with its style codes.
#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/text/text_panel.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/combos/combo_control.h"
#include "components/combos/inplace_combo.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/entities/entity_builders.h"
#include "model/environment/settings_folder.h"
#include "model/records/string_pool.h"
#include "model/text/text_layout.h"
#include "platform/file_system.h"
#include "platform/message_box.h"

namespace {

class TextCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterTextPanel();
    Main->SnapMask = 0;
    Main->TextType = 0;  // these cases work in the free size (a fresh start takes type 1)
  }
  TSRichEdit* Box() const { return Sub->MTextBox(); }
  double Pixel() const { return W->DrawArea->GetScale(); }
  std::string Pooled(std::int32_t Id) const {
    const std::string* s = W->Pool.Find(Id);
    return s ? *s : std::string();
  }
  std::string TextOf(std::int32_t I) const { return Pooled(W->Elements[I].TextId); }
  void Type(const char* Latin) { QTest::keyClicks(Box(), QString::fromLatin1(Latin)); }
  QWidget* Panel(const char* Name) const { return Sub->PanelControl(8, Name); }
  // The pixel in the middle of a text's frame.
  QPoint TextCentre(std::int32_t I) const {
    TTextFramePoints pts;
    CalcTextRecFrame(W->Elements[I], W->Pool, false, pts);
    return PixelOf((pts[0].X + pts[2].X) / 2, (pts[0].Y + pts[2].Y) / 2);
  }
  // A text of the drawing made as the command makes them.
  std::int32_t AddText(double X, double Y, const std::string& Text, double AngleDeg) {
    std::uint32_t id = std::uint32_t(W->Ids.LastEntityId);
    const std::int32_t at = AddTextRec(*W->DrawArea, true, id, X, Y, AngleDeg * M_PI / 180, 1, 0, 5, 5, 0,
                                       "ＭＳ ゴシック", Text, 0, 1, 1, 1, 1, false, false, false, Sub->InputAttrBlock(),
                                       W->Elements, W->Pool, W->Areas);
    W->Ids.LastEntityId = std::int32_t(id);
    W->InvalidateElementIndex();
    return at;
  }
};

TEST_F(TextCommandTest, ClickTypeClickCommitsOneTextInOneGeneration) {
  StartMode("SB_Mode05");
  ASSERT_EQ(Main->OpeType, 8);
  ASSERT_NE(Panel("CB_Font"), nullptr);  // the text panel is there
  EXPECT_TRUE(Panel("SI_Text_CB_TextType")->isVisibleTo(&Main->MainWidget()));
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(PixelOf(10, 20));
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->parentWidget(), W->Pnl_MDIBase);
  Type("ABC");
  EXPECT_EQ(Box()->GetText(), "ABC");
  const double h = Box()->GetCurCellInfo().Height, w = Box()->GetCurCellInfo().Width;
  MouseClickAt(PixelOf(80, 60));
  ASSERT_EQ(W->Elements.Count(), 1);
  const TCadRec& t = W->Elements[1];
  EXPECT_EQ(t.Kind, CadKind::Text);
  EXPECT_EQ(TextOf(1), "ABC");
  // The clicked pixel's point: within one pixel of the point aimed at.
  EXPECT_NEAR(t.MKX, 10, Pixel());
  EXPECT_NEAR(t.MKY, 20, Pixel());
  EXPECT_GT(h, 0);  // a new drawing's free size is the default 3 x 3
  EXPECT_DOUBLE_EQ(t.Height, h);
  EXPECT_DOUBLE_EQ(t.Width, w);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_FALSE(Box()->isVisible());
  // An empty box commits nothing: the next click opens, Esc drops it.
  MouseClickAt(PixelOf(40, 40));
  EXPECT_TRUE(Box()->isVisible());
  Send(OpeEvent::Key + 27, 40, 40);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
}

// While the box has the focus the edit shortcuts belong to it; when it gives the
// focus up they are the menu's again.
TEST_F(TextCommandTest, TheBoxTakesTheEditShortcutsWhileItHasTheFocus) {
  Main->show();
  QApplication::setActiveWindow(Main.get());
  StartMode("SB_Mode05");
  MouseClickAt(PixelOf(10, 20));
  ASSERT_TRUE(Box()->isVisible());
  Box()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Box()->hasFocus());
  for (QAction* a : {Main->PMK_ComPaste, Main->PMK_ComCopy, Main->PMK_ComCut, Main->PMK_Undo, Main->PMK_Redo})
    EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
  Type("AB");
  W->DrawArea->setFocus();
  QApplication::processEvents();
  const std::pair<QAction*, const char*> back[] = {{Main->PMK_ComPaste, "CTRL+V"}, {Main->PMK_ComCopy, "CTRL+C"},
                                                   {Main->PMK_ComCut, "Ctrl+X"},   {Main->PMK_Undo, "Ctrl+Z"},
                                                   {Main->PMK_Redo, "Ctrl+Alt+Z"}};
  for (const auto& [action, keys] : back) EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(keys))) << keys;
}

// A text type picked from the list gives the box's text the type's face and sizes, and
// the committed text carries the type.
TEST_F(TextCommandTest, APickedTextTypeGivesItsFaceAndSizes) {
  TIni_MojiSyu& type = W->DrawData.TextStyles[1];
  type.FontName = "ＭＳ 明朝";
  type.Height = 7;
  type.Width = 6;
  W->DrawData.TextStyles[2].Height = 0;  // the list ends after type 1
  StartMode("SB_Mode05");
  auto* types = qobject_cast<QComboBox*>(Panel("SI_Text_CB_TextType"));
  ASSERT_NE(types, nullptr);
  ASSERT_GE(types->count(), 2);
  MouseClickAt(PixelOf(10, 20));
  Type("AB");
  types->setCurrentIndex(1);
  EXPECT_EQ(Main->TextType, 1);
  EXPECT_EQ(Box()->GetCurCellInfo().FontName, "ＭＳ 明朝");
  EXPECT_DOUBLE_EQ(Box()->GetCurCellInfo().Height, 7);
  EXPECT_DOUBLE_EQ(Box()->GetCurCellInfo().Width, 6);
  MouseClickAt(PixelOf(80, 60));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].TextIniID, 1);
  EXPECT_DOUBLE_EQ(W->Elements[1].Height, 7);
  EXPECT_DOUBLE_EQ(W->Elements[1].Width, 6);
  Main->TextType = 0;
}

TEST_F(TextCommandTest, FramedTextAddsFourLinesInTheSameGeneration) {
  StartMode("SB_Mode05", 11);
  EXPECT_TRUE(ControlChecked(Panel("SI_Text_CHB_AddBox")));
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(PixelOf(10, 20));
  Type("ABC");
  MouseClickAt(PixelOf(80, 60));
  ASSERT_EQ(W->Elements.Count(), 5);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(W->Elements[i].Kind, CadKind::Line);
  // The four lines close round the text: each ends where the next starts.
  for (int i = 2; i <= 5; ++i) {
    const TCadRec& a = W->Elements[i];
    const TCadRec& b = W->Elements[i == 5 ? 2 : i + 1];
    EXPECT_NEAR(a.X2, b.X1, 1e-9);
    EXPECT_NEAR(a.Y2, b.Y1, 1e-9);
  }
}

TEST_F(TextCommandTest, ClickInsideATextOpensItAndAnUnchangedCommitRecordsNothing) {
  const std::int32_t i = AddText(10, 20, "ABC", 0);
  ASSERT_EQ(i, 1);
  StartMode("SB_Mode05");
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(TextCentre(1));
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->GetText(), "ABC");
  MouseClickAt(PixelOf(100, 80));
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(UndoSteps(), undo0);
  EXPECT_EQ(TextOf(1), "ABC");
}

TEST_F(TextCommandTest, ATextAtAFractionalAngleShowsAndCommitsWholeDegrees) {
  AddText(10, 20, "ABC", 30.4);
  StartMode("SB_Mode05");
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(TextCentre(1));
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(ControlText(Panel("SI_Text_CB_TKkdFix")), "30");
  EXPECT_DOUBLE_EQ(Box()->Angle, 30);
  MouseClickAt(PixelOf(120, 90));
  EXPECT_NEAR(W->Elements[1].Angle, 30 * M_PI / 180, 1e-12);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
}

TEST_F(TextCommandTest, ContinuousPlacingCommitsAtTheFirstPointThenPlacesCopies) {
  StartMode("SB_Mode05");
  SetControlChecked(Panel("CHB_Renzoku"), true);
  MouseClickAt(PixelOf(10, 20));
  ASSERT_TRUE(Box()->isVisible());
  Type("AB");
  MouseClickAt(PixelOf(50, 30));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_NEAR(W->Elements[1].MKX, 10, Pixel());
  MouseClickAt(PixelOf(70, 40));
  MouseClickAt(PixelOf(90, 50));
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_NEAR(W->Elements[2].MKX, 70, Pixel());
  EXPECT_NEAR(W->Elements[3].MKY, 50, Pixel());
  EXPECT_EQ(TextOf(3), "AB");
  Send(OpeEvent::Key + 27, 90, 50);  // the held text goes
  MouseClickAt(PixelOf(100, 60));
  EXPECT_EQ(W->Elements.Count(), 3);
  EXPECT_TRUE(Box()->isVisible());
}

TEST_F(TextCommandTest, StyledEntryTextWritesTheStyleCodes) {
  const struct {
    TEntryStyles Styles;
    const char* Face;
    const char* Want;
  } cases[] = {
      {{true, false, true, false}, "ＭＳ ゴシック", "{\\fMS Gothic|b1;\\LABC}"},
      {{false, false, false, true}, "ＭＳ ゴシック", "\\UABC"},
      {{false, true, false, false}, "ＭＳ ゴシック", "{\\fMS Gothic|i1;ABC}"},
      {{true, true, false, false}, "ＭＳ ゴシック", "{\\fMS Gothic|b1|i1;ABC}"},
      {{false, false, true, true}, "ＭＳ ゴシック", "\\U\\LABC"},
      {{true, false, false, false}, "@ＭＳ ゴシック", "{\\f@MS Gothic|b1;ABC}"},
      {{}, "ＭＳ ゴシック", "ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(StyledEntryText("ABC", c.Styles, c.Face), c.Want) << c.Want;
}

TEST_F(TextCommandTest, SingleLineEntryPlacesItsPlainTextWithTheTypesSizes) {
  StartMode("SB_Mode07");
  ASSERT_EQ(Main->OpeType, 10);
  ASSERT_NE(Panel("CB_Font"), nullptr);
  EXPECT_TRUE(Panel("SI_Text_CB_TextType")->isVisibleTo(&Main->MainWidget()));
  const std::int32_t undo0 = UndoSteps();
  Click(10, 20);  // an empty entry adds nothing
  EXPECT_EQ(W->Elements.Count(), 0);
  EXPECT_EQ(UndoSteps(), undo0);
  W->DrawData.TextStyles[0].Height = 4;
  W->DrawData.TextStyles[0].Width = 2;
  SetControlText(Sub->Panels().CB_TextBox, "{\\fArial|b1;X}");
  Click(10, 20);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(TextOf(1), "X");
  EXPECT_DOUBLE_EQ(W->Elements[1].Height, 4);
  EXPECT_DOUBLE_EQ(W->Elements[1].Width, 2);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  // The bold button styles the entry; the next text carries the code.
  if (auto* bold = dynamic_cast<TShineSpeedButton*>(Panel("btnBold"))) {
    bold->SetDown(true);
    if (bold->OnClick) bold->OnClick(*bold);
  }
  SetControlText(Sub->Panels().CB_TextBox, "AB");
  Send(OpeEvent::Key + 13, 30, 30);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(TextOf(2).substr(0, 3), "{\\f");
  EXPECT_NE(TextOf(2).find("|b1;AB}"), std::string::npos);
}

TEST_F(TextCommandTest, PanelChainsHeightToWidthAndConfirmWithAnEmptyBoxOpensAtTheOrigin) {
  StartMode("SB_Mode05");
  SetControlText(Panel("EB_FontH"), "4");
  EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontW")), 4);
  EXPECT_DOUBLE_EQ(Box()->GetCurCellInfo().Height, 4);
  EXPECT_DOUBLE_EQ(W->DrawData.TextStyles[0].Width, 4);
  SetControlText(Panel("EB_FontH"), "");  // an emptied edit leaves its partner
  EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontW")), 4);
  SetControlText(Panel("EB_FontH"), "nan");
  EXPECT_DOUBLE_EQ(W->DrawData.TextStyles[0].Height, 4);
  auto* ok = dynamic_cast<TShineSpeedButton*>(Panel("SC_Text_SB_Ok"));
  ASSERT_TRUE(ok && ok->OnClick);
  ok->OnClick(*ok);
  ASSERT_TRUE(Box()->isVisible());
  Type("Z");
  ok->OnClick(*ok);  // the second press commits the box at the origin
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(TextOf(1), "Z");
  EXPECT_NEAR(W->Elements[1].MKX, 0, 1e-9);
  EXPECT_NEAR(W->Elements[1].MKY, 0, 1e-9);
  EXPECT_DOUBLE_EQ(W->Elements[1].Height, 4);
}

TEST_F(TextCommandTest, ALongTextAndATypePastTheTableStayBounded) {
  StartMode("SB_Mode07");
  Main->TextType = 100000;  // past the table: the sizes of the last type, no crash
  SetControlText(Sub->Panels().CB_TextBox, std::string(10000, 'x'));
  Click(10, 20);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(TextOf(1).size(), 10000u);
  EXPECT_EQ(W->Elements[1].TextIniID, 255);
  Main->TextType = 0;
}

class BulkChangeTest : public TextCommandTest {
protected:
  void SetUp() override {
    TextCommandTest::SetUp();
    StartMode("SB_Mode05");
  }
  void Select(std::int32_t I) {
    W->Elements[I].Attr.Tag = 1;
    W->SelectionSummary.Invalidate();
  }
  void Check(const char* Name, bool On = true) { SetControlChecked(Panel(Name), On); }
  void Run() {
    auto* ok = dynamic_cast<TShineSpeedButton*>(Panel("SC_Update_Ok"));
    ASSERT_TRUE(ok && ok->OnClick);
    ok->OnClick(*ok);
  }
};

TEST_F(BulkChangeTest, LineTypeChangeLeavesTextsAndRestyledTextsGetSolid) {
  AddLine(0, 0, 10, 0).Attr.LStyle = 1;
  AddText(10, 20, "A", 0);
  AddText(30, 20, "B", 0);
  W->Elements[2].Attr.LStyle = 3;  // kept by a record read from elsewhere
  W->InpData.LStyle = 4;
  for (int i = 1; i <= 3; ++i) Select(i);
  Check("SC_Update_CHB_Syu");
  const std::int32_t undo0 = UndoSteps();
  Run();
  EXPECT_EQ(W->Elements[1].Attr.LStyle, 4);
  EXPECT_EQ(W->Elements[2].Attr.LStyle, 3);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(W->Elements[1].Attr.Tag, 0);  // the selection is gone
  // Restyled by the text type, a text becomes solid.
  Select(3);
  W->Elements[3].Attr.LStyle = 3;
  Check("SC_Update_CHB_Syu", false);
  Check("SC_Update_CHB_SyuMoji");
  Run();
  EXPECT_EQ(W->Elements[3].Attr.LStyle, 1);
}

TEST_F(BulkChangeTest, RestyledTextKeepsItsLinesUnderOneBoldItalicStyle) {
  AddText(10, 20, "{\\fArial;line1}\\Pline2", 0);
  Select(1);
  Check("SC_Update_CHB_SyuMoji");
  W->DrawData.TextStyles[0].FontName = "ＭＳ ゴシック";
  Box()->GetCurCellInfo().SetStyles(1 | 2);
  Run();
  EXPECT_EQ(TextOf(1), "{\\fMS Gothic|b1|i1;line1\\Pline2}");
}

TEST_F(BulkChangeTest, ContentOfTwoTextsIsReplacedOnlyAfterYes) {
  AddText(10, 20, "A", 0);
  AddText(30, 20, "B", 0);
  Box()->SetText("NEW");
  for (const int answer : {mrNo, mrYes}) {
    Select(1);
    Select(2);
    Check("SC_Update_CHB_Text");
    Check("SC_Update_CHB_Pen");
    W->InpData.PenNo = answer == mrYes ? 5 : 4;
    PushQueuedMessageBoxAnswer(answer);
    Run();
    EXPECT_EQ(QueuedMessageBoxAnswerCount(), 0u);  // asked exactly once
    EXPECT_EQ(W->Elements[2].Attr.PenNo, W->InpData.PenNo);
    EXPECT_EQ(TextOf(1), answer == mrYes ? "NEW" : "A");
    EXPECT_EQ(TextOf(2), answer == mrYes ? "NEW" : "B");
  }
}

// Enter in the single-line entry keeps the text in its history file, ready for the next start.
TEST_F(TextCommandTest, EnterInTheSingleLineEntryKeepsItInTheHistoryFile) {
  StartMode("SB_Mode07");
  ASSERT_EQ(Main->OpeType, 10);
  SetControlText(Sub->Panels().CB_TextBox, "壁芯 W-1");
  QTest::keyClick(Sub->Panels().CB_TextBox, Qt::Key_Return);
  std::string saved;
  ASSERT_TRUE(ReadFileText(SettingsDir + "His_Text.ini", saved));
  EXPECT_NE(saved.find("壁芯 W-1"), std::string::npos) << saved;
}

// Characters that code page 932 cannot hold, typed into the single-line entry as keys
// or committed there by an input method, are placed as "?" (a surrogate pair as one);
// the characters it holds pass unchanged.
TEST_F(TextCommandTest, CharactersCp932CannotHoldArePlacedAsQuestionMarks) {
  Main->show();
  QApplication::setActiveWindow(Main.get());
  StartMode("SB_Mode07");
  auto* entry = dynamic_cast<TComboControl*>(Sub->Panels().CB_TextBox.data());
  ASSERT_NE(entry, nullptr);
  const struct {
    const char16_t* Typed;
    bool ByInputMethod;
    const char* Placed;
  } cases[] = {
      {u"caf\u00e9", false, "caf?"},
      {u"\u20ac5", false, "?5"},
      {u"漢字\u20ac", true, "漢字?"},
      {u"A\U0001F600B", true, "A?B"},
      {u"\uD55C\uAE00", true, "??"},
      {u"ｶﾞ①", true, "ｶﾞ①"},
  };
  std::int32_t placed = 0;
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf16(c.Typed);
    SCOPED_TRACE(typed.toStdString());
    // The focus opens the entry's editor, as a click on it does; placing takes it away.
    W->DrawArea->setFocus(Qt::MouseFocusReason);
    entry->setFocus(Qt::MouseFocusReason);
    TInplaceCombo* editor = entry->SharedEditor();
    ASSERT_TRUE(editor && editor->lineEdit() && editor->Served() == entry);
    QLineEdit* edit = editor->lineEdit();
    edit->clear();
    if (c.ByInputMethod) {
      QInputMethodEvent preedit(QStringLiteral("x"), {});
      QApplication::sendEvent(editor, &preedit);
      QInputMethodEvent commit;
      commit.setCommitString(typed);
      QApplication::sendEvent(editor, &commit);
    } else {
      for (QChar ch : typed) QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    EXPECT_EQ(edit->text(), SjisToQString(c.Placed));  // the entry shows what it will place
    EXPECT_EQ(ControlText(entry), c.Placed);
    MouseClickAt(PixelOf(10, 10 + 10 * placed));
    ASSERT_EQ(W->Elements.Count(), ++placed);
    EXPECT_EQ(TextOf(placed), c.Placed);
  }
}

}  // namespace
