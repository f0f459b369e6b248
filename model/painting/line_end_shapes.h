#pragma once
// The shapes at the ends of lines and arcs (arrowheads, dots, squares, ticks), drawn in
// world coordinates through the drawing view.
//
// Codes: 0 none; 1 open arrowhead along the direction, 2 closed (background fill), 3
// closed (fill colour); 4, 5 circle of diameter Size; 6, 7 square with two corners on
// the line; 8, 9 square with two sides along it; 10 oblique tick; 11 to 13 the
// arrowheads of 1 to 3 pointing against the direction. Odd codes from 3 to 13 (but 11)
// fill with the fill colour, the others with the background (white when asked). In
// the exclusive-or pen mode nothing is filled.

#include <cstdint>

#include "platform/canvas_tools.h"

class TCanvas;
class TPath;
class TPaintBoxView;

// Draws shape Shape at (X, Y) pointing along Angle (radians), Size world units big,
// the strokes PenWidth pixels wide in PenColor and PenMode (flat ends when the
// line-end form setting is not 0). Nothing for a shape wholly outside the view or a
// code outside the catalogue. The canvas's pen and brush are as before afterwards;
// Path is the scratch path of the caller (this platform strokes flat ends directly).
void DrawEndShape(TCanvas& Canvas, TPath& Path, bool WhiteFill, TPaintBoxView& View, double X, double Y,
                  double Angle, double Size, std::int32_t PenColor, std::int32_t FillColor, std::uint8_t Shape,
                  std::int32_t PenWidth, TPenMode PenMode);
