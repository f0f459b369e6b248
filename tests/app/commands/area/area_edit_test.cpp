// The area edits on the drawing's tables: new records from two corners, the grid's
// texts, the shift and the removal of an area's elements, the grip search and the
// candidate rectangles, and the alignment's parallel test and shift.
#include <gtest/gtest.h>

#include "app/commands/area/area_edit.h"
#include "model/environment/draw_data.h"

namespace {

TAry_CadCutArea BaseOnly() {
  TAry_CadCutArea a(1);
  a[0].Scale = 1, a[0].ScaleDen = 1, a[0].Visible = true;
  return a;
}

TCadRec Rec(std::uint8_t Kind, std::uint8_t Area, double X = 1, double Y = 2) {
  TCadRec r;
  r.Kind = Kind;
  r.Attr.ParentNo = Area;
  r.Box.AreaNo = Area;
  r.X = X, r.Y = Y, r.X1 = X, r.Y1 = Y, r.X2 = X + 1, r.Y2 = Y + 1, r.CX = X, r.CY = Y;
  r.Box.OrgX = X, r.Box.OrgY = Y, r.Box.BaseX = X, r.Box.BaseY = Y;
  return r;
}

TEST(AreaEditTest, AppendAreaInAnyCornerOrderAndRefusesTheFiftyFirst) {
  const TPoint2D corners[4][2] = {{{10, 20}, {50, 80}}, {{50, 80}, {10, 20}}, {{10, 80}, {50, 20}}, {{50, 20}, {10, 80}}};
  for (const auto& c : corners) {
    TAry_CadCutArea areas = BaseOnly();
    TAry_AreaPoly polys(1);
    ASSERT_TRUE(AppendArea(areas, polys, c[0], c[1], "a,b,c", "1/100"));
    ASSERT_EQ(areas.size(), 2u);
    const TCadCutArea& a = areas[1];
    EXPECT_EQ(a.Left, 10);
    EXPECT_EQ(a.Bottom, 20);
    EXPECT_EQ(a.OrgX, 10);
    EXPECT_EQ(a.OrgY, 20);
    EXPECT_EQ(a.Width, 40);
    EXPECT_EQ(a.Height, 60);
    EXPECT_EQ(a.ScaleDen, 100);
    EXPECT_EQ(a.Scale, 1.0);
    EXPECT_TRUE(a.Visible);
    EXPECT_EQ(polys[1][2].X, 50);
    EXPECT_EQ(polys[1][2].Y, 80);
  }
  TAry_CadCutArea areas = BaseOnly();
  TAry_AreaPoly polys(1);
  for (int i = 0; i < MaxDrawingAreas; ++i) ASSERT_TRUE(AppendArea(areas, polys, {0, 0}, {20, 20}, "", "1/1"));
  EXPECT_FALSE(AppendArea(areas, polys, {0, 0}, {20, 20}, "", "1/1"));
  EXPECT_EQ(areas.size(), std::size_t(MaxDrawingAreas + 1));
  // An empty scale list gives a full-size area, never a zero ratio.
  areas = BaseOnly();
  ASSERT_TRUE(AppendArea(areas, polys, {0, 0}, {20, 20}, "", ""));
  EXPECT_EQ(areas[1].ScaleDen, 1);
  EXPECT_EQ(areas[1].Scale, 1.0);
}

TEST(AreaEditTest, GridTextsAndTheNameCut) {
  const std::pair<const char*, const char*> names[] = {{"a,b,c", "c"}, {"a,b", "b"}, {"abc", "abc"}, {"a,b,c,d", "c"}};
  for (const auto& n : names) EXPECT_EQ(AreaNameCell(n.first), n.second) << n.first;
  EXPECT_EQ(AreaScaleCell(1, 100), "1/100");
  EXPECT_EQ(AreaScaleCell(2.5, 1), "2.5/1");
  // 254 single bytes and a double-byte character: the character stays out whole.
  const std::string longName = std::string(254, 'x') + "\x82\xa0" + "yy";
  EXPECT_EQ(AreaNameOf(longName), std::string(254, 'x'));
  EXPECT_EQ(AreaNameOf(std::string(300, 'z')).size(), 255u);
}

TEST(AreaEditTest, ShiftMovesEveryKindOfTheAreaOnly) {
  TAry_CadRec e;
  for (std::uint8_t k : {CadKind::Point, CadKind::Line, CadKind::Circle, CadKind::Arc, CadKind::Text, CadKind::Vertex,
                         CadKind::Rectangle, CadKind::Insert, CadKind::Image})
    e.Append(Rec(k, 2));
  e.Append(Rec(CadKind::Line, 1));
  ShiftAreaElements(e, 2, 10, -5);
  for (std::int32_t i = 1; i < e.Count(); ++i) {
    const TCadRec& r = e[i];
    const double x = r.Kind == CadKind::Line || r.Kind == CadKind::Rectangle ? r.X1
                     : r.Kind == CadKind::Circle || r.Kind == CadKind::Arc ? r.CX
                     : r.Kind == CadKind::Image ? r.Box.OrgX
                                                 : r.X;
    EXPECT_EQ(x, 11) << "kind " << int(r.Kind);
    EXPECT_EQ(r.Box.OrgY, -3) << "kind " << int(r.Kind);
    EXPECT_EQ(r.Box.BaseX, 11) << "kind " << int(r.Kind);
  }
  EXPECT_EQ(e[e.Count()].X1, 1);  // area 1 stays
}

TEST(AreaEditTest, RemovalDropsTheAreaAndRenumbersTheLaterOnes) {
  TAry_CadRec e;
  e.Append(Rec(CadKind::Line, 1));
  e.Append(Rec(CadKind::Image, 2)).PicId = 7;
  e.Append(Rec(CadKind::Insert, 2)).BHandle = 3;
  TCadRec inner = Rec(CadKind::Vertex, 3);
  inner.PointFlag = VertexFlag::First;
  e.Append(inner);
  TCadRec last = Rec(CadKind::Vertex, 3);
  last.PointFlag = VertexFlag::LastOpen;
  e.Append(last);
  e.Append(Rec(CadKind::Insert, 0)).BHandle = 3;
  const TAreaRemoval r = RemoveAreaElements(e, 2);
  EXPECT_EQ(r.Removed, 2);
  ASSERT_EQ(e.Count(), 4);
  EXPECT_EQ(r.Pictures, std::vector<std::uint32_t>{7});
  EXPECT_EQ(r.Inserts, std::vector<std::uint32_t>{3});
  EXPECT_EQ(r.Users.at(3), 1);
  EXPECT_EQ(e[1].Attr.ParentNo, 1);
  EXPECT_EQ(e[2].Attr.ParentNo, 2);
  EXPECT_EQ(e[2].Box.AreaNo, 3);  // an inner vertex's box keeps its number
  EXPECT_EQ(e[3].Attr.ParentNo, 2);
  EXPECT_EQ(e[3].Box.AreaNo, 2);
  EXPECT_EQ(e[4].Attr.ParentNo, 0);
}

TEST(AreaEditTest, AreaSearchAndGrips) {
  TAry_CadCutArea areas = BaseOnly();
  TAry_AreaPoly polys(1);
  AppendArea(areas, polys, {0, 0}, {100, 100}, "", "1/1");   // 1
  AppendArea(areas, polys, {50, 50}, {150, 150}, "", "1/1");  // 2 overlaps 1
  AppendArea(areas, polys, {200, 0}, {300, 100}, "", "1/1");  // 3
  areas[3].Visible = false;
  EXPECT_EQ(AreaContaining(areas, polys, 75, 75), 2);  // the highest number
  EXPECT_EQ(AreaContaining(areas, polys, 10, 10), 1);
  EXPECT_EQ(AreaContaining(areas, polys, 250, 50), 0);  // hidden
  EXPECT_EQ(AreaContaining(areas, polys, 0, 50), 0);    // on the outline
  // One pixel per unit, y downwards from 1000.
  const auto pixels = [](const TCadCutArea& a) { return TAreaPixels{a.OrgX, 1000 - a.OrgY, a.Width, a.Height}; };
  const auto find = [&](double X, double Y, bool Grips, double Tol) {
    return FindAreaGrip(areas, polys, Grips, Tol, {X, Y}, X, 1000 - Y, 1.0, pixels);
  };
  const struct {
    double X, Y;
    bool Grips;
    double Tol;
    std::int32_t Area;
    int Handle;
  } cases[] = {
      {75, 75, true, 10, 1, 9},      // inside both: the lowest number
      {75, 75, false, 10, 1, 9},
      {101, 100, true, 10, 1, 4},    // upper-right grip of 1
      {0, 49, true, 10, 1, 7},       // the left edge's middle at (0, 50)
      {52, 52, true, 10, 2, 1},      // a grip beats the inside of area 1
      {112, 100, true, 10, 2, 9},    // 12 pixels off: hovering misses the grip ...
      {112, 100, true, 30, 1, 4},    // ... a held button reaches it
      {300, 100, true, 30, 0, 0},    // hidden areas have no grips
  };
  for (const auto& c : cases) {
    const TAreaGrip g = find(c.X, c.Y, c.Grips, c.Tol);
    EXPECT_EQ(g.Area, c.Area) << c.X << "," << c.Y;
    EXPECT_EQ(g.Handle, c.Handle) << c.X << "," << c.Y;
  }
}

TEST(AreaEditTest, CandidatesByGripAndTheirRefusal) {
  TCadCutArea a;
  a.OrgX = 10, a.OrgY = 20, a.Width = 40, a.Height = 30;
  a.AreaX3 = 5, a.AreaY3 = 5;
  const struct {
    std::uint8_t Handle;
    TPoint2D S;
    bool Ok;
    double Want[4];
  } cases[] = {
      {1, {0, 0}, true, {0, 0, 50, 50}},     {2, {0, 60}, true, {0, 20, 50, 60}},
      {3, {60, 0}, true, {10, 0, 60, 50}},   {4, {60, 60}, true, {10, 20, 60, 60}},
      {5, {0, 70}, true, {10, 20, 50, 70}},  {6, {0, 10}, true, {10, 10, 50, 50}},
      {7, {5, 0}, true, {5, 20, 50, 50}},    {8, {70, 0}, true, {10, 20, 70, 50}},
      {9, {100, 100}, true, {95, 95, 135, 125}},
      {4, {19.9, 60}, false, {}},            // narrower than 10
      {1, {60, 60}, false, {}},              // turned inside out
  };
  for (const auto& c : cases) {
    double r[4] = {-1, -1, -1, -1};
    ASSERT_EQ(AreaCandidate(a, c.Handle, c.S, r), c.Ok) << int(c.Handle);
    if (c.Ok) {
      for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(r[k], c.Want[k]) << int(c.Handle) << " " << k;
    }
  }
}

TEST(AreaEditTest, AlignmentParallelTestAndShift) {
  const TLine2D horizontal{{0, 10}, {100, 10}};
  const TLine2D vertical{{5, 0}, {5, 100}};
  const TLine2D slanted{{0, 0}, {10, 10}};
  const struct {
    TLine2D Ref, Line;
    bool Parallel;
  } cases[] = {
      {horizontal, {{200, 40}, {300, 40}}, true},
      {horizontal, {{300, 40}, {200, 40}}, true},  // opposite horizontal
      {vertical, {{50, 100}, {50, 0}}, true},      // opposite vertical: same line direction mod 180
      {slanted, {{50, 50}, {40, 40}}, true},
      {horizontal, vertical, false},
      {slanted, {{0, 0}, {10, -10}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(AlignParallel(c.Ref, c.Line), c.Parallel);
  TPoint2D s = AlignShift(horizontal, {{200, 40}, {300, 40}});
  EXPECT_DOUBLE_EQ(s.X, 0);
  EXPECT_DOUBLE_EQ(s.Y, -30);
  s = AlignShift(vertical, {{50, 20}, {50, 70}});
  EXPECT_DOUBLE_EQ(s.X, -45);
  EXPECT_DOUBLE_EQ(s.Y, 0);
  // A slanted line moves by the horizontal distance between the lines, not by the X
  // difference of two unrelated points.
  s = AlignShift(slanted, {{30, 10}, {40, 20}});
  EXPECT_DOUBLE_EQ(s.X, -20);
  EXPECT_DOUBLE_EQ(s.Y, 0);
}

}  // namespace
