// Arcs set from their pixel stamps equal the arcs the canvas strokes itself, wherever
// they stand, and the stamps step aside where they cannot stand in.
#include <gtest/gtest.h>

#include "app/window/render/arc_stamp.h"
#include "graphics/path_utils.h"
#include "platform/canvas.h"

namespace kvtest {
namespace {

TEST(ArcStampTest, StampedArcsEqualStrokedOnes) {
  ClearArcStamps();
  struct { std::int32_t RX, RY; double Tilt, Start, End; } arcs[] = {
      {1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}, {3, 2, 0.4, 0, 0}, {7, 7, 0, 0.3, 2.5}, {20, 11, 1.1, 5, 1}, {64, 64, 0, 0, 0},
  };
  for (const auto& a : arcs)
    for (std::int32_t cx : {80, 81, 117})
      for (std::int32_t cy : {80, 93}) {
        QImage direct(200, 200, QImage::Format_RGB32), stamped(200, 200, QImage::Format_RGB32);
        direct.fill(0);
        stamped.fill(0);
        TCanvas d(&direct), s(&stamped);
        for (TCanvas* c : {&d, &s}) {
          c->SetPen({0x3080FF, 1, psSolid, pmCopy});
          c->SetBrushStyle(bsClear);
        }
        ArcToBezierPath(d, cx, cy, a.RX, a.RY, a.Tilt, a.Start, a.End);
        ASSERT_TRUE(DrawArcStamp(s, cx, cy, a.RX, a.RY, a.Tilt, a.Start, a.End));
        d.ReleaseDevice();
        s.ReleaseDevice();
        EXPECT_EQ(direct, stamped) << a.RX << "x" << a.RY << " at " << cx << "," << cy;
      }
}

TEST(ArcStampTest, PensAndPlacesAStampCannotServeAreLeftToTheCaller) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(0);
  TCanvas c(&image);
  c.SetPen({0xFFFFFF, 1, psSolid, pmXor});
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 5, 5, 0, 0, 0));
  c.SetPen({0xFFFFFF, 2, psSolid, pmCopy});
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 5, 5, 0, 0, 0));
  c.SetPen({0xFFFFFF, 1, psSolid, pmCopy});
  EXPECT_FALSE(DrawArcStamp(c, 2, 50, 5, 5, 0, 0, 0));   // would reach past the edge
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 90, 90, 0, 0, 0));  // too large to keep
  c.IntersectClipRect(0, 0, 60, 60);
  EXPECT_FALSE(DrawArcStamp(c, 50, 50, 5, 5, 0, 0, 0));
  c.ReleaseDevice();
  EXPECT_EQ(image.pixel(55, 50) & 0xFFFFFF, 0u);  // nothing was drawn
}

}  // namespace
}  // namespace kvtest
