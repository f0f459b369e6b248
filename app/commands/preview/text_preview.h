#pragma once
// The text a command is about to place, drawn XOR-wise at the place point in the
// current text style, turned by the command angle.

#include <cstdint>
#include <string>

#include "app/commands/preview/preview_frame.h"

struct TTextPaintValues;

// Whether the running command shows the text it places.
bool PlacedTextWanted(const TPreviewCommand& C);
void DrawPlacedTextStage(TPreviewFrame& F, std::int32_t aMode);

// Text drawn XOR-wise in Colour with the face and sizes (sheet lengths) given, its base
// point at the sheet point At; Setup sets what differs between the previews (angle,
// outline, flips, base position) on the paint values before the text is painted.
// Nothing is drawn when the height comes to no pixel.
void DrawXorPreviewText(TPreviewFrame& F, const std::string& Text, const std::string& Font, const double (&Sizes)[3],
                        std::int32_t Colour, const TPoint2D& At, void (*Setup)(TTextPaintValues&, const TPreviewCommand&));
