// The finishing handlers of the commands: the forms each one frees (the line-input form
// kept), the common reset where it ends with one, nothing at all without a drawing, and
// the pending input they settle.
#include <QMdiArea>
#include <QTableWidget>

#include "app/app_test_env.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "test_panels.h"

using kvtest::TAppTest;

// Calls the end handler of a command slot directly through DoFinal and checks what is left: the
// forms, the counters, the pending points and the text style. SetUp registers the test panels
// before Start, and TearDown takes them away before the base class closes down. Final does not set
// the current command, so a test that needs OpeType sets it first. The forms a handler should free
// have to be created beforehand, or their absence afterwards would prove nothing.
class CommandFinalsTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    kvtest::RegisterTestPanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
  }
  void TearDown() override {
    kvtest::UnregisterPanels();
    TAppTest::TearDown();
  }
  void Final(int Slot) { Sub->Item(Slot)->DoFinal(); }
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

TEST_F(CommandFinalsTest, EachHandlerFreesItsFormsAndResetsWhereItShould) {
  // Freed lists the form numbers that must be gone afterwards, and Resets tells whether the
  // handler ends with the common reset.
  struct Row {
    const char* Handler;
    int Slot;
    std::vector<int> Freed;
    bool Resets;
  } rows[] = {
      {"QoiLineCutFinal", 30, {}, true},
      {"QoiRectFinal", 6, {1, 2, 4, 7, 13, 18}, true},
      {"QoiTextFinal", 8, {2, 4, 8, 13}, false},
      {"QoiText2Final", 9, {2, 4, 8, 13}, true},
      {"QoiDotFinal", 11, {6, 4}, false},
      {"Qoi2LineFinal", 24, {1, 2, 4, 12, 18}, true},
      {"QoiCenterLineFinal", 25, {1, 3}, true},
      {"QoiGetInfoFinal", 16, {}, false},
      {"QoiTrimStretchFinal", 27, {1}, true},
      {"QoiCornerFinal", 29, {}, true},
      {"QoiCircleFinal", 7, {3, 4, 11, 13}, true},
      {"QoiDoubleTrackFinal", 26, {1}, true},
      {"QoiSun3PFinal", 22, {15, 18}, true},
      {"QoiChangeFinal", 15, {8, 13}, false},
      {"QoiFilletingFinal", 28, {16}, true},
      {"QoiSunCPFinal", 23, {15, 18}, false},
  };
  for (const Row& r : rows) {
    // Creates every registered form again for each row, since the row before has freed some of
    // them. Numbers without a registered panel are passed over here and in the check below.
    for (int n = 1; n <= SubPanelLast; ++n)
      if (SubPanelInfo(n)) {
        ASSERT_NE(Sub->Panels().EnsureSubPanel(n), nullptr);
      }
    Main->OpeType = std::uint8_t(r.Slot);
    // Any value but 0 serves as a marker: the common reset brings it to 0, and a handler without
    // the reset leaves the 7.
    Main->LineCutCount1 = 7;
    Main->OpeAngleSet = true;
    Final(r.Slot);
    for (int n = 1; n <= SubPanelLast; ++n) {
      if (!SubPanelInfo(n)) continue;
      // Forms not listed must survive: for slot 7 the forms 3, 4, 11 and 13 go and all other
      // registered ones stay.
      const bool freed = std::find(r.Freed.begin(), r.Freed.end(), n) != r.Freed.end();
      EXPECT_EQ(Sub->SubPanel(n) == nullptr, freed) << r.Handler << " form " << n;
      // The flag has to follow the pointer, so a form that is freed but still marked as existing
      // fails here.
      EXPECT_EQ(Sub->SubFormExists[std::size_t(n)], !freed) << r.Handler << " form " << n;
    }
    EXPECT_EQ(Main->LineCutCount1 == 0, r.Resets) << r.Handler;
    ::kvtest::SettleEvents();
  }
  EXPECT_NE(Sub->SubPanel(17), nullptr);  // never freed by a command
}

TEST_F(CommandFinalsTest, WithoutADrawingOnlyTheLineCutEndDoesAnything) {
  for (int n : {1, 2, 4, 13}) ASSERT_NE(Sub->Panels().EnsureSubPanel(n), nullptr);
  Main->MdiArea->closeAllSubWindows();
  ::kvtest::SettleEvents();
  ASSERT_TRUE(Sub->NoActiveDrawing());
  // These are the slots of the table above except 30. The marker is set anew for each, so a reset
  // is blamed on the right slot.
  for (int slot : {6, 8, 9, 11, 24, 25, 16, 27, 29, 7, 26, 22, 15, 28, 23}) {
    Main->LineCutCount1 = 7;
    Final(slot);
    EXPECT_EQ(Main->LineCutCount1, 7) << slot;
    for (int n : {1, 2, 4, 13}) EXPECT_NE(Sub->SubPanel(n), nullptr) << slot;
  }
  // LineCutCount1 still holds 7 from the last round of the loop, so both counters have something
  // to lose.
  Main->LineCutCount2 = 3;
  Final(30);
  EXPECT_EQ(Main->LineCutCount1, 0);
  EXPECT_EQ(Main->LineCutCount2, 0);
}

TEST_F(CommandFinalsTest, AFreePolygonInProgressIsOfferedOnceAndCommittedBeforeClearing) {
  W->InpData.PolygonMode = 4;
  int commits = 0, pointsAtCommit = -1;
  // Stands in for the OK click and notes how many points are there when it is called; 2 shows that
  // the commit comes before the clearing.
  Sub->PMK_OC_OkClick = [&] {
    ++commits;
    pointsAtCommit = Main->InputPointCount;
  };
  struct Case {
    int Points;
    int Answer;  // queued; 0 none
    std::size_t Asked;
    int Commits;
  } cases[] = {{0, 0, 0, 0}, {2, mrYes, 1, 1}, {2, mrNo, 1, 0}};
  for (const Case& c : cases) {
    // Clears the boxes recorded so far, so that Asked counts those of this case alone.
    ResetMessageBoxTestState();
    commits = 0;
    Main->InputPointCount = c.Points;
    Main->InputPoints.SetLength(c.Points);
    if (c.Answer) PushQueuedMessageBoxAnswer(c.Answer);
    Final(6);
    ASSERT_EQ(ShownMessageBoxes().size(), c.Asked) << c.Points;
    if (c.Asked) {
      EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "入力中の多角形を確定しますか？");
    }
    EXPECT_EQ(commits, c.Commits);
    // Checked only after a commit, because in the case answered with No the variable still holds
    // the 2 of the case before.
    if (c.Commits) {
      EXPECT_EQ(pointsAtCommit, 2);
    }
    EXPECT_EQ(Main->InputPointCount, 0);
    EXPECT_EQ(Main->InputPoints.Count(), 0);
  }
}

// With TextType 0 the end of slot 8 copies the four font controls into TextStyles[0]. It also
// frees form 8, so the form is created again before the second half.
TEST_F(CommandFinalsTest, LeavingFreeSizeTextKeepsThePanelsFontAsStyleZero) {
  ASSERT_NE(Sub->Panels().EnsureSubPanel(8), nullptr);
  Main->TextType = 0;
  SetControlText(Sub->PanelControl(8, "CB_Font"), "ＭＳ 明朝");
  SetControlValue(Sub->PanelControl(8, "EB_FontH"), 3.5);
  SetControlValue(Sub->PanelControl(8, "EB_FontW"), 2);
  SetControlValue(Sub->PanelControl(8, "EB_FontP"), 0.25);
  Main->PlacingText = "abc";
  Final(8);
  const TIni_MojiSyu& free = W->DrawData.TextStyles[0];
  EXPECT_EQ(free.FontName, "ＭＳ 明朝");
  EXPECT_EQ(free.Height, 3.5);
  EXPECT_EQ(free.Width, 2);
  EXPECT_EQ(free.Spacing, 0.25);
  EXPECT_TRUE(Main->PlacingText.empty());
  EXPECT_EQ(Main->OpeType, 0);
  // A numbered style leaves style 0 alone.
  ASSERT_NE(Sub->Panels().EnsureSubPanel(8), nullptr);
  Main->TextType = 2;
  // A wrong copy would show as 9 in style 0, where the 3.5 of the first half must remain.
  SetControlValue(Sub->PanelControl(8, "EB_FontH"), 9);
  Final(8);
  EXPECT_EQ(W->DrawData.TextStyles[0].Height, 3.5);
}
