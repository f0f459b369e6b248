#include "app/commands/area/area_grips.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/window/drawing_change_count.h"
#include "model/geometry/hit_test.h"

void AreaGripPixels(const TAreaPixels& P, double (&X)[8], double (&Y)[8]) {
  const double L = P.Left, B = P.Bottom, R = P.Left + P.Width, T = P.Bottom - P.Height;
  const double midX = L + std::trunc(P.Width / 2), midY = B - std::trunc(P.Height / 2);
  const double xs[8] = {L, L, R, R, midX, midX, L, R};
  const double ys[8] = {B, T, B, T, T, B, midY, midY};
  std::copy(xs, xs + 8, X);
  std::copy(ys, ys + 8, Y);
}

TAreaPixels AreaPixelsIn(const TViewMapping& View, const TCadCutArea& A) {
  return TAreaPixels{double(View.WorldToLocalX(A.OrgX)), double(View.WorldToLocalY(A.OrgY)),
                     double(View.WorldToLocalLen(A.Width)), double(View.WorldToLocalLen(A.Height))};
}

namespace {

// One search over the areas in ascending number: the nearest grip so far (a later one
// at the same distance wins), else the first area holding the cursor.
struct TGripPass {
  bool WithGrips;
  double Tolerance;
  TPoint2D Q;
  double Qx, Qy;
  // The reach of a grip in sheet units, a pixel more for the rounding of the pixels.
  double Reach;
  TAreaGrip Found;
  double Best = 2147483647.0;

  template <class P>
  void Visit(std::int32_t N, const TCadCutArea& A, const TAry_AreaPoly& Polys, P&& PixelsOf) {
    if (!A.Visible) return;
    if (WithGrips && Q.X >= A.OrgX - Reach && Q.X <= A.OrgX + A.Width + Reach && Q.Y >= A.OrgY - Reach &&
        Q.Y <= A.OrgY + A.Height + Reach) {
      // Only an area whose pixel rectangle, widened by the tolerance, holds the cursor
      // can have a grip within it.
      const TAreaPixels p = PixelsOf(N, A);
      // Every grip lies on the pixel rectangle, so one nearer than the best so far lies
      // within the rectangle widened by that distance (the same distance may still win:
      // a later grip takes a tie), and a little more for the rounding of the sums.
      const double limit = std::min(Best, Tolerance);
      const double reach = limit + (std::abs(Qx) + std::abs(Qy) + limit) * 1e-12;
      const bool near = Qx >= p.Left - Tolerance && Qx <= p.Left + p.Width + Tolerance &&
                        Qy >= p.Bottom - p.Height - Tolerance && Qy <= p.Bottom + Tolerance &&
                        (p.Width < 0 || p.Height < 0 ||
                         (Qx >= p.Left - reach && Qx <= p.Left + p.Width + reach && Qy >= p.Bottom - p.Height - reach &&
                          Qy <= p.Bottom + reach));
      double gx[8], gy[8];
      if (near) AreaGripPixels(p, gx, gy);
      for (int k = 0; near && k < 8; ++k) {
        // Only a grip that can be taken needs its distance worked out: the distance is
        // within an ulp of the root of the squares' sum, so a sum clearly above the
        // square of the reach (the tolerance or the best so far) rules the grip out.
        const double dx = Qx - gx[k], dy = Qy - gy[k];
        const double limit = std::min(Best, Tolerance);
        if (limit > 1e-100 && dx * dx + dy * dy > limit * limit * (1 + 1e-9)) continue;
        const double d = std::hypot(dx, dy);
        if (d <= Best && d <= Tolerance) {
          Best = d;
          Found = {N, std::uint8_t(k + 1)};
        }
      }
    }
    // The outline is the area's rectangle: a point outside its box is outside it.
    const bool inBox = Q.X > A.OrgX && Q.X < A.OrgX + A.Width && Q.Y > A.OrgY && Q.Y < A.OrgY + A.Height;
    if (Found.Area == 0 && inBox && std::size_t(N) < Polys.size() &&
        PointInPolygon(Polys[std::size_t(N)].data(), Polys[std::size_t(N)].size(), 4, Q.X, Q.Y) == PolygonHit::Inside)
      Found = {N, 9};
  }
};

// The cell of V along one side, held to the grid (PerCell: cells per sheet unit). The
// same rising function places the areas and the cursor, which is all the search needs.
std::int32_t CellOf(double V, double Origin, double PerCell, std::int32_t Count) {
  const double t = (V - Origin) * PerCell;
  if (!(t > 0)) return 0;
  if (t >= Count - 1) return Count - 1;
  return static_cast<std::int32_t>(t);
}

// The squares of two distances a part in 10^9 apart or more tell which distance is the
// smaller: the root of a sum of squares is within an ulp of the distance (std::hypot).
constexpr double GripsApart = 1e-9;

// The same mapping bit for bit (a zero of the other sign maps alike, and a NaN of the
// same bits too): World, Local and Scale lie together at the front.
bool SameMapping(const TViewMapping& A, const TViewMapping& B) {
  static_assert(offsetof(TViewMapping, Local) == sizeof A.World &&
                    offsetof(TViewMapping, Scale) == offsetof(TViewMapping, Local) + sizeof A.Local,
                "the mapping's numbers lie together");
  return std::memcmp(&A, &B, offsetof(TViewMapping, Scale) + sizeof A.Scale) == 0 && A.ReverseX == B.ReverseX &&
         A.ReverseY == B.ReverseY;
}

}  // namespace

TAreaGrip FindAreaGrip(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, bool WithGrips, double Tolerance,
                       TPoint2D Q, double Qx, double Qy, double WorldPerPixel,
                       const std::function<TAreaPixels(const TCadCutArea&)>& PixelsOf) {
  TGripPass pass{WithGrips, Tolerance, Q, Qx, Qy, (Tolerance + 1) * WorldPerPixel, {}};
  const std::int32_t count = static_cast<std::int32_t>(Areas.size()) - 1;
  for (std::int32_t n = 1; n <= count; ++n)
    pass.Visit(n, Areas[std::size_t(n)], Polys,
               [&PixelsOf](std::int32_t, const TCadCutArea& a) { return PixelsOf(a); });
  return pass.Found;
}

void TAreaGripIndex::Clear() {
  Built = false;
  PixelsKnown = 0;
}

void TAreaGripIndex::Build(const TAry_CadCutArea& Areas) {
  Built = true;
  BuiltChanges = DrawingChangeCount();
  BuiltData = Areas.data(), BuiltSize = Areas.size();
  PixelsKnown = 0;
  Always = 0;
  Plain = Areas.size() > 64;
  if (Plain) return;
  Pixels.resize(Areas.size());
  // Every area goes in, shown or not: the search asks the table itself whether an area
  // is shown.
  struct TBox {
    double X1, Y1, X2, Y2;
  };
  std::vector<TBox> boxes(Areas.size());
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  for (std::size_t n = 1; n < Areas.size(); ++n) {
    const TCadCutArea& a = Areas[n];
    const TBox b{std::min(a.OrgX, a.OrgX + a.Width), std::min(a.OrgY, a.OrgY + a.Height),
                 std::max(a.OrgX, a.OrgX + a.Width), std::max(a.OrgY, a.OrgY + a.Height)};
    boxes[n] = b;
    if (!(std::isfinite(b.X1) && std::isfinite(b.Y1) && std::isfinite(b.X2) && std::isfinite(b.Y2))) {
      Always |= std::uint64_t(1) << n;
      continue;
    }
    minX = any ? std::min(minX, b.X1) : b.X1, minY = any ? std::min(minY, b.Y1) : b.Y1;
    maxX = any ? std::max(maxX, b.X2) : b.X2, maxY = any ? std::max(maxY, b.Y2) : b.Y2;
    any = true;
  }
  // Square cells, at most Cells along the longer side; never so small that the sheet's
  // coordinates lose the cell to rounding.
  const double magnitude = std::max({1.0, std::abs(minX), std::abs(maxX), std::abs(minY), std::abs(maxY)});
  const double side = std::max(std::max(maxX - minX, maxY - minY) / Cells, magnitude * 1e-9);
  OriginX = minX, OriginY = minY, PerCellX = PerCellY = 1 / side;
  Slack = magnitude * 1e-12;
  Cols = std::clamp(static_cast<std::int32_t>(std::ceil((maxX - minX) / side)), 1, Cells);
  Rows = std::clamp(static_cast<std::int32_t>(std::ceil((maxY - minY) / side)), 1, Cells);
  std::fill(std::begin(ColumnAreas), std::end(ColumnAreas), 0);
  std::fill(std::begin(RowAreas), std::end(RowAreas), 0);
  for (std::size_t n = 1; n < Areas.size(); ++n) {
    if (Always >> n & 1) continue;
    const TBox& b = boxes[n];
    // Widened by far more than the comparisons of the search can round: an area they
    // can take lies in a column and a row the search looks at.
    const std::int32_t c1 = CellOf(b.X1 - Slack, OriginX, PerCellX, Cols);
    const std::int32_t c2 = CellOf(b.X2 + Slack, OriginX, PerCellX, Cols);
    const std::int32_t r1 = CellOf(b.Y1 - Slack, OriginY, PerCellY, Rows);
    const std::int32_t r2 = CellOf(b.Y2 + Slack, OriginY, PerCellY, Rows);
    for (std::int32_t c = c1; c <= c2; ++c) ColumnAreas[c] |= std::uint64_t(1) << n;
    for (std::int32_t r = r1; r <= r2; ++r) RowAreas[r] |= std::uint64_t(1) << n;
  }
}

TAreaGrip TAreaGripIndex::Find(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, bool WithGrips,
                               double Tolerance, TPoint2D Q, double Qx, double Qy, const TViewMapping& View) {
  if (!BuiltFor(Areas)) Build(Areas);
  if (!SameMapping(View, PixelView)) {
    PixelView = View;
    PixelsKnown = 0;
  }
  // The reach of a grip in sheet units, as FindAreaGrip takes it.
  const double gripReach = (Tolerance + 1) * View.Scale;
  // Grown by far more than the search's own comparisons can round, at the areas' scale
  // and the cursor's.
  const double reach = std::max(gripReach, 0.0);
  const double r = reach + 2 * Slack + (std::abs(Q.X) + std::abs(Q.Y) + reach) * 1e-12;
  if (Plain || !std::isfinite(Q.X) || !std::isfinite(Q.Y) || !std::isfinite(r)) {
    return FindAreaGrip(Areas, Polys, WithGrips, Tolerance, Q, Qx, Qy, View.Scale,
                        [&View](const TCadCutArea& a) { return AreaPixelsIn(View, a); });
  }
  // The areas whose rectangle, grown by the reach, can hold the cursor: every other
  // area has neither a grip within reach nor the cursor inside.
  const std::int32_t c1 = CellOf(Q.X - r, OriginX, PerCellX, Cols), c2 = CellOf(Q.X + r, OriginX, PerCellX, Cols);
  const std::int32_t r1 = CellOf(Q.Y - r, OriginY, PerCellY, Rows), r2 = CellOf(Q.Y + r, OriginY, PerCellY, Rows);
  std::uint64_t columns = 0, rows = 0;
  for (std::int32_t c = c1; c <= c2; ++c) columns |= ColumnAreas[c];
  for (std::int32_t row = r1; row <= r2; ++row) rows |= RowAreas[row];
  const std::uint64_t near = (columns & rows) | Always;
  // With a tolerance below zero (or NaN) no grip can be taken.
  if (WithGrips && Tolerance >= 0) {
    const TAreaGrip g = FindGrip(Areas, Tolerance, Q, Qx, Qy, gripReach, near);
    if (g.Area != 0) return g;
  }
  // No grip: the first area holding the cursor.
  for (std::uint64_t m = near; m; m &= m - 1) {
    const std::int32_t n = __builtin_ctzll(m);
    const TCadCutArea& a = Areas[std::size_t(n)];
    if (a.Visible && Q.X > a.OrgX && Q.X < a.OrgX + a.Width && Q.Y > a.OrgY && Q.Y < a.OrgY + a.Height &&
        std::size_t(n) < Polys.size() &&
        PointInPolygon(Polys[std::size_t(n)].data(), Polys[std::size_t(n)].size(), 4, Q.X, Q.Y) == PolygonHit::Inside)
      return {n, 9};
  }
  return {};
}

TAreaGrip TAreaGripIndex::FindGrip(const TAry_CadCutArea& Areas, double Tolerance, TPoint2D Q, double Qx, double Qy,
                                   double GripReach, std::uint64_t Near) {
  // The areas whose grips can be taken: shown, with the cursor within the grip reach of
  // the sheet rectangle and within the tolerance of the pixel rectangle, as FindAreaGrip
  // takes them.
  TGripCandidate cands[64];
  int count = 0, nearestRect = 0;
  const __m128d q = _mm_set_pd(Q.Y, Q.X), qPixel = _mm_set_pd(Qy, Qx);
  const __m128d reachSheet = _mm_set1_pd(GripReach), reachPixel = _mm_set1_pd(Tolerance);
  for (std::uint64_t m = Near; m; m &= m - 1) {
    const std::int32_t n = __builtin_ctzll(m);
    const TCadCutArea& a = Areas[std::size_t(n)];
    if (!a.Visible) continue;
    const TAreaInView& v = InView(n, a);
    const __m128d low = _mm_loadu_pd(v.PixelLow), high = _mm_loadu_pd(v.PixelHigh);
    const __m128d within =
        _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(q, _mm_sub_pd(_mm_loadu_pd(v.SheetLow), reachSheet)),
                              _mm_cmple_pd(q, _mm_add_pd(_mm_loadu_pd(v.SheetHigh), reachSheet))),
                   _mm_and_pd(_mm_cmpge_pd(qPixel, _mm_sub_pd(low, reachPixel)),
                              _mm_cmple_pd(qPixel, _mm_add_pd(high, reachPixel))));
    if (_mm_movemask_pd(within) != 3) continue;
    // How far the cursor lies outside the pixel rectangle, the larger of across and up.
    const __m128d out = _mm_max_pd(_mm_max_pd(_mm_sub_pd(low, qPixel), _mm_sub_pd(qPixel, high)), _mm_setzero_pd());
    const double bound = v.InsideOut ? 0.0 : std::max(_mm_cvtsd_f64(out), _mm_cvtsd_f64(_mm_unpackhi_pd(out, out)));
    if (count == 0 || bound < cands[nearestRect].Bound) nearestRect = count;
    cands[count++] = {bound, n};
  }
  // The squares of the distances stand in for FindAreaGrip's distances (std::hypot)
  // where they lie more than GripsApart apart. Every grip lies on its area's pixel
  // rectangle, so the square of the bound is no larger than any of the area's grips'.
  const double tolSquare = Tolerance * Tolerance, cap = tolSquare * (1 + GripsApart);
  // The nearest grip, and no more than the square of any other that can be taken.
  double nearest = HUGE_VAL, next = HUGE_VAL;
  TAreaGrip nearestGrip;
  // The nearest rectangle first: its nearest grip rules most other areas out unseen.
  for (int i = 0; i < count; ++i) {
    const TGripCandidate& c = cands[i == 0 ? nearestRect : i == nearestRect ? 0 : i];
    const double boundSquare = c.Bound * c.Bound;
    if (boundSquare > std::min(nearest, cap)) {
      next = std::min(next, boundSquare);
      continue;
    }
    const TAreaInView& v = Pixels[std::size_t(c.Area)];
    double square[8];
    for (int k = 0; k < 8; ++k) {
      const double dx = Qx - v.GripX[k], dy = Qy - v.GripY[k];
      square[k] = dx * dx + dy * dy;
    }
    const double least = std::min(std::min(std::min(square[0], square[1]), std::min(square[2], square[3])),
                                  std::min(std::min(square[4], square[5]), std::min(square[6], square[7])));
    if (!(least < nearest)) {
      next = std::min(next, least);
      continue;
    }
    int k = 0;
    while (square[k] != least) ++k;
    next = std::min(next, nearest);
    for (int j = 0; j < 8; ++j)
      if (j != k) next = std::min(next, square[j]);
    nearest = least, nearestGrip = {c.Area, std::uint8_t(k + 1)};
  }
  // Every grip beyond the tolerance: none is taken.
  if (!(nearest <= cap)) return {};
  // Most searches end here: the nearest grip clearly nearer than the tolerance and
  // than every other grip.
  if (nearest < tolSquare * (1 - GripsApart) && nearest < next * (1 - GripsApart)) return nearestGrip;
  return WeighGrips(cands, count, Tolerance, Qx, Qy);
}

TAreaGrip TAreaGripIndex::WeighGrips(TGripCandidate* Cands, int Count, double Tolerance, double Qx, double Qy) const {
  // The areas nearest rectangle first (of equal ones the lower first), so that the best
  // grip is found early and rules the farther areas out.
  for (int i = 1; i < Count; ++i) {
    const TGripCandidate c = Cands[i];
    int at = i;
    for (; at > 0 && Cands[at - 1].Bound > c.Bound; --at) Cands[at] = Cands[at - 1];
    Cands[at] = c;
  }
  const double tolSquare = Tolerance * Tolerance;
  double bestSquare = 0, best = 0;
  bool bestKnown = false;
  TAreaGrip found;
  // No grip of an area whose bound lies beyond this can win (a tie still may, and the
  // bound's own sums round).
  const auto boundLimit = [&](double Limit) { return Limit + (std::abs(Qx) + std::abs(Qy) + Limit) * 1e-12; };
  double farthest = boundLimit(Tolerance);
  for (int i = 0; i < Count; ++i) {
    const TGripCandidate& c = Cands[i];
    if (c.Bound > farthest) break;
    const TAreaInView& v = Pixels[std::size_t(c.Area)];
    for (int k = 0; k < 8; ++k) {
      const double dx = Qx - v.GripX[k], dy = Qy - v.GripY[k];
      const double square = dx * dx + dy * dy;
      if (square > tolSquare * (1 + GripsApart)) continue;
      double d = 0;
      bool dKnown = false;
      if (!(square < tolSquare * (1 - GripsApart))) {
        d = std::hypot(dx, dy), dKnown = true;
        if (d > Tolerance) continue;
      }
      const TAreaGrip here{c.Area, std::uint8_t(k + 1)};
      if (found.Area == 0 || square < bestSquare * (1 - GripsApart)) {
        bestSquare = square, best = d, bestKnown = dKnown, found = here;
        farthest = boundLimit(std::min(std::sqrt(bestSquare) * (1 + GripsApart), Tolerance));
        continue;
      }
      if (square > bestSquare * (1 + GripsApart)) continue;
      if (!dKnown) d = std::hypot(dx, dy);
      if (!bestKnown) best = std::hypot(Qx - Pixels[std::size_t(found.Area)].GripX[found.Handle - 1],
                                        Qy - Pixels[std::size_t(found.Area)].GripY[found.Handle - 1]),
                      bestKnown = true;
      const bool later = here.Area > found.Area || (here.Area == found.Area && here.Handle > found.Handle);
      if (d < best || (d == best && later)) bestSquare = square, best = d, found = here;
    }
  }
  return found;
}

const TAreaGripIndex::TAreaInView& TAreaGripIndex::MapInView(std::int32_t N, const TCadCutArea& A) {
  TAreaInView& v = Pixels[std::size_t(N)];
  v.Rect = AreaPixelsIn(PixelView, A);
  AreaGripPixels(v.Rect, v.GripX, v.GripY);
  v.SheetLow[0] = A.OrgX, v.SheetLow[1] = A.OrgY;
  v.SheetHigh[0] = A.OrgX + A.Width, v.SheetHigh[1] = A.OrgY + A.Height;
  v.PixelLow[0] = v.Rect.Left, v.PixelLow[1] = v.Rect.Bottom - v.Rect.Height;
  v.PixelHigh[0] = v.Rect.Left + v.Rect.Width, v.PixelHigh[1] = v.Rect.Bottom;
  v.InsideOut = v.Rect.Width < 0 || v.Rect.Height < 0;
  PixelsKnown |= std::uint64_t(1) << N;
  return v;
}
