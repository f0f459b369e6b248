#include "exchange/dxf/dxf_entity_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "dxf_test_support.h"
#include "model/environment/main_settings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class DxfEntitySupportTest : public DxfTest {
protected:
  void SetUp() override {
    DxfTest::SetUp();
    TCadAttr& a = Pass.DefaultAttr;
    a.ParentNo = 3;
    a.LinkNo = 77;
    a.Group = 12;
    a.GeAttr1 = 5;
    a.Layer = 9;
    a.LStyle = 4;
    a.PenNo = 8;
    a.FillPtn = 2;
    a.LineUseColSw = UseSw::Own;
    a.FillUseColSw = UseSw::Own;
    a.Fill2UseColSw = UseSw::Own;
    a.LineUseWidthSw = UseSw::Own;
    a.LineWidth = 0.7;
    a.Alpha = 30;
  }
  TDxfEntityPass Pass;
};

}  // namespace

TEST_F(DxfEntitySupportTest, NewRecordsTakeTheTemplateButNotItsDrawingAttributes) {
  TCadRec rec;
  rec.X1 = 5;
  NewDxfEntityRec(Pass, rec, CadKind::Line);
  EXPECT_EQ(rec.Kind, CadKind::Line);
  EXPECT_EQ(rec.X1, 0);
  EXPECT_EQ(rec.Attr.ParentNo, 3);  // area, link, group and the rest come from the template
  EXPECT_EQ(rec.Attr.LinkNo, 77);
  EXPECT_EQ(rec.Attr.Group, 12);
  EXPECT_EQ(rec.Attr.GeAttr1, 5);
  EXPECT_DOUBLE_EQ(rec.Attr.LineWidth, 0.7);
  EXPECT_EQ(rec.Attr.Layer, 0);  // these never do
  EXPECT_EQ(rec.Attr.LStyle, LineStyle::ByLayer);
  EXPECT_EQ(rec.Attr.PenNo, 1);
  EXPECT_EQ(rec.Attr.FillPtn, FillPattern::None);
  EXPECT_EQ(rec.Attr.LineUseColSw, UseSw::Layer);
  EXPECT_EQ(rec.Attr.FillUseColSw, UseSw::Layer);
  EXPECT_EQ(rec.Attr.Fill2UseColSw, UseSw::Layer);
  EXPECT_EQ(rec.Attr.LineUseWidthSw, UseSw::Layer);
  EXPECT_EQ(rec.Attr.Alpha, 100);

  for (std::uint8_t kind : {CadKind::Circle, CadKind::Arc}) {
    NewDxfEntityRec(Pass, rec, kind);
    EXPECT_EQ(rec.CX, 0);
    EXPECT_EQ(rec.R, 1.0);
    EXPECT_EQ(rec.SA, 0);
    EXPECT_DOUBLE_EQ(rec.EA, 2 * kPi);
    EXPECT_EQ(rec.FlatRatio, 1.0);
    EXPECT_EQ(rec.Slant, 0);
  }
  NewDxfEntityRec(Pass, rec, CadKind::Text);
  EXPECT_EQ(rec.Posi, 3);
  EXPECT_EQ(rec.Height, 5.0);
  EXPECT_EQ(rec.Width, 0);
  EXPECT_EQ(rec.Pitch, 0);
  EXPECT_EQ(rec.FontId, 0);
  EXPECT_EQ(rec.R, 0);

  // Nothing of what the record held before is left: outside its attributes (checked
  // above) it is what a blank record holds, byte for byte.
  TCadRec stale;
  std::memset(static_cast<void*>(&stale), 0xA5, sizeof stale);
  NewDxfEntityRec(Pass, stale, CadKind::Point);
  TCadRec blank{};
  blank.Kind = CadKind::Point;
  const auto* a = reinterpret_cast<const unsigned char*>(&stale);
  const auto* b = reinterpret_cast<const unsigned char*>(&blank);
  const std::size_t attrFrom = offsetof(TCadRec, Attr), attrTo = attrFrom + sizeof(TCadAttr);
  EXPECT_EQ(std::memcmp(a, b, attrFrom), 0);
  EXPECT_EQ(std::memcmp(a + attrTo, b + attrTo, sizeof(TCadRec) - attrTo), 0);
}

TEST_F(DxfEntitySupportTest, LineWidthFromLineweightOrPolylineWidth) {
  DrawingSettings.DxfDwgDefaultLineWidth = 0.18;
  struct { std::uint8_t Keyword; double PolyWidth; std::int32_t LineWeight; std::uint8_t Src; double Width; } cases[] = {
      {DxfKeyword::Line, -1, 25, UseSw::Own, 0.25},
      {DxfKeyword::Line, -1, -1, UseSw::Layer, 0.13},
      {DxfKeyword::Line, -1, -2, UseSw::Block, 0.13},
      {DxfKeyword::Line, -1, -3, UseSw::Own, 0.18},
      {DxfKeyword::Line, -1, -7, UseSw::Layer, 0.13},
      {DxfKeyword::Line, 0.5, 25, UseSw::Own, 0.25},        // a line ignores the polyline width
      {DxfKeyword::LwPolyline, 0, 25, UseSw::Own, 0},       // a constant width of 0 wins
      {DxfKeyword::SeqEnd, 0.35, -1, UseSw::Own, 0.35},
      {DxfKeyword::LwPolyline, -1, -2, UseSw::Block, 0.13},  // no width: by the lineweight
  };
  for (const auto& c : cases) {
    Pass.Keyword = c.Keyword;
    Pass.PolyWidth = c.PolyWidth;
    Pass.LineWeight = c.LineWeight;
    TCadAttr a;
    ResolveDxfLineWidth(Pass, a);
    EXPECT_EQ(a.LineUseWidthSw, c.Src) << int(c.Keyword) << " " << c.LineWeight;
    EXPECT_DOUBLE_EQ(a.LineWidth, c.Width) << int(c.Keyword) << " " << c.LineWeight;
  }
}

TEST_F(DxfEntitySupportTest, ArraysGrowOnceTheCountReachesTheCapacity) {
  GrowDxfWorkRecs(Pass);  // index 1 reached capacity 0
  EXPECT_EQ(Pass.WorkCapacity, 5);
  Pass.WorkIndex = 0;
  Pass.WorkCapacity = 0;
  Pass.WorkRecs = TAry_CadRec();
  GrowDxfWorkRecs(Pass);  // the first growth of an empty array
  EXPECT_EQ(Pass.WorkCapacity, 4);
  EXPECT_EQ(Pass.WorkRecs.Count() + 1, 6);  // element 0, four, and a spare
  Pass.WorkIndex = 3;
  GrowDxfWorkRecs(Pass);
  EXPECT_EQ(Pass.WorkCapacity, 4);  // below the capacity nothing changes

  TAry_CadRec drawing;
  std::int32_t drawingCount = 70;
  Pass.DrawRecs = &drawing;
  Pass.DrawRecCount = &drawingCount;
  Pass.DrawRecCapacity = 70;
  GrowDxfDrawingRecs(Pass);
  EXPECT_EQ(Pass.DrawRecCapacity, 87);  // 70 + 70 div 4
  EXPECT_EQ(drawing.Count(), 88);

  TAry_BlockG defs;
  std::int32_t defCount = 0;
  Pass.BlockDefs = &defs;
  Pass.BlockDefCount = &defCount;
  GrowDxfBlockDefs(Pass, 0);  // by the count + 1
  EXPECT_EQ(Pass.BlockDefCapacity, 5);
  EXPECT_EQ(defs.size(), 7u);
  GrowDxfBlockDefs(Pass, 20);
  EXPECT_EQ(Pass.BlockDefCapacity, 36);

  GrowDxfBlockRecs(Pass, 0);  // no block yet: nothing
  Pass.BlockCount = 1;
  GrowDxfBlockList(Pass, 0);
  EXPECT_EQ(Pass.BlockCapacity, 5);
  ASSERT_GE(Pass.Blocks.Count(), 1);
  EXPECT_EQ(Pass.Blocks[1].RecCount, 0);
  EXPECT_EQ(Pass.Blocks[1].InsertCount, 0);
  GrowDxfBlockRecs(Pass, 0);
  EXPECT_EQ(Pass.Blocks[1].RecCapacity, 4);
  EXPECT_EQ(Pass.Blocks[1].Recs.Count(), 5);
  GrowDxfBlockEntries(Pass, 1);
  EXPECT_EQ(Pass.Blocks[1].InsertCapacity, 4);
  GrowDxfBlockEntries(Pass, 9);  // outside the list: nothing
  GrowDxfBlockRecs(Pass, -1);
}

TEST_F(DxfEntitySupportTest, RecordsGrownOneByOneMoveAFewTimesOnly) {
  // Growing by a quarter at a time would move 20,000 records some 30 times, with all
  // the old blocks alive in the allocator; the storage doubling moves them about 13.
  int moves = 0;
  const TCadRec* at = nullptr;
  for (Pass.WorkIndex = 0; Pass.WorkIndex < 20000; ++Pass.WorkIndex) {
    GrowDxfWorkRecs(Pass);
    if (&Pass.WorkRecs[1] != at) {
      ++moves;
      at = &Pass.WorkRecs[1];
    }
  }
  EXPECT_EQ(Pass.WorkRecs.Count(), Pass.WorkCapacity + 1);
  EXPECT_LE(moves, 18);
}

TEST_F(DxfEntitySupportTest, BulgeToArc) {
  struct { double X1, Y1, X2, Y2, Bulge; double CX, CY, R, Start, End; } cases[] = {
      {-1, 0, 1, 0, 1, 0, 0, 1, -kPi, 0},         // counter-clockwise: the lower half
      {-1, 0, 1, 0, -1, 0, 0, 1, 0, -kPi},        // clockwise: ends exchanged
      {-1, 0, 1, 0, -0.5, 0, -0.75, 1.25, 0, 0},  // a minor arc above the chord
      {0, 0, 0, 2, 1, 0, 1, 1, -kPi / 2, kPi / 2},
  };
  for (const auto& c : cases) {
    double cx = 9, cy = 9, sa = 9, ea = 9;
    const double r = BulgeToArc(c.X1, c.Y1, c.X2, c.Y2, c.Bulge, cx, cy, sa, ea);
    EXPECT_NEAR(r, c.R, 1e-12) << c.Bulge;
    EXPECT_NEAR(cx, c.CX, 1e-12) << c.Bulge;
    EXPECT_NEAR(cy, c.CY, 1e-12) << c.Bulge;
    // Both ends lie on the circle, whatever the angles.
    EXPECT_NEAR(std::hypot(c.X1 - cx, c.Y1 - cy), r, 1e-12);
    EXPECT_NEAR(std::hypot(c.X2 - cx, c.Y2 - cy), r, 1e-12);
    if (c.Start != 0 || c.End != 0) {
      EXPECT_NEAR(sa, c.Start, 1e-12) << c.Bulge;
      EXPECT_NEAR(ea, c.End, 1e-12) << c.Bulge;
    }
  }
}

// The arc of a bulge worked out in full every time, in extended precision.
struct TArc {
  double R, CX, CY, SA, EA;
  bool operator==(const TArc& O) const { return std::memcmp(this, &O, sizeof *this) == 0; }
};
TArc ReferenceArc(double X1, double Y1, double X2, double Y2, double Bulge) {
  using L = long double;
  const L half = std::hypot(static_cast<L>(X2) - X1, static_cast<L>(Y2) - Y1) / 2;
  L theta = 4 * std::atan(static_cast<L>(Bulge));
  bool reversed = false;
  while (theta < 0) {
    theta += 2 * 3.14159265358979323846264338327950288L;
    reversed = true;
  }
  const L pi = 3.14159265358979323846264338327950288L;
  const L r = half / std::sin(theta / 2);
  L a = std::atan2(static_cast<L>(Y2) - Y1, static_cast<L>(X2) - X1);
  if (std::isnan(a)) a = 0;
  const L start = a - pi / 2 - theta / 2;
  TArc arc{};
  arc.SA = static_cast<double>(start);
  arc.EA = static_cast<double>(a - pi / 2 + theta / 2);
  arc.CX = static_cast<double>(X1 + r * std::cos(start + pi));
  arc.CY = static_cast<double>(Y1 + r * std::sin(start + pi));
  if (reversed) std::swap(arc.SA, arc.EA);
  arc.R = static_cast<double>(std::fabs(r));
  return arc;
}

// The turn of the last bulge is kept for the next segment: every arc is bit for bit
// the one worked out in full, whether its bulge repeats the last one, follows another
// one, its neighbouring double or its negation.
TEST_F(DxfEntitySupportTest, BulgeToArcAsWorkedOutInFull) {
  const double bulges[] = {0.5, std::nextafter(0.5, 1.0), -0.5, 0.41421356237309503, 3.0, -1e-7, 1e-300};
  int step = 0;
  auto check = [&step](double Bulge) {
    const double x1 = 1.5 * step - 40, y1 = -2.5, x2 = 7.25, y2 = 0.75 * step;
    ++step;
    TArc got{};
    got.R = BulgeToArc(x1, y1, x2, y2, Bulge, got.CX, got.CY, got.SA, got.EA);
    EXPECT_TRUE(got == ReferenceArc(x1, y1, x2, y2, Bulge)) << Bulge << " at step " << step;
  };
  for (double b : bulges)
    for (double other : bulges) {
      check(b);
      check(b);
      check(other);
    }
}

TEST_F(DxfEntitySupportTest, AreaOriginOffset) {
  TAry_CadCutArea areas(3);
  areas[2].Left = 10;
  areas[2].Bottom = 20;
  areas[2].OrgX = 110;
  areas[2].OrgY = 70;
  double x = 5, y = 5;
  GetAreaOriginOffset(2, x, y, areas);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  GetAreaOriginOffset(0, x, y, areas);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  GetAreaOriginOffset(7, x, y, areas);  // no such area
  EXPECT_EQ(x, 0);
}
