// The file browser preview's snap search on small drawings built in code (a 320 x 240
// view at one unit per pixel, a detection distance of 30 pixels): which point and kind
// the search gives, and which candidates its walks collect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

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

// The reference walk enters only the blocks that hold an unloaded reference at some
// depth: the cells of an array of plain nested blocks cost it nothing (the content
// budget is the candidates' alone), while a reference nested two blocks deep is still
// found.
TEST(PreviewSnapTest, TheReferenceWalkEntersOnlyBlocksHoldingAReference) {
  const std::int64_t saved = PreviewSnapContentLimit;
  PreviewSnapContentLimit = 100;
  const struct {
    const char* Name;
    bool Reference;  // the innermost block an unloaded reference
    TCad_SnapType Kind;
  } cases[] = {{"40 cells of a plain block in a block, 80 records placed", false, cStEP},
               {"a reference in a block in each of the cells", true, cStBezPoly}};
  for (const auto& c : cases) {
    TSnapScene s;
    s.Line(100, 100, 200, 100);  // looked at after the insert
    const std::uint32_t inner = s.Block({TSnapScene::LineRec(0, 0, 1, 0)}, c.Reference, !c.Reference);
    TCadRec nested = s.InsertRec(inner, 0, 0);
    if (c.Reference) {
      nested.Box.OrgX = 0, nested.Box.OrgY = 0, nested.Box.Width = 400, nested.Box.Height = 300;
      nested.Box.BaseType = 3;
      BoxBasePoint(nested.Box);
    }
    const std::uint32_t outer = s.Block({nested});
    s.Insert(outer, 0, 10, 40, 1, 0.5, 0);
    const TSnapOutcome o = SnapAt(s, 102, 101);
    EXPECT_EQ(o.Kind, c.Kind) << c.Name;
    EXPECT_DOUBLE_EQ(o.X, c.Kind == cStEP ? 100 : 102) << c.Name;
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

// The search through the kept element boxes gives the plain walk's answer, bit for bit,
// on random drawings (every kind, an area with an origin and a hidden one, a hidden
// layer group, flattened and slanted arcs, bulging pieces, array inserts, an unloaded
// reference, coordinates that are not finite, crowds past the candidate limit), with
// and without the clip lock, at cursors spread over the view and on and at the reach
// of the elements' own points.
TEST(PreviewSnapTest, TheKeptBoxesGiveThePlainWalksAnswers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TSnapSet masks[] = {AllKinds, SnapBit(cStEP) | SnapBit(cStMidP), SnapBit(cStCenRP) | SnapBit(cSt4RP), 0};
  int compared = 0, snapped = 0, gaveUp = 0, references = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    TSnapScene s;
    std::mt19937 rng(seed);
    BuildRandomDrawing(s, rng, seed % 3 == 0 ? 400 : 120);
    std::uniform_real_distribution<double> u(0, 1), x(-20, 340), y(-20, 260);
    const std::uint8_t hidden = s.AddArea(-30, 40, false);
    const std::uint8_t shifted = s.AddArea(40.5, 25.25);
    for (int k = 0; k < 25; ++k) {
      const double px = x(rng), py = y(rng);
      const std::int32_t a = s.Arc(px, py, 5 + 30 * u(rng), u(rng) * 6, u(rng) * 6);
      s.Elements[a].FlatRatio = 0.2 + 3 * u(rng);
      s.Elements[a].Slant = u(rng) * 3;
      s.Elements[a].Attr.ParentNo = k % 3 == 0 ? shifted : k % 3 == 1 ? hidden : 0;
      const std::int32_t last = s.Run({{px, py}, {px + 40 * u(rng), py - 20 * u(rng)}, {px + 10, py + 30}},
                                      k % 2 ? VertexFlag::LastOpen : VertexFlag::LastClosed);
      s.Elements[last - 1].OutX = px + 60 * u(rng), s.Elements[last - 1].OutY = py + 60 * u(rng);
      s.Elements[last].InX = px - 50 * u(rng), s.Elements[last].InY = py - 50 * u(rng);
      s.Elements[last - 2].InX = px - 35, s.Elements[last - 2].InY = py + 20;  // a dangling first handle
      s.Elements[last].OutX = px + 25, s.Elements[last].OutY = py - 33;       // and a last one
      TCadRec rect;
      rect.Kind = CadKind::Rectangle;
      rect.Attr = s.Attr(k % 4 == 0 ? shifted : 0);
      rect.X1 = px, rect.Y1 = py, rect.X2 = px + 30 * u(rng), rect.Y2 = py - 20 * u(rng);
      s.Elements.Append(rect);
      const std::int32_t pic = s.Picture(px, py, 10 + 20 * u(rng), 5 + 10 * u(rng));
      s.Elements[pic].Box.Angle = u(rng) * 3;
      s.Elements[pic].Attr.ParentNo = k % 5 == 0 ? shifted : 0;
      s.Line(px, py, px + 12, py - 7, shifted);
    }
    // Elements whose coordinates are not finite.
    s.Line(nan, 10, 20, 20);
    s.Line(10, std::numeric_limits<double>::infinity(), 20, 20);
    s.Elements[s.Arc(150, 150, 10)].FlatRatio = nan;
    s.Elements[s.Arc(nan, 150, 10)].R = nan;
    // A crowd that makes the search give up, and an unloaded reference over part of the view.
    if (seed % 2 == 0)
      for (int k = 0; k < 25; ++k) s.Line(200, 60 + k * 0.5, 260, 60 + k * 0.5);
    if (seed % 4 == 1) {
      const std::uint32_t ext = s.Block({TSnapScene::LineRec(0, 0, 10, 0)}, true, false);
      TCadBox frame;
      frame.OrgX = 60, frame.OrgY = 40, frame.Width = 90, frame.Height = 70, frame.BaseType = 3;
      BoxBasePoint(frame);
      const std::int32_t at = std::int32_t(u(rng) * s.Elements.Count());
      TCadRec ref = s.InsertRec(ext, 60, 40);
      ref.Box = frame;
      ref.Handle = ++s.NextId;
      TAry_CadRec moved;
      for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) {
        if (i == std::max(1, at)) moved.Append(ref);
        moved.Append(s.Elements[i]);
      }
      s.Elements = moved;
    }
    // Every seventh element on a layer shown but not snapped to.
    if (seed % 5 == 0) {
      s.Env.LayerStates[9] = 1;
      for (std::int32_t i = 1; i <= s.Elements.Count(); i += 7) s.Elements[i].Attr.Layer = 9;
    }
    // The cursors: a grid over the view and beyond, each element's own points, and
    // points at about the radius (30) from them.
    std::vector<TPoint2D> cursors;
    for (double cx = -40; cx <= 360; cx += 37) for (double cy = -40; cy <= 280; cy += 29) cursors.push_back({cx, cy});
    for (std::int32_t i = 1; i <= s.Elements.Count(); i += 3) {
      const TCadRec& r = s.Elements[i];
      const double qx = r.Kind == CadKind::Line ? r.X2 : r.Kind == CadKind::Vertex ? r.OutX : r.CX;
      const double qy = r.Kind == CadKind::Line ? r.Y2 : r.Kind == CadKind::Vertex ? r.OutY : r.CY;
      if (!std::isfinite(qx) || !std::isfinite(qy)) continue;
      cursors.push_back({qx, qy});
      cursors.push_back({qx + 30, qy});
      cursors.push_back({qx, qy - 30.0000001});
      cursors.push_back({qx + 21.2132, qy + 21.2132});
    }
    for (const bool clip : {false, true}) {
      TKvdDrawingStore st = StoreOf(s);
      TPreviewSnapIndex index;
      EXPECT_FALSE(index.BuiltFor(st));
      index.Build(st);
      ASSERT_TRUE(index.BuiltFor(st));
      for (std::size_t c = 0; c < cursors.size(); ++c) {
        const TSnapSet mask = masks[c % 4];
        const double scale = c % 7 == 0 ? 0.5 : 1.0;
        TPreviewSnap plain(st, s.Box, clip), kept(st, s.Box, clip);
        kept.UseIndex(&index);
        TSnapOutcome a, b;
        plain.SnapPreviewPoint(mask, scale, cursors[c].X, cursors[c].Y, a.X, a.Y, a.Kind);
        kept.SnapPreviewPoint(mask, scale, cursors[c].X, cursors[c].Y, b.X, b.Y, b.Kind);
        const bool same = a.Kind == b.Kind && std::memcmp(&a.X, &b.X, sizeof a.X) == 0 &&
                          std::memcmp(&a.Y, &b.Y, sizeof a.Y) == 0 && plain.RefIndex == kept.RefIndex;
        EXPECT_TRUE(same) << "seed " << seed << " clip " << clip << " at " << cursors[c].X << ", " << cursors[c].Y
                          << ": kind " << a.Kind << " / " << b.Kind;
        if (!same) return;
        ++compared;
        snapped += a.Kind != cStNone && a.Kind != cStBezPoly;
        references += a.Kind == cStBezPoly;
        gaveUp += a.Kind == cStNone && a.X == cursors[c].X && plain.RefIndex == 0 && mask == AllKinds;
      }
    }
  }
  // The cases compared include many snaps, references and empty answers.
  EXPECT_GT(compared, 5000);
  EXPECT_GT(snapped, compared / 6);
  EXPECT_GT(references, 20);
  EXPECT_GT(gaveUp, 50);
}

// The index belongs to the set it was built for: another set, or the same one grown,
// is not served by it.
TEST(PreviewSnapTest, TheKeptBoxesServeOnlyTheirSet) {
  TSnapScene s;
  s.Line(100, 100, 200, 100);
  TKvdDrawingStore a = StoreOf(s), b = StoreOf(s);
  TPreviewSnapIndex index;
  index.Build(a);
  EXPECT_TRUE(index.BuiltFor(a));
  EXPECT_FALSE(index.BuiltFor(b));
  a.Elements.Append(a.Elements[1]);
  EXPECT_FALSE(index.BuiltFor(a));
  // A search handed an index of another set walks every element.
  TPreviewSnap p(a, s.Box, false);
  p.UseIndex(&index);
  TSnapOutcome o;
  p.SnapPreviewPoint(AllKinds, 1.0, 150, 101, o.X, o.Y, o.Kind);
  EXPECT_EQ(o.Kind, cStMidP);
  index.Build(a);
  index.Clear();
  EXPECT_FALSE(index.BuiltFor(a));
}

}  // namespace
}  // namespace kvtest
