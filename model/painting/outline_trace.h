#pragma once
// The outline of the first shape in an image, for the image-trace command: the first
// pixel that is not the background colour, searched row by row, and from it a
// Moore-neighbour walk round the shape. Every pixel the walk visits is painted pure
// blue on the canvas, so the trace shows on the image as it goes (painted pixels still
// count as shape).

#include <cstdint>
#include <vector>

#include "platform/canvas_tools.h"

class TCanvas;

// Searches rows StartY .. Height - 1, columns StartX .. Width - 1 of the canvas for the
// start pixel and walks round its shape; Pts receives the Count outline points (it
// grows as needed), the start first and, for a shape of more than one pixel, again
// last. Pixels outside the Width x Height image count as background, and a walk that
// has not come home after visiting every pixel of the image eight times stops there.
// Always true.
bool TraceImageOutline(TCanvas& Canvas, std::int32_t Height, std::int32_t Width, std::int32_t StartX,
                       std::int32_t StartY, std::int32_t BackColor, std::int32_t Unused, std::int32_t& Count,
                       std::vector<TCanvasPoint>& Pts);
