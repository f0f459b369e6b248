#pragma once
// The part of a view that a paint can reach: the world rectangle of the canvas's clip
// region, for the painters that can leave out what lies outside it.

#include "model/geometry/rect2d.h"

class TPaintBoxView;

// The world rectangle of Box's view that its canvas's clip region lets paint reach
// (the clip's bounding box); the whole view and false when the canvas is not clipped.
bool PaintedWorldRect(TPaintBoxView& Box, TRect2D& R);
