#pragma once
// Building preview shapes and handing them to the primitive drawer.

#include <cstdint>

#include "foundation/xor_shape.h"

class TCanvas;
class TPaintBoxView;

// Writes the kind byte and the values the kind uses; the others and the leading byte
// keep what they held. An arc's arguments come as centre X, Y, Z, radius, rotation,
// ratio, start, end (stored as V5 start, V6 end, V7 rotation, V8 ratio).
void SetXorShape(std::uint8_t Kind, TXorShape& Shape, double D1, double D2, double D3, double D4, double D5,
                 double D6, double D7, double D8);

// Kind 1 as a segment, kind 2 as an elliptic arc of the absolute radius, kind 4 as a
// Bezier segment, in the canvas's pen; nothing for the other kinds.
void DrawXorShape(TCanvas& Canvas, TPaintBoxView& Box, const TXorShape& Shape);

// Start and end point of a segment, arc or Bezier shape.
void ShapeEndPoints(const TXorShape& Shape, double& X1, double& Y1, double& X2, double& Y2);
