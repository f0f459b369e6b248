#include "model/geometry/tangent_lines.h"

#include <array>
#include <cmath>

#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tangent_circle.h"
#include "model/entities/entity_extents.h"

namespace {
// Lines shorter than this have no direction of their own.
constexpr double NoLength = 1e-8;

bool HasSize(const TTangentCurve& C) { return C.R > 0 && C.RatioPercent > 0; }

// The direction of increasing parameter at the curve point Q: in the curve's own frame
// the point at parameter t is (R cos t, r sin t) and moves along (-R sin t, r cos t).
double CurveDirectionAt(const TTangentCurve& C, const TPoint2D& Q) {
  Extended UX = 0, UY = 0;
  RotateVecExt(Q.X - C.CX, Q.Y - C.CY, -C.Slant, UX, UY);
  const Extended r = Extended(C.R) * C.RatioPercent / 100;
  const Extended t = std::atan2(UY / r, UX / C.R);
  Extended DX = 0, DY = 0;
  RotateVecExt(-C.R * std::sin(t), r * std::cos(t), C.Slant, DX, DY);
  return double(std::atan2(DY, DX));
}

TTangentLine Found(const TLine2D& Line) {
  TTangentLine result;
  result.Found = true;
  result.Line = Line;
  result.Angle = double(GetLineAngle(Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y));
  return result;
}
}  // namespace

TTangentCurve TangentCurveOf(const TCadRec& Rec, const TAry_CadCutArea& Areas) {
  double dx = 0, dy = 0;
  AreaOrigin(Rec.Attr.ParentNo, dx, dy, Areas);
  return {Rec.CX + dx, Rec.CY + dy, Rec.R, Rec.Slant, Rec.FlatRatio * 100};
}

TTangentLine CommonTangentNearPicks(const TTangentCurve& First, const TTangentCurve& Second,
                                    const TPoint2D& FirstPick, const TPoint2D& SecondPick) {
  if (!HasSize(First) || !HasSize(Second)) return {};
  std::array<TPoint2D, 8> pts{};
  const int pairs = TangentLinesOf2Circles(pts, First.CX, First.CY, First.R, Second.CX, Second.CY, Second.R);
  if (pairs == 0) return {};
  const double mx = (FirstPick.X + SecondPick.X) / 2, my = (FirstPick.Y + SecondPick.Y) / 2;
  double best = 2147483647.0;
  TLine2D chosen;
  for (int k = 0; k < 2 * pairs; ++k) {
    const TPoint2D& a = pts[std::size_t(2 * k)];
    const TPoint2D& b = pts[std::size_t(2 * k + 1)];
    const double d = double(DistPointToSegment(a.X, a.Y, b.X, b.Y, mx, my));
    if (d <= best) {
      best = d;
      chosen = {a, b};
    }
  }
  // The line ends where it touches: at the feet of the centres. The kernel builds the
  // tangents of equal circles a rounded quarter turn off the line of centres, which
  // leaves their ends some micrometres beside the touching points.
  TLine2D touching;
  ProjectPointOnLine(First.CX, First.CY, chosen.P1.X, chosen.P1.Y, chosen.P2.X, chosen.P2.Y, touching.P1.X,
                     touching.P1.Y);
  ProjectPointOnLine(Second.CX, Second.CY, chosen.P1.X, chosen.P1.Y, chosen.P2.X, chosen.P2.Y, touching.P2.X,
                     touching.P2.Y);
  return Found(touching);
}

TTangentLine TangentFromPointNearPick(const TTangentCurve& Curve, const TPoint2D& Start, const TPoint2D& Pick) {
  if (!HasSize(Curve)) return {};
  Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (EllipseTangentPoints(Start.X, Start.Y, Curve.CX, Curve.CY, Curve.R, Curve.Slant, Curve.RatioPercent, x1, y1,
                           x2, y2) < 2)
    return {};  // inside, or on the curve: no line leaves the point along a tangent
  TLine2D line;
  EllipseTangentFromPointNear(line, Start.X, Start.Y, Pick.X, Pick.Y, Curve.CX, Curve.CY, Curve.R, Curve.Slant,
                              Curve.RatioPercent);
  return Found(line);
}

TTangentLine TangentThroughCircumference(const TTangentCurve& Curve, const TPoint2D& Through, const TPoint2D& Start) {
  if (!HasSize(Curve)) return {};
  if (DistPointToPoint(Through.X, Through.Y, Curve.CX, Curve.CY) < NoLength) return {};
  TLine2D line;
  EllipseTangentAtRadialPoint(line, Through.X, Through.Y, Start.X, Start.Y, Through.X, Through.Y, Curve.CX,
                              Curve.CY, Curve.R, Curve.Slant, Curve.RatioPercent);
  TTangentLine result = Found(line);
  // Start's foot on the touching point leaves the line no length: the fixed angle the
  // command sets is then the curve's own direction there.
  if (DistPointToPoint(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y) < NoLength)
    result.Angle = CurveDirectionAt(Curve, line.P2);
  return result;
}

TTangentLine TangentAtAngleNearPick(const TTangentCurve& Curve, double Dir, const TPoint2D& Pick,
                                    const TPoint2D& Start) {
  if (!HasSize(Curve)) return {};
  TLine2D line;
  EllipseTangentParallel(line, Dir, Pick.X, Pick.Y, Start.X, Start.Y, Curve.CX, Curve.CY, Curve.R, Curve.Slant,
                         Curve.RatioPercent);
  TTangentLine result = Found(line);
  result.Angle = Dir;  // the line may run either way along the direction asked for
  return result;
}
