/*
 * Turns entered points into cubic Bezier chains, a chain into vertex records, and a freehand
 * stroke into fewer points. Both spline builders write the same layout, a knot at every third
 * index with two handles between, and the record writer relies on it. The chain buffers belong to
 * the caller and are only ever enlarged here, so the returned count, not the buffer size, tells
 * how much of a chain is valid.
 */
#include "app/commands/curve/curve_geometry.h"

#include <cmath>
#include <vector>

#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/geometry/spline.h"

namespace {

void Grow(TAry_Point2D& A, std::size_t N) {
  if (A.size() < N) A.resize(N);
}

}  // namespace

std::int32_t NaturalSplineBezier(const TAry_Point2D& P, std::int32_t N, TAry_Point2D& B) {
  if (N < 2 || std::size_t(N) > P.size()) return 0;
  const std::size_t n = std::size_t(N);
  // Second derivatives M at the knots: M[0] = M[n-1] = 0 and, with unit spans,
  // M[i-1] + 4 M[i] + M[i+1] = 6 (P[i+1] - 2 P[i] + P[i-1]); solved by the Thomas
  // algorithm, one pass down and one back, in extended precision.
  std::vector<Extended> mx(n, 0), my(n, 0);
  if (n > 2) {
    std::vector<Extended> c(n, 0), dx(n, 0), dy(n, 0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const Extended rx = 6 * (Extended(P[i + 1].X) - 2 * Extended(P[i].X) + P[i - 1].X);
      const Extended ry = 6 * (Extended(P[i + 1].Y) - 2 * Extended(P[i].Y) + P[i - 1].Y);
      const Extended below = i == 1 ? 0 : 1;
      // The pivot starts at 4 and stays above 3.7, so the divisions are safe without exchanging
      // rows. For X values 0, 1, 0 the single row gives rx = -12, pivot 4 and M[1] = -3.
      const Extended pivot = 4 - below * c[i - 1];
      c[i] = 1 / pivot;
      dx[i] = (rx - below * dx[i - 1]) / pivot;
      dy[i] = (ry - below * dy[i - 1]) / pivot;
    }
    // The index is unsigned: the guard n > 2 makes the start at least 1, and stopping at 1 leaves
    // M[0] at zero.
    for (std::size_t i = n - 2; i >= 1; --i) {
      const Extended up = i + 2 < n ? 1 : 0;
      mx[i] = dx[i] - up * c[i] * mx[i + 1];
      my[i] = dy[i] - up * c[i] * my[i + 1];
    }
  }
  Grow(B, 3 * (n - 1) + 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The cubic of span i in Bezier form: the handles lie a third of the end slopes in.
    const Extended sx0 = Extended(P[i + 1].X) - P[i].X - (2 * mx[i] + mx[i + 1]) / 6;
    // With X values 0, 1, 0 the first span has the end slopes 1.5 and 0, which puts its handles at
    // 0.5 and 1. Two points alone leave M at zero, so the handles divide the straight line into
    // thirds.
    const Extended sy0 = Extended(P[i + 1].Y) - P[i].Y - (2 * my[i] + my[i + 1]) / 6;
    const Extended sx1 = Extended(P[i + 1].X) - P[i].X + (mx[i] + 2 * mx[i + 1]) / 6;
    const Extended sy1 = Extended(P[i + 1].Y) - P[i].Y + (my[i] + 2 * my[i + 1]) / 6;
    B[3 * i] = P[i];
    B[3 * i + 1] = {double(P[i].X + sx0 / 3), double(P[i].Y + sy0 / 3)};
    B[3 * i + 2] = {double(P[i + 1].X - sx1 / 3), double(P[i + 1].Y - sy1 / 3)};
  }
  B[3 * (n - 1)] = P[n - 1];
  return std::int32_t(3 * (n - 1) + 1);
}

// N control points make N - 3 spans, so six of them give a chain of 10 points. Params and B are
// sized before the calls that fill them.
std::int32_t ControlSplineBezier(const TAry_Point2D& C, std::int32_t N, TAry_Double& Params, TAry_Point2D& B) {
  if (N < 4 || std::size_t(N) > C.size()) return 0;
  if (Params.size() < std::size_t(N)) Params.resize(std::size_t(N));
  FillUniformParams(N, Params);
  Grow(B, 3 * std::size_t(N - 3) + 1);
  return BSplineToBezier(N - 3, C, Params, B);
}

void ClosingJoinHandles(const TPoint2D& Before, const TPoint2D& At, const TPoint2D& After, TPoint2D& Out,
                        TPoint2D& In) {
  const TAry_Point2D three = {Before, At, After};
  TAry_Point2D chain;
  NaturalSplineBezier(three, 3, chain);
  // The chain has seven points with At at index 3. Both handles come from the one slope there, so
  // they lie opposite each other at equal distances and the join has no kink.
  Out = chain[4];
  In = chain[2];
}

std::int32_t EmitCurveVertices(const TAry_Point2D& B, std::int32_t BCount, bool Closed, TCadAttr Attr,
                               std::uint32_t& NextId, TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  Recs.SetLength(0);
  for (std::int32_t i = 0; i < BCount; ++i) {
    if (i % 3 != 0 && i != BCount - 1) continue;
    // Attr is a copy, so the marks do not reach the caller. A chain of 7 points gives the knots 0,
    // 3 and 6 the marks -1, -22 and -20; with 4 points the first knot itself takes -22.
    Attr.Tag = i == BCount - 1 ? CurveMarkLast : i == BCount - 4 ? CurveMarkLastSegment : CurveMarkVertex;
    const TPoint2D& p = B[std::size_t(i)];
    if (i == 0) {
      const TPoint2D& out = BCount > 1 ? B[1] : p;
      AddCurveVertexRec(true, NextId, VertexFlag::First, p.X, p.Y, p.X, p.Y, out.X, out.Y, Attr, Recs, Areas);
    } else if (i == BCount - 1) {
      const TPoint2D& in = B[std::size_t(i - 1)];
      AddCurveVertexRec(false, NextId, Closed ? VertexFlag::LastOnFirst : VertexFlag::LastOpen, p.X, p.Y, in.X, in.Y,
                        p.X, p.Y, Attr, Recs, Areas);
    } else {
      const TPoint2D& in = B[std::size_t(i - 1)];
      const TPoint2D& out = B[std::size_t(i + 1)];
      AddCurveVertexRec(false, NextId, VertexFlag::Middle, p.X, p.Y, in.X, in.Y, out.X, out.Y, Attr, Recs, Areas);
    }
  }
  return Recs.Count();
}

TAry_Point2D ResampleStroke(const TAry_Point2D& Starts, const TAry_Point2D& Ends, std::int32_t Count, bool ClosedTail,
                            std::int32_t MinPixels, const std::function<std::int32_t(double)>& PixelLength) {
  TAry_Point2D kept;
  if (Count < 1) return kept;
  double acc = 0;
  TPoint2D last = Starts[0];
  // The length is summed unrounded and converted as a whole, so moves shorter than a pixel still
  // count. At 2 pixels a move and MinPixels 5, the third move is kept, at 6, and the sum restarts.
  // A start equal to the previous end adds nothing.
  auto step = [&](const TPoint2D& To, bool Keep) {
    acc += std::hypot(To.X - last.X, To.Y - last.Y);
    last = To;
    if (Keep || PixelLength(acc) >= MinPixels) {
      kept.push_back(To);
      acc = 0;
    }
  };
  for (std::int32_t j = 1; j <= Count; ++j) {
    step(Starts[std::size_t(j - 1)], j == 1);
    step(Ends[std::size_t(j - 1)], j == Count || (ClosedTail && j == Count - 1));
  }
  return kept;
}
