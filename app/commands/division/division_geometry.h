#pragma once
// The plain geometry of the division command: the points that divide a stretch of a
// line or of an arc (circle, ellipse) into equal parts, and the count typed for it.

#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

// The count of parts typed in Text (a whole decimal number, blanks around it allowed);
// 0 when the text is no such number or the number is below 1.
int DivisionCountOf(const std::string& Text);

// A, the N - 1 points that divide A-B into N equal parts, and B (N >= 1).
std::vector<TPoint2D> DivideSegment(const TPoint2D& A, const TPoint2D& B, int N);

// The points of the circle or arc Curve (coordinates as given) at the parameter angles
// that divide the counter-clockwise stretch from Start to End into N equal parts, the
// end included: N + 1 points. End a whole turn above Start divides the whole curve.
std::vector<TPoint2D> DivideArc(const TCadRec& Curve, double Start, double End, int N);
