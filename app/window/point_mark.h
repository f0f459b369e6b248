#pragma once
// A filled circle of 2 pixels radius marking a world point on a drawing surface, drawn
// with a pen in the inverse of the background colour (the write-area mark).

#include <cstdint>

#include "platform/canvas_tools.h"

class TQPaintBox;

void DrawPointMark(TQPaintBox& Box, double X, double Y, std::int32_t BrushColor, TPenMode PenMode);
