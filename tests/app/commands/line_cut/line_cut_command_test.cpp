// The line cut command in the real main window: two-point cuts and one-point splits of
// lines, arcs and circles by scripted input records, with the cut mark, the ids of the
// new pieces, their end shapes and the undo generations.
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/line_cut/line_cut_geometry.h"
#include "app/window/main_link.h"
#include "model/entities/entity_extents.h"

namespace kvtest::line_cut_command_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Drives the line cut command with scripted input records and reads the outcome from W->Elements.
// The usual path adds one curve, starts the mode, picks the curve with a click (step 0 to 1),
// gives point A (step 2) and then B (back to 0). With Ctrl held, one point in step 1 splits the
// curve instead. One test skips the window and calls CutArcPieces with exact angles, where clicked
// points could not be so precise.
constexpr double Pi = 3.14159265358979323846;

class LineCutCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
    // New pieces are numbered from 41 on, so a kept id such as the 7 or 9 given by hand can be
    // told from a newly issued one.
    W->Ids.LastEntityId = 40;
  }
  // SA and EA are in radians. The extents are computed only after the geometry is filled in, and
  // the element index is invalidated so that the next pick takes the new curve into account.
  TCadRec& AddCurve(std::uint8_t Kind, double CX, double CY, double R, double SA, double EA) {
    TCadRec& r = W->Elements.Append();
    r.Kind = Kind;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Handle = 7;
    r.CX = CX, r.CY = CY, r.R = R, r.SA = SA, r.EA = EA, r.FlatRatio = 1;
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }
  // A failed ASSERT leaves only this helper, not the calling test, which then runs on with the
  // wrong mode.
  void Start() {
    StartMode("SB_Mode44");
    ASSERT_EQ(Main->OpeType, 30);
  }
  // The record with Ctrl alone comes first because the command already reacts to it without a
  // button, by changing its prompt to the split point.
  void CtrlClick(double X, double Y) {
    Send(cIeCtrl, X, Y);
    Send(cIeLeft | cIeCtrl, X, Y);
  }
  // Elements are counted from 1, so El(1) is the first and El(Count()) the last.
  const TCadRec& El(std::int32_t I) const { return W->Elements[I]; }
};

TEST_F(LineCutCommandTest, TwoPointsOnALineLeaveTheOuterPiecesWithTheirOwnEndShapes) {
  struct TCase {
    const char* Name;
    double AX, BX;
    std::vector<std::array<double, 2>> Pieces;  // X1, X2 on y = 0
  };
  // The stretch between A and B is removed whatever the click order: 70 then 30 leaves 0 to 30 and
  // 70 to 100. A point on an end leaves no zero-length piece there, and points on both ends leave
  // nothing.
  const TCase cases[] = {
      {"A on the start", 0, 40, {{40, 100}}},
      {"B before A", 70, 30, {{0, 30}, {70, 100}}},
      {"both ends", 0, 100, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    TCadRec& l = AddLine(0, 0, 100, 0);
    // The two ends get different shapes and sizes so that a swap of the ends would show.
    l.Edge1 = 3, l.EdgeSize1 = 2, l.Edge2 = 5, l.EdgeSize2 = 4, l.EdgeScaleFix = false, l.Z1 = 1.5, l.Z2 = 1.5;
    W->OpeUndo.Save();
    Start();
    EXPECT_TRUE(StatusShows(0, "線切断"));
    EXPECT_TRUE(StatusShows(1, "切断対象線分をマウスで指示してください"));
    // The click lies one unit beside the line, so the pick works by nearness.
    Click(50, 1);
    ASSERT_EQ(Sub->Step, 1);
    EXPECT_TRUE(StatusShows(1, "切断ポイントＡをマウスで指示してください. 　[Ctrl]ｷｰを押しながらマウス指示で線分割"));
    Click(c.AX, 0.5);
    ASSERT_EQ(Sub->Step, 2);
    EXPECT_TRUE(Main->CommandMarks.HasCutPoint);
    EXPECT_TRUE(StatusShows(1, "切断ポイントＢをマウスで指示してください"));
    // Counted after point A, so the single new generation belongs to the click on B alone.
    const std::int32_t undo = UndoSteps();
    Click(c.BX, 0.5);
    EXPECT_EQ(Sub->Step, 0);
    EXPECT_FALSE(Main->CommandMarks.HasCutPoint);
    EXPECT_EQ(UndoSteps(), undo + 1);
    ASSERT_EQ(W->Elements.Count(), std::int32_t(c.Pieces.size()));
    for (std::size_t k = 0; k < c.Pieces.size(); ++k) {
      const TCadRec& p = El(std::int32_t(k) + 1);
      EXPECT_NEAR(p.X1, c.Pieces[k][0], 1e-9);
      EXPECT_NEAR(p.X2, c.Pieces[k][1], 1e-9);
      // The line's own ends keep their shapes, the cut ends have none.
      EXPECT_EQ(p.Edge1, p.X1 == 0.0 ? 3 : 0);
      // The exact comparison with 100.0 works because an outer end is carried over unchanged, not
      // computed.
      EXPECT_EQ(p.Edge2, p.X2 == 100.0 ? 5 : 0);
      EXPECT_FALSE(p.EdgeScaleFix);
      EXPECT_EQ(p.Z1, 1.5);
      // A two-point cut gives every remaining piece of a line a new id, while a split lets the
      // first piece keep the old one.
      EXPECT_GT(p.Handle, 40u);
      EXPECT_EQ(p.Attr.Tag, 0);
    }
    W->FinalOpe();
  }
}

TEST_F(LineCutCommandTest, ASecondPointOnTheFirstWarnsAndWaitsForAnother) {
  AddLine(0, 0, 100, 0);
  Start();
  Click(50, 1);
  Click(30, 0.5);
  ASSERT_EQ(Sub->Step, 2);
  const std::size_t beeps = Beeps();
  const std::int32_t undo = UndoSteps();
  // A and B at the same place would remove nothing, so the command beeps, stays in step 2 and adds
  // no undo generation.
  Click(30, 0.5);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 2);
  EXPECT_EQ(UndoSteps(), undo);
  // The mark disappears although A is still held, as the next click proves by cutting from 30.
  EXPECT_FALSE(Main->CommandMarks.HasCutPoint);
  // A following click elsewhere still cuts from A.
  Click(60, 0.5);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_NEAR(El(1).X2, 30, 1e-9);
  EXPECT_NEAR(El(2).X1, 60, 1e-9);
  // Esc in step 2 goes back to step 1 with the element still picked.
  Click(20, 1);
  Click(10, 0.5);
  Send(cKeyEsc, 10, 0.5);
  EXPECT_EQ(Sub->Step, 1);
  // Tag 1 marks the picked element; it falls back to 0 when the second Esc gives up the pick.
  EXPECT_EQ(El(1).Attr.Tag, 1);
  Send(cKeyEsc, 10, 0.5);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(El(1).Attr.Tag, 0);
}

TEST_F(LineCutCommandTest, CtrlSplitsALineAtThePointUnlessItIsAnEnd) {
  TCadRec& l = AddLine(0, 0, 100, 0);
  l.Edge1 = 3, l.Edge2 = 5, l.Handle = 9;
  Start();
  Click(50, 1);
  Send(cIeCtrl, 40, 0.5);
  EXPECT_TRUE(StatusShows(1, "線分割ポイントをマウスで指示してください"));
  const std::size_t beeps = Beeps();
  // A split at the line's start would make an empty piece, so it is refused and step 1 waits for
  // another point.
  CtrlClick(0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  const std::int32_t undo = UndoSteps();
  CtrlClick(40, 0.5);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undo + 1);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_NEAR(El(1).X2, 40, 1e-9);
  EXPECT_NEAR(El(2).X1, 40, 1e-9);
  EXPECT_EQ(El(2).X2, 100.0);
  EXPECT_EQ(El(1).Handle, 9u);
  EXPECT_EQ(El(2).Handle, 41u);
  // The first piece keeps id 9 and only the second needs a new one, so the counter moves by just
  // one.
  EXPECT_EQ(W->Ids.LastEntityId, 41);
  EXPECT_EQ(El(1).Edge1, 3);
  EXPECT_EQ(El(1).Edge2, 0);
  EXPECT_EQ(El(2).Edge1, 0);
  EXPECT_EQ(El(2).Edge2, 5);
}

TEST_F(LineCutCommandTest, CtrlOpensACircleThenSplitsTheArc) {
  AddCurve(CadKind::Circle, 0, 0, 20, 0, 2 * Pi);
  Start();
  Click(20, 1);
  ASSERT_EQ(Sub->Step, 1);
  // A closed circle has no ends, so the first split point only opens it. The element stays picked
  // in step 1, and the next point makes the two pieces.
  CtrlClick(0, 20.5);
  EXPECT_EQ(Sub->Step, 1);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).Kind, CadKind::Arc);
  EXPECT_NEAR(El(1).SA, Pi / 2, 1e-9);
  // Equal start and end angles stand for a whole turn here, not for an empty arc.
  EXPECT_EQ(El(1).SA, El(1).EA);
  CtrlClick(0, -20.5);
  EXPECT_EQ(Sub->Step, 0);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_NEAR(El(1).SA, Pi / 2, 1e-9);
  // Compared without reducing by a turn, so the angle must come as -Pi/2 and not as 3 Pi/2.
  EXPECT_NEAR(El(1).EA, -Pi / 2, 1e-9);
  EXPECT_NEAR(El(2).SA, -Pi / 2, 1e-9);
  EXPECT_NEAR(El(2).EA, Pi / 2, 1e-9);
}

// On a circle the click order decides what goes: the counter-clockwise stretch from A at 0 to B at
// 90 degrees is removed, and the 270 degrees from B round to A stay.
TEST_F(LineCutCommandTest, TwoPointsOnACircleKeepTheStretchFromBToAWithItsId) {
  AddCurve(CadKind::Circle, 0, 0, 20, 0, 2 * Pi);
  Start();
  Click(20, 1);
  Click(20.5, 0);     // A at 0 degrees
  Click(0, 20.5);     // B at 90 degrees
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(El(1).Kind, CadKind::Arc);
  EXPECT_EQ(El(1).Handle, 7u);
  EXPECT_NEAR(El(1).SA, Pi / 2, 1e-9);
  EXPECT_NEAR(El(1).EA, 0, 1e-9);
}

TEST_F(LineCutCommandTest, ArcPiecesAcrossAngleZeroAndOfAWholeTurn) {
  struct TCase {
    const char* Name;
    double SA, EA, A, B;
    std::vector<std::array<double, 2>> Pieces;
  };
  const double d = Pi / 180;
  // In the first case the arc runs from 300 through 0 to 60 degrees. A at 340 and B at 20 lie 40
  // and 80 degrees after its start, leaving 300 to 340 and 20 to 60.
  const TCase cases[] = {
      {"span across 0", 300 * d, 60 * d, 340 * d, 20 * d, {{-60 * d, -20 * d}, {20 * d, 60 * d}}},
      {"B first", 300 * d, 60 * d, 20 * d, 340 * d, {{-60 * d, -20 * d}, {20 * d, 60 * d}}},
      {"A on the start", 0, Pi, 0, Pi / 2, {{Pi / 2, Pi}}},
      {"whole turn from 90", 90 * d, 90 * d, 120 * d, 150 * d, {{90 * d, 120 * d}, {150 * d, 90 * d}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCadRec arc;
    arc.Kind = CadKind::Arc, arc.R = 10, arc.SA = c.SA, arc.EA = c.EA, arc.FlatRatio = 1;
    bool all = false;
    const std::vector<TCadRec> pieces = CutArcPieces(arc, c.A, c.B, all);
    EXPECT_FALSE(all);
    ASSERT_EQ(pieces.size(), c.Pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      // Angles a whole turn apart count as equal, so 300 degrees matches the expected -60.
      EXPECT_NEAR(std::remainder(pieces[k].SA - c.Pieces[k][0], 2 * Pi), 0, 1e-9);
      EXPECT_NEAR(std::remainder(pieces[k].EA - c.Pieces[k][1], 2 * Pi), 0, 1e-9);
    }
  }
  TCadRec arc;
  arc.Kind = CadKind::Arc, arc.R = 10, arc.SA = 0, arc.EA = Pi / 2, arc.FlatRatio = 1;
  bool all = false;
  // The points sit on both ends, in reverse order. Nothing remains, and the flag reports that the
  // whole arc was cut away.
  EXPECT_TRUE(CutArcPieces(arc, Pi / 2, 0, all).empty());
  EXPECT_TRUE(all);
}

TEST_F(LineCutCommandTest, AnArcCutThroughTheCommandKeepsTheOuterPieces) {
  W->DrawArea->ZoomArea(-30, -30, 30, 30);
  AddCurve(CadKind::Arc, 0, 0, 20, -Pi / 3, Pi / 3);
  Start();
  Click(20, 1);
  Click(20 * std::cos(-Pi / 9), 20 * std::sin(-Pi / 9));
  Click(20 * std::cos(Pi / 9), 20 * std::sin(Pi / 9));
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_NEAR(El(1).SA, -Pi / 3, 1e-9);
  // The cut angles come back from clicked coordinates and get a wider tolerance than the arc's own
  // ends.
  EXPECT_NEAR(El(1).EA, -Pi / 9, 1e-6);
  EXPECT_NEAR(El(2).SA, Pi / 9, 1e-6);
  EXPECT_NEAR(El(2).EA, Pi / 3, 1e-9);
  EXPECT_NE(El(1).Handle, El(2).Handle);
}

}  // namespace

}  // namespace kvtest::line_cut_command_test
