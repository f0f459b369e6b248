#pragma once
// Pictures drawn onto a canvas: a raster graphic stretched into a box, a metafile
// played back into it.

#include "platform/canvas_tools.h"

class TCanvas;
class TPicture;

// Draws Picture stretched into Rect (right and bottom exclusive). False when the
// picture is empty.
bool StretchDrawPicture(TCanvas& Canvas, const TCanvasRect& Rect, const TPicture& Picture);
