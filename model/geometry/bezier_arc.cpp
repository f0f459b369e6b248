/*
 * Converts elliptic arcs into cubic Bezier pieces, evaluates curves and measures how far a point
 * lies from them. ArcPrimToBeziers cuts the sweep into steps and has ArcSegmentToBezier fill one
 * primitive for each, whose points GetPrimCtrlPoints can read back. The distance and nearest-point
 * routines evaluate the segment at evenly spaced parameters through BezierPoint and search those
 * samples, so their answers are approximations. The fine searches use the shared scratch buffer,
 * while the coarse one keeps its samples on the stack.
 */
#include "model/geometry/bezier_arc.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/sample_scratch.h"

namespace {

// Control point Index of a Bezier primitive (kind 4 keeps them as X, Y pairs).
TPoint2D PrimPoint(const TCadPrim& Prim, int Index) {
  // Index must be 0 to 3 and is not checked here; point 3 lies in V[6] and V[7].
  return TPoint2D{Prim.V[2 * Index], Prim.V[2 * Index + 1]};
}

void SetPrimPoint(TCadPrim& Prim, int Index, TPoint2D P) {
  Prim.V[2 * Index] = P.X;
  Prim.V[2 * Index + 1] = P.Y;
}

void RequireCtrl(int CtrlCount, int Needed, const char* Routine) {
  if (CtrlCount < Needed) throw std::range_error(std::string(Routine) + ": too few control points");
}

}  // namespace

TPoint2D RotateXY(double X, double Y, double Angle) {
  const Extended c = std::cos(static_cast<Extended>(Angle));
  const Extended s = std::sin(static_cast<Extended>(Angle));
  return TPoint2D{static_cast<double>(X * c - Y * s), static_cast<double>(X * s + Y * c)};
}

void ArcSegmentToBezier(TCadPrim& Piece, double CX, double CY, double RX, double RY,
                        double Rot, double A1, double A2) {
  // The old content is cleared first, so the early return below leaves zero points and not those
  // of an earlier piece.
  Piece = TCadPrim{};
  Piece.PrimKind = PrimKindBezier;
  const Extended th = static_cast<Extended>(A2) - A1;
  const Extended s = std::sin(th);
  // s also divides k below; with no sweep that would be 0 / 0.
  if (s == 0) return;  // no sweep: the piece has no direction to take
  const Extended c = std::cos(th);
  const Extended c2 = std::cos(th / 2);
  const Extended s2 = std::sin(th / 2);
  // Unit-circle arc from 0 to th whose middle point lies on the circle; the handle
  // length works out to 4/3 tan(th / 4).
  const Extended k = 4 * c * (c + 1 - 2 * c2) / (3 * s);
  // k is a helper term, not the handle length itself. For a 60-degree sweep k is about -0.1786,
  // which gives q[1] = (1, 0.3573) and q[2] = (0.8094, 0.6874).
  const TPoint2D q[4] = {
      {1, 0},
      {1, static_cast<double>(-k + 4 * (2 * s2 - s) / 3)},
      {static_cast<double>((8 * c2 - 4 - c) / 3), static_cast<double>(k + s)},
      {static_cast<double>(c), static_cast<double>(s)},
  };
  for (int i = 0; i < 4; ++i) {
    // The order matters: A1 turns the unit circle, the semi-axes stretch it, and only then does
    // Rot turn the ellipse. With RX = 2, RY = 1 and both angles 90 degrees, (1, 0) becomes (0, 1)
    // and then (-1, 0).
    const TPoint2D onCircle = RotateXY(q[i].X, q[i].Y, A1);
    const TPoint2D onEllipse = RotateXY(RX * onCircle.X, RY * onCircle.Y, Rot);
    SetPrimPoint(Piece, i, TPoint2D{onEllipse.X + CX, onEllipse.Y + CY});
  }
}

void ArcPrimToBeziers(const TCadPrim& Arc, TCadPrim* Pieces, int Capacity, int& Count) {
  Count = 0;
  // The sweep is settled in degrees, so that an end angle not above the start angle
  // takes the arc counter-clockwise through 0 and equal angles mean a whole turn.
  double a1 = static_cast<double>(Arc.SA * (180 / PiExt));
  double a2 = static_cast<double>(Arc.EA * (180 / PiExt));
  // From 350 to 10 degrees the end becomes 370, a sweep of 20. Only one turn is added, so 400 to
  // 10 degrees stays negative and is rejected by the range check below.
  if (!(a2 > a1)) a2 = a2 + 360;
  a1 = static_cast<double>(a1 * (PiExt / 180));
  a2 = static_cast<double>(a2 * (PiExt / 180));
  const double rx = Arc.R;  // a negative radius turns every piece half a turn
  const double ry = Arc.R * Arc.FlatRatio;
  const double rot = Arc.Slant;
  const double cx = Arc.CX;
  const double cy = Arc.CY;

  // A sweep of 90 degrees gives a quotient of about 1.5: one full piece, then a closing piece of
  // about 30 degrees.
  const Extended quotient = (static_cast<Extended>(a2) - a1) / ArcBezierStep;
  if (!(quotient >= 0 && quotient <= 2147483647.0L))
    throw std::range_error("ArcPrimToBeziers: sweep out of range");
  const int n = static_cast<int>(quotient);

  auto append = [&](double from, double to) {
    // Room is checked before each piece, so when this throws, Count equals the number of pieces
    // already written.
    if (Count >= Capacity) throw std::range_error("ArcPrimToBeziers: too many pieces");
    ArcSegmentToBezier(Pieces[Count], cx, cy, rx, ry, rot, from, to);
    ++Count;
  };
  // The end of one piece and the start of the next come from the same expression, so neighbouring
  // pieces meet at an identical parameter value.
  for (int i = 0; i < n; ++i)
    append(static_cast<double>(a1 + static_cast<Extended>(i) * ArcBezierStep),
           static_cast<double>(a1 + static_cast<Extended>(i + 1) * ArcBezierStep));
  const double lastStart = static_cast<double>(a1 + static_cast<Extended>(n) * ArcBezierStep);
  // A sweep that is a whole number of steps ends with its last full piece.
  if (static_cast<Extended>(a2) - lastStart != 0) append(lastStart, a2);
}

TPoint2D BezierPoint(TPoint2D P0, TPoint2D P1, TPoint2D P2, TPoint2D P3, double T) {
  const double u = 1 - T;
  const double b0 = static_cast<double>(static_cast<Extended>(u) * u * u);
  const double b3 = static_cast<double>(static_cast<Extended>(T) * T * T);
  const double b1 = static_cast<double>(3 * static_cast<Extended>(T) * u * u);
  const double b2 = static_cast<double>(3 * static_cast<Extended>(T) * T * u);
  const Extended x = static_cast<Extended>(b0) * P0.X + static_cast<Extended>(b1) * P1.X +
                     static_cast<Extended>(b2) * P2.X + static_cast<Extended>(b3) * P3.X;
  const Extended y = static_cast<Extended>(b0) * P0.Y + static_cast<Extended>(b1) * P1.Y +
                     static_cast<Extended>(b2) * P2.Y + static_cast<Extended>(b3) * P3.Y;
  return TPoint2D{static_cast<double>(x), static_cast<double>(y)};
}

void CasteljauPoint(int Deg, const TPoint2D* Ctrl, int CtrlCount, double T, TPoint2D& P) {
  if (Deg < 0 || Deg > 10) throw std::range_error("CasteljauPoint: degree out of range");
  RequireCtrl(CtrlCount, Deg + 1, "CasteljauPoint");
  // Eleven entries hold the control points of degree 10, the highest accepted; working on copies
  // leaves Ctrl untouched.
  double x[11];
  double y[11];
  for (int i = 0; i <= Deg; ++i) {
    x[i] = Ctrl[i].X;
    y[i] = Ctrl[i].Y;
  }
  for (int r = 1; r <= Deg; ++r)
    for (int j = 0; j <= Deg - r; ++j) {
      // Ascending j lets the round work in place, since x[j + 1] still holds the previous round's
      // value. For 0, 2, 4 at T = 0.5 the rounds give 1, 3 and then 2, which ends in x[0].
      x[j] = static_cast<double>(x[j] + (static_cast<Extended>(x[j + 1]) - x[j]) * T);
      y[j] = static_cast<double>(y[j] + (static_cast<Extended>(y[j + 1]) - y[j]) * T);
    }
  P = TPoint2D{x[0], y[0]};
}

void GetPrimCtrlPoints(const TCadPrim& Prim, TPoint2D* Pts, int PtsCount) {
  // The primitive's kind is not checked; the first eight values of V are taken as points whatever
  // it is.
  for (int i = 0; i < 4 && i < PtsCount; ++i) Pts[i] = PrimPoint(Prim, i);
  if (PtsCount < 4) throw std::range_error("GetPrimCtrlPoints: room for fewer than four points");
}

namespace {

// Samples[i] := the segment's point at i / (N - 1).
void SampleBezier(const TPoint2D* Ctrl, TPoint2D* Samples, int N) {
  // N must be at least 2, because N - 1 is the divisor; the first and last samples then fall at
  // exactly 0 and 1.
  for (int i = 0; i < N; ++i)
    Samples[i] = BezierPoint(Ctrl[0], Ctrl[1], Ctrl[2], Ctrl[3],
                             static_cast<double>(static_cast<Extended>(i) / (N - 1)));
}

// Smallest distance from P to the chords between consecutive samples.
Extended DistToSamples(const TPoint2D* Samples, int N, TPoint2D P) {
  // This starting value is also the largest distance that can be returned.
  double best = 2147483647.0;
  for (int i = 0; i + 1 < N; ++i) {
    const double d = static_cast<double>(DistPointToSegment(
        Samples[i].X, Samples[i].Y, Samples[i + 1].X, Samples[i + 1].Y, P.X, P.Y));
    if (d <= best) best = d;
  }
  return best;
}

}  // namespace

Extended DistToBezier(const TPoint2D* Ctrl, int CtrlCount, TPoint2D P) {
  RequireCtrl(CtrlCount, 4, "DistToBezier");
  // The samples are valid only until the shared buffer is next filled, so nothing may use it
  // between sampling and searching.
  TPoint2D* samples = SampleScratch(BezierFineSamples);
  SampleBezier(Ctrl, samples, BezierFineSamples);
  return DistToSamples(samples, BezierFineSamples, P);
}

Extended DistToBezierCoarse(const TPoint2D* Ctrl, int CtrlCount, TPoint2D P) {
  RequireCtrl(CtrlCount, 4, "DistToBezierCoarse");
  TPoint2D samples[BezierCoarseSamples];
  SampleBezier(Ctrl, samples, BezierCoarseSamples);
  return DistToSamples(samples, BezierCoarseSamples, P);
}

// Q is a sample, not the foot of a perpendicular on a chord, so it is only as fine as steps of
// 1/1000 in the parameter. On a closed segment with P at the joint, the last sample wins over the
// first.
void NearestPointOnBezier(const TPoint2D* Ctrl, int CtrlCount, TPoint2D P, TPoint2D& Q) {
  RequireCtrl(CtrlCount, 4, "NearestPointOnBezier");
  TPoint2D* samples = SampleScratch(BezierFineSamples);
  SampleBezier(Ctrl, samples, BezierFineSamples);
  double best = 2147483647.0;
  int index = 0;
  for (int i = 0; i < BezierFineSamples; ++i) {
    const double d = static_cast<double>(DistPointToPoint(P.X, P.Y, samples[i].X, samples[i].Y));
    if (d <= best) {  // a later sample wins a tie
      best = d;
      index = i;
    }
  }
  // Q receives a copy of the point, so later use of the shared buffer does not change it.
  Q = samples[index];
}
