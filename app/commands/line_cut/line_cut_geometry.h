#pragma once
// The pieces a cut leaves of a line, arc or circle, as plain geometry in the element's
// own area coordinates. The pieces are copies of the element (attributes, end-size flag
// and Z kept) with new ends that carry no end shape; the caller gives them their ids.

#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

// The line without its stretch between P1 and P2 (in either order): up to two pieces;
// none when they lie on its two ends.
std::vector<TCadRec> CutLinePieces(const TCadRec& Line, TPoint2D P1, TPoint2D P2);

// The line split at P into First (start to P) and Second (P to end); false when P lies
// within 0.001 of an end.
bool SplitLineAt(const TCadRec& Line, const TPoint2D& P, TCadRec& First, TCadRec& Second);

// The arc split at parameter angle Theta into First (start to Theta) and Second (Theta
// to end); false when Theta lies within 0.001 of its start or end angle.
bool SplitArcAt(const TCadRec& Arc, double Theta, TCadRec& First, TCadRec& Second);

// The arc without its stretch between parameter angles A and B (whichever is met first
// from its start is the first cut). An arc whose start and end angles are equal is the
// whole turn from that angle. RemovesAll: A and B lie on the arc's two ends, nothing
// stays.
std::vector<TCadRec> CutArcPieces(const TCadRec& Arc, double A, double B, bool& RemovesAll);

// The circle or ellipse opened into the arc that keeps the stretch from B round to A.
TCadRec OpenCircle(const TCadRec& Circle, double A, double B);
