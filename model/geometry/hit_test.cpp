#include "model/geometry/hit_test.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/measured_box.h"

namespace {

// Axis-parallel bounds of a box's four corners, the box measured as MeasuredBox says.
TRect2D BoxCornerBounds(const TCadBox& Box) {
  const TMeasuredBox m = MeasuredBox(Box);
  const double ox = m.OrgX, oy = m.OrgY, w = m.Width, h = m.Height;
  const Extended c = std::cos(Extended(Box.Angle)), s = std::sin(Extended(Box.Angle));
  const Extended xs[4] = {ox, ox + w * c, ox + w * c - h * s, ox - h * s};
  const Extended ys[4] = {oy, oy + w * s, oy + w * s + h * c, oy + h * c};
  TRect2D r{static_cast<double>(xs[0]), static_cast<double>(ys[0]), static_cast<double>(xs[0]),
            static_cast<double>(ys[0])};
  for (int i = 1; i < 4; ++i) {
    r.MinX = std::fmin(r.MinX, static_cast<double>(xs[i]));
    r.MinY = std::fmin(r.MinY, static_cast<double>(ys[i]));
    r.MaxX = std::fmax(r.MaxX, static_cast<double>(xs[i]));
    r.MaxY = std::fmax(r.MaxY, static_cast<double>(ys[i]));
  }
  return r;
}

// Orientation of P relative to the directed line A -> B (twice the signed area).
Extended Orient(Extended AX, Extended AY, Extended BX, Extended BY, Extended PX, Extended PY) {
  return (BX - AX) * (PY - AY) - (BY - AY) * (PX - AX);
}

bool WithinClosed(double V, double Lo, double Hi) { return V >= Lo && V <= Hi; }

// Clamps the rectangle to the bounds; the shared rule of ClipIntRect and
// RectTouchesRect.
template <typename T>
bool ClipRectToBounds(T& X1, T& Y1, T& X2, T& Y2, T BX1, T BY1, T BX2, T BY2) {
  const bool meets = RectMeetsBounds(X1, Y1, X2, Y2, BX1, BY1, BX2, BY2);
  X1 = std::max(X1, BX1);
  Y1 = std::max(Y1, BY1);
  X2 = std::min(X2, BX2);
  Y2 = std::min(Y2, BY2);
  return meets;
}

// One ring of a polygon with holes: Pts[First .. Last], Pts[Last] closing the ring
// (Closed false when the array ended first and Pts[First] must be added to close it).
struct TRing {
  std::size_t First = 0;
  std::size_t Last = 0;
  bool Closed = true;
};

std::vector<TRing> SplitRings(std::int32_t RingCount, const std::vector<TPoint2D>& Pts) {
  std::vector<TRing> rings;
  std::size_t start = 0;
  for (std::int32_t r = 0; r < RingCount && start < Pts.size(); ++r) {
    TRing ring;
    ring.First = start;
    std::size_t i = start + 1;
    while (i < Pts.size() && !(IsEqualTol(Pts[i].X, Pts[start].X, LibEpsilon) &&
                               IsEqualTol(Pts[i].Y, Pts[start].Y, LibEpsilon)))
      ++i;
    if (i < Pts.size()) {
      ring.Last = i;
    } else {
      ring.Last = Pts.size() - 1;
      ring.Closed = false;
    }
    rings.push_back(ring);
    start = ring.Last + 1;
  }
  return rings;
}

std::uint8_t PointInRing(const TRing& Ring, const std::vector<TPoint2D>& Pts, double X, double Y,
                         std::vector<TPoint2D>& Work) {
  const std::int32_t edges = static_cast<std::int32_t>(Ring.Last - Ring.First) + (Ring.Closed ? 0 : 1);
  if (Ring.Closed) return PointInPolygon(Pts.data() + Ring.First, Ring.Last - Ring.First + 1, edges, X, Y);
  Work.assign(Pts.begin() + static_cast<std::ptrdiff_t>(Ring.First),
              Pts.begin() + static_cast<std::ptrdiff_t>(Ring.Last) + 1);
  Work.push_back(Pts[Ring.First]);
  return PointInPolygon(Work, edges, X, Y);
}

}  // namespace

std::uint8_t PointInPolygon(const TPoint2D* Pts, std::size_t Count, std::int32_t N, double X, double Y) {
  return PointInPolygonAngle(Pts, Count, N, X, Y);
}

std::uint8_t PointInPolygon(const std::vector<TPoint2D>& Pts, std::int32_t N, double X, double Y) {
  return PointInPolygonAngle(Pts, N, X, Y);
}

bool PointInRect(const TRect2D& R, double X, double Y) {
  return R.MinX <= X && X < R.MaxX && R.MinY <= Y && Y < R.MaxY;
}

bool PointInBox(const TCadBox& Box, double X, double Y) {
  if (Box.Width > 0 && Box.Height > 0 && IsEqualTol(Box.Angle, 0, AngleTolerance))
    return Box.OrgX <= X && X < Box.OrgX + Box.Width && Box.OrgY <= Y && Y < Box.OrgY + Box.Height;
  return PointInRect(BoxCornerBounds(Box), X, Y);
}

bool SegmentsCross(double AX1, double AY1, double AX2, double AY2, double BX1, double BY1, double BX2,
                   double BY2) {
  if (Orient(AX1, AY1, AX2, AY2, BX1, BY1) * Orient(AX1, AY1, AX2, AY2, BX2, BY2) > 0) return false;
  return Orient(BX1, BY1, BX2, BY2, AX1, AY1) * Orient(BX1, BY1, BX2, BY2, AX2, AY2) <= 0;
}

bool SegmentMeetsPolygon(const TPoint2D* Pts, std::size_t Count, std::int32_t N, double X1, double Y1, double X2,
                         double Y2) {
  if (PointInPolygon(Pts, Count, N, X1, Y1) != PolygonHit::Outside ||
      PointInPolygon(Pts, Count, N, X2, Y2) != PolygonHit::Outside)
    return true;
  for (std::int32_t i = 0; i < N; ++i)
    if (SegmentsCross(X1, Y1, X2, Y2, Pts[i].X, Pts[i].Y, Pts[i + 1].X, Pts[i + 1].Y)) return true;
  return false;
}

bool SegmentMeetsPolygon(const std::vector<TPoint2D>& Pts, std::int32_t N, double X1, double Y1, double X2,
                         double Y2) {
  return SegmentMeetsPolygon(Pts.data(), Pts.size(), N, X1, Y1, X2, Y2);
}

bool SegmentTouchesRect(double X1, double Y1, double X2, double Y2, double RX1, double RY1, double RX2,
                        double RY2) {
  const double minX = std::fmin(RX1, RX2), maxX = std::fmax(RX1, RX2);
  const double minY = std::fmin(RY1, RY2), maxY = std::fmax(RY1, RY2);
  auto code = [&](double X, double Y) {
    return (X < minX ? 1 : (X > maxX ? 2 : 0)) | (Y < minY ? 4 : (Y > maxY ? 8 : 0));
  };
  const int c1 = code(X1, Y1), c2 = code(X2, Y2);
  if (c1 & c2) return false;
  if (c1 == 0 || c2 == 0) return true;
  return SegmentsCross(X1, Y1, X2, Y2, minX, minY, maxX, minY) ||
         SegmentsCross(X1, Y1, X2, Y2, maxX, minY, maxX, maxY) ||
         SegmentsCross(X1, Y1, X2, Y2, maxX, maxY, minX, maxY) ||
         SegmentsCross(X1, Y1, X2, Y2, minX, maxY, minX, minY);
}

bool RectInRect(const TRect2D& A, const TRect2D& B) {
  return A.MinX >= B.MinX && A.MinY >= B.MinY && A.MaxX <= B.MaxX && A.MaxY <= B.MaxY;
}

bool ClipIntRect(std::int32_t& Left, std::int32_t& Top, std::int32_t& Right, std::int32_t& Bottom,
                 std::int32_t BoundsLeft, std::int32_t BoundsTop, std::int32_t BoundsRight,
                 std::int32_t BoundsBottom) {
  return ClipRectToBounds(Left, Top, Right, Bottom, BoundsLeft, BoundsTop, BoundsRight, BoundsBottom);
}

bool RectTouchesRect(double& X1, double& Y1, double& X2, double& Y2, double MinX, double MinY, double MaxX,
                     double MaxY) {
  return ClipRectToBounds(X1, Y1, X2, Y2, MinX, MinY, MaxX, MaxY);
}

namespace {

// Whether the circle's box lies in the rectangle so that the arc's start point, as
// ArcTouchesRect computes it, surely does too. That point is the centre plus R times
// the angle's cosine and sine in extended precision, rounded to double at the end: with
// R finite and not negative and the angle finite, R times a cosine or sine lies within
// [-R, R] and every rounding keeps that order, so the point lies within the box's
// corners summed in extended precision, which round to at most one step of a double
// past the corners summed in double. A box strictly inside therefore holds it.
bool CircleBoxInside(double CX, double CY, double R, double SA, double MinX, double MinY, double MaxX, double MaxY) {
  if (!(R >= 0) || !std::isfinite(R) || !std::isfinite(SA)) return false;
  return CX - R > MinX && CX + R < MaxX && CY - R > MinY && CY + R < MaxY;
}

}  // namespace

bool ArcTouchesRect(double CX, double CY, double R, double SA, double EA, double MinX, double MinY, double MaxX,
                    double MaxY) {
  // Most arcs on a screen lie wholly in the view: their start point is in it.
  if (CircleBoxInside(CX, CY, R, SA, MinX, MinY, MaxX, MaxY)) return true;
  if (CX + R < MinX || CX - R > MaxX || CY + R < MinY || CY - R > MaxY) return false;
  double sx, sy;
  PolarPoint(CX, CY, SA, R, sx, sy);
  if (WithinClosed(sx, MinX, MaxX) && WithinClosed(sy, MinY, MaxY)) return true;
  const double sides[4][4] = {
      {MinX, MinY, MaxX, MinY}, {MaxX, MinY, MaxX, MaxY}, {MaxX, MaxY, MinX, MaxY}, {MinX, MaxY, MinX, MinY}};
  for (const auto& s : sides) {
    for (std::int8_t side : {std::int8_t(1), std::int8_t(-1)}) {
      Extended x, y;
      // Code 2 alone is a point on both the side and the arc; 3 is a point of the
      // circle off the arc, which must not count.
      if (IntersectLineArcExt(x, y, side, s[0], s[1], s[2], s[3], CX, CY, R, SA, EA) == 2) return true;
    }
  }
  return false;
}

std::int32_t ClipLineByPolygon(std::uint8_t Mode, std::int32_t RingCount, const std::vector<TPoint2D>& Pts,
                               double X1, double Y1, double X2, double Y2, TOneBasedArray<TLine2D>& Pieces) {
  const std::vector<TRing> rings = SplitRings(RingCount, Pts);

  // The segment's ends and every crossing with a ring edge, then ordered from S.
  std::vector<TPoint2D> cuts{MakePoint2D(X1, Y1), MakePoint2D(X2, Y2)};
  for (const TRing& ring : rings) {
    const std::size_t edges = ring.Last - ring.First + (ring.Closed ? 0 : 1);
    for (std::size_t e = 0; e < edges; ++e) {
      const TPoint2D& a = Pts[ring.First + e];
      const TPoint2D& b = ring.First + e + 1 <= ring.Last ? Pts[ring.First + e + 1] : Pts[ring.First];
      double x = 0, y = 0;
      if (IntersectLines(x, y, a.X, a.Y, b.X, b.Y, X1, Y1, X2, Y2) == 3) cuts.push_back(MakePoint2D(x, y));
    }
  }
  auto distFromS = [&](const TPoint2D& P) { return DistPointToPoint(X1, Y1, P.X, P.Y); };
  std::stable_sort(cuts.begin() + 1, cuts.end(),
                   [&](const TPoint2D& A, const TPoint2D& B) { return distFromS(A) < distFromS(B); });

  const std::uint8_t keep = Mode % 10;
  const bool strict = Mode >= ClipMode::StrictlyInside;
  std::vector<TLine2D> kept;
  std::vector<TPoint2D> work;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const TPoint2D& a = cuts[k];
    const TPoint2D& b = cuts[k + 1];
    if (!(DistPointToPoint(a.X, a.Y, b.X, b.Y) > 0.05)) continue;
    const double mx = a.X + (b.X - a.X) / 2, my = a.Y + (b.Y - a.Y) / 2;
    std::int32_t holding = 0;
    for (const TRing& ring : rings) {
      const std::uint8_t hit = PointInRing(ring, Pts, mx, my, work);
      if (strict ? hit == PolygonHit::Inside : hit != PolygonHit::Outside) ++holding;
    }
    bool take = false;
    switch (keep) {
      case ClipMode::Outside: take = holding % 2 == 0; break;
      case ClipMode::Inside: take = holding % 2 == 1; break;
      case ClipMode::InNoRing: take = holding == 0; break;
      case ClipMode::InAnyRing: take = holding >= 1; break;
      default: break;
    }
    if (take) kept.push_back(MakeLine2D(a, b));
  }

  Pieces.SetLength(static_cast<std::int32_t>(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i) Pieces[static_cast<std::int32_t>(i) + 1] = kept[i];
  return Pieces.Count();
}
