#pragma once
// Where a tool button puts its glyph and caption: a block of glyph, spacing and
// caption is built for the layout and placed in the client area, centred or at a
// margin from the edge the glyph side names. All halvings truncate towards zero.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TButtonLayoutInput {
  QSize Client;   // client width and height
  QSize Caption;  // measured caption; empty caption: 0 x 0 and HasCaption false
  QSize Glyph;    // 0 x 0 for an empty glyph
  bool HasCaption = false;
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;  // -1 centres the block
  int Spacing = 4;
};

struct TButtonLayoutResult {
  QPoint GlyphPos;   // top left of the glyph
  QRect CaptionRect;  // the measured caption rectangle, placed
};

TButtonLayoutResult CalcLayout(const TButtonLayoutInput& In);
