#pragma once
// Inside the canvas: one-pixel Bezier curves stepped straight into the image. The pixels
// are those Qt's raster engine sets for the same curve with the canvas's one-pixel pen
// (cosmetic, flat ends, no antialiasing): the curve is halved the same way until each
// part is flat enough, and each part stepped in the same 26.6 and 16.16 fixed point, with
// the same care for pixels met twice or missed where two parts join. A curve a large arc
// is made of thus costs its pixels and none of the painter's set-up for each stroke.

#include "platform/canvas_raster.h"

namespace canvas_detail {

// Strokes the figure of Count points (a start, then three for each piece: logical
// pixels, device pixels once Origin is taken off) as Qt strokes it as one path, writing
// the pixels inside the clip in the pen's colour. The pen must be solid in a copy-like
// mode on 32-bit rows. False, with nothing written, where the figure is one this
// stepper leaves to Qt: a point within two pixels of the image's edge or beyond (Qt cuts
// such segments at the edge).
bool RasterBezier(TRasterTarget& Target, const TRasterClip& Clip, const TCanvasPoint* Points, int Count,
                  TCanvasPoint Origin, const TRasterPen& Pen);

}  // namespace canvas_detail
