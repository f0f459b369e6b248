// The grip search and the grip index of the area commands against the plain search they
// replaced (every area looked at, every grip's distance worked out): the same area and
// grip on random sheets of areas, views and cursors.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/commands/area/area_edit.h"
#include "app/commands/area/area_grips.h"
#include "app/window/drawing_change_count.h"
#include "model/geometry/hit_test.h"

namespace {

TAreaGrip PlainAreaGripSearch(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, bool WithGrips,
                              double Tolerance, TPoint2D Q, double Qx, double Qy, double WorldPerPixel,
                              const std::function<TAreaPixels(const TCadCutArea&)>& PixelsOf) {
  const double reach = (Tolerance + 1) * WorldPerPixel;
  TAreaGrip found;
  double best = 2147483647.0;
  const std::int32_t count = static_cast<std::int32_t>(Areas.size()) - 1;
  for (std::int32_t n = 1; n <= count; ++n) {
    const TCadCutArea& a = Areas[std::size_t(n)];
    if (!a.Visible) continue;
    if (WithGrips && Q.X >= a.OrgX - reach && Q.X <= a.OrgX + a.Width + reach && Q.Y >= a.OrgY - reach &&
        Q.Y <= a.OrgY + a.Height + reach) {
      const TAreaPixels p = PixelsOf(a);
      const bool near = Qx >= p.Left - Tolerance && Qx <= p.Left + p.Width + Tolerance &&
                        Qy >= p.Bottom - p.Height - Tolerance && Qy <= p.Bottom + Tolerance;
      double gx[8], gy[8];
      if (near) AreaGripPixels(p, gx, gy);
      for (int k = 0; near && k < 8; ++k) {
        const double d = std::hypot(Qx - gx[k], Qy - gy[k]);
        if (d <= best && d <= Tolerance) {
          best = d;
          found = {n, std::uint8_t(k + 1)};
        }
      }
    }
    const bool inBox = Q.X > a.OrgX && Q.X < a.OrgX + a.Width && Q.Y > a.OrgY && Q.Y < a.OrgY + a.Height;
    if (found.Area == 0 && inBox && std::size_t(n) < Polys.size() &&
        PointInPolygon(Polys[std::size_t(n)].data(), Polys[std::size_t(n)].size(), 4, Q.X, Q.Y) == PolygonHit::Inside)
      found = {n, 9};
  }
  return found;
}

TEST(AreaGripReference, RandomSheetsFindTheSameGripAsThePlainSearch) {
  std::mt19937 rng(90);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int sheet = 0; sheet < 60; ++sheet) {
    TAry_CadCutArea areas(1);
    areas[0].Scale = 1, areas[0].ScaleDen = 1, areas[0].Visible = true;
    TAry_AreaPoly polys(1);
    const int count = 1 + sheet % 50;
    // Areas on a coarse lattice, so corners and edges often coincide or touch.
    for (int i = 0; i < count; ++i) {
      const double x = std::floor(unit(rng) * 20) * 10, y = std::floor(unit(rng) * 20) * 10;
      const double w = 10 + std::floor(unit(rng) * 8) * 10, h = 10 + std::floor(unit(rng) * 8) * 10;
      AppendArea(areas, polys, {x, y}, {x + w, y + h}, "a", "1/1");
      areas.back().Visible = unit(rng) > 0.1;
    }
    const double perPixel = std::pow(2.0, std::floor(unit(rng) * 6) - 3);
    const auto pixels = [perPixel](const TCadCutArea& a) {
      return TAreaPixels{std::round(a.OrgX / perPixel), std::round(1000 - a.OrgY / perPixel),
                         std::round(a.Width / perPixel), std::round(a.Height / perPixel)};
    };
    for (int probe = 0; probe < 300; ++probe) {
      // Half the probes on lattice points (grips and edges), half anywhere.
      double x = unit(rng) * 300 - 20, y = unit(rng) * 300 - 20;
      if (probe % 2 == 0) x = std::floor(x / 5) * 5, y = std::floor(y / 5) * 5;
      const double qx = x / perPixel, qy = 1000 - y / perPixel;
      const double tol = probe % 3 == 0 ? 10 : 30;
      const bool grips = probe % 5 != 0;
      const TAreaGrip want = PlainAreaGripSearch(areas, polys, grips, tol, {x, y}, qx, qy, perPixel, pixels);
      const TAreaGrip got = FindAreaGrip(areas, polys, grips, tol, {x, y}, qx, qy, perPixel, pixels);
      ASSERT_EQ(got.Area, want.Area) << sheet << " " << x << "," << y;
      ASSERT_EQ(got.Handle, want.Handle) << sheet << " " << x << "," << y;
    }
  }
}

// The pixels of an area in View as the area commands worked them out before the index.
TAreaPixels GripRefPixels(const TViewMapping& View, const TCadCutArea& A) {
  return TAreaPixels{double(View.WorldToLocalX(A.OrgX)), double(View.WorldToLocalY(A.OrgY)),
                     double(View.WorldToLocalLen(A.Width)), double(View.WorldToLocalLen(A.Height))};
}

// Sheets of 1 to 70 areas (past the index's 63 as well), some hidden, some turned inside
// out or with a coordinate that is not finite; views that pan and zoom between cursors
// without the index being rebuilt (its pixel rectangles follow the view); areas shown
// or hidden after the index was built; tolerances below zero.
TEST(AreaGripReference, TheIndexFindsWhatThePlainSearchFinds) {
  std::mt19937 rng(63);
  std::uniform_real_distribution<double> unit(0, 1);
  std::int64_t grips = 0, insides = 0;
  for (int sheet = 0; sheet < 80; ++sheet) {
    TAry_CadCutArea areas(1);
    areas[0].Scale = 1, areas[0].ScaleDen = 1, areas[0].Visible = true;
    TAry_AreaPoly polys(1);
    const int count = sheet == 7 ? 70 : 1 + (sheet * 7) % 50;
    const double spread = sheet % 4 == 0 ? 2000 : 200;
    for (int i = 0; i < count; ++i) {
      const double x = std::floor(unit(rng) * 20) * spread / 20 - 50, y = std::floor(unit(rng) * 20) * 10;
      const double w = 10 + std::floor(unit(rng) * 8) * 10, h = 10 + std::floor(unit(rng) * 8) * 10;
      TCadCutArea a = areas[0];
      a.OrgX = x, a.OrgY = y, a.Width = w, a.Height = h;
      a.Visible = unit(rng) > 0.1;
      const double odd = unit(rng);
      if (odd < 0.03) a.Width = -w;
      else if (odd < 0.05) a.Height = -h;
      else if (odd < 0.06) a.OrgY = std::nan("");
      areas.push_back(a);
      polys.push_back({TPoint2D{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}, {0, 0}, {0, 0}});
    }
    TAreaGripIndex index;
    TViewMapping view;
    for (int probe = 0; probe < 400; ++probe) {
      if (probe % 100 == 0) {
        view.Scale = std::pow(2.0, std::floor(unit(rng) * 8) - 4);
        view.World[0] = std::floor(unit(rng) * 100) - 60, view.World[3] = 300 + std::floor(unit(rng) * 50);
        view.Local[0] = 0, view.Local[1] = 0;
        view.ReverseX = sheet % 9 == 3;
        if (view.ReverseX) view.World[2] = view.World[0] + 1000 * view.Scale;
      }
      if (probe == 250) areas[std::size_t(1 + sheet % count)].Visible ^= true;
      double x = unit(rng) * (spread + 100) - 70, y = unit(rng) * 300 - 20;
      if (probe % 2 == 0) x = std::floor(x / 5) * 5, y = std::floor(y / 5) * 5;
      const double qx = view.WorldToLocalX(x) + std::floor(unit(rng) * 3) - 1, qy = view.WorldToLocalY(y);
      const double tol = probe % 7 == 0 ? -2 : probe % 3 == 0 ? 10 : 30;
      const bool withGrips = probe % 5 != 0;
      const TAreaGrip want = PlainAreaGripSearch(areas, polys, withGrips, tol, {x, y}, qx, qy, view.Scale,
                                                 [&view](const TCadCutArea& a) { return GripRefPixels(view, a); });
      const TAreaGrip got = index.Find(areas, polys, withGrips, tol, {x, y}, qx, qy, view);
      ASSERT_EQ(got.Area, want.Area) << sheet << " " << probe << " " << x << "," << y;
      ASSERT_EQ(got.Handle, want.Handle) << sheet << " " << probe << " " << x << "," << y;
      grips += want.Handle >= 1 && want.Handle <= 8;
      insides += want.Handle == 9;
    }
  }
  // The cases above are worth their name only when both kinds of answer come often.
  EXPECT_GT(grips, 3000);
  EXPECT_GT(insides, 3000);
}

// Areas packed so that the grips of several lie within the tolerance at once, as on a
// sheet of many small areas seen whole: a row like a sheet of details, a grid of areas
// sharing edges and corners (equal distances to grips of neighbours), areas overlapping
// others. Cursors on whole pixels as the commands give them, between pixels, and at the
// tolerance's distance from a grip or halfway between two grips.
TEST(AreaGripReference, PackedAreasFindTheSameGripAsThePlainSearch) {
  struct TLayout {
    const char* Name;
    int Count, PerRow;
    double Width, Height, StepX, StepY;
  };
  const TLayout layouts[] = {
      {"row", 50, 50, 70, 70, 80, 0},
      {"grid", 48, 8, 40, 30, 40, 30},
      {"overlapping", 30, 6, 120, 90, 45, 35},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::int64_t grips = 0, insides = 0;
  for (const TLayout& l : layouts) {
    TAry_CadCutArea areas(1);
    areas[0].Visible = true;
    TAry_AreaPoly polys(1);
    for (int i = 0; i < l.Count; ++i) {
      const double x = (i % l.PerRow) * l.StepX, y = (i / l.PerRow) * l.StepY;
      AppendArea(areas, polys, {x, y}, {x + l.Width, y + l.Height}, "a", "1/1");
    }
    for (const double scale : {0.7, 2.0, 3.60036, 9.5}) {
      TViewMapping view;
      view.Scale = scale;
      view.World[0] = -37.25, view.World[3] = 400 + scale;
      view.Local[2] = 1111, view.Local[3] = 767;
      TAreaGripIndex index;
      for (int probe = 0; probe < 4000; ++probe) {
        if (probe % 500 == 0)
          for (std::size_t n = 1; n < areas.size(); ++n) areas[n].Visible = unit(rng) > 0.15;
        // Near a grip of a random area, so that most probes have grips within reach.
        const TCadCutArea& a = areas[std::size_t(1 + probe % l.Count)];
        double gx[8], gy[8];
        AreaGripPixels(AreaPixelsIn(view, a), gx, gy);
        const int k = probe % 8;
        const double tol = probe % 2 == 0 ? 10 : 30;
        double qx = gx[k] + std::floor(unit(rng) * 81) - 40, qy = gy[k] + std::floor(unit(rng) * 81) - 40;
        switch (probe % 6) {
          case 1: qx += unit(rng) - 0.5, qy += unit(rng) - 0.5; break;  // between pixels
          case 2: qx = gx[k] + 0.6 * tol, qy = gy[k] - 0.8 * tol; break;  // the tolerance away
          case 3: qx = gx[k] - 0.8 * tol, qy = gy[k] + 0.6 * tol; break;
          case 4: qx = (gx[k] + gx[(k + 3) % 8]) / 2, qy = (gy[k] + gy[(k + 3) % 8]) / 2; break;
          default: break;
        }
        const double x = view.LocalToWorldX(qx), y = view.LocalToWorldY(qy);
        // The commands' own pixels of the point, or the probe's (a point between pixels).
        if (probe % 6 != 1) qx = view.WorldToLocalX(x), qy = view.WorldToLocalY(y);
        const bool withGrips = probe % 9 != 0;
        const TAreaGrip want = PlainAreaGripSearch(areas, polys, withGrips, tol, {x, y}, qx, qy, view.Scale,
                                                   [&view](const TCadCutArea& b) { return GripRefPixels(view, b); });
        const TAreaGrip got = index.Find(areas, polys, withGrips, tol, {x, y}, qx, qy, view);
        ASSERT_EQ(got.Area, want.Area) << l.Name << " " << scale << " " << probe << " " << qx << "," << qy;
        ASSERT_EQ(got.Handle, want.Handle) << l.Name << " " << scale << " " << probe << " " << qx << "," << qy;
        grips += want.Handle >= 1 && want.Handle <= 8;
        insides += want.Handle == 9;
      }
    }
  }
  EXPECT_GT(grips, 25000);
  EXPECT_GT(insides, 5000);
}

// Edits of the same table (same array, same count): an area moved or resized is found
// at its new place once the drawing change is counted, as every change of a drawing
// window counts it; an area shown or hidden, a view scrolled and a table grown need no
// count.
TEST(AreaGripReference, TheIndexFollowsEditsOfTheTable) {
  TAry_CadCutArea areas(1);
  areas[0].Visible = true;
  areas.reserve(8);
  TAry_AreaPoly polys(1);
  AppendArea(areas, polys, {0, 0}, {100, 100}, "a", "1/1");
  AppendArea(areas, polys, {200, 0}, {300, 100}, "b", "1/1");
  TViewMapping view;
  view.World[3] = 1000;
  TAreaGripIndex index;
  const auto at = [&](double X, double Y) {
    const TAreaGrip g = index.Find(areas, polys, true, 10, {X, Y}, view.WorldToLocalX(X), view.WorldToLocalY(Y), view);
    return g.Area * 10 + g.Handle;
  };
  EXPECT_EQ(at(900, 50), 0);
  EXPECT_EQ(at(250, 50), 29);
  EXPECT_EQ(at(200, 50), 27);
  const TCadCutArea* const table = areas.data();
  areas[2].OrgX = 850;
  polys[2] = {TPoint2D{850, 0}, {950, 0}, {950, 100}, {850, 100}, {850, 0}, {0, 0}, {0, 0}};
  CountDrawingChange();
  EXPECT_EQ(at(900, 50), 29);
  EXPECT_EQ(at(850, 50), 27);  // the left edge's middle grip, in the new place
  EXPECT_EQ(at(250, 50), 0);
  areas[2].Width = 10;  // the right edge's grips follow the width
  polys[2] = {TPoint2D{850, 0}, {860, 0}, {860, 100}, {850, 100}, {850, 0}, {0, 0}, {0, 0}};
  CountDrawingChange();
  EXPECT_EQ(at(860, 100), 24);
  areas[2].Visible = false;
  EXPECT_EQ(at(860, 100), 0);
  view.World[3] = 1500;  // the view scrolled: the pixel rectangles follow
  EXPECT_EQ(at(50, 50), 19);
  EXPECT_EQ(at(0, 0), 11);
  AppendArea(areas, polys, {400, 0}, {500, 100}, "c", "1/1");
  EXPECT_EQ(at(450, 50), 39);
  ASSERT_EQ(areas.data(), table);
}

}  // namespace
