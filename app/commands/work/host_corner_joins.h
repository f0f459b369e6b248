#pragma once
// The corner join of two elements of the current drawing and its two segment forms,
// which the corner, double line, centre line and dimension commands use; each works in
// the drawing areas' coordinates, the picks given on the sheet.

#include <cstdint>

#include "foundation/geometry_types.h"

class TFCadSub;

// Joins elements IndexA and IndexB (1-based) at their crossing in place, each kept on
// the side of its sheet point; each element is read in its own area. No redraw, no
// extents, no undo: the callers do those.
void MakeCorner(TFCadSub& Host, std::int32_t IndexA, std::int32_t IndexB, double AX, double AY, double BX,
                double BY);
// Line1 and Line2 (area Area's coordinates) as rays from their crossing towards the
// sheet points picked on them; parallel lines leave the outputs alone.
void DimLineIntersect(const TFCadSub& Host, std::int32_t Area, const TLine2D& Line1, const TLine2D& Line2,
                      double P1X, double P1Y, double P2X, double P2Y, TLine2D& Out1, TLine2D& Out2);
// SegA and SegB (area Area's coordinates) cut at their crossing, each kept as the
// piece nearer its sheet pick; parallel segments are returned as they are.
void TrimPairToCrossing(const TFCadSub& Host, std::uint8_t Area, const TLine2D& SegA, const TLine2D& SegB,
                        double X1, double Y1, double X2, double Y2, TLine2D& OutA, TLine2D& OutB);
