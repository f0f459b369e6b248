// The file browser preview's snap search on small drawings built in code (a 320 x 240
// view at one unit per pixel, a detection distance of 30 pixels): which point and kind
// the search gives, and which candidates its walks collect.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/dialogs/file_browser/preview_snap.h"
#include "app/window/snap_scene.h"

namespace kvtest {
namespace {

constexpr TSnapSet AllKinds = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cStCenRP) | SnapBit(cSt4RP) |
                              SnapBit(cStMidP) | SnapBit(cStTan) | SnapBit(cStPCon) | SnapBit(cStVP_Abs);

TKvdDrawingStore StoreOf(const TSnapScene& S) {
  TKvdDrawingStore st;
  st.Elements = S.Elements;
  st.BlockRecs = S.BlockRecs;
  st.Blocks = S.Blocks;
  st.Areas = S.Areas;
  st.AreaPolys = S.Polys;
  st.StringPool = S.Pool;
  st.DrawData = S.Env;
  return st;
}

struct TSnapOutcome {
  double X = 0, Y = 0;
  TCad_SnapType Kind = cStNone;
};

TSnapOutcome SnapAt(TSnapScene& S, double X, double Y, TSnapSet Mask = AllKinds, bool Clip = false) {
  TKvdDrawingStore st = StoreOf(S);
  TPreviewSnap p(st, S.Box, Clip);
  TSnapOutcome o;
  p.SnapPreviewPoint(Mask, 1.0, X, Y, o.X, o.Y, o.Kind);
  return o;
}

// The candidates the walk collects at (X, Y) with radius R.
std::vector<TPreviewSnapCandidate> CollectAt(TSnapScene& S, double X, double Y, double R, bool Clip = false) {
  TKvdDrawingStore st = StoreOf(S);
  TPreviewSnap p(st, S.Box, Clip);
  p.Begin(X, Y, R);
  for (std::int32_t i = st.Elements.Count(); i >= 1; --i) p.CollectSnapCandidates(st.Elements[i], i, 0, {});
  return p.Candidates();
}

struct TSnapCase {
  const char* Name;
  std::function<void(TSnapScene&)> Build;
  double CursorX, CursorY;
  TCad_SnapType Kind;
  double X, Y;
};

TEST(PreviewSnapTest, PointAndKindByTheDrawing) {
  const double c30 = 100 + 20 * std::cos(Pi / 6), s30 = 100 + 20 * std::sin(Pi / 6);
  const double m75x = 100 + 20 * std::cos(75 * Pi / 180), m75y = 100 + 20 * std::sin(75 * Pi / 180);
  const std::vector<TSnapCase> cases = {
      {"twenty lines near the cursor are evaluated",
       [](TSnapScene& s) {
         for (int i = 0; i < 20; ++i) s.Line(0, 100 + i, 300, 100 + i);
       },
       100.3, 110.2, cStPCon, 100.3, 110},
      {"twenty-one lines near the cursor give up",
       [](TSnapScene& s) {
         for (int i = 0; i < 21; ++i) s.Line(0, 100 + i, 300, 100 + i);
       },
       100.3, 110.2, cStNone, 100.3, 110.2},
      {"an end point 4 px away beats a nearest point 1 px away",
       [](TSnapScene& s) {
         s.Line(100, 100, 100, 200);
         s.Line(50, 99, 300, 99);
       },
       96, 100, cStEP, 100, 100},
      {"an intersection as near as the best point replaces it",
       [](TSnapScene& s) {
         s.Line(80, 105, 120, 105);
         s.Line(100, 130, 100, 80);
         s.Point(104, 97);
       },
       100, 100, cStInts, 100, 105},
      {"a full circle offers its centre",
       [](TSnapScene& s) { s.Arc(150, 120, 100); }, 151, 121, cStCenRP, 150, 120},
      {"a full circle offers its quarter point at 0 degrees",
       [](TSnapScene& s) { s.Arc(100, 100, 20); }, 119, 101, cSt4RP, 120, 100},
      {"a full circle offers its quarter point at 90 degrees",
       [](TSnapScene& s) { s.Arc(100, 100, 20); }, 100.5, 121, cSt4RP, 100, 120},
      {"an arc of 30 to 120 degrees offers its end, not a quarter point",
       [](TSnapScene& s) { s.Arc(100, 100, 20, Pi / 6, 2 * Pi / 3); }, 119, 101, cStEP, c30, s30},
      {"an arc of 30 to 120 degrees offers its midpoint",
       [](TSnapScene& s) { s.Arc(100, 100, 20, Pi / 6, 2 * Pi / 3); },
       m75x + 0.3, m75y - 0.4, cStMidP, m75x, m75y},
      {"an arc of 30 to 120 degrees offers its centre",
       [](TSnapScene& s) { s.Arc(100, 100, 20, Pi / 6, 2 * Pi / 3); }, 101, 100.5, cStEP, 100, 100},
      {"a small circle snaps to its centre as an end point",
       [](TSnapScene& s) { s.Arc(100, 100, 3); }, 101, 100, cStEP, 100, 100},
      {"a straight Bezier piece offers its midpoint",
       [](TSnapScene& s) { s.Run({{100, 100}, {200, 100}}, VertexFlag::LastOpen); }, 150, 101, cStMidP, 150, 100},
  };
  for (const TSnapCase& c : cases) {
    TSnapScene s;
    c.Build(s);
    const TSnapOutcome o = SnapAt(s, c.CursorX, c.CursorY);
    EXPECT_EQ(o.Kind, c.Kind) << c.Name;
    EXPECT_NEAR(o.X, c.X, 1e-6) << c.Name;
    EXPECT_NEAR(o.Y, c.Y, 1e-6) << c.Name;
  }
}

// Elements far from the cursor are passed over by their boxes before the view tests;
// one whose outline comes just within the radius still gives its candidate, one just
// beyond gives none (radius 30 here).
TEST(PreviewSnapTest, TheBoxTestsKeepElementsJustWithinTheRadius) {
  struct TReachCase {
    const char* Name;
    std::function<void(TSnapScene&)> Build;
    double CursorX, CursorY;
    std::size_t Candidates;
  };
  auto bulging = [](TSnapScene& s) {
    // The curve reaches 22.5 above the chord (y 122.5), its handles 30 (y 130).
    const std::int32_t last = s.Run({{100, 100}, {200, 100}}, VertexFlag::LastOpen);
    s.Elements[last - 1].OutX = 110;
    s.Elements[last - 1].OutY = 130;
    s.Elements[last].InX = 190;
    s.Elements[last].InY = 130;
  };
  auto flattened = [](TSnapScene& s) {
    // Semi-axes 20 across and 60 up (axis ratio 3): the top of the ellipse is at y 160.
    const std::int32_t i = s.Arc(100, 100, 20);
    s.Elements[i].FlatRatio = 3;
  };
  const std::vector<TReachCase> cases = {
      {"a circle's outline 29.9 away", [](TSnapScene& s) { s.Arc(100, 100, 20); }, 149.9, 100, 1},
      {"a circle's outline 30.1 away", [](TSnapScene& s) { s.Arc(100, 100, 20); }, 150.1, 100, 0},
      {"a flattened ellipse's far end 29.9 away", flattened, 100, 189.9, 1},
      {"a flattened ellipse's far end 30.1 away", flattened, 100, 190.1, 0},
      {"a slanted line's end 29.9 away", [](TSnapScene& s) { s.Line(100, 100, 150, 150); }, 150, 179.9, 1},
      {"a slanted line's end 30.1 away", [](TSnapScene& s) { s.Line(100, 100, 150, 150); }, 150, 180.1, 0},
      {"a bulging piece's curve 29.8 away, above its control points", bulging, 150, 152.3, 1},
      {"a bulging piece's handles 29.9 away", bulging, 110, 159.9, 1},
      {"a bulging piece 30.1 above its handles", bulging, 150, 160.1, 0},
  };
  for (const TReachCase& c : cases) {
    TSnapScene s;
    c.Build(s);
    EXPECT_EQ(CollectAt(s, c.CursorX, c.CursorY, 30).size(), c.Candidates) << c.Name;
  }
}

TEST(PreviewSnapTest, ACurvedBezierPieceHasNoMidpoint) {
  TSnapScene s;
  const std::int32_t last = s.Run({{100, 100}, {200, 100}}, VertexFlag::LastOpen);
  // The curve passes 22.5 above its chord's middle, its handles 50 away from it.
  s.Elements[last - 1].OutX = 110;
  s.Elements[last - 1].OutY = 130;
  s.Elements[last].InX = 190;
  s.Elements[last].InY = 130;
  const TSnapOutcome o = SnapAt(s, 150, 100.5);
  EXPECT_EQ(o.Kind, cStNone);
  EXPECT_EQ(o.Y, 100.5);
}

TEST(PreviewSnapTest, InsideAnUnloadedReferenceOnlyLaterElementsCount) {
  TSnapScene s;
  s.Line(100, 100, 200, 100);  // before the reference: not looked at
  const std::uint32_t ext = s.Block({TSnapScene::LineRec(0, 0, 10, 0)}, true, false);
  TCadBox frame;
  frame.OrgX = 50, frame.OrgY = 50, frame.Width = 200, frame.Height = 150, frame.BaseType = 3;
  BoxBasePoint(frame);
  s.Insert(ext, 50, 50, 1, 1, 0, 0, &frame);
  s.Line(10, 230, 300, 230);
  TSnapOutcome o = SnapAt(s, 150, 101);
  EXPECT_EQ(o.Kind, cStBezPoly);
  EXPECT_EQ(o.X, 150);
  EXPECT_EQ(o.Y, 101);
  // The empty mask snaps to nothing, yet still tells the reference.
  o = SnapAt(s, 150, 101, 0);
  EXPECT_EQ(o.Kind, cStBezPoly);
  s.Line(100, 103, 300, 103);  // after the reference: found
  o = SnapAt(s, 150, 101);
  EXPECT_EQ(o.Kind, cStPCon);
  EXPECT_NEAR(o.Y, 103, 1e-9);
}

TEST(PreviewSnapTest, TheRadiusIsTheDetectionDistanceTimesTheScale) {
  TSnapScene s;
  TKvdDrawingStore st = StoreOf(s);
  st.DrawData.GridRec.PickDistance = 30;
  TPreviewSnap p(st, s.Box, false);
  double x = 0, y = 0;
  TCad_SnapType k = cStNone;
  p.SnapPreviewPoint(AllKinds, 0.5, 10, 10, x, y, k);
  EXPECT_DOUBLE_EQ(p.StartRadius, 15);
  EXPECT_EQ(k, cStNone);
}

TEST(PreviewSnapTest, HiddenAreasAndElementsOffTheViewGiveNothing) {
  TSnapScene s;
  const std::uint8_t hidden = s.AddArea(0, 0, false);
  s.Line(0, 100, 300, 100, hidden);
  s.Point(400, 100);
  s.Line(330, 10, 360, 10);
  EXPECT_TRUE(CollectAt(s, 150, 100, 30).empty());
  EXPECT_TRUE(CollectAt(s, 400, 100, 30).empty());
  EXPECT_TRUE(CollectAt(s, 340, 10, 30).empty());
}

TEST(PreviewSnapTest, UnderTheClipLockACrossingLineGivesOnlyItsInsidePiece) {
  TSnapScene s;
  const std::uint8_t a = s.AddArea(100, 50);
  const std::int32_t i = s.Line(-150, 100, 150, 100, a);  // sheet coordinates
  const std::vector<TPoint2D> outline(s.Polys[a].begin(), s.Polys[a].end());
  double left = outline[0].X, right = outline[0].X;
  for (int k = 0; k < 4; ++k) left = std::min(left, outline[k].X), right = std::max(right, outline[k].X);
  TKvdDrawingStore st = StoreOf(s);
  double ox = 0, oy = 0;
  AreaOrigin(a, ox, oy, st.Areas);
  const double y = st.Elements[i].Y1 + oy;
  const double sx = st.Elements[i].X1 + ox, ex = st.Elements[i].X2 + ox;
  ASSERT_LT(sx, left);  // the line starts outside its area
  ASSERT_GT(ex, left);
  const double cx = std::min(ex, right) - 5;
  const std::vector<TPreviewSnapCandidate> free = CollectAt(s, cx, y, 30, false);
  ASSERT_EQ(free.size(), 1u);
  EXPECT_DOUBLE_EQ(free[0].Prim.X1, sx);
  const std::vector<TPreviewSnapCandidate> clipped = CollectAt(s, cx, y, 30, true);
  ASSERT_EQ(clipped.size(), 1u);
  const TCadPrim& p = clipped[0].Prim;
  EXPECT_NEAR(std::min(p.X1, p.X2), left, 1e-9);
  EXPECT_NEAR(std::max(p.X1, p.X2), std::min(ex, right), 1e-9);
  // Outside its area's rectangle a point gives nothing under the lock.
  TSnapScene t;
  const std::uint8_t b = t.AddArea(100, 50);
  double bottom = t.Polys[b][0].Y;
  for (int k = 0; k < 4; ++k) bottom = std::min(bottom, t.Polys[b][std::size_t(k)].Y);
  TCadRec pt;
  pt.Kind = CadKind::Point;
  pt.Attr = t.Attr(b);
  pt.X = left - 20 - ox, pt.Y = bottom + 10 - oy;
  t.Elements.Append(pt);
  ASSERT_GE(left - 20, 0);  // in the view
  EXPECT_EQ(CollectAt(t, left - 20, bottom + 10, 30, false).size(), 1u);
  EXPECT_TRUE(CollectAt(t, left - 20, bottom + 10, 30, true).empty());
}

TEST(PreviewSnapTest, AnArrayInsertGivesEveryCellColumnsOuter) {
  TSnapScene s;
  TCadRec dot;
  dot.Kind = CadKind::Point;
  dot.Attr = DefaultCadAttr;
  const std::uint32_t blk = s.Block({dot});
  s.Insert(blk, 50, 50, 3, 2, 20, 20);
  const std::vector<TPreviewSnapCandidate> c = CollectAt(s, 70, 60, 100);
  ASSERT_EQ(c.size(), 6u);
  for (int col = 0; col < 3; ++col) {
    EXPECT_DOUBLE_EQ(c[2 * col].Prim.X, c[2 * col + 1].Prim.X) << col;
    EXPECT_NE(c[2 * col].Prim.Y, c[2 * col + 1].Prim.Y) << col;
    if (col > 0) {
      EXPECT_GT(c[2 * col].Prim.X, c[2 * col - 2].Prim.X) << col;
    }
  }
  EXPECT_DOUBLE_EQ(c[0].Prim.X, 50);
  EXPECT_DOUBLE_EQ(c[0].Prim.Y, 50);
}

// A search that would look at more block content than the limit (every cell counted)
// gives up as it does for too many candidates: the cursor and no snap.
TEST(PreviewSnapTest, TooMuchBlockContentGivesTheCursorAndNoSnap) {
  const std::int64_t saved = PreviewSnapContentLimit;
  PreviewSnapContentLimit = 100;
  const struct {
    std::int32_t Cols, Rows;
    TCad_SnapType Kind;
  } cases[] = {{10, 10, cStEP}, {20, 10, cStNone}, {101, 1, cStNone}};
  for (const auto& c : cases) {
    TSnapScene s;
    s.Line(100, 100, 200, 100);  // looked at after the insert
    const std::uint32_t blk = s.Block({TSnapScene::LineRec(0, 0, 1, 0)});
    s.Insert(blk, 250, 10, c.Cols, c.Rows, 0.5, 0.5);
    const TSnapOutcome o = SnapAt(s, 102, 101);
    EXPECT_EQ(o.Kind, c.Kind) << c.Cols << "x" << c.Rows;
    EXPECT_DOUBLE_EQ(o.X, c.Kind == cStNone ? 102 : 100) << c.Cols << "x" << c.Rows;
  }
  PreviewSnapContentLimit = saved;
}

TEST(PreviewSnapTest, ANestedInsertIsPlacedInnerFirst) {
  TSnapScene s;
  TCadRec dot;
  dot.Kind = CadKind::Point;
  dot.Attr = DefaultCadAttr;
  dot.X = 10;
  const std::uint32_t inner = s.Block({dot});
  TCadRec nested = s.InsertRec(inner, 5, 0);
  nested.XScale = nested.YScale = 2;
  const std::uint32_t outer = s.Block({nested});
  const std::int32_t i = s.Insert(outer, 100, 100);
  s.Elements[i].Box.Angle = Pi / 2;
  const std::vector<TPreviewSnapCandidate> c = CollectAt(s, 100, 120, 30);
  ASSERT_EQ(c.size(), 1u);
  // Scaled by 2 and moved by (5, 0) inside, then turned by 90 degrees and moved by
  // (100, 100): (100, 125); the other order would give (105, 120).
  EXPECT_NEAR(c[0].Prim.X, 100, 1e-9);
  EXPECT_NEAR(c[0].Prim.Y, 125, 1e-9);
  EXPECT_EQ(c[0].RecIndex, i);
}

}  // namespace
}  // namespace kvtest
