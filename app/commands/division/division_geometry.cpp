/*
 * Turns the typed count into a number and computes the dividing points of a line or curve stretch,
 * returning 0 or an empty list for input that cannot be divided.
 */
#include "app/commands/division/division_geometry.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/commands/work/trim_extend.h"
#include "foundation/geometry2d.h"
#include "model/geometry/env_geometry.h"

int DivisionCountOf(const std::string& Text) {
  std::size_t b = Text.find_first_not_of(" \t");
  if (b == std::string::npos) return 0;
  const std::size_t e = Text.find_last_not_of(" \t");
  const std::string t = Text.substr(b, e - b + 1);
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(t.c_str(), &end, 10);
  // The whole trimmed text must be the number: " 8 " gives 8, while "8a", "0" and a value too
  // large for int give 0.
  if (errno != 0 || end == t.c_str() || *end != '\0' || n < 1 || n > INT_MAX) return 0;
  return int(n);
}

std::vector<TPoint2D> DivideSegment(const TPoint2D& A, const TPoint2D& B, int N) {
  std::vector<TPoint2D> pts;
  if (N < 1) return pts;
  const double len = double(DistPointToPoint(A.X, A.Y, B.X, B.Y));
  const Extended dir = GetLineAngle(A.X, A.Y, B.X, B.Y);
  const double pitch = len / N;
  pts.push_back(A);
  for (int k = 1; k < N; ++k) {
    TPoint2D p;
    PolarPoint(A.X, A.Y, dir, k * pitch, p.X, p.Y);
    pts.push_back(p);
  }
  // B itself is added, not a computed point, so the end carries no rounding.
  pts.push_back(B);
  return pts;
}

std::vector<TPoint2D> DivideArc(const TCadRec& Curve, double Start, double End, int N) {
  std::vector<TPoint2D> pts;
  if (N < 1) return pts;
  const double sweep = ArcSweepAngle(Start * 180 / M_PI, End * 180 / M_PI, 1) * M_PI / 180;
  const double step = sweep / N;
  // Each angle is worked out from Start, not from the angle before, so rounding does not add up.
  for (int k = 0; k < N; ++k) pts.push_back(PointAtParam(Curve, Start + k * step));
  pts.push_back(PointAtParam(Curve, End));
  return pts;
}
