#pragma once
// Fonts of drawing texts on a canvas, in the program's convention for character width,
// and the text output built on them: the XOR-drawn text blocks of the rubber-band
// previews and the output of one line with computed character advances.
//
// Character width: a text's width W is that of a full-width character; the font is
// made with W / 2 as its average character width (the width of a half-width
// character), 0 meaning the face's natural width.

#include <cstdint>
#include <string>

#include "foundation/char_advances.h"
#include "foundation/geometry_types.h"
#include "platform/canvas.h"

class TBigBitmapCanvas;
class TPaintBoxView;

// Character set written into every font made here (0 at load; the main window sets 1).
extern std::int32_t FontCharSet;
// Angle in radians of the last font SetCanvasFont or SetCanvasFontEx made on this
// thread; measuring and drawing turn their offsets by it.
extern thread_local double LastFontAngle;

// Escapement in tenths of a degree for a text angle in radians, rounded to the nearest
// tenth (pi / 2 gives 900). On an MM_HIMETRIC canvas (y upwards) the angle is
// 2 pi - Angle, a negative result taking 3600 more.
std::int32_t FontEscapement(double Angle, bool HiMetric);

// Sets the font colour, then makes and selects the font: Height, Width / 2 (for a
// positive Width), escapement from Angle, weight 400. Spacing is not used.
void SetCanvasFont(TCanvas& Canvas, const std::string& Face, std::int32_t Height, std::int32_t Width,
                   std::int32_t Spacing, double Angle, std::int32_t Colour);
// SetCanvasFont with the style bits (1 bold, 2 italic, 4 underline, 8 strike-out); a
// Height of 0 becomes 1. Missing (the face is measured, not counted in cells) with a
// width: the width is corrected by the proportions of the face actually used, height
// and width exchanged when Swap. Spacing is not used.
void SetCanvasFontEx(TCanvas& Canvas, const std::string& Face, std::uint8_t Style, bool Swap, bool Missing,
                     std::int32_t Colour, double Angle, std::int32_t Spacing, std::int32_t Width,
                     std::int32_t Height);
// Selects a font made from a saved logical font.
void RestoreCanvasFont(TCanvas& Canvas, const TLogFont& SavedFont);

// The offset from a base point to the top-left corner of a Width x Height box in device
// orientation (y downwards), by base-point code 1..9, turned by -Angle.
void TextBlockOffset(std::uint8_t Code, TPoint2D& Offset, double Width, double Height, double Angle);

// Draws the lines of Text (cut at "\r") XOR-wise as one block placed by Code at (X, Y),
// each line aligned by Align (1 left, 2 centre, 3 right). Drawing it twice restores the
// canvas.
void DrawXorTextBlock(TCanvas& Canvas, const std::string& Face, const std::string& Text, std::uint8_t Code,
                      std::uint8_t Align, std::int32_t X, std::int32_t Y, std::int32_t FontHeight,
                      std::int32_t TextColour, std::int32_t BackColour);
// The same block turned by Angle (radians), in the font of Height and Width with the
// character extra Extra: the preview of the text command. The canvas keeps its font.
void DrawTextLinesBox(TCanvas& Canvas, const std::string& Face, const std::string& Text, std::uint8_t Code,
                      std::uint8_t Align, double Angle, std::int32_t X, std::int32_t Y, std::int32_t Height,
                      std::int32_t Width, std::int32_t Extra, std::int32_t TextColour, std::int32_t BackColour);

// One line of text in the canvas font with computed advances: (X, Y) is the pixel
// base point placed by Code, H, W and S the height, width and spacing in world units.
// Advances receives one advance per byte. PrinterMode has no effect here.
void DrawSpacedText(bool PrinterMode, TPaintBoxView& Box, TCanvas& Canvas, const std::string& Text,
                    std::uint8_t Code, std::int32_t X, std::int32_t Y, double H, double W, double S,
                    TDXArray& Advances);
// DrawSpacedText for the text painter: a half-width kana with its sound mark is one
// character, and a face that is measured (Missing) or has no width is measured at the
// measuring height; a measured face writes every character at its own point.
void DrawSpacedTextV(bool PrintingMode, bool VerticalSegment, TPaintBoxView& Box, TCanvas& Canvas,
                     const std::string& Text, std::uint8_t Code, std::int32_t X, std::int32_t Y, double H,
                     double W, double S, bool Missing, TDXArray& Advances);

// DrawSpacedText on a banded bitmap's canvas. Without a width, or with PerChar (a face
// that is measured), the line's length is that of the font system's layout at the
// bitmap's (with PrinterMode, the printer's) resolution, and with PerChar every
// character is written by itself where DrawSpacedTextV would put it.
void DrawSpacedTextBig(bool PrinterMode, bool PerChar, TPaintBoxView& Box, TBigBitmapCanvas& Canvas,
                       const std::string& Text, std::uint8_t Code, std::int32_t X, std::int32_t Y, double H,
                       double W, double S, TDXArray& Advances);

// Back to the values at load.
void ResetCanvasFontState();
