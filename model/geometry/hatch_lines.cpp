/*
 * Turns a boundary of lines and arcs into a closed polygon and fills it with a hatch pattern, as
 * clipped line pieces or circle centres. A circle must first become chords through
 * ReplaceCircleBoundary, since BuildHatchPolygon takes only lines and arcs. GenerateHatch checks
 * the parameters and estimates the work before TGenerator lays level rows over a square window
 * around the polygon. Each point is turned about the window's centre by the hatch angle just
 * before it is clipped or tested.
 */
#include "model/geometry/hatch_lines.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry2d.h"
#include "model/geometry/env_geometry.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"

namespace {
constexpr std::int32_t ArcSamples = 50;
constexpr std::int32_t MaxPiecesPerSegment = 500;
constexpr double PointEps = 1e-9;

double Dist2(const TPoint2D& A, double X, double Y) {
  const double dx = A.X - X, dy = A.Y - Y;
  return dx * dx + dy * dy;
}

// Drops a point that coincides with the one before it, within PointEps in both X and Y, so that
// elements meeting at a joint leave no edge of zero length.
void Append(TAry_Point2D& Poly, const TPoint2D& P) {
  if (!Poly.empty() && std::fabs(Poly.back().X - P.X) < PointEps && std::fabs(Poly.back().Y - P.Y) < PointEps) return;
  Poly.push_back(P);
}

// The distance from the nearer end point of element E to (X, Y), squared; lines and
// arcs only (other kinds lie infinitely far).
double NearestEnd2(const TCadRec& E, double X, double Y) {
  if (E.Kind == CadKind::Line) return std::min(Dist2({E.X1, E.Y1}, X, Y), Dist2({E.X2, E.Y2}, X, Y));
  if (E.Kind == CadKind::Arc) {
    double sx = 0, sy = 0, ex = 0, ey = 0;
    ArcPointAt(E, sx, sy, E.SA);
    ArcPointAt(E, ex, ey, E.EA);
    return std::min(Dist2({sx, sy}, X, Y), Dist2({ex, ey}, X, Y));
  }
  return HUGE_VAL;
}

// Whether the chain runs through arc I of the boundary from its start: it enters the
// arc at the sample nearer to where the previous element left off. The first arc looks
// at the last element's end when that is a line, else at where the next element joins.
bool ArcRunsForward(const TAry_CadRec& Recs, std::int32_t Count, std::int32_t I, const TAry_Point2D& Poly,
                    const TAry_Point2D& S) {
  const TPoint2D& s0 = S[0];
  const TPoint2D& s1 = S[ArcSamples - 1];
  if (I > 1) {
    const TCadRec& prev = Recs[I - 1];
    // The line's stored end is used because BuildHatchPolygon puts only its start into Poly.
    if (prev.Kind == CadKind::Line) return Dist2(s0, prev.X2, prev.Y2) < Dist2(s1, prev.X2, prev.Y2);
    if (Poly.empty()) return true;
    const TPoint2D& p = Poly.back();
    return Dist2(s0, p.X, p.Y) <= Dist2(s1, p.X, p.Y);
  }
  const TCadRec& last = Recs[Count];
  if (Count > 1 && last.Kind == CadKind::Line) return Dist2(s0, last.X2, last.Y2) < Dist2(s1, last.X2, last.Y2);
  if (Count < 2) return true;
  // Leaves from its end when the next element joins there.
  return NearestEnd2(Recs[2], s1.X, s1.Y) <= NearestEnd2(Recs[2], s0.X, s0.Y);
}

struct TFrame {
  double CX = 0, CY = 0, Half = 0;
  double Left() const { return CX - Half; }
  double Right() const { return CX + Half; }
  double Bottom() const { return CY - Half; }
  double Top() const { return CY + Half; }
};

// Half is half the diagonal of the extents, so the square covers the polygon at any hatch angle:
// extents of 30 by 40 have a diagonal of 50 and give Half 25.
TFrame WindowOf(const TAry_Point2D& Poly) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // PointsExtents reads points 1..N; the closing point stands for point 0.
  PointsExtents(std::int32_t(Poly.size()) - 1, Poly, minX, minY, maxX, maxY);
  TFrame f;
  f.CX = (minX + maxX) / 2;
  f.CY = (minY + maxY) / 2;
  f.Half = std::hypot(maxX - minX, maxY - minY) / 2;
  return f;
}

void Turn(double& X, double& Y, const TFrame& F, double AngleDeg) {
  double dx = X - F.CX, dy = Y - F.CY;
  RotateVector(dx, dy, AngleDeg);
  X = F.CX + dx;
  Y = F.CY + dy;
}

// The smallest position Base + k * Step at or above Edge (the lowest row above the
// window's bottom edge).
double FirstAtOrAbove(double Base, double Step, double Edge) {
  // The division can round across a whole step, which the two short loops put right. Step must be
  // above zero. Base 0, Step 3 and Edge 10 give 12; LastAtOrBelow gives 9 for the same values.
  double v = Base + std::ceil((Edge - Base) / Step) * Step;
  for (int i = 0; i < 4 && v < Edge; ++i) v += Step;
  for (int i = 0; i < 4 && v - Step >= Edge; ++i) v -= Step;
  return v;
}

// The largest position Base + k * Step at or left of Edge.
double LastAtOrBelow(double Base, double Step, double Edge) {
  double v = Base + std::floor((Edge - Base) / Step) * Step;
  for (int i = 0; i < 4 && v > Edge; ++i) v -= Step;
  for (int i = 0; i < 4 && v + Step <= Edge; ++i) v += Step;
  return v;
}

// Brick takes its row height from YPitch and its column spacing from TateL; the other patterns use
// Pitch and YPitch. The signs are dropped, so a step is never negative.
double RowStep(const THatchParams& P) { return std::fabs(P.Pattern == HatchPattern::Brick ? P.YPitch : P.Pitch); }
double ColumnStep(const THatchParams& P) { return std::fabs(P.Pattern == HatchPattern::Brick ? P.TateL : P.YPitch); }
bool HasColumns(const THatchParams& P) { return P.Pattern >= HatchPattern::Brick; }

// Must match the number of Clip or Centre calls Row makes per column, because the limit in
// GenerateHatch rests on it.
int PiecesPerColumn(int Pattern) {
  switch (Pattern) {
    case HatchPattern::Plus: return 2;
    case HatchPattern::Box: return 4;
    default: return 1;
  }
}

// Works in a frame turned back by the hatch angle, where the rows are level. GenerateHatch has to
// check the parameters first: a zero step would turn the row positions into NaN. It holds
// references to the parameters, polygon and result, so it must not outlive them.
class TGenerator {
public:
  TGenerator(const THatchParams& P, const TAry_Point2D& Poly, THatchResult& R, const TFrame& F)
      : P(P), Poly(Poly), R(R), F(F), S(P.Scale) {}

  void Run() {
    const double sh = S * RowStep(P);
    double bx = P.Base.X, by = P.Base.Y;
    // Clip and Centre turn by plus the angle, so turning the base by minus the angle keeps the
    // pattern's grid on the given base point in the drawing.
    Turn(bx, by, F, -P.AngleDeg);
    const double first = FirstAtOrAbove(by, sh, F.Bottom());
    double x0 = 0, sc = 0;
    if (HasColumns(P)) {
      sc = S * ColumnStep(P);
      x0 = LastAtOrBelow(bx, sc, F.Left());
    }
    bool parity = false;
    // Positions come from a row counter, never by adding steps, so that the row loop
    // ends even where a step is lost in the coordinates' rounding.
    for (std::int64_t k = 0; first + double(k - 1) * sh < F.Top(); ++k) {
      parity = !parity;
      const double r = first + double(k) * sh;
      Row(r, parity, x0, sc, sh);
    }
    R.CircleRadius = S * std::fabs(P.TateL);
  }

private:
  void Row(double r, bool parity, double x0, double sc, double sh) {
    const double q = S * std::fabs(P.YPitch);
    const double t = S * std::fabs(P.TateL), y = S * std::fabs(P.YokoL);
    switch (P.Pattern) {
      case HatchPattern::Single: Clip(F.Left(), r, F.Right(), r); return;
      case HatchPattern::Double:
        Clip(F.Left(), r - q / 2, F.Right(), r - q / 2);
        Clip(F.Left(), r + q / 2, F.Right(), r + q / 2);
        return;
      case HatchPattern::Triple:
        Clip(F.Left(), r, F.Right(), r);
        Clip(F.Left(), r - q, F.Right(), r - q);
        Clip(F.Left(), r + q, F.Right(), r + q);
        return;
      default: break;
    }
    if (P.Pattern == HatchPattern::Brick) Clip(F.Left(), r, F.Right(), r);
    // Every second Brick row starts half a column on, which staggers the upright joints; the
    // lowest row is not shifted.
    const double start = P.Pattern == HatchPattern::Brick && !parity ? x0 + sc / 2 : x0;
    // TateL keeps its sign here: a negative one lets the columns run past the right edge by its
    // scaled size, which EstimateHatchPieces adds to the width.
    const double reach = S * P.TateL;
    for (std::int64_t j = 0;; ++j) {
      const double x = start + double(j) * sc;
      if (!(x + reach < F.Right())) break;
      switch (P.Pattern) {
        case HatchPattern::Brick: Clip(x, r, x, r + sh); break;
        case HatchPattern::Dash: Clip(x - t / 2, r, x + t / 2, r); break;
        case HatchPattern::Plus:
          Clip(x - t / 2, r, x + t / 2, r);
          Clip(x, r - y / 2, x, r + y / 2);
          break;
        case HatchPattern::Box:
          Clip(x - t / 2, r - y / 2, x - t / 2, r + y / 2);
          Clip(x + t / 2, r - y / 2, x + t / 2, r + y / 2);
          Clip(x - t / 2, r + y / 2, x + t / 2, r + y / 2);
          Clip(x - t / 2, r - y / 2, x + t / 2, r - y / 2);
          break;
        case HatchPattern::Circle: Centre(x, r); break;
        default: return;
      }
    }
  }

  void Clip(double X1, double Y1, double X2, double Y2) {
    Turn(X1, Y1, F, P.AngleDeg);
    Turn(X2, Y2, F, P.AngleDeg);
    const std::int32_t n = ClipLineByPolygon(ClipMode::Inside, 1, Poly, X1, Y1, X2, Y2, Pieces);
    for (std::int32_t i = 1; i <= std::min(n, MaxPiecesPerSegment); ++i) R.Lines.push_back(Pieces[i]);
  }

  // Only the centre is tested. A kept circle is not clipped and may stick out of the polygon, and
  // one centred outside is left out even where it would overlap.
  void Centre(double X, double Y) {
    Turn(X, Y, F, P.AngleDeg);
    // Inside, on the outline and undecided all keep the circle.
    if (PointInPolygonAngle(Poly, std::int32_t(Poly.size()) - 1, X, Y) != 0) R.Centres.push_back({X, Y});
  }

  const THatchParams& P;
  const TAry_Point2D& Poly;
  THatchResult& R;
  const TFrame F;
  const double S;
  TOneBasedArray<TLine2D> Pieces;
};

bool AllFinite(const THatchParams& P) {
  for (double v : {P.AngleDeg, P.Pitch, P.YPitch, P.YokoL, P.TateL, P.Scale, P.Base.X, P.Base.Y})
    if (!std::isfinite(v)) return false;
  return true;
}
}  // namespace

bool ReplaceCircleBoundary(TAry_CadRec& Recs, std::int32_t& Count) {
  // Only the last entry is looked at, but when it is a circle its chords replace all the entries.
  if (Count < 1 || Count > Recs.Count() || Recs[Count].Kind != CadKind::Circle) return false;
  const TCadRec circle = Recs[Count];
  const double r = std::fabs(circle.R);
  auto at = [&](std::int32_t I, double& X, double& Y) {
    // The last chord ends on the first chord's start exactly.
    const double a = double(I % HatchCircleChords) * (2 * M_PI / HatchCircleChords);
    X = circle.CX + r * std::cos(a);
    Y = circle.CY + r * std::sin(a);
  };
  Recs.SetLength(HatchCircleChords);
  for (std::int32_t i = 1; i <= HatchCircleChords; ++i) {
    TCadRec c;
    c.Kind = CadKind::Line;
    c.Attr = circle.Attr;
    c.Attr.LStyle = 20;
    c.Attr.Tag = 1;
    c.Box.AreaNo = circle.Box.AreaNo;
    at(i - 1, c.X1, c.Y1);
    at(i, c.X2, c.Y2);
    Recs[i] = c;
  }
  Count = HatchCircleChords;
  return true;
}

void BuildHatchPolygon(const TAry_CadRec& Recs, std::int32_t Count, TAry_Point2D& Poly) {
  Poly.clear();
  Count = std::min(Count, Recs.Count());
  TAry_Point2D samples;
  for (std::int32_t i = 1; i <= Count; ++i) {
    const TCadRec& e = Recs[i];
    if (e.Kind == CadKind::Line) {
      // Only the start goes in; the line's end is expected to be the next element's start, or the
      // polygon's first point after the last line.
      Append(Poly, {e.X1, e.Y1});
    } else if (e.Kind == CadKind::Arc) {
      SampleArcRec(ArcSamples, e, samples);
      if (ArcRunsForward(Recs, Count, i, Poly, samples))
        for (std::int32_t k = 0; k < ArcSamples; ++k) Append(Poly, samples[std::size_t(k)]);
      else
        for (std::int32_t k = ArcSamples - 1; k >= 0; --k) Append(Poly, samples[std::size_t(k)]);
    }
  }
  if (Poly.empty()) return;
  const TPoint2D first = Poly.front();
  // Append skips the closing point when the last point already lies on the first. A lone point is
  // then doubled, so a polygon that is not empty has at least two points.
  Append(Poly, first);
  if (Poly.size() == 1) Poly.push_back(first);
}

// An upper estimate of the segments and centres tried, not of the pieces kept, since clipping can
// split a segment. The + 2 covers the partial steps at the window's edges. Box with d 100, row
// step 10, column step 20 and a positive TateL gives 12 rows of 7 columns with 4 strokes each, 336
// in all.
double EstimateHatchPieces(const THatchParams& P, const TAry_Point2D& Poly) {
  if (Poly.size() < 4) return 0;
  const TFrame f = WindowOf(Poly);
  const double d = 2 * f.Half;
  const double sh = P.Scale * RowStep(P);
  if (!(sh > 0) || !std::isfinite(sh)) return HUGE_VAL;
  const double rows = d / sh + 2;
  double perRow = P.Pattern == HatchPattern::Double ? 2 : P.Pattern == HatchPattern::Triple ? 3 : 1;
  if (HasColumns(P)) {
    const double sc = P.Scale * ColumnStep(P);
    if (!(sc > 0) || !std::isfinite(sc)) return HUGE_VAL;
    const double reach = std::max(0.0, -P.Scale * P.TateL);
    const double cols = (d + reach) / sc + 2;
    perRow = cols * PiecesPerColumn(P.Pattern) + (P.Pattern == HatchPattern::Brick ? 1 : 0);
  }
  return rows * perRow;
}

THatchStatus GenerateHatch(const THatchParams& P, const TAry_Point2D& Poly, THatchResult& Result) {
  Result = THatchResult();
  if (P.Pattern < 0 || P.Pattern >= HatchPattern::Count || !AllFinite(P) || !(P.Scale > 0))
    return THatchStatus::BadValue;
  if (!(RowStep(P) > 0) || (HasColumns(P) && !(ColumnStep(P) > 0))) return THatchStatus::BadValue;
  if (Poly.size() < 4) return THatchStatus::NoBoundary;
  const TFrame f = WindowOf(Poly);
  if (!std::isfinite(f.Half)) return THatchStatus::BadValue;
  const double sh = P.Scale * RowStep(P);
  // A step lost in the rounding of the window's coordinates could never move a row on.
  if (!(f.Top() + sh > f.Top()) || !(f.Bottom() - sh < f.Bottom())) return THatchStatus::TooMany;
  if (HasColumns(P)) {
    const double sc = P.Scale * ColumnStep(P);
    if (!(f.Right() + sc > f.Right()) || !(f.Left() - sc < f.Left())) return THatchStatus::TooMany;
  }
  // The negated comparison refuses a NaN estimate too. It has to come before Run, because the
  // generator itself sets no limit on rows or columns.
  if (!(EstimateHatchPieces(P, Poly) <= HatchSegmentLimit)) return THatchStatus::TooMany;
  TGenerator(P, Poly, Result, f).Run();
  return THatchStatus::Done;
}
