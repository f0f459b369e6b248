#include "model/painting/world_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>

#include "model/geometry/arc_pixels.h"
#include "model/geometry/paint_box_view.h"
#include "model/geometry/segment_clip.h"
#include "platform/canvas.h"

namespace {

// A 200 x 200 view of the world (0, 0)-(200, 200) at one unit per pixel, y upwards.
class WorldDrawingTest : public ::testing::Test {
protected:
  WorldDrawingTest() : Image(200, 200, QImage::Format_RGB32), Canvas(&Image), View(Canvas, 1.0, 0, 200) {
    Image.fill(Qt::white);
  }
  bool Ink(int X, int Y) {
    Canvas.ReleaseDevice();
    return Image.pixel(X, Y) != qRgb(255, 255, 255);
  }
  int InkCount() {
    Canvas.ReleaseDevice();
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) n += Image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
  }
  QImage Image;
  TCanvas Canvas;
  TPlainPaintBoxView View;
};

}  // namespace

TEST(RectFromBasePointTest, CornersFromEveryCodeAgree) {
  TAry_Point2D pts;
  RectFromBasePoint(3, pts, 0, 0, 4, 2, 0);
  const double expected[5][2] = {{4, 2}, {0, 2}, {0, 0}, {4, 0}, {4, 2}};
  ASSERT_EQ(pts.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(pts[std::size_t(i)].X, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(pts[std::size_t(i)].Y, expected[i][1], 1e-12) << i;
  }
  // Code 7 at the right-top corner (4, 2) gives the same rectangle.
  TAry_Point2D other;
  RectFromBasePoint(7, other, 4, 2, 4, 2, 0);
  ASSERT_EQ(other.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(other[std::size_t(i)].X, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(other[std::size_t(i)].Y, expected[i][1], 1e-12) << i;
  }
  TAry_Point2D kept = {{9, 9}};
  RectFromBasePoint(3, kept, 0, 0, 0, 2, 0);
  EXPECT_EQ(kept.size(), 1u);
}

TEST(EllipseIntegralTest, CircleAndSymmetry) {
  EXPECT_NEAR(double(EllipseIntegral(1, 1)), 2 * M_PI, 1e-15);
  EXPECT_NEAR(double(EllipseIntegral(2, 1)), 9.688448, 1e-5);
  EXPECT_EQ(EllipseIntegral(2, 1), EllipseIntegral(1, 2));
}

TEST_F(WorldDrawingTest, ArcsOutsideTheViewAndHugeArcsOnTheScreen) {
  // Far outside, and enclosing the whole view: nothing.
  DrawArcW(Canvas, View, 1000, 1000, 100, 0, 1, 0, 0);
  DrawArcW(Canvas, View, 100, 100, 5000, 0, 1, 0, 0);
  EXPECT_EQ(InkCount(), 0);
  // A radius of 3,000 pixels through the view: a chain of segments, on the circle.
  DrawArcW(Canvas, View, 100, -2900, 3000, 0, 1, M_PI / 4, 3 * M_PI / 4);
  EXPECT_TRUE(Ink(100, 100));
  EXPECT_GT(InkCount(), 150);
  // The same huge arc as a flat ellipse (ratio 0.5, minor axis vertical): the chain
  // follows the ellipse, whose top lies 1,500 above the centre, not the circle.
  Image.fill(Qt::white);
  DrawArcW(Canvas, View, 100, -1400, 3000, 0, 0.5, M_PI / 4, 3 * M_PI / 4);
  EXPECT_TRUE(Ink(100, 100));
  // On the printer the huge arc goes to the canvas arc (any ink near the same place).
  Image.fill(Qt::white);
  View.SetPrinter(true);
  DrawArcW(Canvas, View, 100, -2900, 3000, 0, 1, M_PI / 4, 3 * M_PI / 4);
  EXPECT_TRUE(Ink(100, 100) || Ink(100, 99) || Ink(100, 101));
}

TEST_F(WorldDrawingTest, SmallArcsCirclesAndSlantedEllipses) {
  // Both ends on one pixel with different angles: the segment between them.
  DrawArcW(Canvas, View, 100, 100, 0.2, 0, 1, 0, M_PI);
  EXPECT_LE(InkCount(), 2);
  Image.fill(Qt::white);
  DrawArcW(Canvas, View, 100, 100, 30, 0, 1, 0, 2 * M_PI);  // whole circle
  EXPECT_TRUE(Ink(130, 100));
  EXPECT_TRUE(Ink(70, 100));
  EXPECT_TRUE(Ink(100, 70));
  Image.fill(Qt::white);
  // An ellipse tilted by 45 degrees runs to the upper right on the screen.
  DrawArcW(Canvas, View, 100, 100, 40, M_PI / 4, 0.25, 0, 2 * M_PI);
  EXPECT_TRUE(Ink(128, 72) || Ink(129, 71) || Ink(128, 71));
  EXPECT_FALSE(Ink(128, 128));
}

TEST_F(WorldDrawingTest, RectanglesPolygonsAndLongPolylines) {
  DrawRectW(Canvas, View, -50, 10, 0, 60);  // touches the view's left edge only
  EXPECT_EQ(InkCount(), 0);
  DrawRectW(Canvas, View, 60, 60, 20, 20);  // corners in either order
  EXPECT_TRUE(Ink(20, 140));
  EXPECT_TRUE(Ink(60, 180));
  // A square on the circle of radius 50 about (100, 100): corners (150, 100), (100, 150) ...
  Image.fill(Qt::white);
  TCadPrim prim;
  prim.PrimKind = 2;
  prim.PrimTag = 4;
  prim.CX = prim.CY = 100;
  prim.R = 50;
  DrawPolygonOnCircle(Canvas, View, prim);
  EXPECT_TRUE(Ink(150, 100));
  EXPECT_TRUE(Ink(125, 75));   // on the side from (150, 100) to (100, 150)
  EXPECT_FALSE(Ink(100, 100));  // clear brush
  Image.fill(Qt::white);
  DrawPolygonAboutCircle(Canvas, View, prim);
  EXPECT_TRUE(Ink(171, 100) || Ink(170, 100));  // corner at 50 root 2
  EXPECT_TRUE(Ink(135, 65) || Ink(136, 65));    // side touching the circle at 45 degrees
  // More points than a fixed buffer of 10,001 would hold.
  Image.fill(Qt::white);
  TAry_Point2D many;
  for (int i = 0; i < 20000; ++i) many.push_back({i % 2 ? 10.0 : 190.0, 10 + i * 0.009});
  DrawPolylineW(Canvas, View, many, 20000);
  EXPECT_TRUE(Ink(100, 200 - 189));
  EXPECT_THROW(DrawPolylineW(Canvas, View, many, 20001), std::out_of_range);
}

TEST_F(WorldDrawingTest, SelectionFrameHandlesAndToolsPutBack) {
  TCadBox box;
  box.OrgX = 50;
  box.OrgY = 50;
  box.Width = 100;
  box.Height = 60;
  box.BaseX = 100;
  box.BaseY = 80;
  const TCanvasPen pen = Canvas.Pen();
  const TCanvasBrush brush = Canvas.Brush();
  DrawSelFrame(View, Canvas, box, 0, 0);
  EXPECT_EQ(Canvas.Pen(), pen);
  EXPECT_EQ(Canvas.Brush(), brush);
  EXPECT_TRUE(Ink(150, 150));  // handle at the right-bottom corner, world (150, 50)
  EXPECT_TRUE(Ink(100, 120));  // centre dot at (100, 80)
  Image.fill(Qt::white);
  box.Height = 0;
  DrawBoxOutline(View, Canvas, box, 0, 0);
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(WorldDrawingTest, PixelRoutinesOnTheView) {
  Canvas.SetPenColor(0x0000FF);
  PutPixelW(Canvas, View, 10, 190);
  Canvas.ReleaseDevice();
  EXPECT_EQ(Image.pixel(10, 10), qRgb(255, 0, 0));
  Canvas.SetBrush({0, bsSolid});
  DrawCircleW(Canvas, View, 100, 100, 3);
  EXPECT_TRUE(Ink(103, 100));
  EXPECT_TRUE(Ink(100, 100));
  EXPECT_FALSE(Ink(104, 100));
}

// A segment is clipped to the view grown by half its size only where an end lies
// outside: its pixels and the pen position equal those of the segment always clipped
// first, for ends inside, on the border, outside, far off (where unclipped pixels would
// be held at the limit), infinite and NaN, on views mirrored and the wrong way round.
TEST(DrawLineWTest, UnclippedSegmentsEqualClippedOnes) {
  std::mt19937_64 rng(97);
  constexpr int W = 60, H = 40;
  const double odd[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -90, 150};
  for (int round = 0; round < 300; ++round) {
    QImage fast(W, H, QImage::Format_RGB32), clipped(W, H, QImage::Format_RGB32);
    fast.fill(Qt::black);
    clipped.fill(Qt::black);
    TCanvas a(&fast), b(&clipped);
    TPlainPaintBoxView view(a, 0.5 + double(rng() % 4), -10, 30);
    view.View.ReverseX = round % 4 == 1;
    if (round % 4 == 2) std::swap(view.View.World[0], view.View.World[2]);  // the wrong way round
    const TViewMapping& m = view.View;
    const double l = m.World[0], bottom = m.World[1], r = m.World[2], t = m.World[3];
    const double hw = (r - l) / 2, hh = (t - bottom) / 2;
    std::uniform_real_distribution<double> along(std::min(l, r) - 2 * std::fabs(hw), std::max(l, r) + 2 * std::fabs(hw));
    std::uniform_real_distribution<double> up(bottom - 2 * hh, t + 2 * hh);
    auto coordinate = [&](bool X) {
      switch (rng() % 8) {
        case 0: return odd[rng() % 6];
        case 1: return X ? (rng() % 2 ? l - hw : r + hw) : (rng() % 2 ? bottom - hh : t + hh);  // on the border
        case 2: return (rng() % 2 ? 1 : -1) * double(1 + rng() % 9) * 1e9 * m.Scale;  // pixels held at 2^30
        default: return X ? along(rng) : up(rng);
      }
    };
    const TPenMode mode = round % 2 ? pmXor : pmCopy;
    a.SetPen({0x3366CC, 1, psSolid, mode});
    b.SetPen({0x3366CC, 1, psSolid, mode});
    for (int i = 0; i < 20; ++i) {
      const double x1 = coordinate(true), y1 = coordinate(false), x2 = coordinate(true), y2 = coordinate(false);
      DrawLineW(a, view, x1, y1, x2, y2);
      double cx1, cy1, cx2, cy2;
      if (ClipSegmentToRect(cx1, cy1, cx2, cy2, l - hw, bottom - hh, r + hw, t + hh, x1, y1, x2, y2)) {
        b.MoveTo(m.WorldToLocalX(cx1), m.WorldToLocalY(cy1));
        b.LineTo(m.WorldToLocalX(cx2), m.WorldToLocalY(cy2));
      }
      ASSERT_EQ(a.PenPos(), b.PenPos()) << "round " << round << " segment " << i;
    }
    a.ReleaseDevice();
    b.ReleaseDevice();
    ASSERT_EQ(fast, clipped) << "round " << round;
  }
}
