#pragma once
// The corner join as plain geometry: two lines or circular arcs cut back or lengthened
// to their crossing, each keeping the side on which it was picked; and the same rule on
// two free segments, which turns them into rays from their crossing.
//
// Everything here works in one frame: the caller brings both elements and both pick
// points into it (the frame of the first element's drawing area), so that elements of
// two areas meet where they meet on the sheet.

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

// The line S-E kept on the pick's side of I: S-I when the pick lies strictly nearer to
// that piece, otherwise I-E. A crossing beyond an end lengthens the line.
void KeepLinePiece(double& X1, double& Y1, double& X2, double& Y2, const TPoint2D& I, const TPoint2D& Pick);

// The arc kept on the pick's side of I (a point on its circle); a span that shrinks to
// nothing becomes the full turn 0 to 2 pi, still an arc.
void KeepArcPiece(TCadRec& Arc, const TPoint2D& I, const TPoint2D& Pick);

// Joins A and B at their crossing (line/line, line/arc, arc/line, arc/arc; of two
// crossings the one nearer PickA). ShiftB is what turns B's coordinates into the
// frame of A and of the picks (zero when both lie in one area); B is written back in
// its own frame. Other kinds, elliptic arcs, parallel lines and curves that do not
// meet leave both records exactly as they were; false then.
bool JoinAtCorner(TCadRec& A, TCadRec& B, const TPoint2D& PickA, const TPoint2D& PickB, const TPoint2D& ShiftB);

// Line1 and Line2 cut to their crossing, each kept on its pick's side and turned so
// that it starts at the crossing. False, outputs untouched, for parallel lines.
bool RaysFromCrossing(const TLine2D& Line1, const TLine2D& Line2, const TPoint2D& Pick1, const TPoint2D& Pick2,
                      TLine2D& Out1, TLine2D& Out2);

// A and B cut at their crossing I, each kept as the piece its pick lies nearer to
// (the piece from I to the end on equal distances). Parallel lines are returned as
// they are; false then.
bool TrimSegmentsToCrossing(const TLine2D& A, const TLine2D& B, const TPoint2D& PickA, const TPoint2D& PickB,
                            TLine2D& OutA, TLine2D& OutB);
