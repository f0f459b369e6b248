#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "graphics/path_utils.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/curve_flattening.h"
#include "model/painting/line_end_shapes.h"
#include "platform/canvas.h"

TEST(CurveFlatteningTest, StraightCurvedAndDegenerateSegments) {
  TAry_Point2D out;
  const TAry_Point2D straight = {{0, 0}, {0, 0}, {5, 5}, {5, 5}};
  EXPECT_EQ(FlattenBezierRun(4, straight, out, 0), 1);
  const TAry_Point2D curved = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}};
  EXPECT_EQ(FlattenBezierRun(4, curved, out, 0), 9);
  EXPECT_EQ(FlattenBezierRun(7, curved, out, 0), 18);  // the shared point once
  EXPECT_DOUBLE_EQ(out[18].X, 20);
  const TAry_Point2D dot = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
  EXPECT_EQ(FlattenBezierRun(4, dot, out, 0), 0);
}

namespace {

TCadRec Vertex(std::uint8_t Flag, double X, double Y, double InX, double InY, double OutX, double OutY) {
  TCadRec r;
  r.PointFlag = Flag;
  r.X = X;
  r.Y = Y;
  r.InX = InX;
  r.InY = InY;
  r.OutX = OutX;
  r.OutY = OutY;
  return r;
}

}  // namespace

TEST(CurveFlatteningTest, ClosedRunsEndOnTheFirstVertexAndLinesKeepAreaCoordinates) {
  TAry_CadRec recs;
  // A closed run in area 1, whose origin lies at (100, 50) on the sheet.
  recs.Append(Vertex(VertexFlag::First, 0, 0, -2, 3, 2, -3));
  recs.Append(Vertex(VertexFlag::Middle, 10, 0, 10, 0, 10, 0));
  recs.Append(Vertex(VertexFlag::LastClosed, 10, 10, 10, 10, 10, 10));
  for (std::int32_t i = 1; i <= 3; ++i) recs[i].Attr.ParentNo = 1;
  TAry_CadCutArea areas(2);
  areas[1].OrgX = 100;
  areas[1].OrgY = 50;
  std::uint32_t nextId = 1;
  TAry_CadRec lines;
  const std::int32_t n = CurveRunToLines(1, 3, nextId, lines, recs, areas);
  ASSERT_GT(n, 3);
  EXPECT_DOUBLE_EQ(lines[1].X1, 0);  // the vertices' own coordinates
  EXPECT_DOUBLE_EQ(lines[1].Y1, 0);
  EXPECT_DOUBLE_EQ(lines[n].X2, 0);  // the closing piece ends on the first vertex
  EXPECT_DOUBLE_EQ(lines[n].Y2, 0);
  // It arrives with the first vertex's incoming handle: from the upper left.
  EXPECT_LT(lines[n].X1, 0.0);
  EXPECT_GT(lines[n].Y1, 0.0);
}

TEST(LineEndShapeTest, FillsByCodeAndNothingInXor) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  TPlainPaintBoxView view(canvas, 1.0, 0, 100);
  TPath path;
  const TCanvasPen pen = canvas.Pen();
  // A closed arrowhead filled with the fill colour, pointing right with its tip at (80, 50).
  DrawEndShape(canvas, path, true, view, 80, 50, 0, 30, 0x000000, 0x00FF00, 3, 1, pmCopy);
  EXPECT_EQ(canvas.Pen(), pen);
  canvas.ReleaseDevice();
  EXPECT_EQ(image.pixel(65, 50), qRgb(0, 255, 0));
  // In XOR the inside stays as it was; only the outline changes.
  image.fill(Qt::white);
  DrawEndShape(canvas, path, true, view, 80, 50, 0, 30, 0xFFFFFF, 0x00FF00, 3, 1, pmXor);
  canvas.ReleaseDevice();
  EXPECT_EQ(image.pixel(65, 50), qRgb(255, 255, 255));
  // Drawn twice it is gone.
  DrawEndShape(canvas, path, true, view, 80, 50, 0, 30, 0xFFFFFF, 0x00FF00, 3, 1, pmXor);
  canvas.ReleaseDevice();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  // A shape whose extent only touches the view is not drawn.
  DrawEndShape(canvas, path, true, view, -30, 50, 0, 30, 0x000000, 0x000000, 5, 1, pmCopy);
  canvas.ReleaseDevice();
  EXPECT_EQ(image.pixel(0, 50), qRgb(255, 255, 255));
}
