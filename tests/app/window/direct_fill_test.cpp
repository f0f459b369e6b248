// Solid and hatch fills written straight into the image give the pixels of the route
// through the outline clip, for circles, ellipses and closed runs at any zoom, inside an
// area clip or not.
#include <gtest/gtest.h>

#include <random>

#include "app/window/render/pixel_mapper.h"
#include "render_scene.h"

namespace kvtest {
namespace {

std::vector<TCadRec> RandomFilledShape(std::mt19937& Rng, double Scale) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double cx = -20 * Scale + unit(Rng) * 200 * Scale, cy = -20 * Scale + unit(Rng) * 160 * Scale;
  const std::uint8_t fill = std::uint8_t(1 + Rng() % 7);
  std::vector<TCadRec> recs;
  if (Rng() % 3 != 0) {
    // Radii from a fraction of a pixel to well past the view.
    const double r = std::pow(10.0, -0.5 + unit(Rng) * 3) * Scale;
    TCadRec c = CircleRec(cx, cy, r, fill);
    if (Rng() % 2) {
      c.FlatRatio = 0.2 + unit(Rng);
      c.Slant = unit(Rng) * 6.3;
    }
    recs.push_back(c);
  } else {
    std::vector<std::pair<double, double>> pts;
    const int n = 3 + int(Rng() % 7);
    const double size = std::pow(10.0, unit(Rng) * 2.5) * Scale;
    for (int i = 0; i < n; ++i) pts.emplace_back(cx + (unit(Rng) - 0.5) * size, cy + (unit(Rng) - 0.5) * size);
    recs = RunRecs(pts, VertexFlag::LastClosed, fill);
  }
  const bool background = Rng() % 2;
  for (TCadRec& r : recs) {
    r.Attr.FillCol = std::int32_t(Rng() & 0xFFFFFF);
    r.Attr.Fill2Col = std::int32_t(Rng() & 0xFFFFFF);
    r.Attr.FillBG = background;
  }
  return recs;
}

// The bulk conversion rounds every point as the view mapping does, halves and values
// a hair from them included, for reversed axes, and beyond the clamp.
TEST(PixelMapperTest, PixelsOfTheViewMapping) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> unit(0, 1);
  int inCell = 0;
  for (int round = 0; round < 200; ++round) {
    TViewMapping m;
    m.Scale = std::pow(10.0, -4 + unit(rng) * 8);
    m.World[0] = (unit(rng) - 0.5) * 1e4;
    m.World[3] = (unit(rng) - 0.5) * 1e4;
    m.World[2] = m.World[0] + 1000 * m.Scale;
    m.World[1] = m.World[3] - 800 * m.Scale;
    m.Local[0] = int(rng() % 7) - 3;
    m.Local[1] = int(rng() % 5);
    m.ReverseX = round % 4 == 1;
    m.ReverseY = round % 3 != 2;
    const TPixelMapper fast(m);
    for (int i = 0; i < 2000; ++i) {
      // Pixels near a half (the rounding's edge), anywhere, and far outside.
      double px = std::round((unit(rng) - 0.5) * 4000) + 0.5 + (unit(rng) - 0.5) * std::pow(10.0, -12 + 12 * unit(rng));
      if (i % 5 == 0) px = (unit(rng) - 0.5) * 4000;
      if (i % 7 == 0) px = (unit(rng) - 0.5) * 1e12;
      const double x = m.ReverseX ? m.World[2] - px * m.Scale : m.World[0] + px * m.Scale;
      const double y = m.ReverseY ? m.World[3] - px * m.Scale : m.World[1] + px * m.Scale;
      ASSERT_EQ(fast.X(x), m.WorldToLocalX(x)) << x;
      ASSERT_EQ(fast.Y(y), m.WorldToLocalY(y)) << y;
      // A value in a pixel's cell is that pixel (the neighbours' cells never hold it).
      for (int d = -1; d <= 1; ++d) {
        const std::int32_t p = m.WorldToLocalX(x) + d;
        if (!fast.InCellX(x, fast.Cell(p))) continue;
        ASSERT_EQ(d, 0) << x;
        ++inCell;
      }
    }
  }
  EXPECT_GT(inCell, 50000);
}

TEST(DirectFillTest, SameFillsAsTheClippedRoute) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(0, 1);
  int filled = 0;
  for (int round = 0; round < 600; ++round) {
    const double scale = std::pow(10.0, -1.5 + unit(rng) * 3);  // 0.03 to 30 mm per pixel
    const double left = (unit(rng) - 0.5) * 7 * scale, top = 120 * scale + (unit(rng) - 0.5) * 7 * scale;
    const std::vector<TCadRec> shapes = RandomFilledShape(rng, scale);
    const bool areaClip = round % 3 == 0;
    QImage images[2];
    for (int direct = 0; direct < 2; ++direct) {
      TRenderScene s(scale, 160, 120, left, top);
      s.Image.fill(0x202020);
      RenderShared().DirectFills = direct == 1;
      if (areaClip) {
        RenderShared().ClipLock = true;
        s.Areas.resize(2);
        s.Areas[1].Visible = true;
        s.Areas[1].OrgX = left + 30 * scale;
        s.Areas[1].OrgY = top - 100 * scale;
        s.Areas[1].Width = 90 * scale;
        s.Areas[1].Height = 70 * scale;
        s.Areas[1].Left = s.Areas[1].OrgX;  // the area's own coordinates are the sheet's
        s.Areas[1].Bottom = s.Areas[1].OrgY;
        s.AreaPolys.resize(2);
        s.AreaPolys[1][0] = {s.Areas[1].OrgX, s.Areas[1].OrgY};
        s.AreaPolys[1][2] = {s.Areas[1].OrgX + s.Areas[1].Width, s.Areas[1].OrgY + s.Areas[1].Height};
      }
      std::vector<TCadRec> recs = shapes;
      for (TCadRec& r : recs) r.Attr.ParentNo = areaClip ? 1 : 0;
      s.DrawAll(recs);
      images[direct] = s.Image;
    }
    bool fillShown = false;  // a pixel neither background nor outline
    for (int y = 0; y < 120 && !fillShown; ++y)
      for (int x = 0; x < 160 && !fillShown; ++x) {
        const QRgb p = images[1].pixel(x, y) & 0xFFFFFF;
        fillShown = p != 0x202020 && p != 0xFFFFFF;
      }
    filled += fillShown;
    ASSERT_EQ(images[0], images[1]) << "round " << round << " scale " << scale;
  }
  EXPECT_GT(filled, 250);
}

}  // namespace
}  // namespace kvtest
