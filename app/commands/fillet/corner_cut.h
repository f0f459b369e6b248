#pragma once
// The corner cut after the corner join: a chamfer line, a notch of two lines or a
// tangent arc in place of the corner of two lines or circular arcs.
//
// Everything works in one frame: the caller brings both elements and both picks into
// the frame of element A's drawing area, and takes the new pieces (in that frame) to the
// sheet with A's origin.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

// The four kinds of cut, in the order of the chamfer form's rows.
enum class TCornerKind : std::uint8_t { SideLengths = 0, FaceLength = 1, Radius = 2, Notch = 3 };

// A new element of the cut: a line P1-P2 or an arc about Centre. OfB: a line whose
// end-size flag comes from element B (the notch's second line), else from A.
struct TCutPiece {
  bool Arc = false;
  TPoint2D P1, P2;
  TPoint2D Centre;
  double Radius = 0, Start = 0, End = 0;
  bool OfB = false;
};

struct TCornerCut {
  std::vector<TCutPiece> Pieces;
  bool NoCircle = false;  // no circle of the radius touches both: the join stays
};

// Cuts the corner of A and B, which the join has already brought to their crossing.
// S1 and S2 are the sizes as record lengths (signed); the radius kind takes |S1|.
// PickA and PickB choose the corner's side where two lines or curves leave a choice.
// Lines only for the chamfer kinds; kinds the pair does not allow change nothing.
TCornerCut CutJoinedCorner(TCadRec& A, TCadRec& B, TCornerKind Kind, double S1, double S2, const TPoint2D& PickA,
                           const TPoint2D& PickB);

// The point where the circle (C, R) touches the circle (Other, OtherR) it is tangent
// to, whichever way they touch.
TPoint2D TouchingPoint(const TPoint2D& C, double R, const TPoint2D& Other, double OtherR);
