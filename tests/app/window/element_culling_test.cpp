// The culling of the element renderer: its shortcut for an unturned box whose origin
// corner lies in the view, and its rectangle test that leaves the bounds unclipped, must
// decide as the bounds of ElementViewBounds tested by RectTouchesRect do, on every box
// and view, the odd ones included.
#include <cmath>
#include <limits>
#include <random>

#include "app/window/render/draw_context.h"
#include "model/geometry/hit_test.h"
#include "render_scene.h"

namespace kvtest {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The general route: the bounds built, then clipped and tested.
bool OutOfViewByBounds(const TCadBox& Box, double OffX, double OffY, const double (&View)[4]) {
  TRect2D b;
  ElementViewBounds(Box, OffX, OffY, b);
  return !RectTouchesRect(b.MinX, b.MinY, b.MaxX, b.MaxY, View[0], View[1], View[2], View[3]);
}

// Values that sit on, next to and far from the view's edges, and the special ones.
double Pick(std::mt19937& Rng, const double (&View)[4]) {
  static const double odd[] = {0, -0.0, 1e300, -1e300, 2e300, -2e300, 1e308, Inf, -Inf, NaN, 2.5, -1.25, 1e-300};
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_real_distribution<double> any(-400, 400);
  switch (kind(Rng)) {
    case 0: return odd[std::uniform_int_distribution<std::size_t>(0, std::size(odd) - 1)(Rng)];
    case 1: return View[std::uniform_int_distribution<int>(0, 3)(Rng)];  // on an edge
    case 2: return std::nextafter(View[std::uniform_int_distribution<int>(0, 3)(Rng)], any(Rng));
    case 3: return std::round(any(Rng));
    default: return any(Rng);
  }
}

TEST(ElementCullingTest, ShortcutDecidesAsTheBoundsOnAnyBoxAndView) {
  TRenderScene s;
  const TCadRec r = LineRec(0, 0, 10, 10);
  const double views[][4] = {
      {0, 0, 320, 240},    {-50.5, 10, 80.25, 90}, {5, 5, 5, 5},         // a point
      {10, 0, 0, 240},     {0, 0, 320, NaN},       {-1e300, -1e300, 1e300, 1e300},
      {-Inf, -Inf, Inf, Inf}, {1e299, -3, 3e300, 3},
  };
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<int> turned(0, 3);
  int shortcuts = 0, checked = 0;
  for (const auto& view : views) {
    for (int i = 0; i < 4; ++i) s.Box.View.World[i] = view[i];
    for (int n = 0; n < 6000; ++n) {
      TCadBox box;
      box.OrgX = Pick(rng, view);
      box.OrgY = Pick(rng, view);
      box.Width = n % 7 == 0 ? 0 : Pick(rng, view) - box.OrgX;
      box.Height = n % 11 == 0 ? 0 : Pick(rng, view) - box.OrgY;
      box.Angle = turned(rng) == 0 ? std::uniform_real_distribution<double>(-7, 7)(rng) : 0;
      const double offX = n % 3 == 0 ? Pick(rng, view) : 0, offY = n % 5 == 0 ? Pick(rng, view) : 0;
      TDrawContext k(r);  // a fresh context reads the view it is given
      k.Source = &s.Source;
      k.Box = &s.Box;
      k.Canvas = &s.Canvas;
      k.Shared = &RenderShared();
      k.OffX = offX;
      k.OffY = offY;
      const bool expected = OutOfViewByBounds(box, offX, offY, view);
      ASSERT_EQ(BoxOutOfView(k, box), expected)
          << "box " << box.OrgX << ", " << box.OrgY << " size " << box.Width << " x " << box.Height << " angle "
          << box.Angle << " offsets " << offX << ", " << offY << " view " << view[0] << ", " << view[1] << ", "
          << view[2] << ", " << view[3];
      ++checked;
      shortcuts += box.Angle == 0 && !expected;
    }
  }
  EXPECT_EQ(checked, 48000);
  EXPECT_GT(shortcuts, 5000);  // plenty of boxes went the way the shortcut can take
}

// The rectangle test without the clipping against the four-corner rule it replaced.
TEST(ElementCullingTest, UnclippedRectangleTestMatchesTheCornerRule) {
  auto cornerRule = [](double X1, double Y1, double X2, double Y2, double BX1, double BY1, double BX2, double BY2) {
    bool corner = false;
    for (double x : {X1, X2})
      for (double y : {Y1, Y2})
        if (x >= BX1 && x <= BX2 && y >= BY1 && y <= BY2) corner = true;
    return corner || (std::max(X1, BX1) < std::min(X2, BX2) && std::max(Y1, BY1) < std::min(Y2, BY2));
  };
  const double values[] = {-Inf, -1e300, -3, -1, -0.0, 0, 0.5, 1, 2, 3, 1e300, Inf, NaN};
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> any(0, std::size(values) - 1);
  for (int n = 0; n < 200000; ++n) {
    double v[8];
    for (double& x : v) x = values[any(rng)];
    double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
    const bool clipped = RectTouchesRect(x1, y1, x2, y2, v[4], v[5], v[6], v[7]);
    ASSERT_EQ(RectMeetsBounds(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]), clipped) << n;
    ASSERT_EQ(clipped, cornerRule(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])) << n;
  }
}

}  // namespace
}  // namespace kvtest
