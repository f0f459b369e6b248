#pragma once
// Metafile pictures played back onto the canvas: an enhanced metafile, or a Windows
// metafile with or without its placeable header. The records the drawing programs
// write (pens, brushes, fonts, lines, polylines, polygons, Bezier curves, boxes,
// ellipses, arcs, text, bitmaps, clipping, mapping and transforms, saved states,
// paths) become the same canvas calls; other records are skipped. The picture is fitted
// into the frame and clipped to it, and playback stops at the first record whose size
// does not fit the bytes, so a damaged metafile draws what came before and never reads
// past its end.

#include <cstddef>
#include <cstdint>

#include "platform/canvas_tools.h"

class TCanvas;

// Plays the metafile bytes into Frame (canvas coordinates, right and bottom
// exclusive). False when the bytes are no metafile; the canvas's pen, brush, font and
// clip are as before afterwards.
bool PlayMetafile(TCanvas& Canvas, const TCanvasRect& Frame, const std::uint8_t* Data, std::size_t Size);

// The two forms, for callers that know which they hold.
bool PlayEnhancedMetafile(TCanvas& Canvas, const TCanvasRect& Frame, const std::uint8_t* Data, std::size_t Size);
bool PlayWindowsMetafile(TCanvas& Canvas, const TCanvasRect& Frame, const std::uint8_t* Data, std::size_t Size);
