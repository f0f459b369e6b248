// One-pixel Bezier figures stepped by the canvas give the very pixels Qt's raster
// engine strokes for them with the canvas's one-pixel pen (the route the canvas took
// before): arc pieces of every size, tilt and sweep, whole circles of up to eight
// pieces, and free curves, on images of every 32-bit format, with no clip, a box, a
// band of the image and a clip of several boxes, and a moved window origin. Figures the
// stepper leaves to Qt (near the image's edge, closed, dashed pens, other modes) still
// draw Qt's pixels through the canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_bezier.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Side = 1400;
constexpr std::int32_t Pen = 0x2080E0;  // 0x00BBGGRR

// Arc pieces of at most 60 degrees about (CX, CY) as a figure of integer points, each
// rounded half up as the renderer's pieces are.
std::vector<TCanvasPoint> ArcFigure(double CX, double CY, double RX, double RY, double Tilt, double Start,
                                    double Sweep) {
  const int pieces = std::max(1, int(std::ceil(std::abs(Sweep) / (Pi / 3))));
  const double ct = std::cos(Tilt), st = std::sin(Tilt);
  const auto put = [&](double UX, double UY) {
    const double x = UX * RX, y = UY * RY;
    return TCanvasPoint{int(std::floor(CX + x * ct - y * st + 0.5)), int(std::floor(CY + x * st + y * ct + 0.5))};
  };
  std::vector<TCanvasPoint> out;
  for (int i = 0; i < pieces; ++i) {
    const double a0 = Start + Sweep * i / pieces, a1 = Start + Sweep * (i + 1) / pieces;
    const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    if (i == 0) out.push_back(put(std::cos(a0), std::sin(a0)));
    out.push_back(put(std::cos(a0) - k * std::sin(a0), std::sin(a0) + k * std::cos(a0)));
    out.push_back(put(std::cos(a1) + k * std::sin(a1), std::sin(a1) - k * std::cos(a1)));
    out.push_back(put(std::cos(a1), std::sin(a1)));
  }
  return out;
}

struct TClipCase {
  const char* Name;
  bool Clipped;
  QRegion Region;  // device pixels
};

std::vector<TClipCase> Clips() {
  QRegion boxes(QRect(100, 80, 500, 300));
  boxes += QRect(700, 500, 400, 600);
  boxes += QRect(0, 1200, Side, 90);
  return {{"none", false, {}},
          {"box", true, QRegion(QRect(230, 170, 720, 610))},
          {"band", true, QRegion(QRect(0, 350, Side, 180))},
          {"boxes", true, boxes}};
}

// What Qt's raster engine strokes for the figure: one path of its pieces, with the pen the
// canvas makes for a one-pixel solid pen (cosmetic, flat ends).
void QtStroke(QImage& Image, const std::vector<TCanvasPoint>& F, const TClipCase& Clip, TCanvasPoint Origin,
              QRgb Colour) {
  QPainter p(&Image);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (Clip.Clipped) p.setClipRegion(Clip.Region);
  p.setTransform(QTransform::fromTranslate(-Origin.X, -Origin.Y));
  QPen pen{QColor::fromRgb(Colour)};
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  QPainterPath path;
  path.moveTo(F[0].X, F[0].Y);
  for (std::size_t i = 1; i + 2 < F.size(); i += 3)
    path.cubicTo(F[i].X, F[i].Y, F[i + 1].X, F[i + 1].Y, F[i + 2].X, F[i + 2].Y);
  p.strokePath(path, p.pen());
}

QImage Blank(QImage::Format Format) {
  QImage image(Side, Side, Format);
  image.fill(0xFF405060u);
  return image;
}

// The figure stepped by RasterBezier and stroked by Qt on images alike; false when the
// stepper left it. Both images are put back to the blank picture afterwards.
bool StepsAsQtStrokes(QImage& Mine, QImage& Qt, const std::vector<TCanvasPoint>& F, const TClipCase& Clip,
                      TCanvasPoint Origin, std::string& Differs) {
  using namespace canvas_detail;
  TImageRows rows(Mine);
  TRasterTarget target(rows);
  TRasterClip clip;
  clip.Box = QRect(0, 0, Side, Side);
  if (Clip.Clipped) {
    clip.Box &= Clip.Region.boundingRect();
    if (Clip.Region.rectCount() > 1) clip.Region = &Clip.Region;
  }
  TRasterPen pen;
  pen.Colour = 0xFFE08020u;
  if (!RasterBezier(target, clip, F.data(), int(F.size()), Origin, pen)) return false;
  QtStroke(Qt, F, Clip, Origin, pen.Colour);
  int minX = Side, minY = Side, maxX = -1, maxY = -1;
  for (const TCanvasPoint& p : F) {
    minX = std::min(minX, p.X - Origin.X);
    maxX = std::max(maxX, p.X - Origin.X);
    minY = std::min(minY, p.Y - Origin.Y);
    maxY = std::max(maxY, p.Y - Origin.Y);
  }
  // A stroke stays within a pixel of its points' box; two rows and columns more are read.
  const QRect box = QRect(QPoint(minX - 3, minY - 3), QPoint(maxX + 3, maxY + 3)) & QRect(0, 0, Side, Side);
  const std::size_t width = std::size_t(box.width());
  static const std::vector<QRgb> blank(Side, 0xFF405060u);
  for (int y = box.top(); y <= box.bottom(); ++y) {
    QRgb* a = reinterpret_cast<QRgb*>(Mine.scanLine(y)) + box.left();
    QRgb* b = reinterpret_cast<QRgb*>(Qt.scanLine(y)) + box.left();
    if (Differs.empty() && std::memcmp(a, b, width * sizeof(QRgb)) != 0)
      for (std::size_t x = 0; x < width && Differs.empty(); ++x)
        if (a[x] != b[x]) Differs = "pixel (" + std::to_string(box.left() + int(x)) + ", " + std::to_string(y) + ")";
    std::memcpy(a, blank.data(), width * sizeof(QRgb));
    std::memcpy(b, blank.data(), width * sizeof(QRgb));
  }
  return true;
}

std::string Describe(const std::vector<TCanvasPoint>& F, const char* Clip, TCanvasPoint Origin) {
  std::string s = std::string("clip ") + Clip + ", origin " + std::to_string(Origin.X) + "," +
                  std::to_string(Origin.Y) + ", points";
  for (const TCanvasPoint& p : F) s += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
  return s;
}

}  // namespace

TEST(CanvasBezierTest, SteppedFiguresSetTheRasterEnginesPixels) {
  struct TArc {
    double RX, RY, Tilt, Start, Sweep;
  };
  // Small and large radii, flat ellipses, tilts, whole turns and sweeps of a few degrees.
  const TArc arcs[] = {
      {1, 1, 0, 0, 2 * Pi},        {3, 2, 0.3, 1, 2 * Pi},          {17, 17, 0, 0.25, 5.5},
      {64, 40, 0.7, 2, 1.2},       {129, 129, 0, 0, 2 * Pi},       {150, 150, 0, 0.1, Pi},
      {200, 90, 1.1, 4, 2.5},      {333, 333, 0, 0.05, 2 * Pi},     {420, 410, 0.01, 3, 0.02},
      {600, 600, 0, 0, 2 * Pi},    {640, 300, 2.5, 0.5, 2 * Pi},    {620, 620, 0, 1.5, Pi / 3},
      {260, 260, 0, 0, -2 * Pi},   {90, 470, 0.4, 5, 2 * Pi},
  };
  const TCanvasPoint origins[] = {{0, 0}, {-37, 211}};
  QImage mine = Blank(QImage::Format_RGB32), qt = Blank(QImage::Format_RGB32);
  for (const TClipCase& clip : Clips())
    for (const TCanvasPoint origin : origins)
      for (const TArc& a : arcs)
        for (const double cx : {700.25, 690.5, 651.0})
          for (const double cy : {700.0, 660.75}) {
            const std::vector<TCanvasPoint> f =
                ArcFigure(cx + origin.X, cy + origin.Y, a.RX, a.RY, a.Tilt, a.Start, a.Sweep);
            std::string differs;
            const bool took = StepsAsQtStrokes(mine, qt, f, clip, origin, differs);
            EXPECT_TRUE(took) << Describe(f, clip.Name, origin);
            EXPECT_EQ(differs, "") << Describe(f, clip.Name, origin);
          }
}

TEST(CanvasBezierTest, RandomFiguresSetTheRasterEnginesPixels) {
  std::mt19937_64 rng(20261226);
  std::uniform_real_distribution<double> unit(0, 1);
  const std::vector<TClipCase> clips = Clips();
  QImage mine = Blank(QImage::Format_RGB32), qt = Blank(QImage::Format_RGB32);
  int stepped = 0;
  for (int i = 0; i < 6000; ++i) {
    std::vector<TCanvasPoint> f;
    if (i % 3 != 0) {
      // An arc, large ones most often.
      const double r = i % 3 == 1 ? 1 + 619 * unit(rng) * unit(rng) : 129 + 491 * unit(rng);
      const double ry = i % 5 == 0 ? r * (0.05 + 0.95 * unit(rng)) : r;
      const double tilt = i % 4 == 0 ? 2 * Pi * unit(rng) : 0;
      const double sweep = i % 2 ? 2 * Pi : 2 * Pi * unit(rng);
      f = ArcFigure(680 + 40 * unit(rng), 680 + 40 * unit(rng), r, ry, tilt, 2 * Pi * unit(rng), sweep);
    } else {
      // Free pieces, one to four, of points anywhere on the image or close together.
      const int pieces = 1 + int(rng() % 4);
      const int spread = rng() % 2 ? Side - 20 : 12;
      const int x0 = 5 + int(rng() % (Side - 10 - spread)), y0 = 5 + int(rng() % (Side - 10 - spread));
      for (int k = 0; k < 3 * pieces + 1; ++k) f.push_back({x0 + int(rng() % spread), y0 + int(rng() % spread)});
    }
    const TClipCase& clip = clips[rng() % clips.size()];
    const TCanvasPoint origin = rng() % 2 ? TCanvasPoint{0, 0} : TCanvasPoint{int(rng() % 7) - 3, int(rng() % 7) - 3};
    for (TCanvasPoint& p : f) p = {p.X + origin.X, p.Y + origin.Y};
    std::string differs;
    stepped += StepsAsQtStrokes(mine, qt, f, clip, origin, differs);
    ASSERT_EQ(differs, "") << Describe(f, clip.Name, origin);
  }
  EXPECT_EQ(stepped, 6000);
}

// Through the canvas: figures the stepper takes and figures at and beyond the image's
// edges, closed ones or a point, which it leaves to Qt, draw Qt's pixels in the copy-like
// modes, on every 32-bit format, with and without a clip of several boxes.
TEST(CanvasBezierTest, CanvasCurvesDrawQtsPixelsWhereverTheyLie) {
  const std::vector<std::vector<TCanvasPoint>> figures = {
      ArcFigure(300, 250, 180, 180, 0, 0.3, 2 * Pi),   // inside
      ArcFigure(300, 250, 290, 200, 0.2, 0, 2 * Pi),   // across every edge
      ArcFigure(2, 130, 120, 120, 0, -1, 2),           // on the left edge
      ArcFigure(300, 498, 150, 150, 0, 0.5, 2.0),      // on the bottom edge
      {{100, 100}, {400, 20}, {500, 480}, {100, 100}},  // closed
      {{50, 60}, {50, 60}, {50, 60}, {50, 60}},         // a point
  };
  const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                    QImage::Format_ARGB32_Premultiplied};
  const TClipCase clips[] = {{"none", false, {}},
                             {"boxes", true, QRegion(QRect(0, 0, 600, 200)) + QRegion(QRect(250, 200, 350, 300))}};
  for (const QImage::Format format : formats)
    for (const TPenMode mode : {pmCopy, pmNotCopy, pmWhite})
      for (const auto& f : figures)
        for (const TClipCase& clip : clips) {
          QImage canvasImage(600, 500, format), qtImage(600, 500, format);
          canvasImage.fill(0xFF405060u);
          qtImage.fill(0xFF405060u);
          {
            TCanvas c(&canvasImage);
            TCanvasPen pen;
            pen.Color = Pen;
            pen.Mode = mode;
            c.SetPen(pen);
            if (clip.Clipped) c.SelectClipRgn(&clip.Region);
            c.PolyBezier(f.data(), std::int32_t(f.size()));
          }
          const QRgb colour = mode == pmCopy ? 0xFFE08020u : mode == pmNotCopy ? 0xFF1F7FDFu : 0xFFFFFFFFu;
          QtStroke(qtImage, f, clip, {0, 0}, colour);
          EXPECT_TRUE(canvasImage == qtImage)
              << "mode " << int(mode) << ", format " << int(format) << ", " << Describe(f, clip.Name, {0, 0});
        }
}
