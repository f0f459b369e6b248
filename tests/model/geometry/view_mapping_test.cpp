#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "model/geometry/paint_box_view.h"
#include "model/geometry/view_pixels.h"

namespace {

// The pixel of an offset by the long double arithmetic alone: rounded half away from
// zero and held at ±2^30.
std::int32_t ReferencePixel(long double V) {
  if (std::isnan(static_cast<double>(V))) return 0;
  if (V >= MaxViewPixel) return MaxViewPixel;
  if (V <= -MaxViewPixel) return -MaxViewPixel;
  return static_cast<std::int32_t>(V < 0 ? -std::floor(-V + 0.5L) : std::floor(V + 0.5L));
}

// Random mappings from a micrometre to a kilometre per pixel, both directions, points in
// and far beyond the view, and points lying on exact half pixels: the quick double
// route must give the pixel of the long double route every time.
TEST(ViewMappingTest, QuickPixelsEqualTheLongDoubleRounding) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int m = 0; m < 200; ++m) {
    TViewMapping map;
    map.Scale = std::pow(10.0, -3 + 9 * unit(random));
    map.World[0] = (unit(random) - 0.5) * 1e5;
    map.World[1] = (unit(random) - 0.5) * 1e5;
    map.World[2] = map.World[0] + 1920 * map.Scale;
    map.World[3] = map.World[1] + 1080 * map.Scale;
    map.Local[0] = int(unit(random) * 100);
    map.Local[1] = int(unit(random) * 100);
    map.ReverseX = m % 3 == 0;
    map.ReverseY = m % 2 == 0;
    for (int i = 0; i < 2000; ++i) {
      const double reach = i % 10 == 0 ? 1e9 : 3000;
      double px = (unit(random) - 0.5) * reach, py = (unit(random) - 0.5) * reach;
      if (i % 4 == 1) px = std::floor(px) + 0.5;  // on a half pixel, before the rounding of the world value
      if (i % 4 == 2) py = std::floor(py) + 0.5;
      const double x = map.ReverseX ? map.World[2] - (px - map.Local[0]) * map.Scale
                                    : map.World[0] + (px - map.Local[0]) * map.Scale;
      const double y = map.ReverseY ? map.World[3] - (py - map.Local[1]) * map.Scale
                                    : map.World[1] + (py - map.Local[1]) * map.Scale;
      const long double ox = map.ReverseX ? (long double)map.World[2] - x : (long double)x - map.World[0];
      const long double oy = map.ReverseY ? (long double)map.World[3] - y : (long double)y - map.World[1];
      ASSERT_EQ(map.WorldToLocalX(x), ReferencePixel(ox / map.Scale + map.Local[0])) << m << " " << i;
      ASSERT_EQ(map.WorldToLocalY(y), ReferencePixel(oy / map.Scale + map.Local[1])) << m << " " << i;
      // The painters' inline conversion, which must never part from the mapping's.
      ASSERT_EQ(ViewPixelX(map, x), map.WorldToLocalX(x)) << m << " " << i;
      ASSERT_EQ(ViewPixelY(map, y), map.WorldToLocalY(y)) << m << " " << i;
      const double length = (px - 0.5 * (i % 2)) * map.Scale;
      ASSERT_EQ(map.WorldToLocalLen(length), ReferencePixel((long double)length / map.Scale)) << m << " " << i;
    }
  }
  TViewMapping map;
  EXPECT_EQ(map.WorldToLocalX(std::nan("")), 0);
  EXPECT_EQ(ViewPixelX(map, std::nan("")), 0);
  EXPECT_EQ(ViewPixelY(map, 1e300), -MaxViewPixel);
  EXPECT_EQ(map.WorldToLocalLen(-1e300), -MaxViewPixel);
}

}  // namespace
