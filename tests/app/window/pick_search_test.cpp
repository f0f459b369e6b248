// The pick search: clicks, windows, stretching roles, the area lock, the sub-modes,
// block content standing for its insert, runs and groups, and the status bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/geometry/hit_test.h"
#include "snap_scene.h"

namespace kvtest::pick_search_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

TEST(PickSearch, ClickOnACommonEdgePicksTheLaterLine) {
  TSnapScene s;
  s.Line(50, 100, 150, 100);
  const std::int32_t later = s.Line(50, 100, 150, 100);
  EXPECT_EQ(s.Click(100, 100), later);
  EXPECT_EQ(s.Tag(1), 0);
  EXPECT_EQ(s.Tag(later), 1);
  EXPECT_EQ(s.Status.PickList, std::vector<std::int32_t>{later});
  EXPECT_EQ(s.Status.SelOne, 1);
}

// A click inside a filled circle picks it at distance 1.0: a line drawn after it wins
// only when nearer than that.
TEST(PickSearch, FilledCircleCountsAsOneAway) {
  for (double lineOffset : {0.5, 2.0}) {
    SCOPED_TRACE(lineOffset);
    TSnapScene s;
    const std::int32_t circle = s.Arc(150, 120, 80, 0, 2 * Pi, FillPattern::Solid);
    const std::int32_t line = s.Line(140, 110 + lineOffset, 160, 110 + lineOffset);
    const std::int32_t picked = s.Click(150, 110);
    EXPECT_EQ(picked, lineOffset < 1 ? line : circle);
  }
}

TEST(PickSearch, WindowModesAndStretchRoles) {
  struct Case {
    const char* Name;
    std::uint8_t Mode;
    bool Stretch;
    double X1, X2;  // the line runs from (X1, 100) to (X2, 100)
    std::int32_t Value;
  };
  // The window spans (50, 50)-(150, 150).
  const Case cases[] = {
      {"mode 0, both inside", PickMode::Mark, false, 60, 140, 1},
      {"mode 0, start only", PickMode::Mark, false, 60, 200, 0},
      {"mode 3, both inside", PickMode::Crossing, false, 60, 140, 0},
      {"mode 3, start only", PickMode::Crossing, false, 60, 200, 1},
      {"stretch, start only", PickMode::Mark, true, 60, 200, 11},
      {"stretch, end only", PickMode::Mark, true, 10, 140, 12},
      {"stretch, both inside", PickMode::Mark, true, 60, 140, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSnapScene s;
    s.Line(c.X1, 100, c.X2, 100);
    s.WindowPick(50, 50, 150, 150, c.Mode, c.Stretch);
    EXPECT_EQ(s.Tag(1), c.Value);
  }
}

// Each end of a line counts as inside the window exactly as the angle sum round the
// window's corners decides it: ends well inside and well outside, on the edges and the
// corners, a hair inside and outside of them, far away, and windows far from the
// origin, tiny and huge (the stretch roles show each end's answer).
TEST(PickSearch, WindowEndsInsideAsTheAngleSumDecides) {
  struct TWindow {
    double X1, Y1, X2, Y2;
  };
  const TWindow windows[] = {{50, 50, 150, 150},
                             {1e7 + 0.25, -3e6, 1e7 + 0.75, -3e6 + 0.125},
                             {-1e-3, -1e-3, 2e-3, 1e-3},
                             {-4e9, -3e9, 4e9, 3e9}};
  for (const TWindow& w : windows) {
    const double dx = w.X2 - w.X1, dy = w.Y2 - w.Y1;
    std::vector<TPoint2D> ends;
    for (const double fx : {-2.0, -1e-3, 0.0, 0.5, 1.0, 1.0 + 1e-3, 3.0})
      for (const double fy : {-0.5, 0.0, 0.25, 1.0, 1e6})
        for (const double hair : {0.0, 1e-13, -1e-13, 1e-7, -1e-7}) {
          const double x = w.X1 + fx * dx, y = w.Y1 + fy * dy;
          ends.push_back({x + hair * (std::fabs(x) + dx), y - hair * (std::fabs(y) + dy)});
        }
    const std::vector<TPoint2D> window = {{w.X1, w.Y1}, {w.X2, w.Y1}, {w.X2, w.Y2}, {w.X1, w.Y2}, {w.X1, w.Y1}};
    const auto inside = [&](const TPoint2D& P) { return PointInPolygon(window, 4, P.X, P.Y) != PolygonHit::Outside; };
    TSnapScene s;
    for (std::size_t k = 0; k < ends.size(); ++k) {
      const TPoint2D &a = ends[k], &b = ends[(k * 7 + 3) % ends.size()];
      s.Line(a.X, a.Y, b.X, b.Y);
    }
    s.WindowPick(w.X1, w.Y1, w.X2, w.Y2, PickMode::Mark, true);
    for (std::size_t k = 0; k < ends.size(); ++k) {
      const bool in0 = inside(ends[k]), in1 = inside(ends[(k * 7 + 3) % ends.size()]);
      const std::int32_t expected = in0 && in1 ? 1 : in0 == in1 ? 0 : in0 ? 11 : 12;
      EXPECT_EQ(s.Tag(std::int32_t(k) + 1), expected) << w.X1 << " " << ends[k].X << "," << ends[k].Y;
    }
  }
}

// A window visits the drawing from the last element down, so the last one is marked
// first and its area holds for the rest of the pick.
TEST(PickSearch, FirstMarkLocksTheArea) {
  for (bool areaLast : {true, false}) {
    TSnapScene s;
    const std::uint8_t area = s.AddArea(0, 0);
    s.D.WriteArea = -1;
    s.Line(60, 100, 140, 100, areaLast ? 0 : area);
    s.Line(60, 110, 140, 110, areaLast ? area : 0);
    s.WindowPick(50, 50, 150, 150);
    EXPECT_EQ(s.Tag(1), 0);
    EXPECT_EQ(s.Tag(2), 1);
    EXPECT_EQ(s.Status.PickList, std::vector<std::int32_t>{2});
  }
}

TEST(PickSearch, SubModeTwoLeavesTextsOut) {
  for (std::uint8_t sub : {std::uint8_t(0), std::uint8_t(2)}) {
    TSnapScene s;
    const std::int32_t t = s.Text(100, 100, "ABCD", 10);
    TPoint2D c;
    BoxAnchorPoint(5, s.Elements[t].Box, c, 0, 0);
    s.Click(c.X, c.Y, PickMode::Mark, sub);
    EXPECT_EQ(s.Tag(t), sub == 2 ? 0 : 1);
  }
}

TEST(PickSearch, WindowAroundBlockContentMarksTheInsert) {
  TSnapScene s;
  const std::uint32_t b = s.Block({TSnapScene::LineRec(0, 0, 20, 0), TSnapScene::LineRec(0, 100, 20, 100)});
  const std::int32_t ins = s.Insert(b, 100, 50);
  s.WindowPick(90, 40, 130, 60);
  EXPECT_EQ(s.Tag(ins), 1);
}

// A click on nested arrays of 100 x 100 cells (10^8 copies of a line) looks into the
// cells near it only and marks the insert.
TEST(PickSearch, AClickOnNestedArraysMarksTheInsert) {
  TSnapScene s;
  const std::uint32_t line = s.Block({TSnapScene::LineRec(0, 0, 6, 0)});
  const std::uint32_t cells = s.Block({s.InsertRec(line, 0, 0, 100, 100, 10, 10)});
  s.Blocks[0].Extents.Width = 6, s.Blocks[0].Extents.Height = 1e-3;
  s.Blocks[1].Extents.Width = s.Blocks[1].Extents.Height = 1000;
  TCadBox box;
  box.Width = box.Height = 100000;
  const std::int32_t ins = s.Insert(cells, 0, 0, 100, 100, 1000, 1000, &box);
  EXPECT_EQ(s.Click(123, 30.5), ins);  // on the line of cell (13, 4)
  EXPECT_EQ(s.Tag(ins), 1);
}

// A run outside any group is one element: a click on one of its segments marks all
// its vertices, and the status bytes count it once.
TEST(PickSearch, ClickOnARunOfNoGroupMarksTheRun) {
  TSnapScene s;
  const std::int32_t last = s.Run({{50, 50}, {150, 50}, {150, 150}}, VertexFlag::LastOpen);
  s.Click(100, 51);
  for (std::int32_t i = 1; i <= last; ++i) EXPECT_EQ(s.Tag(i), 1);
  EXPECT_EQ(s.Status.SelOne, 1);
  EXPECT_EQ(s.Status.SelMany, 0);
}

TEST(PickSearch, ClickInsideAClosedFilledRunMarksIt) {
  TSnapScene s;
  s.Line(0, 0, 20, 0);
  const std::int32_t last = s.Run({{40, 40}, {160, 40}, {160, 160}, {40, 160}}, VertexFlag::LastClosed,
                                  FillPattern::Solid);
  EXPECT_EQ(s.Click(100, 100), last);
  EXPECT_EQ(s.Tag(1), 0);
  for (std::int32_t i = 2; i <= last; ++i) EXPECT_EQ(s.Tag(i), 1);
}

TEST(PickSearch, StatusBytesOfPictures) {
  struct Case {
    bool Line;
    std::uint8_t OnePicture;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    TSnapScene s;
    s.Picture(50, 50, 40, 40);
    if (c.Line) s.Line(60, 60, 80, 60);
    s.WindowPick(10, 10, 200, 200);
    EXPECT_EQ(s.Status.SelOnePicture, c.OnePicture);
    EXPECT_EQ(s.Status.SelMany, c.Line ? 1 : 0);
  }
}

TEST(PickSearch, ElementSnapOffLeavesTheSelection) {
  TSnapScene s;
  s.Line(50, 100, 150, 100);
  s.Elements[1].Attr.Tag = 1;
  s.Env.GridRec.Kind = 0;
  EXPECT_EQ(s.Click(100, 100), 0);
  EXPECT_EQ(s.Tag(1), 1);
  EXPECT_EQ(s.Status.SelOne, 1);
}

// Groups met by a window: a run is marked with its whole group only when every vertex
// of the group lies inside (a crossing window: when the run lies wholly outside); a
// grouped line is marked alone. Each group is met through several of its members, with
// other groups' members between them.
TEST(PickSearch, WindowMarksGroupsByTheirWholeBounds) {
  struct Case {
    const char* Name;
    std::uint8_t Mode, SubMode;
    std::vector<int> Marked;  // of the elements below, by name
  };
  // The window spans (50, 50)-(150, 150).
  const Case cases[] = {
      {"inside", PickMode::Mark, 0, {'C', 'D', 'L'}},
      {"crossing", PickMode::Crossing, 0, {'E', 'M'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSnapScene s;
    std::vector<std::pair<int, std::int32_t>> first;  // name, first record
    auto run = [&](int Name, std::vector<TPoint2D> Pts, std::int32_t Group) {
      first.emplace_back(Name, s.Elements.Count() + 1);
      s.Run(Pts, VertexFlag::LastOpen, 0, Group);
    };
    auto line = [&](int Name, double X1, double Y1, double X2, double Y2, std::int32_t Group) {
      first.emplace_back(Name, s.Elements.Count() + 1);
      TCadAttr a = s.Attr();
      a.Group = Group;
      AddLineRec(true, s.NextId, 0, X1, Y1, X2, Y2, 0, 0, 0, 0, a, s.Elements, s.Areas);
    };
    run('A', {{60, 60}, {80, 60}, {80, 80}}, 1);      // inside, but its group reaches out (B)
    run('C', {{100, 120}, {120, 120}, {120, 140}}, 2);  // group 2: inside
    line('L', 100, 70, 140, 70, 3);                     // a line inside, group 3 ...
    run('B', {{100, 100}, {120, 100}, {200, 100}}, 1);
    run('D', {{60, 100}, {70, 110}, {60, 130}}, 2);
    line('M', 200, 200, 230, 200, 3);  // ... which reaches out
    run('E', {{200, 20}, {220, 30}, {240, 20}}, 4);  // wholly outside
    first.emplace_back(0, s.Elements.Count() + 1);
    TPickQuery q;
    q.Window = true;
    q.X1 = 50;
    q.Y1 = 50;
    q.X2 = 150;
    q.Y2 = 150;
    q.Mode = c.Mode;
    q.SubMode = c.SubMode;
    PickRecAt(s.D, q, s.Status);
    for (std::size_t k = 0; k + 1 < first.size(); ++k) {
      const bool marked = std::find(c.Marked.begin(), c.Marked.end(), first[k].first) != c.Marked.end();
      for (std::int32_t i = first[k].second; i < first[k + 1].second; ++i) {
        SCOPED_TRACE(std::string(1, char(first[k].first)) + std::to_string(i));
        EXPECT_EQ(s.Tag(i), marked ? 1 : 0);
      }
    }
  }
}

}  // namespace

}  // namespace kvtest::pick_search_test
