#pragma once
// The per-command figures of the rubber-band preview: rectangles (squared while Shift
// is latched, turned by the command angle, of a fixed size), regular polygons, the
// double line's side lines, the angle measure's smaller arc, multiple circles, the
// start-point cross and the closing line of polygons being entered.

#include <cstdint>
#include <string>

#include "app/commands/preview/preview_frame.h"
#include "foundation/geometry_types.h"

struct TPreviewHooks;

// The end point of a rectangle made a square (the side the larger of the two), in the
// frame turned by AngleDegrees when Rotate is on.
void SquareRectEnd(double SX, double SY, double& EX, double& EY, bool Rotate, double AngleDegrees);

// The five corners (the first again last) of the rectangle from the first corner
// (X1, Y1) towards (X2, Y2), turned by AngleDegrees about the first corner. With
// Fixed the rectangle is FixedW wide and FixedH high with the first corner top left.
void CalcRectCornersOf(double X1, double Y1, double X2, double Y2, TPoint2D (&Poly)[5], double AngleDegrees,
                       bool Fixed, double FixedW, double FixedH);

// The count of circles a multiple-circle entry asks for: a whole number (also written
// with a zero fraction), at most MaxCircles; 0 for anything else.
std::int32_t CircleCountOf(const std::string& Text);
constexpr std::int32_t MaxCircles = 1000;

// Stages of the command preview.
void DrawFixedSizeStage(TPreviewFrame& F);    // the fixed-size rectangle and fixed-radius circles
// The shapes with the preview pen and the figures, the families' (of Hooks) among them.
void DrawRubberBandStage(TPreviewFrame& F, const TPreviewHooks& Hooks);
void DrawStartCrossStage(TPreviewFrame& F);   // the start-point cross and the closing line
void DrawPrintRangeStage(TPreviewFrame& F);
