// The extents of a drawing's records: the pass skips records that cannot widen what it
// has taken in already, and must give bit for bit what measuring every record gives, on
// drawings of lines, points, circles, arcs and vertex runs with the odd values (signed
// zeros, infinities, NaN) included.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "app/window/drawing_extents.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/entities/moved_text_frame.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/font_table.h"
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
    // Beyond the drawing's limits (or no number): left out.
    for (double v : {e.MinX, e.MinY, e.MaxX, e.MaxY})
      if (!(std::fabs(v) <= 1e15)) return;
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

// What a pass reads besides the records: a small canvas for the views, an empty pool and
// one area, every kind shown, every layer but 3.
class DrawingExtentsTest : public ::testing::Test {
protected:
  DrawingExtentsTest() : areas(1) {
    kinds.fill(1);
    layers.fill(1);
    layers[3] = 0;
  }

  QImage image{16, 16, QImage::Format_RGB32};
  TCanvas canvas{&image};
  TStrPool pool;
  TAry_CadCutArea areas;
  std::array<std::uint8_t, 21> kinds{};
  std::array<std::uint8_t, 256> layers{};
};

TEST_F(DrawingExtentsTest, SkippingRecordsInsideGivesWhatMeasuringEveryRecordGives) {
  TPlainPaintBoxView box(canvas, 1.0);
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

// A drawing that already holds an element beyond the drawing's limits (a point typed
// as 1e308 before such points were refused) still shows the rest at the zoom to all.
TEST_F(DrawingExtentsTest, AnElementBeyondTheLimitsLeavesTheRestItsExtents) {
  QImage image(100, 100, QImage::Format_RGB32);
  TCanvas canvas(&image);
  TPlainPaintBoxView box(canvas, 1.0);
  std::array<std::uint8_t, 21> kinds{};
  kinds.fill(1);
  std::array<std::uint8_t, 256> layers{};
  layers.fill(1);
  TStrPool pool;
  TAry_CadCutArea areas(1);
  for (const double far : {1e308, -1e308, 1e20, Inf, NaN}) {
    SCOPED_TRACE(far);
    TAry_CadRec recs;
    TCadRec& line = recs.Append();
    line.Kind = CadKind::Line;
    line.X2 = 100, line.Y2 = 50;
    TCadRec& point = recs.Append();
    point.Kind = CadKind::Point;
    point.X = far, point.Y = 10;
    // A line reaching that far goes too (one with a NaN end is taken by its other end).
    if (!std::isnan(far)) {
      TCadRec& other = recs.Append();
      other.Kind = CadKind::Line;
      other.X1 = -5, other.Y1 = -5, other.X2 = far, other.Y2 = 0;
    }
    const TRect2D got = CalcDrawingExtents(box, false, 0, 0, kinds, layers, recs, pool, areas);
    EXPECT_EQ(got.MinX, 0);
    EXPECT_EQ(got.MinY, 0);
    EXPECT_EQ(got.MaxX, 100);
    EXPECT_EQ(got.MaxY, 50);
  }
}

// A drawing read with its texts measured and boxed, then moved: taken from the last record
// on, each text by the rectangle its box gives, the pass must give what measuring every
// record of the moved drawing in order gives, the start corner included; and so it must
// in order, without the start corner, for texts moved past the empty rectangle inside an
// area's frame. The drawing as read, before the move, taken in a reader's batches, must
// give what measuring gives too.
TEST_F(DrawingExtentsTest, MovedTextsTakenByTheirBoxesInAnyOrderGiveWhatMeasuringGives) {
  BuildFontTable();
  ResetCanvasFontState();
  TPlainPaintBoxView box(canvas, 0.1);
  const char* const texts[] = {"abc", "図面", "一\\P二行目", ""};
  std::mt19937 rng(5);
  int skipped = 0;
  for (int drawing = 0; drawing < 120; ++drawing) {
    TAry_CadRec recs;
    std::vector<TCadRec> measured;
    const int count = std::uniform_int_distribution<int>(0, 40)(rng);
    // Some drawings spread wide, so that texts lie at their edges.
    const double spread = drawing % 3 == 0 ? 5 : 400;
    const auto value = [&] { return std::uniform_real_distribution<double>(-spread, spread)(rng); };
    // Far away and without the start corner, where the records' extents reach the empty
    // rectangle's corners, a drawing of texts alone is taken in order.
    const bool far = drawing % 4 == 1;
    for (int i = 0; i < count; ++i) {
      TCadRec& r = recs.Append();
      r.Attr.Layer = std::uint8_t(std::uniform_int_distribution<int>(0, 4)(rng));
      r.Attr.ParentNo = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? 1 : 0;
      if (!far && std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        r.Kind = CadKind::Line;
        r.X1 = value(), r.Y1 = value(), r.X2 = value(), r.Y2 = value();
        UpdateLineExtents(r);
      } else {
        r.Kind = CadKind::Text;
        r.MKX = value(), r.MKY = value();
        r.Angle = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? value() : 0;
        r.Posi = std::uint8_t(std::uniform_int_distribution<int>(1, 9)(rng));
        r.Height = std::uniform_real_distribution<double>(1, 60)(rng);
        r.Width = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? 0 : r.Height;
        r.TextId = StrPoolAdd(pool, texts[std::uniform_int_distribution<std::size_t>(0, std::size(texts) - 1)(rng)]);
        r.FontId = StrPoolAdd(pool, "ＭＳ ゴシック");
        UpdateTextExtents(box, pool, r);
      }
      measured.push_back(r);
    }
    // As read, before the move, taken in batches from the last record on as a reader
    // hands them over: each text by the box it was measured with.
    if (!far) {
      TDrawingExtentsPass read(box, true, 42, 29.7, kinds, layers, pool, areas);
      for (std::int32_t last = recs.Count(); last >= 1;) {
        const std::int32_t first = std::max(1, last - std::uniform_int_distribution<int>(0, 6)(rng));
        read.TakeReadFromLast(recs, first, last);
        last = first - 1;
      }
      const TRect2D got = read.Finish(recs);
      EXPECT_TRUE(SameBits(got, CalcDrawingExtents(box, true, 42, 29.7, kinds, layers, recs, pool, areas))) << drawing;
    }
    const double cx = far ? 3e12 : value() * 3, cy = far ? -4e15 : value() * 3;
    for (TCadRec& r : recs) MoveRecWithBox(r, cx, cy);
    // There an area's frame, which the extents take in as it is, holds the drawing.
    TAry_CadCutArea farAreas(2);
    farAreas[1].OrgX = cx - 1e9, farAreas[1].OrgY = cy - 1e9, farAreas[1].Width = farAreas[1].Height = 2e9;
    const TAry_CadCutArea& drawingAreas = far ? farAreas : areas;
    const TRect2D expected = CalcDrawingExtents(box, !far, 42, 29.7, kinds, layers, recs, pool, drawingAreas);
    TDrawingExtentsPass pass(box, !far, 42, 29.7, kinds, layers, pool, drawingAreas);
    ASSERT_EQ(pass.TakenInAnyOrder(), !far);
    for (std::int32_t n = 1; n <= recs.Count(); ++n) {
      const std::int32_t i = far ? n : recs.Count() + 1 - n;
      TRect2D within;
      if (recs[i].Kind == CadKind::Text && MovedTextFrameWithin(measured[std::size_t(i - 1)], recs[i], within)) {
        pass.TakeTextWithin(recs, i, within);
        ++skipped;
      } else {
        pass.Take(recs, i);
      }
    }
    const TRect2D got = pass.Finish(recs);
    EXPECT_TRUE(SameBits(got, expected)) << drawing << ": " << got.MinX << " " << got.MinY << " " << got.MaxX << " "
                                         << got.MaxY << " / " << expected.MinX << " " << expected.MinY << " "
                                         << expected.MaxX << " " << expected.MaxY;
  }
  EXPECT_GT(skipped, 500);
  ResetFontTable();
}

TEST_F(DrawingExtentsTest, OnlyAStartCornerBeyondZeroFreesTheOrder) {
  TPlainPaintBoxView box(canvas, 1.0);
  const struct {
    bool UseStart;
    double X, Y;
    bool AnyOrder;
  } cases[] = {{true, 297, 210, true}, {false, 297, 210, false}, {true, 0, 210, false},
               {true, 297, -0.0, false}, {true, NaN, 210, false}, {true, Inf, Inf, true}};
  for (const auto& c : cases)
    EXPECT_EQ(TDrawingExtentsPass(box, c.UseStart, c.X, c.Y, kinds, layers, pool, areas).TakenInAnyOrder(), c.AnyOrder)
        << c.UseStart << " " << c.X << " " << c.Y;
}

}  // namespace
