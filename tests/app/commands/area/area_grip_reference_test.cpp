// The grip search against the plain search it replaced (every grip's distance worked
// out): the same area and grip on random sheets of areas, views and cursors.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/commands/area/area_edit.h"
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

}  // namespace
