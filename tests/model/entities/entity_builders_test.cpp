/*
 * Checks the builders that append entity records to a drawing's array, and the helpers that find,
 * select and unselect those records. The builders share the record array, the attribute block, the
 * cut areas and a handle counter that they may advance, so the tests look at the counter and the
 * array length as well as at the new record. Records count from 1, which leaves 0 free to mean
 * that nothing was added or found.
 */
#include "model/entities/entity_builders.h"

#include <gtest/gtest.h>

#include "model/text/font_table.h"
#include "entity_fixtures.h"
#include "model/text/canvas_font.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest::entity_builders_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;

class EntityBuildersTest : public ::testing::Test {
protected:
  // The font table is built once for the whole suite, while the canvas font state is reset before
  // each test so that no test inherits a font from the one before.
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override { ResetCanvasFontState(); }

  // Begins a new entity on every call, so the counter moves on unless the builder declines; only
  // the radius and the end angle vary.
  std::int32_t Arc(double R, double EA) {
    return AddArcRec(true, NextId, 0, 1, 2, R, 0, 1, 0, EA, 0, 0, 0, 0, Attr, Recs, Areas);
  }

  TCanvas Canvas;
  // Must stay declared after Canvas: members are built in order of declaration, and the view is
  // built from the canvas.
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
  TAry_CadRec Recs;
  TAry_CadCutArea Areas;
  TCadAttr Attr;
  std::uint32_t NextId = 40;
};

TEST_F(EntityBuildersTest, MakeAttrBlockFillsEveryField) {
  // Neighbouring arguments hold different values, because two swapped numbers in a positional list
  // this long would still compile.
  TCadAttr a = MakeAttrBlock(3, 7, 2, 1.5, 9, 11, 4, 10, 12, 13, 14, 300, 251, 6, 99, 24, 0x0000FF, 0x00FF00,
                             0xFF0000, 1, 2, 3, 0.35, 2, 50, 17, -5, 123, true);
  EXPECT_EQ(a.ParentNo, 3);
  EXPECT_EQ(a.LinkNo, 7);
  EXPECT_EQ(a.GroupL, 2);
  EXPECT_EQ(a.Dist, 1.5);
  EXPECT_EQ(a.Group, 9);
  EXPECT_EQ(a.KijunID, 11);
  EXPECT_EQ(a.FugoExpNo, 4);
  EXPECT_EQ(a.GeAttr1, 10);
  EXPECT_EQ(a.GeAttr2, 12);
  EXPECT_EQ(a.ExAttr1, 13);
  EXPECT_EQ(a.ExAttr2, 14);
  // 300 does not fit in eight bits, so this also fails if the field is narrowed to a byte.
  EXPECT_EQ(a.ExAttr3, 300);
  EXPECT_EQ(a.LStyle, 251);
  EXPECT_EQ(a.PenNo, 6);
  EXPECT_EQ(a.FillPtn, 24);
  EXPECT_EQ(a.LineCol, 0x0000FF);
  EXPECT_EQ(a.FillCol, 0x00FF00);
  EXPECT_EQ(a.Fill2Col, 0xFF0000);
  EXPECT_EQ(a.LineUseColSw, 1);
  EXPECT_EQ(a.FillUseColSw, 2);
  EXPECT_EQ(a.Fill2UseColSw, 3);
  EXPECT_EQ(a.LineWidth, 0.35);
  EXPECT_EQ(a.LineUseWidthSw, 2);
  EXPECT_EQ(a.Alpha, 50);
  EXPECT_EQ(a.Layer, 17);
  EXPECT_EQ(a.Tag, -5);
  EXPECT_EQ(a.SrcIndex, 123);
  EXPECT_TRUE(a.FillBG);
}

TEST_F(EntityBuildersTest, TheArcBuilderPicksCircleOrArcAndSkipsRadiusZero) {
  EXPECT_EQ(Arc(5, 2 * Pi), 1);
  EXPECT_EQ(Recs[1].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[1].EA, 2 * Pi);
  // Falling 0.0002 short of a whole turn already makes an arc, so any tolerance for a full circle
  // has to be smaller than that.
  EXPECT_EQ(Arc(5, 2 * Pi - 0.0002), 2);
  EXPECT_EQ(Recs[2].Kind, CadKind::Arc);
  EXPECT_EQ(NextId, 42u);
  // A radius of zero must leave no trace: the result is 0, no record is added and the counter
  // stays at 42, so no handle is used up.
  EXPECT_EQ(Arc(0, Pi), 0);
  EXPECT_EQ(Recs.Count(), 2);
  EXPECT_EQ(NextId, 42u);
  EXPECT_EQ(Recs[2].Handle, 42u);
  EXPECT_DOUBLE_EQ(Recs[2].Box.Width, 10);
}

// The drawing's counter is taken by reference: counter + 1 is used and stored back
// when a new entity begins, and used as it is otherwise.
TEST_F(EntityBuildersTest, CoordinatesGoIntoTheAreaAndTheIdCounterAdvances) {
  Areas.resize(2);
  Areas[1].OrgX = 100;
  Areas[1].Left = 10;
  Areas[1].OrgY = 50;
  Attr.ParentNo = 1;
  // The area's origin is OrgX - Left = 100 - 10 = 90 across and 50 up, and it is taken off both
  // ends: (95, 55) becomes (5, 5) and (100, 60) becomes (10, 10).
  AddLineRec(true, NextId, 1, 95, 55, 100, 60, 3, 4, 1.5, 2.5, Attr, Recs, Areas);
  const TCadRec& line = Recs[1];
  EXPECT_EQ(line.Handle, 41u);
  EXPECT_EQ(NextId, 41u);
  EXPECT_EQ(line.X1, 5);
  EXPECT_EQ(line.Y1, 5);
  EXPECT_EQ(line.X2, 10);
  EXPECT_EQ(line.Y2, 10);
  EXPECT_TRUE(line.EdgeScaleFix);
  EXPECT_EQ(line.Edge2, 4);
  EXPECT_EQ(line.EdgeSize2, 2.5);
  EXPECT_EQ(line.Box.AreaNo, 1);

  AddLineRec(false, NextId, 0, 0, 0, 1, 1, 0, 0, 0, 0, Attr, Recs, Areas);
  EXPECT_EQ(Recs[2].Handle, 41u);  // part of the same entity
  EXPECT_EQ(NextId, 41u);
}

TEST_F(EntityBuildersTest, PointsKeepOnlyTheirLineTypesAndMarkerValues) {
  // Line types 0 and 99 are kept, while 5 and 251 fall back to 1. The calls all pass size 3 and
  // angle 0.5, but with DotType 0 both are stored as 0.
  struct Case {
    std::uint8_t DotType;
    std::uint16_t Style, Expected;
    double Size;
  } cases[] = {{0, 5, 1, 0}, {0, 99, 99, 0}, {0, 0, 0, 0}, {2, 251, 1, 3}};
  for (const Case& c : cases) {
    Attr.LStyle = c.Style;
    std::int32_t i = AddPointRec(true, NextId, c.DotType, 1, 2, 3, 0.5, Attr, Recs, Areas);
    EXPECT_EQ(Recs[i].Attr.LStyle, c.Expected);
    EXPECT_EQ(Recs[i].DotSize, c.Size);
    EXPECT_EQ(Recs[i].DotAngle, c.Size == 0 ? 0 : 0.5);
  }
}

TEST_F(EntityBuildersTest, TextsArePooledAndMeasured) {
  Attr.LStyle = 99;
  std::int32_t i = AddTextRec(View, true, NextId, 10, 0, 0, 3, 0, 2, 2, 0, "ＭＳ ゴシック", "abc", 0, 0, 0, 0, 0,
                              false, false, false, Attr, Recs, Pool, Areas);
  ASSERT_EQ(i, 1);
  const TCadRec& t = Recs[1];
  // Unlike a point, a text does not keep line type 99; it becomes 1.
  EXPECT_EQ(t.Attr.LStyle, 1);
  // The second point is the 10 and the 3 passed in added together, with no rise because the text
  // is level.
  EXPECT_NEAR(t.MKX2, 13, 1e-12);
  EXPECT_NEAR(t.MKY2, 0, 1e-12);
  ASSERT_NE(Pool.Find(t.TextId), nullptr);
  EXPECT_EQ(*Pool.Find(t.TextId), "abc");
  EXPECT_NE(t.TextId, t.FontId);
  EXPECT_GT(t.Box.Width, 0);
  EXPECT_NEAR(t.Box.Height, 2, 1e-9);

  // An empty text has to be turned down before anything is stored, so the pool, the records and
  // the counter are compared with their state after the first text.
  const std::size_t pooled = Pool.Count();
  EXPECT_EQ(AddTextRec(View, true, NextId, 0, 0, 0, 3, 0, 2, 2, 0, "ＭＳ ゴシック", "", 0, 0, 0, 0, 0, false, false,
                       false, Attr, Recs, Pool, Areas),
            0);
  EXPECT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Pool.Count(), pooled);
  EXPECT_EQ(NextId, 41u);
}

TEST_F(EntityBuildersTest, PolylinesShareOneHandleAndTheirLastVertexHoldsTheBox) {
  TAry_Point2D pts{{0, 0}, {10, 0}, {10, 5}};
  // The 2 is the index of the last point to use, counted from 0, so all three points go in. With
  // false the run takes the counter's present value, 40, as its handle.
  AddPolylineRec(false, NextId, VertexFlag::LastOpen, pts, 2, Attr, Recs, Areas);
  ASSERT_EQ(Recs.Count(), 3);
  EXPECT_EQ(NextId, 40u);
  const std::uint8_t flags[] = {VertexFlag::First, VertexFlag::Middle, VertexFlag::LastOpen};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Recs[i].Handle, 40u);
    EXPECT_EQ(Recs[i].PointFlag, flags[i - 1]);
    // An outgoing handle lying on its own vertex is what keeps the segment straight.
    EXPECT_EQ(Recs[i].OutX, Recs[i].X);
  }
  EXPECT_NEAR(Recs[3].Box.Width, 10, 1e-9);
  EXPECT_NEAR(Recs[3].Box.Height, 5, 1e-9);
  EXPECT_EQ(Recs[3].Box.BaseType, 5);

  AddPolylineRec(true, NextId, VertexFlag::LastOpen, TAry_Point2D{{0, 0}}, 0, Attr, Recs, Areas);
  EXPECT_EQ(Recs.Last().PointFlag, VertexFlag::First);  // a run of one vertex
  // Index 3 is one past the last of the three points.
  EXPECT_THROW(AddPolylineRec(true, NextId, 2, pts, 3, Attr, Recs, Areas), std::range_error);
}

TEST_F(EntityBuildersTest, TheNoGrowLineBuilderWritesIntoRoomMadeBefore) {
  // The caller makes the room and the builder only moves count on, so two records allow two lines
  // and a third call has to throw.
  Recs.SetLength(2);
  std::int32_t count = 0;
  AddLineRecNoGrow(true, NextId, 0, 0, 0, 1, 0, 0, 0, 0, 0, Attr, count, Recs, Areas);
  AddLineRecNoGrow(true, NextId, 0, 1, 0, 2, 0, 0, 0, 0, 0, Attr, count, Recs, Areas);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Recs[2].X2, 2);
  EXPECT_THROW(AddLineRecNoGrow(true, NextId, 0, 0, 0, 1, 0, 0, 0, 0, 0, Attr, count, Recs, Areas),
               std::range_error);
}

// Record 1 is a line, records 2 to 4 are the open run with handle 8, and records 5 and 6 are the
// closed run with handle 9. A tag other than 0 marks a record as selected, whatever its sign.
TEST_F(EntityBuildersTest, SearchesAndMarks) {
  EXPECT_EQ(FirstSelectedRec(Recs), 0);
  Recs.Append(LineRec(0, 0, 1, 1, 3));
  Recs.Append(VertexRec(0, 0, VertexFlag::First, 8));
  Recs.Append(VertexRec(1, 0, VertexFlag::Middle, 8));
  Recs.Append(VertexRec(2, 0, VertexFlag::LastOpen, 8));
  Recs.Append(VertexRec(0, 5, VertexFlag::First, 9));
  Recs.Append(VertexRec(1, 5, VertexFlag::LastClosed, 9));
  Recs[3].Attr.Tag = -14;
  Recs[6].Attr.Tag = 2;
  EXPECT_EQ(FirstSelectedRec(Recs), 3);
  EXPECT_EQ(FindRecById(8, Recs), 2);
  EXPECT_EQ(FindRecById(77, Recs), 0);

  // The -1 shows that a failed search leaves the last index as it was.
  std::int32_t last = -1;
  EXPECT_EQ(FindPolylineRun(0, 77, Recs, last), 0);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(FindPolylineRun(0, 8, Recs, last), 2);
  EXPECT_EQ(last, 4);
  // Starting from a middle vertex still gives the whole run, 2 to 4, not just the part from there
  // on.
  EXPECT_EQ(FindPolylineRun(3, 8, Recs, last), 2);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(FindPolylineRun(6, 9, Recs, last), 5);
  EXPECT_EQ(last, 6);
  // An entity that is not a polyline counts as a run of one record, so first and last are the
  // same.
  EXPECT_EQ(FindPolylineRun(1, 3, Recs, last), 1);
  EXPECT_EQ(last, 1);

  // Only tags in the list are cleared, so record 6 keeps its 2.
  ClearSelection(Recs, {-14});
  EXPECT_EQ(Recs[3].Attr.Tag, 0);
  EXPECT_EQ(Recs[6].Attr.Tag, 2);
  EXPECT_TRUE(ValueInList(2, {1, 2}));
  EXPECT_FALSE(ValueInList(3, {1, 2}));
}

}  // namespace

}  // namespace kvtest::entity_builders_test
