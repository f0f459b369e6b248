/*
 * Works out circular and elliptic arcs in device pixels and draws them, along with pixels, circles
 * and dot marks, on a canvas. The planning functions only compute: DrawArcPx hands PlanArcPx's
 * result to the canvas arc call, and DrawArcBezier turns the pieces of ArcBezierPiecesPx into
 * curves or polylines. Coordinates computed here are narrowed through ToDevice, directly or after
 * rounding or truncating, so one outside 32 bits throws instead of wrapping.
 */
#include "model/geometry/arc_pixels.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "foundation/tolerance.h"
#include "graphics/big_bitmap_canvas.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

constexpr Extended RadToDeg = 180 / PiExt;
constexpr Extended DegToRad = PiExt / 180;
constexpr int PolygonLinesPerPiece = 25;

// Callers form their sums in 64 bits first; a 32-bit sum could already have wrapped before this
// test saw it.
std::int32_t ToDevice(std::int64_t V) {
  if (V < std::numeric_limits<std::int32_t>::min() || V > std::numeric_limits<std::int32_t>::max())
    throw std::overflow_error("device coordinate outside 32 bits");
  return static_cast<std::int32_t>(V);
}

std::int32_t RoundToDevice(Extended V) {
  // The negated test also throws for a NaN. A value such as 2147483647.6 passes here but rounds up
  // to 2147483648, which ToDevice then rejects.
  if (!(std::fabs(V) < 2147483648.0L)) throw std::overflow_error("device coordinate outside 32 bits");
  return ToDevice(RoundHalfUp(V));
}

std::int32_t TruncToDevice(Extended V) {
  if (!(std::fabs(V) < 2147483648.0L)) throw std::overflow_error("device coordinate outside 32 bits");
  return ToDevice(TruncToInt64(V));
}

// Adds whole turns until A is no longer negative, so -90 degrees becomes 270. Angles above one
// turn are not reduced.
Extended Positive(Extended A) {
  while (A < 0) A += TwoPiExt;
  return A;
}

}  // namespace

void ArcPointPx(std::int32_t CX, std::int32_t CY, std::int32_t Radius, Extended Angle, std::int32_t& X,
                std::int32_t& Y) {
  X = RoundToDevice(CX + Radius * std::cos(Angle));
  Y = RoundToDevice(CY + Radius * std::sin(Angle));
}

bool PlanArcPx(std::int32_t CX, std::int32_t CY, std::int32_t Radius, Extended StartAngle, Extended EndAngle,
               std::uint8_t Mode, TArcPxPlan& Plan) {
  TArcPxPlan p;
  p.BoxTopLeft = {ToDevice(std::int64_t(CX) - Radius), ToDevice(std::int64_t(CY) - Radius)};
  p.BoxBottomRight = {ToDevice(std::int64_t(CX) + Radius), ToDevice(std::int64_t(CY) + Radius)};
  // Radius 0 puts both ends on the centre, so such an arc is planned only in Mode 2.
  ArcPointPx(CX, CY, Radius, -StartAngle, p.Start.X, p.Start.Y);
  ArcPointPx(CX, CY, Radius, -EndAngle, p.End.X, p.End.Y);
  if (Mode != 2) {
    const Extended s = Positive(StartAngle), e = Positive(EndAngle);
    const bool endsTogether = std::llabs(std::int64_t(p.Start.X) - p.End.X) <= 1 &&
                              std::llabs(std::int64_t(p.Start.Y) - p.End.Y) <= 1;
    // Both tests are needed. Angles 0 and 360 degrees differ as numbers, but their end pixels
    // coincide. At radius 100000, a sweep of 0.005 degree spans about 9 pixels, and only the angle
    // test stops it.
    if (endsTogether || IsEqualTol(s * RadToDeg, e * RadToDeg, 0.01L)) return false;
  }
  // Plan is written only on success; after false or an exception the caller's value is unchanged.
  Plan = p;
  return true;
}

std::vector<TBezierPx> ArcBezierPiecesPx(Extended CX, Extended CY, Extended Major, Extended Minor, Extended Slant,
                                         Extended StartAngle, Extended EndAngle) {
  // Arcs run counter-clockwise: an end below the start lies one turn further on.
  if (EndAngle < StartAngle) EndAngle += TwoPiExt;
  const Extended sweepDeg = (EndAngle - StartAngle) * RadToDeg;
  // A sweep of 150 degrees gives whole = 2 and leaves a closing piece of 30 degrees. Equal angles
  // give no piece at all, not a full turn.
  const std::int64_t whole = TruncToInt64(sweepDeg / 60);
  // Only one turn was added above, so an end much further below the start is still negative here:
  // 720 to 0 degrees leaves -360 and throws.
  if (whole < 0 || whole > 1000000) throw std::overflow_error("arc sweep outside the drawable range");
  const Extended cs = std::cos(-Slant), ss = std::sin(-Slant);

  std::vector<TBezierPx> pieces;
  // Builds the unit-circle arc from 0 to Phi, turns it by Beta, stretches it by the semi-axes,
  // then applies the slant and the centre. Turning before stretching makes the angles ellipse
  // parameters, not true directions.
  auto addPiece = [&](Extended Beta, Extended Phi) {
    const Extended sp = std::sin(Phi);
    // With Phi = 0 all four control points would coincide; this happens when the closing piece has
    // nothing left to cover.
    if (sp == 0) return;
    // k is the signed handle length along the end tangents: for Phi = -60 degrees it is about
    // -0.357, so the first handle points up the screen.
    const Extended cp = std::cos(Phi), k = 4 * std::tan(Phi / 4) / 3;
    const Extended qx[4] = {1, 1, cp + k * sp, cp};
    const Extended qy[4] = {0, k, sp - k * cp, sp};
    const Extended cb = std::cos(Beta), sb = std::sin(Beta);
    TBezierPx piece;
    for (int i = 0; i < 4; ++i) {
      const Extended x = (qx[i] * cb - qy[i] * sb) * Major;
      const Extended y = (qx[i] * sb + qy[i] * cb) * Minor;
      piece.P[i].X = RoundToDevice(CX + x * cs - y * ss);
      piece.P[i].Y = RoundToDevice(CY + x * ss + y * cs);
    }
    pieces.push_back(piece);
  };
  const Extended step = 60 * DegToRad;
  // Each start is computed from i, not by repeated adding, so rounding errors do not build up
  // along the arc.
  for (std::int64_t i = 0; i < whole; ++i) addPiece(-(StartAngle + i * step), -step);
  addPiece(-(StartAngle + whole * step), -(EndAngle - StartAngle - whole * step));
  return pieces;
}

std::vector<TDevicePoint> BezierPieceLinesPx(const TBezierPx& Piece) {
  std::vector<TDevicePoint> pts;
  pts.reserve(PolygonLinesPerPiece + 1);
  for (int i = 0; i <= PolygonLinesPerPiece; ++i) {
    // t is exactly 0 and 1 at the ends, so the polyline starts and ends on the piece's own end
    // pixels.
    const Extended t = Extended(i) / PolygonLinesPerPiece, u = 1 - t;
    const Extended b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    pts.push_back({TruncToDevice(b0 * Piece.P[0].X + b1 * Piece.P[1].X + b2 * Piece.P[2].X + b3 * Piece.P[3].X),
                   TruncToDevice(b0 * Piece.P[0].Y + b1 * Piece.P[1].Y + b2 * Piece.P[2].Y + b3 * Piece.P[3].Y)});
  }
  return pts;
}

void PutPixelW(TCanvas& Canvas, TPaintBoxView& Box, double X, double Y) {
  Canvas.SetPixel(Box.WorldToLocalX(X), Box.WorldToLocalY(Y), Box.GetCanvas().Pen().Color);
}

void DrawCircleW(TCanvas& Canvas, const TPaintBoxView& Box, double X, double Y, double Radius) {
  const std::int64_t x = Box.WorldToLocalX(X), y = Box.WorldToLocalY(Y), r = Box.WorldToLocalLen(Radius);
  // The extra 1 makes the span odd: r = 5 runs from x - 5 to x + 6, a width of 11.
  Canvas.Ellipse(ToDevice(x - r), ToDevice(y - r), ToDevice(x + r + 1), ToDevice(y + r + 1));
}

void DrawDotMark(TBigBitmapCanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t N) {
  const std::int64_t x = X, y = Y, n = N;
  Canvas.Ellipse(ToDevice(x - n), ToDevice(y - n), ToDevice(x + n + 1), ToDevice(y + n + 1));
}

void DrawArcPx(std::int32_t X, std::int32_t Y, std::int32_t Radius, Extended StartAngle, Extended EndAngle,
               TPaintBoxView& Box, std::uint8_t Mode) {
  TArcPxPlan plan;
  if (!PlanArcPx(X, Y, Radius, StartAngle, EndAngle, Mode, plan)) return;
  Box.GetCanvas().Arc(plan.BoxTopLeft.X, plan.BoxTopLeft.Y, plan.BoxBottomRight.X, plan.BoxBottomRight.Y,
                      plan.Start.X, plan.Start.Y, plan.End.X, plan.End.Y);
}

void DrawArcBezier(TCanvas& Canvas, const TPaintBoxView& Box, double CX, double CY, double Major, double Minor,
                   double Slant, double StartAngle, double EndAngle) {
  const Extended scale = Box.GetScale();
  // Pieces are all built before drawing starts, so a control point out of range throws before the
  // first canvas call. The semi-axes stay unrounded until then.
  const std::vector<TBezierPx> pieces =
      ArcBezierPiecesPx(Box.WorldToLocalX(CX), Box.WorldToLocalY(CY), Major / scale, Minor / scale, Slant,
                        StartAngle, EndAngle);
  for (const TBezierPx& piece : pieces) {
    if (DrawingSettings.RoundPolygonApprox) {
      const std::vector<TDevicePoint> line = BezierPieceLinesPx(piece);
      std::vector<TCanvasPoint> pts;
      for (const TDevicePoint& p : line) pts.push_back({p.X, p.Y});
      Canvas.Polyline(pts);
    } else {
      std::vector<TCanvasPoint> pts;
      for (const TDevicePoint& p : piece.P) pts.push_back({p.X, p.Y});
      Canvas.PolyBezier(pts);
    }
  }
}
