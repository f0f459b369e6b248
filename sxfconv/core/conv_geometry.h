#pragma once
// The converters' geometry beyond the small helpers: whole-record transforms (block
// inserts expanded), hatch lines clipped by boundary loops, point-in-loop classes,
// crossings of lines with lines, circles, arcs, ellipses and boxes, elliptic arcs as
// cubic Bezier pieces, element end points, repetition grid points and area outlines.
// Angles are radians; the tolerance is ConvTol.

#include <cstdint>
#include <vector>

#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_model.h"

namespace sxfconv {

struct ConvSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One primitive of a curve: kind 4 a cubic Bezier, 0 nothing.
struct ConvBezierPiece {
  std::uint8_t kind = 0;
  ConvPoint p[4];
};

// The five points of an area's closed rectangle, a sixth (0, 0), a seventh unset.
struct ConvAreaOutline {
  ConvPoint p[7];
};

// Moves by (DX, DY), scales by (SX, SY) about (BX, BY), then turns by Rot about it.
// Unequal scales give circles and ellipses their exact image. Inserts change only with
// WithBox; kinds 6, 7, 11 and 20 never.
void TransformEntity(ConvEntity& E, double Rot, double BX, double BY, double DX, double DY, double SX, double SY,
                     bool WithBox);
// Scale and turn about the block's base point, move, then turn about the origin.
void InsertTransform(ConvEntity& E, double Rot1, double Rot2, double DX, double DY, double BX, double BY,
                     double SX, double SY, bool WithBox);
// The position of copy (I, J) of a repeated insert.
ConvPoint GridPoint(double X0, double Y0, double Angle, double Pitch1, double Pitch2, double OX, double OY,
                    std::int32_t I, std::int32_t J);
void AreaOutline(std::int32_t Index, const std::vector<ConvArea>& Areas, std::vector<ConvAreaOutline>& Outlines);

double NormalizeAngle(double A);  // (-pi, pi]
bool AngleNearlyEqual(double A, double B, double Tol);
bool IsLessOrEqualAngle(double A, double B, double Tol);
// The angle from the ray towards (X1, Y1) to the ray towards (X2, Y2), seen from (PX, PY).
double RayAngle(double PX, double PY, double X1, double Y1, double X2, double Y2);
bool AngleInRange(double A, double Start, double End);

// 0 outside, 3 inside, 2 on an edge, 1 anything else (a winding sum, rounded, that is
// neither 0, 180 nor 360 degrees).
std::int32_t WindingClass(double PX, double PY, const ConvSegment* Segments, std::int32_t Count);
// The crossing of two infinite lines: -1 parallel (X, Y = 0), else 3 within both
// segments' ranges, 1 within the first only, 2 the second only, 0 neither.
std::int32_t ConvIntersectLines(double AX1, double AY1, double AX2, double AY2, double BX1, double BY1, double BX2,
                                double BY2, double& X, double& Y);
bool SegmentsCross(const ConvPoint& P1, const ConvPoint& P2, const ConvPoint& P3, const ConvPoint& P4);
bool SegmentBoxTest(double X1, double Y1, double X2, double Y2, double BX1, double BY1, double BX2, double BY2);
// The crossing of the infinite line with the circle that Sign (-1, +1 along the line)
// picks: 0 within the segment (also when the two points are the same, nothing written),
// 1 outside it, 2 the line misses the circle.
std::int32_t LineCircleCross(std::int32_t Sign, double X1, double Y1, double X2, double Y2, double CX, double CY,
                             double R, double& X, double& Y);
// LineCircleCross, and 3 when the crossing lies off the arc.
std::int32_t LineArcCross(std::int32_t Sign, const ConvSegment& S, double CX, double CY, double R, double Start,
                          double End, double& X, double& Y);
// True when the arc meets the box: the point at angle A lies in it, or the arc crosses
// one of its edges.
bool ArcBoxTest(double CX, double CY, double R, double A, double Start, double End, double BX1, double BY1,
                double BX2, double BY2);
// The crossing with the ellipse of major radius R, tilt Rotation and minor radius
// R * Ratio / 100 (Ratio 1 or more) or R * Ratio (below 1); the result as
// LineCircleCross.
std::int32_t LineEllipseCross(std::int32_t Sign, const ConvSegment& S, double CX, double CY, double R,
                              double Rotation, double Ratio, double& X, double& Y);
// The direction from (PX, PY) to the ellipse's point a little beyond it (Side 1 ahead,
// otherwise behind); 0 when R or Ratio is 0.
double EllipsePointAngle(std::int32_t Side, double CX, double CY, double R, double Rotation, double Ratio,
                         double PX, double PY);

// The hatch line cut by the boundary loops (one after another in Boundary, each ending
// at the segment that returns to its first point). Pieces go to Pieces[1..count]
// (resized to count + 1); the count is returned. At most ClipMaxPoints points are held.
constexpr int ClipMaxPoints = 5000;
std::int32_t ClipLineToLoops(std::int32_t Mode, double X1, double Y1, double X2, double Y2, std::int32_t LoopCount,
                             const std::vector<ConvSegment>& Boundary, std::vector<ConvSegment>& Pieces);

ConvBezierPiece ArcBezier(double CX, double CY, double RX, double RY, double Rotation, double A0, double A1);
// The elliptic arc from Start to End in pieces of at most 60 degrees.
void ArcToBeziers(double CX, double CY, double RX, double Ratio, double Rotation, double Start, double End,
                  std::vector<ConvBezierPiece>& Pieces);

struct ConvPoint3 {
  double x = 0, y = 0, z = 0;
};
// The end points of an element from eight values of its geometry; the kind is the
// word's second byte, and words of 1280 and above write nothing.
void ElementEndPoints(std::uint16_t KindWord, const double (&V)[8], ConvPoint3& P1, ConvPoint3& P2);

}  // namespace sxfconv
