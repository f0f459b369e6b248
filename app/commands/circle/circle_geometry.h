#pragma once
// The geometry of the circle and arc command, free of widgets: the radius a free
// cursor gives an ellipse, the half circle on the cursor's side, the arc of a fixed
// radius nearest to the cursor, and the circles that touch or pass through the picked
// elements of the tangent sub-mode with the one the cursor chooses.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "foundation/tangent_circle.h"

// An arc as the command commits it: counter-clockwise from Start to End (radians, in
// the ellipse's own frame); Reversed when it runs from the user's last point back to
// the first.
struct TCircleArc {
  TPoint2D Centre;
  double Radius = 0.0;
  double Start = 0.0, End = 0.0;
  double Slant = 0.0;  // radians
  bool Reversed = false;
};

// The main semi-axis a free cursor at distance D in direction DirDeg (degrees) from
// the first point gives an ellipse of flat ratio Ratio turned by SlantDeg. Up to a
// ratio of 1 the cursor direction blends the distance towards D / Ratio across the
// minor axis; above 1 (where that blend would shrink to nothing) the cursor lies on
// the ellipse.
double EllipseFreeRadius(double D, double DirDeg, double SlantDeg, double Ratio);

// An angle picked with the cursor (direction from the centre, radians) in the
// ellipse's parameter: the slant taken off, converted when the ratio is not 1.
double PickedEllipseAngle(double Direction, double Slant, double Radius, double Ratio);

// The half circle on the diameter P1-P2 whose half lies on the side of S (S on the
// line counts as its left).
TCircleArc HalfCircleTowards(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& S);

// The arc through Start, Through and End; false when the three points give none.
bool ArcThroughPoints(const TPoint2D& Start, const TPoint2D& Through, const TPoint2D& End, TCircleArc& Arc);

// Of the four arcs of radius R between P1 and P2 (two circles, two arcs each) the one
// nearest to S; Reversed when it runs from P2 to P1. False when no arc of radius R
// joins the points (they coincide or lie more than 2 R apart).
bool FixedRadiusArcNear(double R, const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& S, TCircleArc& Arc);

// --- Tangent circles ---

// A picked element as the constructions see it, in sheet coordinates.
struct TTangentPick {
  enum TKind : std::uint8_t { Point, Line, Circle, Other } Kind = Other;
  TPoint2D P1, P2;     // the point, or the line's two points
  double Radius = 0;   // a circle's (P1 its centre)
};

// Up to 11 candidate circles (kind 2 shapes), recomputed without allocating once it
// has grown. Kept* name what the Kept functions below last worked them out from.
struct TTangentCandidates {
  TXorShapeArray Shapes;
  std::int32_t Count = 0;
  std::uint8_t KeptPickCount = 0;  // 0: nothing kept; 2: TangentCirclesR's; 3: TangentCircles3's
  double KeptRadius = 0;
  TTangentPick KeptPicks[3];
  TTangentCandidates() { Shapes.reserve(11); }
};

// The circles of radius R through or touching two picks.
void TangentCirclesR(double R, const TTangentPick& A, const TTangentPick& B, TTangentCandidates& Out);
// The circles through or touching three picks (kinds in any order).
void TangentCircles3(const TTangentPick& A, const TTangentPick& B, const TTangentPick& C, TTangentCandidates& Out);
// The same two, worked out again only when the picks (and R) are not bit for bit those
// Out was last worked out from by these: the picks stay the same over the mouse moves
// of one step, and the constructions cost several times the snap search of a move.
void KeptTangentCirclesR(double R, const TTangentPick& A, const TTangentPick& B, TTangentCandidates& Out);
void KeptTangentCircles3(const TTangentPick& A, const TTangentPick& B, const TTangentPick& C,
                         TTangentCandidates& Out);

// The candidate the cursor S chooses, -1 for none: ByCentre measures to the centres,
// else to the curves (a distance that is not a number is skipped); of equal distances
// the last wins.
std::int32_t NearestCandidate(const TTangentCandidates& C, const TPoint2D& S, bool ByCentre);
// The same choice from the long double distances alone (NearestCandidate takes a double
// precision shortcut where the nearest candidate stands clear).
std::int32_t NearestCandidateExact(const TTangentCandidates& C, const TPoint2D& S, bool ByCentre);
