#pragma once
// Small geometric routines the commands and the drawing window share: angles of arcs
// and corners, the circle through three picked points, snap points on segments and
// arcs, midpoints of primitives, polygon area and centroid, point-list extents, a
// box-in-box test, an index sort and the search for the next boundary line of the
// automatic hatching.
//
// World units throughout; angles are radians unless a routine says degrees. Arrays
// whose size a routine relies on are checked: a short one throws std::range_error.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/geometry/cad_prim.h"
#include "model/records/cad_rec.h"

// -1, 0 or 1 by the sign of V.
int SignValue(double V);

// --- Arc and corner angles ---

// Both angles into 0..2 pi (a negative one gets a full turn added once), then the end
// gets a full turn added when it lies below the start. Angles at or beyond one turn
// either way are not fully reduced.
void NormalizeArcAngles(double& StartAngle, double& EndAngle);
// Sweep in degrees from StartDeg to EndDeg. Direction > 0 (counter-clockwise) wraps
// through 0 when the start lies above the end; Direction < 0 exchanges the two angles
// and takes their plain difference. Only the sign of Direction counts.
double ArcSweepAngle(double StartDeg, double EndDeg, double Direction);
double AbsAngleDiff(double A, double B);
// B - A in degrees, brought into -180..180.
double AngleDiffDeg(double A, double B);
// First - 180 - Second in degrees, brought into 0..360.
double CornerAngleDeg(double First, double Second);
// The same for radians (result 0..2 pi).
double CornerAngle(double First, double Second);
// Whether the corner from the direction C->P2 to C->P1 is at most a half turn.
bool IsTurnWithin180(double X1, double Y1, double CX, double CY, double X2, double Y2);
// Direction P0->B minus direction P0->A, in (-pi, pi].
Extended SignedAngleBetween(Extended X0, Extended Y0, Extended XA, Extended YA, Extended XB, Extended YB);
// (X, Y) turned counter-clockwise by AngleDeg degrees; 0 leaves it as it is.
void RotateVector(double& X, double& Y, double AngleDeg);

// --- Midpoints ---

TPoint2D MidPoint(double X1, double Y1, double X2, double Y2);
// The point at the middle parameter of an elliptic arc (Ratio a fraction); an arc
// that runs through angle 0 has its middle opposite the mean of its stored angles.
void ArcMidPoint(double& X, double& Y, double CX, double CY, double R, double Tilt, double Ratio,
                 double StartAngle, double EndAngle);
// Middle point of a segment, an elliptic arc (Z the centre's) or a straight Bezier
// (Z 0). A curved Bezier and other kinds write nothing.
void GetRecMidPoint(const TCadPrim& Prim, double& X, double& Y, double& Z);

// --- Distances and snap points ---

// Distance of P from the infinite line P1 P2 (P1 = P2 divides by zero: not finite).
double DistPointToLine(double PX, double PY, double X1, double Y1, double X2, double Y2);
Extended DistPointToLineExt(Extended PX, Extended PY, Extended X1, Extended Y1, Extended X2, Extended Y2);
// Foot of the perpendicular from P on the segment P1P2, or the end nearer to P when the
// foot lies off it (P1 on a tie). A segment whose ends coincide gives P1.
void PerpFootOnSegment(Extended& X, Extended& Y, Extended X1, Extended Y1, Extended X2, Extended Y2,
                       Extended PX, Extended PY);
// The point of the elliptic arc (ratio in percent) on the ray from the centre towards
// P when that point lies on the arc, else the arc end nearer to P (the start on a tie).
void ArcPointToward(Extended& X, Extended& Y, Extended CX, Extended CY, Extended R, Extended Tilt,
                    Extended RatioPercent, Extended StartAngle, Extended EndAngle, Extended PX, Extended PY);

// --- Circle through three points ---

// The circle through (Xs[i], Ys[i]), i = 0, 1, 2, as an arc from StartAngle
// counter-clockwise to EndAngle that passes through the middle point. Reversed is
// set when the points run clockwise (the angles are then exchanged) and cleared
// otherwise. False, with the outputs untouched, for fewer than three points or
// points whose turn rounds to a multiple of 180 degrees.
bool ArcThrough3Points(const std::vector<double>& Xs, const std::vector<double>& Ys, double& CX, double& CY,
                       double& Radius, double& StartAngle, double& EndAngle, bool& Reversed);
bool ArcThrough3PointsAny(const std::vector<double>& Xs, const std::vector<double>& Ys, double& CX,
                          double& CY, double& Radius, double& StartAngle, double& EndAngle);

// The same for the three points given one by one: start, middle, end.
bool CheckParallelStarts(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& CX, double& CY,
                         double& Radius, double& StartAngle, double& EndAngle, bool& Reversed);
void CheckParallelStartsWrap(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& CX,
                             double& CY, double& Radius, double& StartAngle, double& EndAngle, bool& Reversed);

// --- Rectangles ---

// The corners of the W x H rectangle turned by Angle whose base point Base (1 left top,
// 2 left middle, 3 left bottom, 4 centre top, 5 centre, 6 centre bottom, 7 right top,
// 8 right middle, 9 right bottom) lies at (X, Y): top right, top left, bottom left,
// bottom right and the top right again. False, Corners untouched, when W or H is not a
// positive finite length or Base is not 1..9.
bool RectOriginFromBase(int Base, TPoint2D (&Corners)[5], double X, double Y, double W, double H, double Angle);

// --- Polygons, extents and boxes ---

// Signed area of the closed outline Pts[0..N] (positive counter-clockwise) and its
// centroid; a degenerate outline leaves the centroid at (0, 0).
double PolygonAreaCentroid(std::int32_t N, const std::vector<TPoint2D>& Pts, double& CX, double& CY);
// PolygonAreaCentroid's running sums, edge by edge: the measuring of a polygon takes
// the area and centroid of every prefix outline (closed back to its first vertex) in
// one pass, with exactly the arithmetic of the whole-outline routine.
struct TPolygonMoments {
  Extended AY = 0, AX = 0, MY = 0, MX = 0;
  void AddEdge(const TPoint2D& P0, const TPoint2D& P1);
  // The signed area and the centroid of the edges added so far.
  double Result(double& CX, double& CY) const;
};
// Bounds of Pts[1..N] (element 0 is not read). The bounds start at 2147483647 and
// -2147483646, so N = 0 leaves those.
void PointsExtents(std::int32_t N, const std::vector<TPoint2D>& Pts, double& MinX, double& MinY, double& MaxX,
                   double& MaxY);
// Box 2 inside box 1, borders included.
bool BoxContainsBox(Extended X1Min, Extended Y1Min, Extended X1Max, Extended Y1Max, Extended X2Min,
                    Extended Y2Min, Extended X2Max, Extended Y2Max);

// --- Sorting ---

// Index[1..N] := 1..N, then a Shell sort of Values[Lo..Hi] that moves Index[j] with
// Values[j]. Ascending, or descending when asked (equal values then move past each
// other).
void ShellSortIndex(std::vector<std::int32_t>& Values, std::int32_t Lo, std::int32_t Hi, std::int32_t N,
                    bool Descending, std::vector<std::int32_t>& Index);

// --- Hatch boundary tracing ---

// Whether the elements of a layer may be picked as hatch boundaries: the layer is not
// locked and the drawing's state for all vector elements is 2 or 3; with hidden layers
// unselectable the layer must also be shown and that state be exactly 2.
bool HatchLayerUsable(bool LayerShown, bool LayerLocked, std::uint8_t VectorState, bool HiddenNotSelectable);
using THatchLayerTest = std::function<bool(std::uint8_t Layer)>;

// Index of the line among Recs[1..Count] of area AreaNo that the probe segment (a line
// record in sheet coordinates) meets first, 0 when none. Skipped: Skip1, Skip2, lines
// on layers LayerUsable refuses, and lines lying on one of Done[1..DoneCount] (sheet
// coordinates). Of crossings at equal distance the one with the smaller turn wins, the
// later on a tie.
std::int32_t TraceHatchBoundary(std::uint8_t AreaNo, std::int32_t Skip1, std::int32_t Skip2,
                                const THatchLayerTest& LayerUsable, const TAry_CadCutArea& Areas,
                                const TAry_CadRec& Recs, std::int32_t Count, const TCadRec& Probe,
                                std::int32_t DoneCount, const TAry_CadRec& Done);
