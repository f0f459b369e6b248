#pragma once
// New banded bitmaps whose every pixel is fetched from a source bitmap through a point
// mapping; the affine form turns and scales pictures placed in drawings.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/canvas_tools.h"

class TBigBitmap;

// For a destination pixel, the source pixel to take.
using TPixelMap = std::function<TCanvasPoint(std::int32_t X, std::int32_t Y)>;

// A W x H bitmap in the source's format and colour table; pixels whose source point lies
// outside the source get BackColor (a palette index for 1, 4 and 8 bits, the colour
// for 24 and 32 bits). On failure nothing is returned and the error passes on.
std::unique_ptr<TBigBitmap> TransformBitmap(const TBigBitmap& Source, std::int32_t W, std::int32_t H,
                                            std::int32_t BackColor, const TPixelMap& Map);

// The affine map d = [A B; C D] (s - (E, F)) + (G, H), applied backwards to each
// destination pixel, source coordinates rounded to the nearest pixel (halves to even).
// A matrix without an inverse maps nothing: the result is all background.
struct TAffineParams {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0, G = 0, H = 0;
};
std::unique_ptr<TBigBitmap> AffineTransformBitmap(const TBigBitmap& Source, std::int32_t W, std::int32_t H,
                                                  const TAffineParams& Params, std::int32_t BackColor);
