/*
 * Works out where copied elements land and builds the moved copies. PlacementOffset turns the
 * cursor, the constraint and the typed position into one offset, which TransformPlacementCopies
 * applies together with a turn. Dimensions have their own routes: DimensionOffsetPoint for linear
 * ones and CircularPlacementCopies for those about a centre. The remaining routines turn a paste's
 * text, style numbers and pixel sizes into usable values, and nothing here keeps state between
 * calls.
 */
#include "app/commands/work/placement_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"

bool NearerAxisIsX(const TPoint2D& C, const TPoint2D& P) {
  double t = std::atan2(P.Y - C.Y, P.X - C.X) * 180.0 / M_PI;
  if (t < 0) t += 360.0;
  if (t >= 360.0) t -= 360.0;
  // The ranges are half open, so of the diagonals 135 and 315 degrees count as X, while 45 and 225
  // count as Y.
  return t < 45.0 || t >= 315.0 || (t >= 135.0 && t < 225.0);
}

TPoint2D PlacementOffset(const TPlacementInput& In) {
  const TPoint2D move{In.P.X - In.C.X, In.P.Y - In.C.Y};
  if (In.NumericOn && In.PosMode == PlacePosMode::Relative)
    return {In.AreaRatio * In.PosX, In.AreaRatio * In.PosY};
  // The reference point itself lands on the typed position. With ratio 0.5, PosX 100, a corner at
  // 20 and C.X at 30 the offset is 50 + 20 - 30 = 40.
  if (In.NumericOn && In.PosMode == PlacePosMode::Absolute)
    return {In.AreaRatio * In.PosX + In.WriteCorner.X - In.C.X, In.AreaRatio * In.PosY + In.WriteCorner.Y - In.C.Y};
  TPoint2D d = move;
  // A held Shift replaces the panel's move mode instead of adding to it.
  if (In.ShiftHeld) {
    if (NearerAxisIsX(In.C, In.P)) d.Y = 0;
    else d.X = 0;
  } else {
    switch (In.MoveMode) {
      case PlaceMoveMode::XAxis: d.Y = 0; break;
      case PlaceMoveMode::YAxis: d.X = 0; break;
      case PlaceMoveMode::NearerAxis:
        if (NearerAxisIsX(In.C, In.P)) d.Y = 0;
        else d.X = 0;
        break;
      default: break;
    }
  }
  // The typed offset is added after the constraint, so an axis that the constraint set to 0 still
  // takes its typed part.
  if (In.NumericOn && In.PosMode == PlacePosMode::CursorOffset) {
    d.X += In.AreaRatio * In.PosX;
    d.Y += In.AreaRatio * In.PosY;
  }
  return d;
}

void TransformPlacementCopies(const TAry_CadRec& Src, TAry_CadRec& Out, const TPoint2D& Pivot, double Angle,
                              const TPoint2D& Offset) {
  Out = Src;
  // Moving first and turning about the moved pivot is the same map as turning about
  // the pivot and then moving: one pass per copy.
  const double px = Pivot.X + Offset.X, py = Pivot.Y + Offset.Y;
  const bool still = Angle == 0 && Offset.X == 0 && Offset.Y == 0;
  for (TCadRec& c : Out) {
    if (!still) TransformRec(c, true, true, Angle, px, py, Offset.X, Offset.Y, 1, 1);
    c.Attr.Tag = -1;
  }
}

bool DimensionOffsetPoint(const TPoint2D& A, const TPoint2D& B, const TPoint2D& Cursor, TPoint2D& P) {
  const double len = std::hypot(B.X - A.X, B.Y - A.Y);
  if (len == 0) return false;
  const double ux = (B.X - A.X) / len, uy = (B.Y - A.Y) / len;
  // The cross product of the unit direction and the vector from A to the cursor is the signed
  // distance. For A (0, 0), B (10, 0) and the cursor (4, 3) it is 3, and P becomes (0, 3).
  const double d = ux * (Cursor.Y - A.Y) - uy * (Cursor.X - A.X);
  P = {A.X - uy * d, A.Y + ux * d};
  return true;
}

void CircularPlacementCopies(const TAry_CadRec& Src, TAry_CadRec& Out, const TPoint2D& Centre, double Radius,
                             double Turn) {
  Out = Src;
  if (Out.Count() == 0) return;
  // Points move by this difference and are not scaled: from radius 20 to 30, a point 25 from the
  // centre goes to 35.
  const double d = Radius - std::fabs(Src[1].R);
  auto radial = [&](double& X, double& Y) {
    const double r = std::hypot(X - Centre.X, Y - Centre.Y);
    // A point on the centre has no ray to move along; it stays, and the division by zero is
    // avoided.
    if (r == 0) return;
    X += d * (X - Centre.X) / r;
    Y += d * (Y - Centre.Y) / r;
  };
  for (std::int32_t i = 1; i <= Out.Count(); ++i) {
    TCadRec& c = Out[i];
    c.Attr.Tag = -1;
    if (c.Kind >= CadKind::Vertex && c.Kind <= 9) continue;
    radial(c.Box.BaseX, c.Box.BaseY);
    radial(c.Box.OrgX, c.Box.OrgY);
    switch (c.Kind) {
      case CadKind::Point:
        radial(c.X, c.Y);
        UpdatePointExtents(c);
        break;
      case CadKind::Line:
        radial(c.X1, c.Y1);
        radial(c.X2, c.Y2);
        UpdateLineExtents(c);
        break;
      case CadKind::Text:
        radial(c.MKX, c.MKY);
        radial(c.MKX2, c.MKY2);
        break;
      case CadKind::Insert: radial(c.BX, c.BY); break;
      case CadKind::Circle:
        radial(c.CX, c.CY);
        c.Slant = Turn;
        UpdateArcExtents(c);
        break;
      case CadKind::Arc:
        // The ratio has to be tested before it is set to 1 below, since only an arc that was
        // circular takes the turn in its angles.
        if (Src[i].FlatRatio == 1) c.SA += Turn, c.EA += Turn;
        c.R = Radius;
        c.Slant = 0;
        c.FlatRatio = 1;
        UpdateArcExtents(c);
        break;
      default: break;
    }
  }
}

double PasteRatioFromText(const std::string& Text, bool& Valid) {
  const char* s = Text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // The whole text must be a number: "2.5" passes, while "2x", an empty text and "0.001" give 1.
  Valid = end != s && *end == '\0' && std::isfinite(v) && v > 0.001;
  return Valid ? v : 1.0;
}

std::int32_t NewLineStyleNumber(const std::vector<std::int32_t>& Used) {
  const std::set<std::int32_t> used(Used.begin(), Used.end());
  const std::int32_t h = used.empty() ? 0 : *used.rbegin();
  // Looks for a gap below the highest number first: 7, 8 and 10 in use give 9. The set has removed
  // duplicates and sorted the numbers.
  for (std::int32_t n = 7; n <= h; ++n) {
    if (used.count(n)) continue;
    if ((n <= 249 && n != 99) || n > 299) return n;
  }
  if (h < 7 || (h >= 250 && h <= 299)) return 300;
  return h + 1 == 99 ? 100 : h + 1;
}

// 100 pixels are 26.46 millimetres and give 26.
double PixelsToMillimetres(int Pixels) { return std::nearbyint(Pixels / 3.7795275590551181); }
