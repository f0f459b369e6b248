#pragma once
// Painting drawing texts at their device size on a canvas (the screen's image, a
// printer, a banded bitmap's band): the runs of a formatted text laid out line by line
// around the base point, horizontally or in a vertical "@" face, and the effects that
// need the characters' outline: outline characters, mirror images, XOR previews, fills
// inside the characters (solid, hatch, gradient, picture) at any opacity.
//
// Plain text goes straight onto the canvas in each run's colour. Any effect records
// the same output as a device path instead (on the canvas of WorkBitmap), and the
// path is then mirrored, filled, stroked and used as the clip of the fill.

#include <cstdint>
#include <string>

#include "model/text/mtext.h"
#include "platform/canvas_tools.h"

class TBigBitmap;
class TCanvas;
class TPaintBoxView;
class TPath;

// The values of one text element, resolved by the caller (colours chosen by the
// colour switches, sizes in device pixels truncated from drawing units).
struct TTextPaintValues {
  bool Printing = false;       // measure on the printer; grey gradients without colour output
  std::uint8_t FillPtn = 0;    // 0 none, 1 solid, 2..7 hatches, 8..23 gradients, 24.. pictures
  std::uint8_t PenMode = pmCopy;  // the caller's pen mode; pmXor draws a reversible preview
  std::string FontName;        // the element's own face
  std::uint8_t LineGapMode = 0;
  double LineGap1 = 0;
  double LineGap2 = 0;
  double TextExtra = 0;        // carried, not used
  bool OutLine = false;
  bool FlipH = false;          // mirror image left to right
  bool FlipV = false;          // mirror image upside down
  std::int32_t HeightPx = 0;
  std::int32_t WidthPx = 0;    // single-style texts only
  double Angle = 0;            // radians, counter-clockwise, y upwards
  std::int32_t TextColour = 0;
  std::int32_t FillColour = 0;
  std::int32_t Fill2Colour = 0;
  std::uint8_t Alpha = 100;    // opacity of the fill in percent
  bool Selected = false;       // fill the characters in the text colour
  std::uint8_t Posi = 1;       // base-point position 1..9 (another value: 1)
  std::int32_t X = 0;          // device position of the base point
  std::int32_t Y = 0;
  std::int32_t PitchPx = 0;
  double Height = 0;           // drawing units
  double Width = 0;
  double Pitch = 0;
  bool VerticalWriting = false;
  bool FillBG = false;         // a Fill2Colour background under a hatch
};

// Paints the first RunCount runs (device sizes filled in by the caller). The canvas
// keeps its pen, brush and clip; the shared Path and Bitmap are overwritten. The
// caller's runs are not changed.
void PaintTextElement(const TTextPaintValues& Values, TPaintBoxView& Box, TCanvas& Canvas, TPath& Path,
                      TBigBitmap& Bitmap, const TAry_MTextData& Runs, std::int32_t RunCount);

// Paints a text of one style, its lines cut at "\P", in FontName at HeightPx, WidthPx
// and PitchPx: the text of a text style dragged in the line-draw command.
void PaintTextForLineDraw(const TTextPaintValues& Values, TPaintBoxView& Box, TCanvas& Canvas, TPath& Path,
                          TBigBitmap& Bitmap, const std::string& Text);
