#pragma once
// The tangent lines of the line command: the common tangent of two circles, the tangent
// from a point, the tangent through a point of the circumference and the tangent of a
// given direction, each on circles, arcs or ellipses taken from element records.
//
// Everything here is in sheet coordinates. Records hold their coordinates relative to
// their own drawing area, so each curve is moved by the origin of its own area before
// it meets another: two circles picked in different areas are compared where they are
// seen, not where their numbers happen to lie.
//
// A construction that has no answer (one circle inside the other, a point inside the
// circle) says so instead of handing back a line of no length; the command beeps then.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// A circle or ellipse in sheet coordinates: centre, radius (semi-axis along Slant),
// slant in radians and the flatness as a percentage (100 a circle), the form the
// kernel's ellipse routines take.
struct TTangentCurve {
  double CX = 0;
  double CY = 0;
  double R = 0;
  double Slant = 0;
  double RatioPercent = 100;
};

struct TTangentLine {
  bool Found = false;
  TLine2D Line;
  // The direction of the line in radians (the fixed angle the construction sets).
  double Angle = 0;
};

// The curve of a circle, arc or ellipse record (kinds 2 and 3), moved by the origin of
// the record's own area.
TTangentCurve TangentCurveOf(const TCadRec& Rec, const TAry_CadCutArea& Areas);

// Of the common tangents of two circles (up to four; two when they overlap), the one
// nearest to the midpoint of the two pick positions; a later line wins a tie. None when
// one circle lies inside the other.
TTangentLine CommonTangentNearPicks(const TTangentCurve& First, const TTangentCurve& Second,
                                    const TPoint2D& FirstPick, const TPoint2D& SecondPick);

// The tangent from Start to the curve whose touching point is nearer to Pick, as the
// line from Start to that touching point. None when Start lies inside the curve.
TTangentLine TangentFromPointNearPick(const TTangentCurve& Curve, const TPoint2D& Start, const TPoint2D& Pick);

// The tangent at the curve point on the ray from the centre towards Through, from the
// foot of the perpendicular from Start to the touching point. Angle is the tangent's
// direction there, also when Start's foot is the touching point itself. None for a
// Through at the centre.
TTangentLine TangentThroughCircumference(const TTangentCurve& Curve, const TPoint2D& Through, const TPoint2D& Start);

// Of the two tangents of direction Dir (radians), the one nearer to Pick, between the
// feet of the perpendiculars from Pick and from Start.
TTangentLine TangentAtAngleNearPick(const TTangentCurve& Curve, double Dir, const TPoint2D& Pick,
                                    const TPoint2D& Start);
