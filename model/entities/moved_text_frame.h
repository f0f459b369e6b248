#pragma once
// Where a moved text's frame lies, known without measuring the text again: from the box
// the text was given when its frame was measured, carried along by the move of its base
// point.

#include <cstdint>

#include "model/geometry/rect2d.h"
#include "model/records/cad_rec.h"

// What MovedTextFrameWithin reads of the measured text: what its frame's size comes from,
// its box and its base point, kept before a move at a fraction of a whole record's copy.
struct TMeasuredTextFrame {
  std::uint8_t Kind = 0, Posi = 0, TextIniID = 0, Dire = 0;
  std::int32_t TextId = 0, FontId = 0;
  double Angle = 0, Width = 0, Height = 0, Pitch = 0;
  double BoxOrgX = 0, BoxOrgY = 0, BoxWidth = 0, BoxHeight = 0;
  double MKX = 0, MKY = 0;
  static TMeasuredTextFrame Of(const TCadRec& Text);
};

// Measured is a text whose box UpdateTextExtents set from its frame, Moved the same text
// after a move of its points. When the move changed nothing that the frame's size comes
// from (the text, face, sizes, angle, base-point code, style and direction, compared bit
// for bit), Moved's frame is Measured's moved with the base point, and Within receives a
// rectangle around the four corners of Moved's frame: each lies within the box's width
// plus its height of the box's first corner, and a slack covers the rounding of the
// frame, the box and the move many times over. False, Within untouched, when the move
// changed any of those values or a value is not finite.
bool MovedTextFrameWithin(const TCadRec& Measured, const TCadRec& Moved, TRect2D& Within);
bool MovedTextFrameWithin(const TMeasuredTextFrame& Measured, const TCadRec& Moved, TRect2D& Within);
