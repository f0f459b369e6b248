// The offset command in the real main window: copies and moves of lines and circles by
// the cursor and by the fixed distance, the repeat by Enter, the moves that fall back to
// copies, and the undo generations (Ctrl+Z on the main window).
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/offset/offset_geometry.h"
#include "app/window/main_link.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "model/entities/entity_extents.h"

namespace {

// Drives the offset command with simulated clicks, moves and keys, then compares the element list,
// ids, undo count, beeps and messages with worked values. The window tests share one path:
// elements are appended directly, an undo state is saved, a mode is started, a first click picks
// the source and brings Step to 5, and a second click places the result. Element indexes start at
// 1 and new elements go to the end, so the source stays at index 1. The geometry test at the end
// calls OffsetLineTowards directly and needs no window.
constexpr std::uint8_t MoveMode = 12, CopyMode = 13;

class OffsetCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
    // The next id handed out is then 41, clear of the handles 5, 7 and 9 that the tests set by
    // hand.
    W->Ids.LastEntityId = 40;
    // Close enough that the cursor points of the tests lie beyond the snap reach of the
    // line ends.
    W->DrawArea->ZoomArea(-10, -8, 20, 12);
  }
  TCadRec& AddCircle(double CX, double CY, double R) {
    TCadRec& r = W->Elements.Append();
    r.Kind = CadKind::Circle;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Handle = 7;
    r.CX = CX, r.CY = CY, r.R = R, r.SA = 0, r.EA = 2 * M_PI, r.FlatRatio = 1;
    // The record is written field by field, so its extents can be computed only once the centre,
    // radius and angles are set, and the element index has to be dropped after that.
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }
  void Start(std::uint8_t Mode) {
    StartMode("SB_Mode40", Mode);
    // A failed ASSERT here leaves Start() but not the calling test, which runs on with the wrong
    // mode; look at the first failure reported.
    ASSERT_EQ(Main->OpeType, 26);
    ASSERT_EQ(Main->OpeSubMode, Mode);
  }
  // The fixed distance typed and switched on with F2, as the panel has it.
  void FixDistance(double D) {
    auto* e = dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(1, "SI_Line_EB_Dist"));
    ASSERT_NE(e, nullptr);
    e->SetValue(D);
    auto* sw = dynamic_cast<TRxSwitch*>(Sub->PanelControl(1, "SI_Line_SW_Dist"));
    ASSERT_NE(sw, nullptr);
    // F2 is sent only while the switch is still off, so a switch that is already on is not pressed
    // again. Both asserts below must hold either way.
    if (!sw->StateOn()) Key(VK_F2);
    ASSERT_TRUE(Main->FixedValueOn);
    ASSERT_DOUBLE_EQ(Main->InputConstraints.FixedDistance, D);
  }
  void ExpectLine(std::int32_t I, double X1, double Y1, double X2, double Y2) {
    // Stops before an index past the end is read. The end points are compared in order, so a line
    // with its ends swapped does not match.
    ASSERT_LE(I, W->Elements.Count());
    const TCadRec& l = W->Elements[I];
    EXPECT_EQ(l.Kind, CadKind::Line);
    EXPECT_NEAR(l.X1, X1, 1e-9);
    EXPECT_NEAR(l.Y1, Y1, 1e-9);
    EXPECT_NEAR(l.X2, X2, 1e-9);
    EXPECT_NEAR(l.Y2, Y2, 1e-9);
  }
  void Undo() { QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier); }
  std::string LastMessage() const {
    // back() on an empty list is undefined, so no message box reads as an empty text.
    return ShownMessageBoxes().empty() ? std::string() : ShownMessageBoxes().back().Request.Text;
  }
};

TEST_F(OffsetCommandTest, ACopyGoesToTheCursorsSideAndEnterRepeatsIt) {
  AddLine(0, 0, 10, 0).Handle = 5;
  // Records the line that was added by hand; the last Undo() of this test expects to arrive back
  // at exactly this state.
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  Start(CopyMode);
  EXPECT_TRUE(StatusShows(0, "複線"));
  EXPECT_TRUE(StatusShows(1, "オフセットコピー対象線をマウスで指示してください"));
  const std::int32_t undo = UndoSteps();
  MouseClickAt(PixelOf(5, 0));
  ASSERT_EQ(Sub->Step, 5);
  EXPECT_TRUE(StatusShows(1, "オフセットコピー先の位置をマウスで指示してください"));
  // The copy follows the cursor in the preview before it is placed.
  const QImage before = BackBuffer();
  Move(5, 3);
  EXPECT_NE(BackBuffer(), before);
  // Without a fixed distance the copy runs through the cursor: the line lies at y = 0 and the
  // cursor at y = 3, so the copy lies at y = 3.
  Send(cIeLeft, 5, 3);
  EXPECT_EQ(Sub->Step, 0);
  ASSERT_EQ(W->Elements.Count(), 2);
  ExpectLine(1, 0, 0, 10, 0);
  ExpectLine(2, 0, 3, 10, 3);
  EXPECT_EQ(W->Elements[2].Handle, 41u);
  EXPECT_EQ(W->Elements[2].Attr.Tag, 0);
  EXPECT_EQ(UndoSteps(), undo + 1);
  // Enter places one more at the same step.
  QTest::keyClick(W->DrawArea, Qt::Key_Return);
  ASSERT_EQ(W->Elements.Count(), 3);
  // The repeat steps on from the last copy, not from the source: 3 + 3 = 6.
  ExpectLine(3, 0, 6, 10, 6);
  EXPECT_EQ(UndoSteps(), undo + 2);
  // The other side.
  Click(5, 0.1);
  Send(cIeLeft, 5, -3);
  ASSERT_EQ(W->Elements.Count(), 4);
  ExpectLine(4, 0, -3, 10, -3);
  // Each placement is one generation.
  Undo();
  // Four elements go back to 3, 2 and 1, one for each of the two clicked placements and the one by
  // Enter.
  EXPECT_EQ(W->Elements.Count(), 3);
  Undo();
  EXPECT_EQ(W->Elements.Count(), 2);
  Undo();
  ASSERT_EQ(W->Elements.Count(), 1);
  ExpectLine(1, 0, 0, 10, 0);
}

TEST_F(OffsetCommandTest, MoveTakesTheLineAlongAndKeepsItsId) {
  AddLine(0, 0, 10, 0).Handle = 5;
  W->OpeUndo.Save();
  Start(MoveMode);
  EXPECT_TRUE(StatusShows(1, "オフセット移動対象線をマウスで指示してください"));
  Click(5, 0);
  // Only the distance square to the line counts. The cursor's x of 2 does not shift the ends,
  // which stay at 0 and 10.
  Send(cIeLeft, 2, -4);
  ASSERT_EQ(W->Elements.Count(), 1);
  ExpectLine(1, 0, -4, 10, -4);
  EXPECT_EQ(W->Elements[1].Handle, 5u);
  // A move that falls back to a copy shows a message, so no box means that this was a true move.
  EXPECT_TRUE(ShownMessageBoxes().empty());
  Undo();
  ASSERT_EQ(W->Elements.Count(), 1);
  ExpectLine(1, 0, 0, 10, 0);
}

TEST_F(OffsetCommandTest, CirclesByTheFixedDistanceNeverBelowTheSmallestRadius) {
  struct TCase {
    const char* Name;
    double Fixed, CursorX, Radius;
  };
  // The source radius is 5. A cursor at 8 is outside, giving 5 + 2 = 7; at 4 it is inside, giving
  // 5 - 2 = 3. A distance of 6 would give -1 and is held at MinOffsetRadius. A Fixed of 0 stands
  // for no fixed distance, so the radius is the cursor's distance from the centre, 2.5.
  const TCase cases[] = {
      {"outside", 2, 8, 7},
      {"inside", 2, 4, 3},
      {"inside past the centre", 6, 4, MinOffsetRadius},
      {"by the cursor", 0, 2.5, 2.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    AddCircle(0, 0, 5);
    W->OpeUndo.Save();
    Start(CopyMode);
    if (c.Fixed > 0) FixDistance(c.Fixed);
    Click(5, 0);
    ASSERT_EQ(Sub->Step, 5);
    Move(c.CursorX, 0);
    Send(cIeLeft, c.CursorX, 0);
    ASSERT_EQ(W->Elements.Count(), 2);
    EXPECT_NEAR(W->Elements[2].R, c.Radius, 1e-12);
    EXPECT_EQ(W->Elements[2].CX, 0.0);
    EXPECT_EQ(W->Elements[1].R, 5.0);
    W->FinalOpe();
  }
}

TEST_F(OffsetCommandTest, RepeatingInwardsStopsWithABeepBeforeTheCentre) {
  AddCircle(0, 0, 10);
  W->OpeUndo.Save();
  Start(CopyMode);
  FixDistance(4);
  Click(10, 0);
  Send(cIeLeft, 3, 0);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_NEAR(W->Elements[2].R, 6, 1e-12);
  Key(VK_RETURN);
  ASSERT_EQ(W->Elements.Count(), 3);
  // The radii run 10 - 4 = 6, then 6 - 4 = 2.
  EXPECT_NEAR(W->Elements[3].R, 2, 1e-12);
  const std::size_t beeps = Beeps();
  const std::int32_t undo = UndoSteps();
  // The next radius would be 2 - 4 = -2. Unlike a clicked placement, the repeat is not held at the
  // smallest radius: it adds no element and no undo generation, and beeps once.
  Key(VK_RETURN);
  EXPECT_EQ(W->Elements.Count(), 3);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(UndoSteps(), undo);
}

TEST_F(OffsetCommandTest, AMoveThatCannotBeMadeIsACopyAndTheElementStays) {
  struct TCase {
    const char* Name;
    bool Polyline;  // else a line on a locked layer
    const char* Message;
  };
  const TCase cases[] = {
      {"side of a polyline", true,
       "多角形の一辺、又はグループ・ブロック内要素は複線移動が出来ないため\r\nコピーしました。"},
      {"locked layer", false, "ロックされている要素は複線移動出来ないため\r\nコピーしました。"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    // Resets the layers in each round, because the locked layer case changes layer 0.
    W->DrawData.LayerStates.fill(2);
    if (c.Polyline) {
      // An open polyline (0,0), (10,0), (10,10); the click at (5,0) meets the middle of its first
      // side.
      const double xs[] = {0, 10, 10}, ys[] = {0, 0, 10};
      for (int k = 0; k < 3; ++k) {
        TCadRec& v = W->Elements.Append();
        v.Kind = CadKind::Vertex;
        v.Handle = 9;
        v.Attr.LStyle = 1;
        v.Attr.Group = 3;
        v.X = v.InX = v.OutX = xs[k];
        v.Y = v.InY = v.OutY = ys[k];
        v.PointFlag = k == 0 ? VertexFlag::First : k == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
      }
      UpdateRecExtents(*W->DrawArea, W->Pool, W->Elements, 3);
      W->InvalidateElementIndex();
    } else {
      AddLine(0, 0, 10, 0);
    }
    W->OpeUndo.Save();
    const std::int32_t before = W->Elements.Count();
    Start(MoveMode);
    Click(5, 0);
    ASSERT_EQ(Sub->Step, 5);
    if (!c.Polyline) W->DrawData.LayerStates[0] = 1;  // locked after the pick
    // Clears the recorded boxes so that LastMessage() can only report what the placement below
    // shows.
    ResetMessageBoxTestState();
    Send(cIeLeft, 5, 2);
    EXPECT_EQ(LastMessage(), c.Message);
    ASSERT_EQ(W->Elements.Count(), before + 1);
    // One expression serves both kinds of source: the first vertex was put at X = 0 and the line
    // starts at X1 = 0.
    EXPECT_EQ(W->Elements[1].X + W->Elements[1].X1, 0.0);
    const TCadRec& copy = W->Elements.Last();
    ASSERT_EQ(copy.Kind, CadKind::Line);
    EXPECT_NEAR(copy.Y1, 2, 1e-9);
    EXPECT_NEAR(copy.Y2, 2, 1e-9);
    // The copied side becomes a line of its own: it does not take over group 3 of the polyline,
    // and its handle is a newly issued one above 40.
    EXPECT_EQ(copy.Attr.Group, 0);
    EXPECT_GT(copy.Handle, 40u);
    W->FinalOpe();
  }
}

TEST_F(OffsetCommandTest, EscLetsThePickGoWithoutAGeneration) {
  AddLine(0, 0, 10, 0);
  W->OpeUndo.Save();
  Start(CopyMode);
  Click(5, 0);
  ASSERT_EQ(Sub->Step, 5);
  // Counted after the pick, so the comparison covers just the preview move and Esc.
  const std::int32_t undo = UndoSteps();
  Move(5, 3);
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(UndoSteps(), undo);
  EXPECT_EQ(Main->InputPointCount, 0);
}

TEST(OffsetGeometry, TheCopyLiesOnTheCursorsSide) {
  struct TCase {
    const char* Name;
    TPoint2D A, B, Cursor;
    bool Fixed;
    double D;
    TPoint2D A2, B2;
  };
  // The side is judged against the endless line through A and B, so a cursor at (20,1) beyond the
  // end still gives an offset of 1. With a fixed distance the cursor chooses the side only: at x =
  // 7 with D = 2 the line goes to x = 2. A reversed line keeps its direction.
  const TCase cases[] = {
      {"left by the cursor", {0, 0}, {10, 0}, {5, 3}, false, 0, {0, 3}, {10, 3}},
      {"right by the cursor", {0, 0}, {10, 0}, {5, -3}, false, 0, {0, -3}, {10, -3}},
      {"beyond the end", {0, 0}, {10, 0}, {20, 1}, false, 0, {0, 1}, {10, 1}},
      {"fixed, right", {0, 0}, {0, 10}, {7, 5}, true, 2, {2, 0}, {2, 10}},
      {"fixed, left of a reversed line", {10, 0}, {0, 0}, {5, -1}, true, 2, {10, -2}, {0, -2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // OffsetLineTowards writes the result into the points it is given, so it gets copies of the
    // table's values.
    TPoint2D a = c.A, b = c.B;
    ASSERT_TRUE(OffsetLineTowards(a, b, c.Cursor, c.Fixed, c.D));
    EXPECT_NEAR(a.X, c.A2.X, 1e-12);
    EXPECT_NEAR(a.Y, c.A2.Y, 1e-12);
    EXPECT_NEAR(b.X, c.B2.X, 1e-12);
    EXPECT_NEAR(b.Y, c.B2.Y, 1e-12);
  }
  TPoint2D a{1, 1}, b{1, 1};
  // Two equal points give no direction to offset from, so the call has to report failure.
  EXPECT_FALSE(OffsetLineTowards(a, b, {5, 5}, false, 0));
}

}  // namespace
