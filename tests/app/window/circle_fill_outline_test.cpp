// The fill outline of circles and ellipses from the kept unit steps is the outline of
// stepping the rotation point by point, at any zoom and place, for whole turns and arcs'
// angles, and where the points graze pixel edges. A filled circle whose outline is drawn
// again over the fill gives the same pixels without the first outline.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "app/window/render/circle_fill_outline.h"
#include "app/window/render/fill_outline.h"
#include "app/window/render/pixel_mapper.h"
#include "foundation/tolerance.h"
#include "model/geometry/paint_box_view.h"
#include "render_scene.h"

namespace kvtest::circle_fill_outline_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

constexpr double Pi = 3.14159265358979323846;

// The outline as the renderer stepped it before the steps were kept: one rotation
// after the other, converted point by point as the walk converts them.
std::vector<TCanvasPoint> SteppedOutline(const TCadRec& R, double OffX, double OffY, const TViewMapping& M) {
  constexpr int N = FillOutlineCount;
  double a = R.SA * 180 / Pi, b = R.EA * 180 / Pi;
  if (a < 0) a += 360;
  if (b < 0) b += 360;
  if (IsGreaterEqualTol(a, b, AngleTolerance)) b += 360;
  const double step = (b - a) * Pi / 180 / (N - 1);
  const double rx = R.R, ry = R.R * R.FlatRatio, cs = std::cos(R.Slant), ss = std::sin(R.Slant);
  const double cx = R.CX + OffX, cy = R.CY + OffY, rotC = std::cos(step), rotS = std::sin(step);
  double ct = std::cos(R.SA), st = std::sin(R.SA);
  std::vector<TCanvasPoint> out;
  const TPixelMapper view(M);
  for (int i = 0; i < N; ++i) {
    const std::int32_t px = view.X(cx + rx * cs * ct - ry * ss * st), py = view.Y(cy + rx * ss * ct + ry * cs * st);
    if (out.empty() || out.back().X != px || out.back().Y != py) out.push_back({px, py});
    const double nc = ct * rotC - st * rotS;
    st = st * rotC + ct * rotS;
    ct = nc;
  }
  return out;
}

// Whether the kept outline is the stepped one, point by point.
::testing::AssertionResult IsSteppedOutline(const std::vector<TCanvasPoint>& Kept, const TCadRec& R, double OffX,
                                            double OffY, const TViewMapping& M) {
  const std::vector<TCanvasPoint> stepped = SteppedOutline(R, OffX, OffY, M);
  if (Kept.size() != stepped.size())
    return ::testing::AssertionFailure() << Kept.size() << " pixels, stepped " << stepped.size();
  for (std::size_t i = 0; i < Kept.size(); ++i)
    if (Kept[i].X != stepped[i].X || Kept[i].Y != stepped[i].Y)
      return ::testing::AssertionFailure() << "point " << i << ": " << Kept[i].X << "," << Kept[i].Y << ", stepped "
                                           << stepped[i].X << "," << stepped[i].Y;
  return ::testing::AssertionSuccess();
}

TViewMapping RandomMapping(std::mt19937_64& Rng, double& Scale) {
  std::uniform_real_distribution<double> unit(0, 1);
  TViewMapping m;
  Scale = std::pow(10.0, -3 + unit(Rng) * 6);
  m.Scale = Scale;
  m.World[0] = (unit(Rng) - 0.5) * 1e5 * Scale;
  m.World[3] = (unit(Rng) - 0.5) * 1e5 * Scale;
  m.World[2] = m.World[0] + 1920 * Scale;
  m.World[1] = m.World[3] - 1080 * Scale;
  m.Local[0] = int(Rng() % 9) - 4;
  m.Local[1] = int(Rng() % 5);
  m.ReverseX = Rng() % 5 == 0;
  m.ReverseY = Rng() % 4 != 0;
  return m;
}

TCadRec RandomCircle(std::mt19937_64& Rng, const TViewMapping& M, double Scale) {
  std::uniform_real_distribution<double> unit(0, 1);
  TCadRec r;
  r.Kind = CadKind::Circle;
  r.CX = M.World[0] + unit(Rng) * 1920 * Scale;
  r.CY = M.World[1] + unit(Rng) * 1080 * Scale;
  r.R = std::pow(10.0, -1 + unit(Rng) * 3.5) * Scale;  // a tenth of a pixel to 300 pixels
  r.FlatRatio = 1;
  switch (Rng() % 4) {
    case 0: break;  // a whole turn from 0
    case 1:         // a turned ellipse
      r.FlatRatio = 0.05 + unit(Rng) * 1.5;
      r.Slant = (unit(Rng) - 0.5) * 14;
      break;
    case 2:  // any angles
      r.SA = (unit(Rng) - 0.5) * 14;
      r.EA = (unit(Rng) - 0.5) * 14;
      break;
    default:  // the centre on a pixel corner and whole or half pixel radii: points on edges
      r.CX = M.World[0] + (std::round(unit(Rng) * 1900) + 0.5) * Scale;
      r.CY = M.World[1] + (std::round(unit(Rng) * 1000) + 0.5) * Scale;
      r.R = std::round(unit(Rng) * 40) / 2 * Scale;
      r.SA = r.EA = double(Rng() % 4) * Pi / 2;
      break;
  }
  return r;
}

TEST(CircleFillOutlineTest, KeptStepsGiveTheSteppedOutline) {
  std::mt19937_64 rng(717);
  std::vector<TCanvasPoint> kept;
  long pixels = 0;
  for (int round = 0; round < 30000; ++round) {
    double scale = 1;
    const TViewMapping m = RandomMapping(rng, scale);
    const TCadRec r = RandomCircle(rng, m, scale);
    const double offX = round % 7 == 0 ? 3.25 * scale : 0, offY = round % 11 == 0 ? -1.5 * scale : 0;
    TPixelOutline outline(kept);
    AddFillOutlinePixels(r, offX, offY, m, outline);
    ASSERT_TRUE(IsSteppedOutline(kept, r, offX, offY, m)) << "round " << round;
    pixels += long(kept.size());
  }
  EXPECT_GT(pixels, 30000L * 10);
}

// Small unturned circles and ellipses skip the blocks of points whose ends share a
// pixel: at any place, zoom, direction of the axes and angles, and with centres and
// radii on pixel edges, the outline is the one of converting every point.
TEST(CircleFillOutlineTest, SkippedBlocksGiveTheSteppedOutline) {
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TCanvasPoint> kept;
  for (int round = 0; round < 40000; ++round) {
    double scale = 1;
    const TViewMapping m = RandomMapping(rng, scale);
    TCadRec r = RandomCircle(rng, m, scale);
    r.Slant = 0;
    r.R = std::pow(10.0, -1.5 + unit(rng) * 2.8) * scale;  // 0.03 to 20 pixels
    if (round % 3 == 0) r.FlatRatio = 0.1 + unit(rng) * 3;
    if (round % 5 == 0) r.R = std::round(unit(rng) * 12) / 2 * scale;  // points on pixel edges
    if (round % 7 == 0) {
      r.SA = (unit(rng) - 0.5) * 14;
      r.EA = (unit(rng) - 0.5) * 14;
    }
    TPixelOutline outline(kept);
    AddFillOutlinePixels(r, 0, 0, m, outline);
    ASSERT_TRUE(IsSteppedOutline(kept, r, 0, 0, m)) << "round " << round;
  }
  // A whole turn has blocks to skip (all but the few round the turning points).
  EXPECT_GE(__builtin_popcountll(FillOutlineSteps(0, 0).Monotone), TFillOutlineSteps::Blocks - 6);
}

// Small unturned circles, ellipses and arcs find each axis's pixel changes along the
// stretches where the table's cosines or sines never turn back: the outline is the one of
// converting every point, also for centres and radii on pixel edges and half pixels
// (where converted points land on a half and the exact conversion decides), for reversed
// axes, arcs of any angles and sizes on both sides of the largest these stretches take.
TEST(CircleFillOutlineTest, AxisChangesGiveTheSteppedOutline) {
  std::mt19937_64 rng(2718);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TCanvasPoint> kept;
  long changes = 0;
  for (int round = 0; round < 60000; ++round) {
    double scale = 1;
    const TViewMapping m = RandomMapping(rng, scale);
    TCadRec r = RandomCircle(rng, m, scale);
    r.Slant = round % 13 == 0 ? -0.0 : 0.0;
    r.R = std::pow(10.0, -1.5 + unit(rng) * 2.5) * scale;  // 0.03 to 10 pixels
    switch (round % 6) {
      case 0: r.FlatRatio = 0.05 + unit(rng) * 3; break;
      case 1:  // centre and radius on whole or half pixels
        r.CX = m.World[0] + std::round(unit(rng) * 3800) / 2 * scale;
        r.CY = m.World[1] + std::round(unit(rng) * 2000) / 2 * scale;
        r.R = std::round(unit(rng) * 16) / 2 * scale;
        break;
      case 2:
        r.SA = (unit(rng) - 0.5) * 14;
        r.EA = round % 4 == 0 ? r.SA : (unit(rng) - 0.5) * 14;
        break;
      case 3: r.SA = r.EA = double(rng() % 8) * Pi / 4; break;
      case 4: r.R = -r.R; break;
      default: break;
    }
    TPixelOutline outline(kept);
    AddFillOutlinePixels(r, 0, 0, m, outline);
    ASSERT_TRUE(IsSteppedOutline(kept, r, 0, 0, m)) << "round " << round;
    TCanvasRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TCanvasPoint& p : kept)
      bounds = {std::min(bounds.Left, p.X), std::min(bounds.Top, p.Y), std::max(bounds.Right, p.X),
                std::max(bounds.Bottom, p.Y)};
    const TCanvasRect& had = outline.PointBounds();
    ASSERT_TRUE(had.Left == bounds.Left && had.Top == bounds.Top && had.Right == bounds.Right &&
                had.Bottom == bounds.Bottom)
        << "round " << round;
    changes += long(kept.size());
  }
  EXPECT_GT(changes, 60000L * 4);
}

// The stretches of the kept steps: they follow each other from the first point to the
// last, and within each the values never turn back, in the direction Rising says.
TEST(CircleFillOutlineTest, KeptStepsRunsNeverTurnBack) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 300; ++round) {
    const double sa = round < 8 ? round * Pi / 4 : (unit(rng) - 0.5) * 14;
    const double ea = round % 3 == 0 ? sa : (unit(rng) - 0.5) * 14;
    const TFillOutlineSteps& steps = FillOutlineSteps(sa, ea);
    for (const auto* axis : {&steps.CosRuns, &steps.SinRuns}) {
      const double* v = axis == &steps.CosRuns ? steps.Cos : steps.Sin;
      if (round % 3 == 0) {
        ASSERT_GT(axis->Count, 0) << "a whole turn turns back twice at most";
      }
      if (axis->Count == 0) continue;
      ASSERT_EQ(axis->Turn[0], 0);
      ASSERT_EQ(axis->Turn[axis->Count], FillOutlineCount - 1);
      for (int r = 0; r < axis->Count; ++r) {
        ASSERT_LT(axis->Turn[r], axis->Turn[r + 1]);
        for (int i = axis->Turn[r] + 1; i <= axis->Turn[r + 1]; ++i)
          ASSERT_GE(axis->Rising[r] * v[i], axis->Rising[r] * v[i - 1]) << "round " << round << " point " << i;
      }
    }
  }
}

// Near 2^23 pixels from the view's origin the quick conversion no longer holds; the
// outline of a circle reaching there is still the stepped one.
TEST(CircleFillOutlineTest, OutlinesFarOutGiveTheSteppedOutline) {
  TViewMapping m;
  m.Scale = 0.5;
  m.World[0] = 0;
  m.World[3] = 540;
  m.World[2] = 960;
  m.World[1] = 0;
  m.ReverseY = true;
  const double edge = 8388608.0 * m.Scale;  // 2^23 pixels in world units
  struct TCase {
    double CX, CY, R, Slant;
  } cases[] = {{edge - 2, 100, 3, 0},      {edge + 0.25, 100, 1.5, 0}, {100, -edge + 40, 50, 0},
               {edge - 100, -edge, 60, 0.3}, {-edge * 2, 10, 2, 0},      {edge * 0.98, 7, 0.7, 0},
               {edge * 512, 100, 3, 0},     {-edge * 300, 5, 400, 0},
               {edge * 192, 100, 3, 0},  // beyond the 2^30 pixels the mapping holds values at
               // values that are no numbers, or whose sum is none
               {INFINITY, 100, 3, 0},       {100, NAN, 3, 0},          {100, 100, INFINITY, 0},
               {1e308, 1e308, 3, 0},        {-1e308, 100, 1e308, 0}};
  std::vector<TCanvasPoint> kept;
  for (const TCase& c : cases) {
    TCadRec r;
    r.Kind = CadKind::Circle;
    r.CX = c.CX;
    r.CY = c.CY;
    r.R = c.R;
    r.Slant = c.Slant;
    r.FlatRatio = 1;
    TPixelOutline outline(kept);
    AddFillOutlinePixels(r, 0, 0, m, outline);
    ASSERT_TRUE(IsSteppedOutline(kept, r, 0, 0, m)) << c.CX << " " << c.CY;
  }
}

TEST(CircleFillOutlineTest, KeptStepsFollowTheAngles) {
  const TFillOutlineSteps a = FillOutlineSteps(0, 0);
  for (int i = 0; i < 20; ++i) FillOutlineSteps(0.1 * i, 0.2 * i);  // crowd the kept pairs out
  const TFillOutlineSteps& b = FillOutlineSteps(0, 0);
  for (int i = 0; i < FillOutlineCount; ++i) {
    ASSERT_EQ(a.Cos[i], b.Cos[i]);
    ASSERT_EQ(a.Sin[i], b.Sin[i]);
  }
  EXPECT_NEAR(a.Cos[FillOutlineCount - 1], 1, 1e-12);  // a whole turn ends on its start
  const TFillOutlineSteps& half = FillOutlineSteps(0, Pi);
  EXPECT_NEAR(half.Cos[FillOutlineCount - 1], -1, 1e-12);
  EXPECT_NEAR(half.Step, Pi / (FillOutlineCount - 1), 1e-12);
}

// Filled circles of every look: line types solid, dashed and by pen, wide lines, every
// fill with and without its background, selected or not, inside an area clip or not.
TEST(CircleFillOutlineTest, OutlineLeftOutUnderTheFillChangesNoPixel) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> unit(0, 1);
  const std::uint8_t types[] = {1, 1, 1, 2, 3, 5, 9, 251};
  const std::int32_t tags[] = {0, 0, 1, 2, 12};
  int drawn = 0;
  for (int round = 0; round < 400; ++round) {
    const double scale = std::pow(10.0, -1 + unit(rng) * 2);
    std::vector<TCadRec> recs;
    for (int i = 0; i < 6; ++i) {
      TCadRec c = CircleRec((unit(rng) * 180 - 10) * scale, (unit(rng) * 140 - 10) * scale,
                            std::pow(10.0, unit(rng) * 2) * scale, std::uint8_t(1 + rng() % 7));
      if (rng() % 3 == 0) {
        c.FlatRatio = 0.3 + unit(rng);
        c.Slant = unit(rng) * 6;
      }
      c.Attr.LStyle = types[rng() % 8];
      c.Attr.Tag = tags[rng() % 5];
      c.Attr.LineCol = std::int32_t(rng() & 0xFFFFFF);
      c.Attr.FillCol = std::int32_t(rng() & 0xFFFFFF);
      c.Attr.Fill2Col = std::int32_t(rng() & 0xFFFFFF);
      c.Attr.FillBG = rng() % 2;
      c.Attr.LineUseWidthSw = UseSw::Own;
      c.Attr.LineWidth = rng() % 3 == 0 ? 1.5 * scale : 0.1 * scale;
      recs.push_back(c);
    }
    QImage images[2];
    for (int covered = 0; covered < 2; ++covered) {
      TRenderScene s(scale, 160, 120, 0, 120 * scale);
      s.Image.fill(0x202020);
      RenderShared().DrawCoveredOutlines = covered == 1;
      RenderShared().ShowThickLines = round % 2 == 0;
      s.DrawAll(recs);
      images[covered] = s.Image;
    }
    QImage background(images[0].size(), images[0].format());
    background.fill(0x202020);
    drawn += images[0] != background;
    ASSERT_EQ(images[0], images[1]) << "round " << round;
  }
  EXPECT_GT(drawn, 350);
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::circle_fill_outline_test
