#pragma once
// A part of the drawing area drawn again from the drawing in the area's next paint
// event rather than at once: a command that only adds a mark to what is shown spends
// nothing on drawing while it handles the input, the mark lands in its order among the
// rest of the picture (the marks the whole repaint draws last stay on top), and the
// asks made before the event loop runs are drawn once, as one box.

#include <array>
#include <cstdint>

class TFCadMDI;
class TQPaintBox;

// The pixel rectangle (left, top, right, bottom; right and bottom outside) of the part
// of Box that shows the world box (X1, Y1)-(X2, Y2) grown by Margin pixels, clipped to
// the box.
std::array<std::int32_t, 4> AreaPixelRect(const TQPaintBox& Box, double X1, double Y1, double X2, double Y2,
                                          std::int32_t Margin);

// Asks for the part of D's drawing area that shows the world box grown by Margin pixels
// to be drawn again (as TFCadMDI::InvalidateRecBox draws it) when the area is painted.
void RequestRecBoxRedraw(TFCadMDI& D, double X1, double Y1, double X2, double Y2, std::int32_t Margin);
// Draws now what was asked for and is not drawn yet; false when nothing was.
bool RedrawPendingBox(TFCadMDI& D);
