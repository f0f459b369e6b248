#pragma once
// The device-pixel geometry of drawn arcs: points on a device circle, the end points
// and bounding square the canvas arc call is given (and when it must not be called),
// and the integer Bezier pieces an elliptic arc is drawn with. Device Y points down,
// so world angles are negated here. Arithmetic that could leave the 32-bit device
// range throws std::overflow_error.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

// (CX, CY) plus Radius along Angle, each coordinate rounded half up.
void ArcPointPx(std::int32_t CX, std::int32_t CY, std::int32_t Radius, Extended Angle, std::int32_t& X,
                std::int32_t& Y);

// What the canvas arc call draws for a circular arc from StartAngle to EndAngle
// (world angles, counter-clockwise) about a device centre.
struct TArcPxPlan {
  TDevicePoint BoxTopLeft;      // the circle's bounding square
  TDevicePoint BoxBottomRight;
  TDevicePoint Start;           // where the canvas arc starts and ends
  TDevicePoint End;
};
// Mode 2 always draws; otherwise an arc whose ends fall within one pixel of each other
// or whose angles are equal within 0.01 degree draws nothing (false), as the canvas
// would draw the whole circle.
bool PlanArcPx(std::int32_t CX, std::int32_t CY, std::int32_t Radius, Extended StartAngle, Extended EndAngle,
               std::uint8_t Mode, TArcPxPlan& Plan);

// One cubic piece in device pixels.
struct TBezierPx {
  TDevicePoint P[4];
};
// The pieces of at most 60 degrees (whole 60-degree steps, then the rest) of the
// elliptic arc about the device centre (CX, CY) with device semi-axes Major (along
// Slant) and Minor, from StartAngle to EndAngle (world radians; an end below the
// start lies one turn on). A piece whose sweep has a sine of exactly 0 is left out.
std::vector<TBezierPx> ArcBezierPiecesPx(Extended CX, Extended CY, Extended Major, Extended Minor, Extended Slant,
                                         Extended StartAngle, Extended EndAngle);
// The piece as 25 straight lines: its points at t = 0, 1/25, ..., 1, truncated.
std::vector<TDevicePoint> BezierPieceLinesPx(const TBezierPx& Piece);

// --- Drawing on a view (world coordinates are the drawing's, Y upwards) ---
class TCanvas;
class TPaintBoxView;
class TBigBitmapCanvas;

// The pixel at the world point, in the colour of the view's own canvas pen.
void PutPixelW(TCanvas& Canvas, TPaintBoxView& Box, double X, double Y);
// The canvas ellipse over the device square (x - r, y - r) to (x + r + 1, y + r + 1) of
// the world circle, in the canvas's pen and brush.
void DrawCircleW(TCanvas& Canvas, const TPaintBoxView& Box, double X, double Y, double Radius);
// The ellipse over (X - N, Y - N) to (X + N + 1, Y + N + 1) on a banded bitmap: a
// filled dot with a solid brush.
void DrawDotMark(TBigBitmapCanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t N);
// A circular arc about a device centre with the canvas arc call on the view's canvas,
// planned by PlanArcPx.
void DrawArcPx(std::int32_t X, std::int32_t Y, std::int32_t Radius, Extended StartAngle, Extended EndAngle,
               TPaintBoxView& Box, std::uint8_t Mode);
// An elliptic arc about a world centre as device Bezier pieces (as 25 lines each when
// the round-polygon setting is on).
void DrawArcBezier(TCanvas& Canvas, const TPaintBoxView& Box, double CX, double CY, double Major, double Minor,
                   double Slant, double StartAngle, double EndAngle);
