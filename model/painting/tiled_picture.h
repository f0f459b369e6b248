#pragma once
// Rectangles filled with copies of a picture: the picture fills of text frames and hatch
// areas. The copies are laid out on a work bitmap of at most 3072 x 3072 pixels, one
// tile the size of TileRect after another from the top-left corner, and the work bitmap
// is then copied (or blended) onto the destination, stretched when the destination is
// larger than the work bitmap may be.
//
// Alpha blending is always available on this platform; the switch below exists so that
// the unit's start decides it once, as the drawing code expects, and tests can turn it
// off.

#include <cstdint>

#include "platform/canvas_tools.h"

class TCanvas;
class TPicture;
class TBigBitmap;

// Width and height of the tile and of the work bitmap at most.
constexpr std::int32_t kMaxTileSize = 3072;

// True for a system version above 4 (4.10 and 5.0 are, 4.0 is not).
bool IsAlphaBlendOS(int Major, int Minor);
// Sets the blending-available switch (on this platform blending needs no library, so
// it is true once the version allows it) and returns it.
bool LoadAlphaBlend();
void FreeAlphaBlend();
bool AlphaBlendAvailable();
void SetAlphaBlendAvailable(bool Value);

// False for an empty picture; true otherwise, also when nothing is drawn (an empty
// destination or an empty tile).
bool DrawGraphicTiled(const TCanvasRect& TileRect, const TCanvasRect& DestRect, TCanvas& Canvas,
                      const TPicture& Graphic);
// As DrawGraphicTiled, blended with the constant source alpha of Blend (its third byte)
// unless that is 255 or blending is unavailable.
bool DrawGraphicTiledAlpha(const TCanvasRect& TileRect, const TCanvasRect& DestRect, TCanvas& Canvas,
                           const TPicture& Graphic, std::uint32_t Blend);
// The tiles go into Big, sized to the work bitmap (its pixel format kept).
bool DrawGraphicTiledBig(const TCanvasRect& TileRect, const TCanvasRect& DestRect, TCanvas& Canvas,
                         const TPicture& Graphic, TBigBitmap& Big);
