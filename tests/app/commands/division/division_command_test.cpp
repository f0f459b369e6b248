// The division command in the real main window: the points that divide a stretch of a
// line, an arc or a circle, the point kind, the counts it refuses, and the arc or circle
// that is held split between the two points coming back exactly as it was.
#include <QRadioButton>
#include <cmath>

#include "app/commands/division/division_geometry.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "app/window/main_link.h"
#include "model/entities/entity_extents.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/stream.h"

namespace {

// Drives the division command through its three clicks: the pick of the element, the start and the
// end of the stretch, with Sub->Step going 0, 1, 2 and back to 0. The divided element is record 1
// of a list that counts from 1, and the points are appended after it. While a curve is held split,
// record 2 is a temporary arc, which has to be gone afterwards. Bytes writes a whole record to
// memory, so comparing it before and after catches a change in any field that is written. The last
// test calls the geometry functions directly.
std::vector<std::uint8_t> Bytes(const TCadRec& R) {
  TMemoryStream s;
  WriteCadRec(s, R);
  return s.Bytes();
}

class DivisionCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterCommandPanels();
    // Areas[0] is written next, which needs at least one entry.
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
    W->Ids.LastEntityId = 40;
  }
  // No centre is set here; the tests' clicks and expected points take it as the origin. The
  // extents are computed after the radius and angles are in place, and the index is dropped last
  // so that picking sees the new curve.
  TCadRec& AddCurve(std::uint8_t Kind, double R, double SA, double EA) {
    TCadRec& r = W->Elements.Append();
    r.Kind = Kind;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Handle = 7;
    r.R = R, r.SA = SA, r.EA = EA, r.FlatRatio = 1;
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }
  void Start(const char* Count) {
    StartMode("SB_Mode45");
    // A fatal assertion leaves only this helper; the calling test runs on after it.
    ASSERT_EQ(Main->OpeType, 31);
    SetControlText(Sub->PanelControl(13, "CB_PolySu"), Count);
  }
  TFCadSubS09& Panel() { return *dynamic_cast<TFCadSubS09*>(Sub->SubPanel(9)); }
  // The points placed after the first N elements, as (x, y).
  std::vector<std::array<double, 2>> PointsAfter(std::int32_t N) const {
    std::vector<std::array<double, 2>> p;
    for (std::int32_t i = N + 1; i <= W->Elements.Count(); ++i) {
      // Checks the kind too, so a temporary arc left behind fails the test.
      EXPECT_EQ(W->Elements[i].Kind, CadKind::Point);
      p.push_back({W->Elements[i].X, W->Elements[i].Y});
    }
    return p;
  }
  void Undo() { QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier); }
};

// Dividing into n parts gives n + 1 points, both ends included. They come in the line's own order
// even when the end is clicked first: from 10 back to 5 in two parts gives 5, 7.5, 10.
TEST_F(DivisionCommandTest, ALineIntoEqualPartsWhicheverEndComesFirst) {
  struct TCase {
    const char* Name;
    const char* Count;
    double StartX, EndX;
    std::vector<double> Xs;
  };
  const TCase cases[] = {
      {"five parts", "5", 0, 10, {0, 2, 4, 6, 8, 10}},
      {"end first", "5", 10, 0, {0, 2, 4, 6, 8, 10}},
      {"one part", "1", 0, 10, {0, 10}},
      {"a stretch", "2", 10, 5, {5, 7.5, 10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    AddLine(0, 0, 10, 0);
    // Saved with the line already in place, so that the Undo below takes away the points and keeps
    // the line.
    W->OpeUndo.Save();
    W->DrawArea->Repaint();
    Start(c.Count);
    EXPECT_TRUE(StatusShows(0, "分割"));
    const std::int32_t undo = UndoSteps();
    MouseClickAt(PixelOf(5, 0));
    ASSERT_EQ(Sub->Step, 1);
    EXPECT_EQ(W->Elements[1].Attr.Tag, 1);
    Click(c.StartX, 0);
    ASSERT_EQ(Sub->Step, 2);
    EXPECT_TRUE(Main->CommandMarks.HasCutPoint);
    Click(c.EndX, 0);
    EXPECT_EQ(Sub->Step, 0);
    EXPECT_FALSE(Main->CommandMarks.HasCutPoint);
    // All points of one stretch share a single undo generation.
    EXPECT_EQ(UndoSteps(), undo + 1);
    const auto pts = PointsAfter(1);
    ASSERT_EQ(pts.size(), c.Xs.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
      EXPECT_NEAR(pts[k][0], c.Xs[k], 1e-9);
      EXPECT_NEAR(pts[k][1], 0, 1e-9);
      // Point k is record k + 2, since record 1 is the line.
      EXPECT_EQ(W->Elements[std::int32_t(k) + 2].Attr.LStyle, 1);
      EXPECT_EQ(W->Elements[std::int32_t(k) + 2].Handle, W->Elements[2].Handle + k);
    }
    EXPECT_EQ(W->Elements[1].Attr.Tag, 0);
    Undo();
    EXPECT_EQ(W->Elements.Count(), 1);
    // Ends the command so that the next case starts it afresh in the same window.
    W->FinalOpe();
  }
}

TEST_F(DivisionCommandTest, AuxiliaryPointsTakeLineType99) {
  AddLine(0, 0, 10, 0);
  Start("2");
  Panel().RB_DivDot2->setChecked(true);
  Click(5, 0);
  Click(0, 0);
  Click(10, 0);
  // Two parts make three points, four records with the line.
  ASSERT_EQ(W->Elements.Count(), 4);
  for (std::int32_t i = 2; i <= 4; ++i) EXPECT_EQ(W->Elements[i].Attr.LStyle, 99);
}

TEST_F(DivisionCommandTest, ACirclePickedTwiceAtOnePointIsDividedAllRound) {
  AddCurve(CadKind::Circle, 5, 0, 2 * M_PI);
  const std::vector<std::uint8_t> before = Bytes(W->Elements[1]);
  Main->SnapMask = SnapBit(cSt4RP);
  Start("4");
  Click(5, 0.2);
  ASSERT_EQ(Sub->Step, 1);
  Click(0, 5);
  ASSERT_EQ(Sub->Step, 2);
  // Held split at the start, with a temporary arc on from there.
  EXPECT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Arc);
  // On a closed circle the start clicked again means a full turn. Four parts are 90 degrees each,
  // counter-clockwise from (0, 5), so the first and the fifth point coincide.
  Click(0, 5);
  EXPECT_EQ(Sub->Step, 0);
  const auto pts = PointsAfter(1);
  ASSERT_EQ(pts.size(), 5u);
  const double expect[5][2] = {{0, 5}, {-5, 0}, {0, -5}, {5, 0}, {0, 5}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(pts[std::size_t(k)][0], expect[k][0], 1e-9);
    EXPECT_NEAR(pts[std::size_t(k)][1], expect[k][1], 1e-9);
  }
  EXPECT_EQ(Bytes(W->Elements[1]), before);
}

TEST_F(DivisionCommandTest, EscAfterTheStartOnAnArcLeavesItByteForByte) {
  AddCurve(CadKind::Arc, 5, 0, M_PI);
  const std::vector<std::uint8_t> before = Bytes(W->Elements[1]);
  const std::int32_t ids = W->Ids.LastEntityId;
  Main->SnapMask = SnapBit(cSt4RP) | SnapBit(cStEP);
  Start("3");
  Click(0, 5.2);
  Click(0, 5);
  ASSERT_EQ(Sub->Step, 2);
  ASSERT_EQ(W->Elements.Count(), 2);
  // Esc goes from step 2 straight to 0, since undoing the split leaves no start to return to.
  Send(cKeyEsc, 0, 5);
  EXPECT_EQ(Sub->Step, 0);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(Bytes(W->Elements[1]), before);
  // The id counter has to come back too, so that a cancelled split uses up no ids.
  EXPECT_EQ(W->Ids.LastEntityId, ids);
  // The stretch from the top to the start of the arc's quarter: points on the arc only.
  Click(0, 5.2);
  Click(0, 5);
  Click(-5, 0);
  const auto pts = PointsAfter(1);
  ASSERT_EQ(pts.size(), 4u);
  // The stretch runs from 90 to 180 degrees in three parts of 30, so point 1 lies at 120 degrees,
  // about (-2.5, 4.33).
  EXPECT_NEAR(pts[1][0], -5 * std::sin(M_PI / 6), 1e-9);
  EXPECT_NEAR(pts[1][1], 5 * std::cos(M_PI / 6), 1e-9);
  EXPECT_EQ(Bytes(W->Elements[1]), before);
}

TEST_F(DivisionCommandTest, TheCommandEndingInTheMiddleGivesTheArcBack) {
  AddCurve(CadKind::Arc, 5, 0, M_PI);
  const std::vector<std::uint8_t> before = Bytes(W->Elements[1]);
  W->OpeUndo.Save();
  Main->SnapMask = SnapBit(cSt4RP) | SnapBit(cStEP);
  Start("3");
  // A Ctrl split holds the arc split in step 1; a second one splits the whole arc again.
  Click(0, 5.2);
  Send(cIeCtrl, 0, 5);
  Send(cIeLeft | cIeCtrl, 0, 5);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_EQ(W->Elements.Count(), 2);
  Send(cIeLeft | cIeCtrl, 0, 5);
  // Still two records: a split made on top of the first would have left three.
  EXPECT_EQ(W->Elements.Count(), 2);
  Click(0, 5);
  ASSERT_EQ(Sub->Step, 2);
  const std::int32_t undo = UndoSteps();
  // Starting another command ends this one at step 2, which must restore the arc without recording
  // an undo generation.
  StartMode("SB_Mode40");
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(Bytes(W->Elements[1]), before);
  EXPECT_EQ(UndoSteps(), undo);
}

// The count is judged at the closing click, not at the start. A bad one beeps and keeps step 2, so
// entering 2 and clicking the end again completes the stretch.
TEST_F(DivisionCommandTest, NoCountBeepsAndTheStretchWaits) {
  for (const char* count : {"0", "", "x", "-2"}) {
    SCOPED_TRACE(count);
    W->Elements.SetLength(0);
    AddLine(0, 0, 10, 0);
    Start(count);
    Click(5, 0);
    Click(0, 0);
    const std::size_t beeps = Beeps();
    Click(10, 0);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Sub->Step, 2);
    EXPECT_EQ(W->Elements.Count(), 1);
    SetControlText(Sub->PanelControl(13, "CB_PolySu"), "2");
    Click(10, 0);
    EXPECT_EQ(W->Elements.Count(), 4);
    W->FinalOpe();
  }
}

// Unlike on a circle, equal ends on a line leave no length to divide; the command stays at step 2
// for another end.
TEST_F(DivisionCommandTest, TheSamePointTwiceOnALineIsRefused) {
  AddLine(0, 0, 10, 0);
  Start("2");
  Click(5, 0);
  Click(0, 0);
  const std::size_t beeps = Beeps();
  Click(0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 2);
  EXPECT_EQ(W->Elements.Count(), 1);
}

TEST(DivisionGeometry, CountsAndPoints) {
  EXPECT_EQ(DivisionCountOf("5"), 5);
  EXPECT_EQ(DivisionCountOf(" 12 "), 12);
  // 0 is the answer for every refused text, including a fraction, which is not cut down to 2, and
  // a number too large for 32 bits.
  for (const char* bad : {"", "0", "-1", "2.5", "abc", "99999999999"}) EXPECT_EQ(DivisionCountOf(bad), 0) << bad;
  const auto pts = DivideSegment({0, 0}, {0, 9}, 3);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_NEAR(pts[2].Y, 6, 1e-12);
  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.R = 2, arc.FlatRatio = 1;
  // Across angle 0: from 270 to 90 degrees counter-clockwise.
  const auto a = DivideArc(arc, -M_PI / 2, M_PI / 2, 2);
  ASSERT_EQ(a.size(), 3u);
  // Halfway from 270 to 90 degrees is angle 0, hence (2, 0); going the other way round would give
  // (-2, 0).
  EXPECT_NEAR(a[1].X, 2, 1e-12);
  EXPECT_NEAR(a[1].Y, 0, 1e-12);
}

}  // namespace
