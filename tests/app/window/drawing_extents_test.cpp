// The extents of a drawing's records: the pass skips records that cannot widen what it
// has taken in already, and must give bit for bit what measuring every record gives, on
// drawings of lines, points, circles, arcs and vertex runs with the odd values (signed
// zeros, infinities, NaN) included.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "app/window/drawing_extents.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Every shown record measured, in the pass's order: the others first, then the circles,
// arcs and vertices. (Measuring a record inside the rectangle changes nothing, signed
// zeros included: it only widens by values outside.)
TRect2D MeasuringEveryRecord(TPaintBoxView& Box, const TAry_CadRec& Recs, const TStrPool& Pool,
                             const std::array<std::uint8_t, 21>& Kinds, const std::array<std::uint8_t, 256>& Layers) {
  TRect2D r{2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0};
  const auto take = [&](const TCadRec& Rec, std::int32_t Index) {
    TRect2D e;
    GetRecExtents(Box, Rec, Pool, e, Recs, Index);
    if (e.MinX > e.MaxX || e.MinY > e.MaxY) return;
    WidenRect2D(r, e.MinX, e.MinY);
    WidenRect2D(r, e.MaxX, e.MaxY);
  };
  std::vector<std::int32_t> curves;
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    const TCadRec& rec = Recs[i];
    if (rec.Attr.ParentNo != 0 || !Layers[rec.Attr.Layer] || rec.Kind >= Kinds.size() || !Kinds[rec.Kind]) continue;
    if (rec.Kind == CadKind::Circle || rec.Kind == CadKind::Arc || rec.Kind == CadKind::Vertex) {
      curves.push_back(i);
      continue;
    }
    take(rec, i);
  }
  for (const std::int32_t i : curves) take(Recs[i], i);
  return r;
}

double Coordinate(std::mt19937& Rng) {
  static const double odd[] = {0, -0.0, 1e300, -1e300, Inf, -Inf, NaN, 2.5, -1.25, 1e-300};
  switch (std::uniform_int_distribution<int>(0, 4)(Rng)) {
    case 0: return odd[std::uniform_int_distribution<std::size_t>(0, std::size(odd) - 1)(Rng)];
    case 1: return std::round(std::uniform_real_distribution<double>(-20, 20)(Rng));
    default: return std::uniform_real_distribution<double>(-100, 100)(Rng);
  }
}

bool SameBits(const TRect2D& A, const TRect2D& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TEST(DrawingExtentsTest, SkippingRecordsInsideGivesWhatMeasuringEveryRecordGives) {
  QImage image(16, 16, QImage::Format_RGB32);
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, 1.0);
  TStrPool pool;
  TAry_CadCutArea areas(1);
  std::array<std::uint8_t, 21> kinds{};
  kinds.fill(1);
  std::array<std::uint8_t, 256> layers{};
  layers.fill(1);
  layers[3] = 0;
  const std::uint8_t recKinds[] = {CadKind::Line,   CadKind::Rectangle, CadKind::Oval,  CadKind::Point,
                                   CadKind::Circle, CadKind::Arc,       CadKind::Vertex};
  const std::uint8_t vertexFlags[] = {VertexFlag::First, VertexFlag::Middle, VertexFlag::Middle, VertexFlag::LastOpen,
                                      VertexFlag::LastClosed};
  std::mt19937 rng(7);
  for (int drawing = 0; drawing < 400; ++drawing) {
    TAry_CadRec recs;
    const int count = std::uniform_int_distribution<int>(0, 60)(rng);
    // Mostly ordinary values, so that most records fall inside the others.
    const bool odd = drawing % 4 == 0;
    for (int i = 0; i < count; ++i) {
      TCadRec& r = recs.Append();
      r.Kind = recKinds[std::uniform_int_distribution<std::size_t>(0, std::size(recKinds) - 1)(rng)];
      r.Attr.Layer = std::uint8_t(std::uniform_int_distribution<int>(0, 4)(rng));
      r.Attr.ParentNo = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? 1 : 0;
      const auto value = [&] { return odd ? Coordinate(rng) : std::uniform_real_distribution<double>(-50, 50)(rng); };
      r.X1 = value(), r.Y1 = value(), r.X2 = value(), r.Y2 = value();
      r.X = value(), r.Y = value();
      r.CX = value(), r.CY = value();
      r.R = std::abs(value());
      r.FlatRatio = 1;
      r.SA = 0;
      r.EA = r.Kind == CadKind::Arc ? 1.5 : 6.283185307179586;
      // Runs of straight and curved segments: handles on the point or off it.
      r.PointFlag = vertexFlags[std::uniform_int_distribution<std::size_t>(0, std::size(vertexFlags) - 1)(rng)];
      const bool curved = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
      r.InX = curved ? value() : r.X, r.InY = curved ? value() : r.Y;
      r.OutX = curved ? value() : r.X, r.OutY = curved ? value() : r.Y;
    }
    const TRect2D expected = MeasuringEveryRecord(box, recs, pool, kinds, layers);
    const TRect2D got = CalcDrawingExtents(box, false, 0, 0, kinds, layers, recs, pool, areas);
    EXPECT_TRUE(SameBits(got, expected)) << drawing << ": " << got.MinX << " " << got.MinY << " " << got.MaxX << " "
                                         << got.MaxY << " / " << expected.MinX << " " << expected.MinY << " "
                                         << expected.MaxX << " " << expected.MaxY;
  }
}

}  // namespace
