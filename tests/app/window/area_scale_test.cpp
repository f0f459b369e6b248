// Giving an area a new scale: what happens to its elements, its rectangle and the other
// areas, and which scale texts the area grid accepts.
#include <gtest/gtest.h>

#include "app/window/area_scale.h"
#include "model/entities/entity_extents.h"
#include "model/environment/frame_data.h"

namespace {

// Builds small scenes of areas and elements in memory, gives one area a new scale through
// ApplyAreaScaleTo and compares coordinates, origins, corners and denominators with values worked
// out by hand. Line and Area make the parts, and TScene owns them and hands out a target that
// points at them, so each change is read back from the scene itself. A separate table checks which
// scale texts ParseAreaScaleText takes and the fraction it makes of them.
TCadRec Line(std::uint8_t Area, double X1, double Y1, double X2, double Y2, std::uint8_t Role = 0) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.Attr.ParentNo = Area;
  r.Attr.GeAttr1 = Role;
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  UpdateLineExtents(r);
  return r;
}

TCadCutArea Area(double Num, std::int32_t Den, double Left, double Bottom, double OrgX, double OrgY) {
  TCadCutArea a;
  a.Scale = Num;
  a.ScaleDen = Den;
  a.Left = Left, a.Bottom = Bottom, a.OrgX = OrgX, a.OrgY = OrgY;
  a.Width = 100, a.Height = 50;
  a.Visible = true;
  return a;
}

struct TScene {
  TAry_CadCutArea Areas;
  TAry_AreaPoly Polys;
  TAry_CadRec Recs;
  TDrawData Env;
  TAreaScaleTarget Target() {
    // The target only borrows the scene's arrays, so the scene must outlive it and stay where it
    // is.
    TAreaScaleTarget t;
    t.Areas = &Areas;
    t.Polys = &Polys;
    t.Recs = &Recs;
    t.Env = &Env;
    return t;
  }
};

TEST(AreaScaleTest, BaseAreaElementsScaleAboutTheOriginAndTheFrameStays) {
  TScene s;
  s.Areas = {Area(1, 100, 0, 0, 0, 0)};
  s.Recs.Append(Line(0, 10, 10, 20, 10));
  s.Recs.Append(Line(0, 10, 10, 20, 10, FrameRoleBorder));
  TAreaScaleTarget t = s.Target();
  // From 1/100 to 1/50 the drawn size doubles: the line from (10, 10) to (20, 10) becomes (20, 20)
  // to (40, 20). Elements count from 1, areas from 0.
  ASSERT_TRUE(ApplyAreaScaleTo(t, 100, 50, 0, 1, 1));
  EXPECT_DOUBLE_EQ(s.Recs[1].X1, 20);
  EXPECT_DOUBLE_EQ(s.Recs[1].Y1, 20);
  EXPECT_DOUBLE_EQ(s.Recs[1].X2, 40);
  EXPECT_DOUBLE_EQ(s.Recs[1].Y2, 20);
  EXPECT_DOUBLE_EQ(s.Recs[2].X2, 20);  // a frame element keeps its place on the paper
  EXPECT_FALSE(ApplyAreaScaleTo(t, 100, 100, 0, 1, 1));  // the same scale changes nothing
}

// Area 1: left 100, bottom 50, origin (120, 60), 1/100 to 1/200.
TEST(AreaScaleTest, AnAreaScalesAboutItsCornerOrItsOrigin) {
  struct TCase {
    bool OriginScale;
    double X, Y, OrgX, OrgY, Left, Bottom;
  } cases[] = {
      {true, 120, 60, 110, 55, 100, 50},
      {false, 130, 65, 120, 60, 110, 55},
  };
  // The factor is 100/200 = 0.5. With OriginScale set, the corner (100, 50) holds still, so x 140
  // goes to 100 + 40 / 2 = 120 and the origin moves to (110, 55). Without it the origin (120, 60)
  // holds, x goes to 120 + 20 / 2 = 130 and the corner moves to (110, 55).
  for (const TCase& c : cases) {
    TScene s;
    s.Areas = {Area(1, 1, 0, 0, 0, 0), Area(1, 100, 100, 50, 120, 60)};
    s.Recs.Append(Line(1, 140, 70, 140, 70));
    TAreaScaleTarget t = s.Target();
    t.OriginScale = c.OriginScale;
    ASSERT_TRUE(ApplyAreaScaleTo(t, 100, 200, 1, 1, 1)) << c.OriginScale;
    EXPECT_DOUBLE_EQ(s.Recs[1].X1, c.X) << c.OriginScale;
    EXPECT_DOUBLE_EQ(s.Recs[1].Y1, c.Y) << c.OriginScale;
    const TCadCutArea& a = s.Areas[1];
    EXPECT_DOUBLE_EQ(a.OrgX, c.OrgX) << c.OriginScale;
    EXPECT_DOUBLE_EQ(a.OrgY, c.OrgY) << c.OriginScale;
    EXPECT_DOUBLE_EQ(a.Left, c.Left) << c.OriginScale;
    EXPECT_DOUBLE_EQ(a.Bottom, c.Bottom) << c.OriginScale;
    EXPECT_DOUBLE_EQ(a.Width, 50) << c.OriginScale;
    EXPECT_DOUBLE_EQ(s.Polys[1][0].X, a.OrgX) << c.OriginScale;  // the outline follows
  }
}

TEST(AreaScaleTest, ABaseAreaChangePassesOnToEveryArea) {
  TScene s;
  s.Areas = {Area(1, 100, 0, 0, 0, 0), Area(1, 100, 0, 0, 10, 10), Area(1, 20, 0, 0, 0, 0)};
  s.Recs.Append(Line(2, 5, 5, 5, 5));
  TAreaScaleTarget t = s.Target();
  t.ScaleChange = true;
  t.OriginScale = false;
  // Area 2 keeps its ratio to the base area: 20 * 50 / 100 = 10, so it goes from 1/20 to 1/10.
  ASSERT_TRUE(ApplyAreaScaleTo(t, 100, 50, 0, 1, 1));
  EXPECT_DOUBLE_EQ(s.Areas[1].Scale, 1);
  EXPECT_EQ(s.Areas[1].ScaleDen, 50);
  EXPECT_DOUBLE_EQ(s.Areas[2].Scale, 1);
  EXPECT_EQ(s.Areas[2].ScaleDen, 10);
  EXPECT_DOUBLE_EQ(s.Recs[1].X1, 10);  // scaled by 2 about its area's origin (0, 0)
}

TEST(AreaScaleTest, ScaleTextsTheGridAccepts) {
  struct TCase {
    const char* Text;
    bool Ok;
    double Num;
    std::int32_t Den;
  } cases[] = {
      {"0.02", true, 1, 50}, {"2/200", true, 1, 100}, {"1/100", true, 1, 100}, {" 3 / 6 ", true, 1, 2},
      {"2", true, 2, 1},     {"abc", false, 0, 0},    {"1/x", false, 0, 0},    {"x/100", false, 0, 0},
      {"0", false, 0, 0},    {"-1/2", false, 0, 0},   {"1/0", false, 0, 0},    {"", false, 0, 0},
      {"1/99999999", false, 0, 0},
  };
  for (const TCase& c : cases) {
    double num = -1;
    std::int32_t den = -1;
    EXPECT_EQ(ParseAreaScaleText(c.Text, num, den), c.Ok) << c.Text;
    // For a refused text only the return value is checked, not what is left in num and den.
    if (!c.Ok) continue;
    EXPECT_DOUBLE_EQ(num, c.Num) << c.Text;
    EXPECT_EQ(den, c.Den) << c.Text;
  }
}

}  // namespace
