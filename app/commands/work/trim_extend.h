#pragma once
// Trimming and extending one element to a reference element, as plain geometry on two
// records in one frame: the caller brings the reference and the click into the frame of
// the target's drawing area.

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

enum class TTrimOutcome { Changed, Unchanged, Refused };

// Target (a line or an arc) cut at, or lengthened to, its crossing with Ref (a line, a
// circle or ellipse, or an arc), keeping the side of Click; a line goes Dist further
// past the crossing. Parallel lines, crossings off the arcs that must hold them and
// other kinds leave Target as it was (Unchanged); an ellipse met by a circle or arc is
// refused (Refused, unchanged), as its crossing with the circle of its radius would
// bend it.
TTrimOutcome TrimExtendRecord(const TCadRec& Ref, TCadRec& Target, const TPoint2D& Click, double Dist);

// The axis ratio of a circle or arc record (0 stands for 1).
double AxisRatio(const TCadRec& R);
// The parameter angle of the point P of the circle or ellipse R (its rotation taken off).
double ParamAngleOf(const TCadRec& R, const TPoint2D& P);
// The point of R at parameter angle T.
TPoint2D PointAtParam(const TCadRec& R, double T);
