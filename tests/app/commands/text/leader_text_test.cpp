// The leader text command through the main window with real mouse and key events: the
// start, the bend point with the box opening there, the typed text, the shoulder or the
// balloon following the cursor and the last click placing everything in one undo
// generation; and its XOR preview, which draws and removes itself exactly and lies
// where the placed elements come.
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/leader_text/leader_text.h"
#include "app/commands/leader_text/leader_text_command.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/commands/text/text_panel.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "components/controls/s_check_box.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/records/string_pool.h"
#include "model/text/text_layout.h"

namespace {

class LeaderTextTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterTextPanel();
    Main->SnapMask = 0;
    Main->TextType = 0;
    W->InpData.TextOption = 0;
  }
  TSRichEdit* Box() const { return Sub->MTextBox(); }
  QWidget* Panel(const char* Name) const { return Sub->PanelControl(8, Name); }
  void Type(const char* Latin) { QTest::keyClicks(Box(), QString::fromLatin1(Latin)); }
  std::string TextOf(std::int32_t I) const {
    const std::string* s = W->Pool.Find(W->Elements[I].TextId);
    return s ? *s : std::string();
  }
  // The sheet point a pixel stands for.
  TPoint2D WorldOf(const QPoint& P) const { return {W->DrawArea->LocalToWorldX(P.x()), W->DrawArea->LocalToWorldY(P.y())}; }
  // Start, bend point, the text typed and the click that ends the typing at Place.
  void LeaderUpToPlacing(const QPoint& S, const QPoint& E, const char* Text, const QPoint& Place) {
    if (Main->OpeType != 9) StartMode("SB_Mode10");
    ASSERT_EQ(Main->OpeType, 9);
    MouseClickAt(S);
    ASSERT_EQ(Sub->Step, 1);
    MouseClickAt(E);
    ASSERT_EQ(Sub->Step, 5);
    ASSERT_TRUE(Box()->isVisible());
    Type(Text);
    MouseClickAt(Place);
    ASSERT_EQ(Sub->Step, 2);
    ASSERT_FALSE(Box()->isVisible());
  }
  double FrameWidth(std::int32_t I) const {
    TTextFramePoints pts;
    return CalcTextRecFrame(W->Elements[I], W->Pool, false, pts);
  }
  void CheckBalloon() {
    auto* balloon = dynamic_cast<TSCheckBox*>(Panel("CHB_Text2r"));
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(balloon->isVisible());
    QTest::mouseClick(balloon, Qt::LeftButton, Qt::NoModifier, QPoint(6, balloon->height() / 2));
    ASSERT_TRUE(ControlChecked(balloon));
    ASSERT_EQ(W->InpData.TextOption, 1);
  }
};

TEST(LeaderGeometry, ShoulderRestsTheTextOnItsFarEnd) {
  const TPoint2D e{10, 5};
  const struct {
    double CursorX, Width;
    double WantTX, WantBX;
    int Base;
  } cases[] = {
      {30, 6, 31, 25, 3},    // right: one past the cursor, the text ends there
      {-20, 6, -21, -15, 9}, // left: the same leftwards, the text's right end on the base
      {10, 6, 17, 11, 3},    // no drag: the text width plus one
      {12, 6, 17, 11, 3},    // a short drag is lengthened to it
      {8, 6, 3, 9, 9},       // also to the left
      {10, 0, 11, 11, 3},    // an empty text: one unit
  };
  for (const auto& c : cases) {
    const TLeaderPlace p = LeaderShoulderPlace(e, {c.CursorX, 40}, c.Width);
    EXPECT_NEAR(p.T.X, c.WantTX, 1e-12) << c.CursorX;
    EXPECT_DOUBLE_EQ(p.T.Y, 5);
    EXPECT_NEAR(p.B.X, c.WantBX, 1e-12) << c.CursorX;
    EXPECT_DOUBLE_EQ(p.B.Y, 5);
    EXPECT_EQ(p.Base, c.Base) << c.CursorX;
  }
  TPoint2D at;
  EXPECT_TRUE(BalloonJoinPoint({0, 0}, {20, 0}, 5, at));
  EXPECT_NEAR(at.X, 15, 1e-12);
  EXPECT_FALSE(BalloonJoinPoint({18, 0}, {20, 0}, 5, at));
  EXPECT_FALSE(BalloonJoinPoint({0, 0}, {20, 0}, std::nan(""), at));
}

TEST_F(LeaderTextTest, TextLeftOfTheBendPointRestsOnALeftwardShoulder) {
  const std::int32_t undo0 = UndoSteps();
  // The sheet points of the clicks, read once the command's bars are shown.
  StartMode("SB_Mode10");
  const TPoint2D s = WorldOf(PixelOf(10, 10)), e = WorldOf(PixelOf(60, 40));
  LeaderUpToPlacing(PixelOf(10, 10), PixelOf(60, 40), "AB", PixelOf(20, 40));
  const QPoint place = PixelOf(20, 41);
  const TPoint2D c = WorldOf(place);
  MouseClickAt(place);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(Sub->Step, 0);
  const TCadRec& leader = W->Elements[1];
  const TCadRec& text = W->Elements[2];
  const TCadRec& shoulder = W->Elements[3];
  const double px = W->DrawArea->GetScale();
  ASSERT_EQ(leader.Kind, CadKind::Line);
  EXPECT_NEAR(leader.X1, s.X, px);
  EXPECT_NEAR(leader.Y1, s.Y, px);
  EXPECT_NEAR(leader.X2, e.X, px);
  EXPECT_NEAR(leader.Y2, e.Y, px);
  ASSERT_EQ(text.Kind, CadKind::Text);
  EXPECT_EQ(TextOf(2), "AB");
  EXPECT_EQ(text.Posi, 9);
  EXPECT_DOUBLE_EQ(text.Angle, 0);
  ASSERT_EQ(shoulder.Kind, CadKind::Line);
  // The shoulder starts at the bend point and runs level to one unit past the cursor.
  EXPECT_DOUBLE_EQ(shoulder.X1, leader.X2);
  EXPECT_DOUBLE_EQ(shoulder.Y1, leader.Y2);
  EXPECT_DOUBLE_EQ(shoulder.Y2, shoulder.Y1);
  EXPECT_LT(shoulder.X2, shoulder.X1);
  EXPECT_NEAR(shoulder.X2, c.X - 1.0, px);
  // The text's right end stands on the base point, its left end on the shoulder's end.
  EXPECT_NEAR(text.MKX - FrameWidth(2), shoulder.X2, 1e-9);
  EXPECT_DOUBLE_EQ(text.MKY, shoulder.Y1);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(Box()->GetText(), "");
}

TEST_F(LeaderTextTest, ANearZeroDragGivesAShoulderOfTheTextWidthPlusOne) {
  LeaderUpToPlacing(PixelOf(10, 10), PixelOf(40, 30), "ABC", PixelOf(40, 30));
  MouseClickAt(PixelOf(40, 30));
  ASSERT_EQ(W->Elements.Count(), 3);
  const TCadRec& shoulder = W->Elements[3];
  EXPECT_NEAR(std::hypot(shoulder.X2 - shoulder.X1, shoulder.Y2 - shoulder.Y1), FrameWidth(2) + 1.0, 1e-9);
  EXPECT_GT(FrameWidth(2), 1.0);
}

TEST_F(LeaderTextTest, ABendPointOnTheStartBeepsAndAsksAgain) {
  StartMode("SB_Mode10");
  MouseClickAt(PixelOf(10, 10));
  const std::size_t beeps = Beeps();
  MouseClickAt(PixelOf(10, 10));
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_TRUE(StatusShows(1, "引出し線の終点をマウスで指示してください。"));
  MouseClickAt(PixelOf(30, 10));  // a real bend point goes on
  EXPECT_EQ(Sub->Step, 5);
  EXPECT_TRUE(StatusShows(1, "文字列を入力してください。"));
}

TEST_F(LeaderTextTest, BalloonCentresTheTextInACircleAndJoinsItFromTheBendPoint) {
  Main->BalloonRadius = 7;
  StartMode("SB_Mode10");
  EXPECT_DOUBLE_EQ(Main->BalloonRadius, 5.0);  // at every start
  EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_Text2r")), 5);
  CheckBalloon();
  SetControlText(Panel("SI_Text_CB_TKkdFix"), "30");  // balloon texts stand upright anyway
  MouseClickAt(PixelOf(0, 0));
  MouseClickAt(PixelOf(30, 20));
  Type("1");
  MouseClickAt(PixelOf(60, 20));
  ASSERT_EQ(Sub->Step, 2);
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(PixelOf(60, 20));
  ASSERT_EQ(W->Elements.Count(), 4);
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  const TPoint2D e = WorldOf(PixelOf(30, 20)), t = WorldOf(PixelOf(60, 20));
  const TCadRec& text = W->Elements[1];
  const TCadRec& circle = W->Elements[2];
  const TCadRec& leader = W->Elements[3];
  const TCadRec& join = W->Elements[4];
  ASSERT_EQ(text.Kind, CadKind::Text);
  EXPECT_EQ(text.Posi, 5);
  EXPECT_DOUBLE_EQ(text.Angle, 0);
  EXPECT_NEAR(text.MKX, t.X, W->DrawArea->GetScale());
  ASSERT_EQ(circle.Kind, CadKind::Circle);
  EXPECT_DOUBLE_EQ(std::fabs(circle.R), 5.0);
  EXPECT_DOUBLE_EQ(circle.CX, text.MKX);
  EXPECT_DOUBLE_EQ(circle.CY, text.MKY);
  ASSERT_EQ(leader.Kind, CadKind::Line);
  EXPECT_NEAR(leader.X2, e.X, W->DrawArea->GetScale());  // outside the balloon: whole
  ASSERT_EQ(join.Kind, CadKind::Line);
  EXPECT_DOUBLE_EQ(join.X1, leader.X2);
  EXPECT_DOUBLE_EQ(join.Y1, leader.Y2);
  EXPECT_NEAR(std::hypot(join.X2 - circle.CX, join.Y2 - circle.CY), 5.0, 1e-9);
}

TEST_F(LeaderTextTest, BalloonAroundTheBendPointDrawsNoLineFromIt) {
  StartMode("SB_Mode10");
  CheckBalloon();
  MouseClickAt(PixelOf(0, 0));
  MouseClickAt(PixelOf(30, 0));
  Type("2");
  MouseClickAt(PixelOf(32, 0));
  MouseClickAt(PixelOf(32, 0));
  ASSERT_EQ(W->Elements.Count(), 3);  // text, circle, the leader up to the circle
  const TPoint2D t{W->Elements[2].CX, W->Elements[2].CY};
  const TCadRec& leader = W->Elements[3];
  ASSERT_EQ(leader.Kind, CadKind::Line);
  EXPECT_NEAR(leader.X1, WorldOf(PixelOf(0, 0)).X, W->DrawArea->GetScale());
  // Ends on the sampled circle (a chord of 51 divisions lies within 0.01 of it).
  EXPECT_NEAR(std::hypot(leader.X2 - t.X, leader.Y2 - t.Y), 5.0, 0.01);
}

TEST_F(LeaderTextTest, EndingTheCommandWhileTheTextIsPlacedDropsIt) {
  LeaderUpToPlacing(PixelOf(10, 10), PixelOf(40, 30), "AB", PixelOf(50, 30));
  const std::int32_t undo0 = UndoSteps();
  StartMode("SB_Mode05");
  EXPECT_EQ(W->Elements.Count(), 0);
  EXPECT_EQ(UndoSteps(), undo0);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(Box()->GetText(), "");
  EXPECT_TRUE(Main->PlacingText.empty());
}

TEST_F(LeaderTextTest, EscStepsBackAndDropsTheTypedText) {
  StartMode("SB_Mode10");
  MouseClickAt(PixelOf(10, 10));
  MouseClickAt(PixelOf(40, 30));
  Type("AB");
  Key(27);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(Box()->GetText(), "");
  Key(27);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(W->Elements.Count(), 0);
}

// The pixels that differ between two images, as a box (empty when none differ).
QRect DifferingPixels(const QImage& A, const QImage& B) {
  QRect box;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(LeaderTextTest, LeaderFiguresRemoveThemselvesExactlyAndLieWhereTheElementsCome) {
  for (const bool balloon : {false, true}) {
    SCOPED_TRACE(balloon ? "balloon" : "shoulder");
    W->Elements.Clear();
    W->InvalidateElementIndex();
    W->DrawArea->Repaint();
    StartMode("SB_Mode05");
    StartMode("SB_Mode10");
    if (balloon) CheckBalloon();
    auto* kind = qobject_cast<QComboBox*>(Panel("CB_Text2_End1"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(1);  // an arrowhead at the start
    MouseClickAt(PixelOf(0, 0));
    MouseClickAt(PixelOf(40, 30));
    Type("ABC");
    MouseClickAt(PixelOf(70, 30));
    const QPoint place = PixelOf(75, 34);
    MouseMoveTo(place);
    ASSERT_EQ(Sub->Step, 2);
    const QImage shown = BackBuffer();
    W->SetXorPreview(1, 0);
    const QImage hidden = BackBuffer();
    W->SetXorPreview(1, 1);
    EXPECT_TRUE(BackBuffer() == shown);
    W->SetXorPreview(1, 0);
    EXPECT_TRUE(BackBuffer() == hidden);
    const QRect preview = DifferingPixels(shown, hidden);
    ASSERT_FALSE(preview.isEmpty());
    W->SetXorPreview(1, 1);
    if (balloon && std::getenv("KV_LEADER_SHOT")) Main->grab().save(QString::fromLocal8Bit(std::getenv("KV_LEADER_SHOT")));
    kvtest::SaveLookShot(*Main, balloon ? "leader_balloon_preview.png" : "leader_shoulder_preview.png");
    MouseClickAt(place);
    ASSERT_EQ(W->Elements.Count(), balloon ? 4 : 3);
    ASSERT_TRUE(WaitUntil([&] { return BackBuffer() != hidden; }));
    const QRect placed = DifferingPixels(hidden, BackBuffer());
    ASSERT_FALSE(placed.isEmpty());
    // The same figure: its edges within a few pixels (the pens differ in width).
    EXPECT_NEAR(preview.left(), placed.left(), 4);
    EXPECT_NEAR(preview.right(), placed.right(), 4);
    EXPECT_NEAR(preview.top(), placed.top(), 4);
    EXPECT_NEAR(preview.bottom(), placed.bottom(), 4);
  }
}

// The point-entry rows typed with real keys: the typed end point is the leader's bend
// point (the box opens on its pixel, the placed leader ends there, also relative to the
// start), a typed end on the start beeps; the other text commands place at a typed start.
TEST_F(LeaderTextTest, TypedPointsDriveTheTextCommands) {
  if (W->Areas.empty()) W->Areas.resize(1);
  W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 1;
  const auto typeRow = [&](bool Start, const char* X, const char* Y) {
    for (const auto& part : {std::pair<const char*, const char*>{Start ? "EB_Zz1X" : "EB_Zz2X", X},
                             std::pair<const char*, const char*>{Start ? "EB_Zz1Y" : "EB_Zz2Y", Y}}) {
      QWidget* e = Sub->PanelControl(4, part.first);
      ASSERT_NE(e, nullptr) << part.first;
      ASSERT_TRUE(e->isEnabled()) << part.first;
      auto* edit = qobject_cast<QLineEdit*>(e);
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(part.second));
      QTest::keyClick(edit, Qt::Key_Return);
    }
  };
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative" : "absolute");
    W->Elements.Clear();
    W->InvalidateElementIndex();
    Main->PointRelative = relative;
    StartMode("SB_Mode10");
    typeRow(true, "10", "5");
    ASSERT_EQ(Sub->Step, 1);
    if (relative) typeRow(false, "30", "20");
    else typeRow(false, "40", "25");
    ASSERT_EQ(Sub->Step, 5);
    ASSERT_TRUE(Box()->isVisible());
    EXPECT_EQ(Sub->Command<TLeaderTextCommand>().Leader.E.X, 40.0);
    EXPECT_EQ(Sub->Command<TLeaderTextCommand>().Leader.E.Y, 25.0);
    // The box's base point lies on the bend point's pixel.
    const QPoint base = W->DrawArea->mapFrom(Box()->parentWidget(), QPoint(Box()->Left, Box()->Top));
    EXPECT_LE((base - PixelOf(40, 25)).manhattanLength(), 1);
    Type("AB");
    MouseClickAt(PixelOf(80, 30));
    ASSERT_EQ(Sub->Step, 2);
    MouseClickAt(PixelOf(80, 30));
    ASSERT_EQ(W->Elements.Count(), 3);
    const TCadRec& leader = W->Elements[1];
    EXPECT_EQ(leader.X1, 10.0);
    EXPECT_EQ(leader.Y1, 5.0);
    EXPECT_EQ(leader.X2, 40.0);
    EXPECT_EQ(leader.Y2, 25.0);
    EXPECT_EQ(W->Elements[3].X1, 40.0);
    EXPECT_EQ(W->Elements[3].Y1, 25.0);
    EXPECT_EQ(W->Elements[3].Y2, 25.0);
    W->FinalOpe();
  }
  Main->PointRelative = false;

  // A typed end on the start: a beep, no box, still asking for the bend point.
  StartMode("SB_Mode10");
  typeRow(true, "10", "5");
  const std::size_t beeps = Beeps();
  typeRow(false, "10", "5");
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_FALSE(Box()->isVisible());
  W->FinalOpe();

  // Single-line text: the entry's text goes to the typed start point.
  W->Elements.Clear();
  StartMode("SB_Mode07");
  SetControlText(Sub->Panels().CB_TextBox, "AB");
  typeRow(true, "12", "-3");
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Text);
  EXPECT_EQ(W->Elements[1].MKX, 12.0);
  EXPECT_EQ(W->Elements[1].MKY, -3.0);
  W->FinalOpe();

  // Multi-line text: the box opens at the typed point and the text commits there.
  W->Elements.Clear();
  StartMode("SB_Mode05");
  typeRow(true, "20", "30");
  ASSERT_TRUE(Box()->isVisible());
  Type("XY");
  MouseClickAt(PixelOf(100, 80));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(TextOf(1), "XY");
  EXPECT_EQ(W->Elements[1].MKX, 20.0);
  EXPECT_EQ(W->Elements[1].MKY, 30.0);
  W->FinalOpe();
}

// The leader's option controls, the text type and fill groups share the command bars
// with the point-entry rows: on a drafter's wide screen none covers another and none
// is cut off.
TEST_F(LeaderTextTest, TheBalloonControlsAndThePointRowsDoNotOverlap) {
  Main->resize(1920, 1000);
  QApplication::processEvents();
  StartMode("SB_Mode10");
  CheckBalloon();
  EXPECT_EQ(kvtest::CoveredControls(*Main, {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2}),
            std::vector<std::string>{});
  // Laid out: the leader's options are all on show.
  for (const char* n : {"CHB_Text2r", "EB_Text2r", "CB_Text2_End1"}) EXPECT_TRUE(Panel(n)->isVisibleTo(Main.get())) << n;
  kvtest::SaveLookShot(*Main, "leader_bars.png");
}

// Every text command's bars on a 1920-pixel screen: each bar is on show (none pushed
// into its tool bar's overflow) with room to spare, each of their shown controls is
// whole and uncovered, and the point-entry rows the command uses are on show.
TEST_F(LeaderTextTest, EveryTextCommandsBarsFitAWideScreen) {
  Main->resize(1920, 1000);
  QApplication::processEvents();
  for (const char* mode : {"SB_Mode05", "SB_Mode07", "SB_Mode10"}) {
    SCOPED_TRACE(mode);
    StartMode(mode);
    QApplication::processEvents();
    EXPECT_EQ(kvtest::CoveredControls(*Main, {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2}),
              std::vector<std::string>{});
    for (QWidget* bar : {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2}) {
      EXPECT_TRUE(bar->isVisibleTo(Main.get())) << bar->objectName().toStdString();
      // What the bar's controls need ends with room to spare for the tool bar's handle
      // and overflow button: a font a little wider does not push a row out of sight.
      EXPECT_LE(bar->mapTo(Main.get(), QPoint(0, 0)).x() + bar->minimumWidth() + 40, Main->width())
          << bar->objectName().toStdString();
    }
    // The start or base point row; the leader also types its end point.
    EXPECT_TRUE(Sub->PanelControl(4, "GE_pnl_Zz1")->isVisibleTo(Main.get()));
    EXPECT_EQ(Sub->PanelControl(4, "GE_pnl_Zz2")->isVisibleTo(Main.get()), std::string(mode) == "SB_Mode10");
    kvtest::SaveLookShot(*Main, (std::string("text_bars_") + mode + ".png").c_str());
    W->FinalOpe();
  }
}

// The focus dummy of the sub-input bar takes no room and shows nothing, yet takes the
// focus when a command moves it off the lent edits (and the keys typed then).
TEST_F(LeaderTextTest, TheFocusDummyTakesNoRoomYetTakesTheFocus) {
  Main->resize(1920, 1000);
  Main->show();
  QApplication::setActiveWindow(Main.get());
  StartMode("SB_Mode10");
  QApplication::processEvents();
  auto* dummy = qobject_cast<QLineEdit*>(Sub->Panels().Control("EB_FocusDumy"));
  ASSERT_NE(dummy, nullptr);
  EXPECT_TRUE(dummy->size().isEmpty());
  EXPECT_LT(Main->pnl_SubInp->layout()->indexOf(dummy), 0);
  // The first shown control of the bar starts at its left edge.
  int left = Main->pnl_SubInp->width();
  for (QObject* o : Main->pnl_SubInp->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w != dummy && w->isVisibleTo(Main.get())) left = std::min(left, w->x());
  EXPECT_LE(left, 4);
  Panel("EB_Text2r")->setFocus();
  QApplication::processEvents();
  dummy->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(dummy->hasFocus());
  EXPECT_NE(dummy->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  W->FinalOpe();
}

TEST_F(LeaderTextTest, ATypePastTheTableAndAHugeTextStayBounded) {
  StartMode("SB_Mode10");
  Main->TextType = 100000;
  MouseClickAt(PixelOf(10, 10));
  MouseClickAt(PixelOf(40, 30));
  Box()->SetText(std::string(10000, 'x'));
  MouseClickAt(PixelOf(50, 30));
  MouseClickAt(PixelOf(50, 30));
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(W->Elements[2].TextIniID, 255);
  EXPECT_EQ(TextOf(2).size(), 10000u);
  Main->TextType = 0;
}

}  // namespace
