#include "app/commands/offset/offset_geometry.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/env_geometry.h"

bool OffsetLineTowards(TPoint2D& A, TPoint2D& B, const TPoint2D& Cursor, bool FixedOn, double Fixed) {
  if (IsEqualTol(DistPointToPoint(A.X, A.Y, B.X, B.Y), 0.0, CoordTolerance)) return false;
  double d = FixedOn ? Fixed : DistPointToLine(Cursor.X, Cursor.Y, A.X, A.Y, B.X, B.Y);
  const double theta = double(GetLineAngle(A.X, A.Y, B.X, B.Y));
  const double phi = double(GetLineAngle(A.X, A.Y, Cursor.X, Cursor.Y));
  // The corner from the line's direction to the cursor's: past a half turn the cursor
  // lies on the right, so the copy goes that way.
  const double t = CornerAngleDeg(theta * 180 / M_PI, phi * 180 / M_PI);
  if (t < 0 || t > 180) d = -std::fabs(d);
  const double normal = theta + M_PI / 2;
  PolarPoint(A.X, A.Y, normal, d, A.X, A.Y);
  PolarPoint(B.X, B.Y, normal, d, B.X, B.Y);
  return true;
}

double OffsetRadiusTowards(const TPoint2D& Centre, double Radius, const TPoint2D& Cursor, bool FixedOn, double Fixed) {
  const double toCursor = double(DistPointToPoint(Centre.X, Centre.Y, Cursor.X, Cursor.Y));
  double r = toCursor;
  if (FixedOn) r = toCursor > Radius ? Radius + Fixed : Radius - Fixed;
  return r <= MinOffsetRadius || !std::isfinite(r) ? MinOffsetRadius : r;
}
