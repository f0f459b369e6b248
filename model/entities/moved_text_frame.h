#pragma once
// Where a moved text's frame lies, known without measuring the text again: from the box
// the text was given when its frame was measured, carried along by the move of its base
// point.

#include "model/geometry/rect2d.h"
#include "model/records/cad_rec.h"

// Measured is a text whose box UpdateTextExtents set from its frame, Moved the same text
// after a move of its points. When the move changed nothing that the frame's size comes
// from (the text, face, sizes, angle, base-point code, style and direction, compared bit
// for bit), Moved's frame is Measured's moved with the base point, and Within receives a
// rectangle around the four corners of Moved's frame: each lies within the box's width
// plus its height of the box's first corner, and a slack covers the rounding of the
// frame, the box and the move many times over. False, Within untouched, when the move
// changed any of those values or a value is not finite.
bool MovedTextFrameWithin(const TCadRec& Measured, const TCadRec& Moved, TRect2D& Within);
