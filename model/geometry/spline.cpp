#include "model/geometry/spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

template <class Array>
void RequireSize(const Array& A, long Needed, const char* What) {
  if (static_cast<long>(A.size()) < Needed)
    throw std::range_error(std::string("spline: ") + What + " array too short");
}

void RequireSegments(int N) {
  if (N < 1) throw std::invalid_argument("spline: a spline needs at least one segment");
}

// (Wa A + Wb B) / (Wa + Wb), each coordinate held as a double.
TPoint2D Blend(Extended Wa, TPoint2D A, Extended Wb, TPoint2D B) {
  const Extended sum = Wa + Wb;
  return TPoint2D{static_cast<double>((Wa * A.X + Wb * B.X) / sum),
                  static_cast<double>((Wa * A.Y + Wb * B.Y) / sum)};
}

}  // namespace

int FillUniformParams(int N, TAry_Double& T) {
  RequireSize(T, N, "knot");
  for (int i = 0; i < N; ++i) T[i] = i;
  return N;
}

int BSplineToBezier(int N, const TAry_Point2D& D, const TAry_Double& T, TAry_Point2D& B) {
  RequireSegments(N);
  RequireSize(D, N + 3L, "de Boor point");
  RequireSize(T, N + 1L, "knot");
  RequireSize(B, 3L * N + 1, "Bezier point");
  // k(i, j) = T[i] - T[j]
  auto k = [&](int i, int j) { return static_cast<Extended>(T[i]) - T[j]; };
  B[0] = D[0];
  B[1] = D[1];
  if (N > 1) B[2] = Blend(k(2, 1), D[1], k(1, 0), D[2]);
  if (N >= 3) {
    B[4] = Blend(k(3, 1), D[2], k(1, 0), D[3]);
    B[3] = Blend(k(2, 1), B[2], k(1, 0), B[4]);
  }
  for (int i = 2; i <= N - 2; ++i) {
    B[3 * i - 1] = Blend(k(i + 1, i), D[i], k(i, i - 2), D[i + 1]);
    B[3 * i + 1] = Blend(k(i + 2, i), D[i + 1], k(i, i - 1), D[i + 2]);
    B[3 * i] = Blend(k(i + 1, i), B[3 * i - 1], k(i, i - 1), B[3 * i + 1]);
  }
  if (N > 2) B[3 * N - 4] = Blend(k(N, N - 1), D[N - 1], k(N - 1, N - 3), D[N]);
  if (N >= 2) {
    B[3 * N - 2] = Blend(k(N, N - 1), D[N], k(N - 1, N - 2), D[N + 1]);
    B[3 * N - 3] = Blend(k(N, N - 1), B[3 * N - 4], k(N - 1, N - 2), B[3 * N - 2]);
  }
  B[3 * N - 1] = D[N + 1];
  B[3 * N] = D[N + 2];
  return 3 * N + 1;
}

void CentripetalKnots(const TAry_Double& X, const TAry_Double& Y, int N, TAry_Double& T) {
  RequireSegments(N);
  RequireSize(X, N + 3L, "right-hand");
  RequireSize(Y, N + 3L, "right-hand");
  RequireSize(T, N + 1L, "knot");
  // Data point k sits at entry 0 for k = 0, k + 1 inside, N + 2 for the last one.
  auto entry = [N](int k) { return k == 0 ? 0 : (k == N ? N + 2 : k + 1); };
  std::vector<Extended> span(N);
  Extended longest = 0;
  for (int k = 0; k < N; ++k) {
    const Extended dx = static_cast<Extended>(X[entry(k + 1)]) - X[entry(k)];
    const Extended dy = static_cast<Extended>(Y[entry(k + 1)]) - Y[entry(k)];
    const double chord = static_cast<double>(std::sqrt(dx * dx + dy * dy));
    span[k] = std::sqrt(static_cast<Extended>(chord));
    if (span[k] > longest) longest = span[k];
  }
  // A zero span would make the system singular (a repeated knot) and the curve NaN:
  // coinciding neighbours get a short span instead, so the curve stays finite and
  // still passes through every point.
  const Extended shortest = longest > 0 ? longest * MinKnotSpanRatio : 1;
  T[0] = 0;
  for (int k = 0; k < N; ++k)
    T[k + 1] = static_cast<double>(T[k] + std::max(span[k], shortest));
}

void SetupSplineSystem(const TAry_Double& T, int N, TAry_Double& Alpha, TAry_Double& Beta,
                       TAry_Double& Gamma) {
  RequireSegments(N);
  RequireSize(T, N + 1L, "knot");
  RequireSize(Alpha, N + 1L, "diagonal");
  RequireSize(Beta, N + 1L, "diagonal");
  RequireSize(Gamma, N + 1L, "diagonal");
  // Knot difference i, 0 outside 0 .. N - 1.
  auto delta = [&](int i) -> Extended {
    return (i < 0 || i >= N) ? 0.0 : static_cast<double>(static_cast<Extended>(T[i + 1]) - T[i]);
  };
  for (int row : {0, N}) {  // the end rows hand the end conditions through
    Alpha[row] = 0;
    Beta[row] = 1;
    Gamma[row] = 0;
  }
  for (int i = 1; i <= N - 1; ++i) {
    const Extended dm2 = delta(i - 2), dm1 = delta(i - 1), d0 = delta(i), dp1 = delta(i + 1);
    const Extended left = dm2 + dm1 + d0;
    const Extended right = dm1 + d0 + dp1;
    const Extended scale = dm1 + d0;
    Alpha[i] = static_cast<double>(d0 * d0 / left / scale);
    Beta[i] = static_cast<double>((d0 * (dm2 + dm1) / left + dm1 * (d0 + dp1) / right) / scale);
    Gamma[i] = static_cast<double>(dm1 * dm1 / right / scale);
  }
}

void FactorSplineSystem(const TAry_Double& Alpha, const TAry_Double& Beta,
                        const TAry_Double& Gamma, TAry_Double& L, TAry_Double& U, int N) {
  RequireSegments(N);
  for (const TAry_Double* a : {&Alpha, &Beta, &Gamma}) RequireSize(*a, N + 1L, "diagonal");
  RequireSize(L, N + 1L, "factor");
  RequireSize(U, N + 1L, "factor");
  U[0] = Beta[0];
  for (int i = 1; i <= N; ++i) {
    L[i] = Alpha[i] != 0 ? static_cast<double>(static_cast<Extended>(Alpha[i]) / U[i - 1]) : 0.0;
    U[i] = static_cast<double>(Beta[i] - static_cast<Extended>(L[i]) * Gamma[i - 1]);
  }
}

void SplineEndConditions(TAry_Double& R, const TAry_Double& T, int N) {
  RequireSegments(N);
  RequireSize(R, N + 3L, "right-hand");
  RequireSize(T, N + 1L, "knot");
  if (N == 1) {  // two points: the straight segment
    const Extended x0 = R[0], x3 = R[3];
    R[1] = static_cast<double>((2 * x0 + x3) / 3);
    R[2] = static_cast<double>((2 * x3 + x0) / 3);
    return;
  }
  // Start: the parabola through the first three points, met at the second one at the
  // share s of the first two spans; its tangent at the first point gives R[1].
  const Extended s = static_cast<double>((static_cast<Extended>(T[2]) - T[1]) /
                                         (static_cast<Extended>(T[2]) - T[0]));
  const Extended x0 = R[0], x1 = R[2], x2 = (N >= 3) ? R[3] : R[4];
  const Extended p = (x1 - s * s * x0 - (1 - s) * (1 - s) * x2) / (2 * s * (1 - s));
  R[1] = static_cast<double>((s * x0 + (1 - s) * p) * 2 / 3 + x0 / 3);
  if (N == 2) {  // the same parabola serves the end
    const Extended x4 = R[4];
    R[3] = static_cast<double>((s * p + (1 - s) * x4) * 2 / 3 + x4 / 3);
    return;
  }
  // End: the parabola through the last three points. The raised knot spans keep
  // 1 - t away from 0, so the division below never degenerates.
  const Extended t = static_cast<double>((static_cast<Extended>(T[N]) - T[N - 1]) /
                                         (static_cast<Extended>(T[N]) - T[N - 2]));
  const Extended y0 = R[N - 1], y1 = R[N], y2 = R[N + 2];
  const Extended q = (y1 - t * t * y0 - (1 - t) * (1 - t) * y2) / ((1 - t) * 2 * t);
  R[N + 1] = static_cast<double>((t * q + (1 - t) * y2) * 2 / 3 + y2 / 3);
}

void SolveSplineSystem(const TAry_Double& U, const TAry_Double& L, const TAry_Double& Gamma,
                       TAry_Double& S, const TAry_Double& R, int N) {
  RequireSegments(N);
  RequireSize(U, N + 1L, "factor");
  RequireSize(L, N + 1L, "factor");
  RequireSize(Gamma, N + 1L, "diagonal");
  RequireSize(S, N + 3L, "solution");
  RequireSize(R, N + 3L, "right-hand");
  std::vector<double> w(N + 3);
  S[0] = R[0];
  S[1] = R[1];
  w[0] = R[1];
  for (int i = 1; i <= N; ++i) w[i] = static_cast<double>(R[i + 1] - static_cast<Extended>(L[i]) * w[i - 1]);
  S[N + 1] = static_cast<double>(static_cast<Extended>(w[N]) / U[N]);
  for (int j = N - 1; j >= 1; --j)
    S[j + 1] = static_cast<double>((w[j] - static_cast<Extended>(Gamma[j]) * S[j + 2]) / U[j]);
  S[N + 2] = R[N + 2];
}

void InterpolateSpline(int N, const TAry_Point2D& P, TAry_Double& T, TAry_Point2D& D) {
  RequireSegments(N);
  RequireSize(P, N + 1L, "point");
  RequireSize(T, N + 1L, "knot");
  RequireSize(D, N + 3L, "de Boor point");
  const size_t size = static_cast<size_t>(N) + 3;
  TAry_Double x(size), y(size), alpha(size), beta(size), gamma(size), l(size), u(size),
      sx(size), sy(size);
  // Right-hand sides: the points at 0, 2 .. N and N + 2; 1 and N + 1 take the ends' tangents.
  x[0] = P[0].X;
  y[0] = P[0].Y;
  for (int i = 1; i <= N - 1; ++i) {
    x[i + 1] = P[i].X;
    y[i + 1] = P[i].Y;
  }
  x[N + 2] = P[N].X;
  y[N + 2] = P[N].Y;
  CentripetalKnots(x, y, N, T);
  SetupSplineSystem(T, N, alpha, beta, gamma);
  FactorSplineSystem(alpha, beta, gamma, l, u, N);
  SplineEndConditions(x, T, N);
  SplineEndConditions(y, T, N);
  SolveSplineSystem(u, l, gamma, sx, x, N);
  SolveSplineSystem(u, l, gamma, sy, y, N);
  for (int j = 0; j <= N + 2; ++j) D[j] = TPoint2D{sx[j], sy[j]};
}
