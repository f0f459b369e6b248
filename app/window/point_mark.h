#pragma once
// A filled circle of 2 pixels radius marking a world point on a drawing surface, drawn
// with a pen in the inverse of the background colour (the write-area mark), and the
// redraw of the screen around such a point.

#include <cstdint>

#include "platform/canvas_tools.h"

class TFCadMDI;
class TQPaintBox;

void DrawPointMark(TQPaintBox& Box, double X, double Y, std::int32_t BrushColor, TPenMode PenMode);

// The screen around a point mark is redrawn: the world square of side 2 pixels centred
// on (X, Y), widened by Margin pixels, on the view Box of Drawing.
void InvalidatePointRect(TFCadMDI& Drawing, TQPaintBox& Box, double X, double Y, std::int32_t Margin);
