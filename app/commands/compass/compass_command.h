#pragma once
// The north-arrow command (slot 38): a click places a circle, the arrow's lines and the
// letter "Ｎ" in the write area, all under one new group id, after the north-arrow
// dialog confirmed the drawing's angle, diameter and pattern.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"

class TFCadSub;

// The arrow's lines about the centre C for diameter D, pattern Kind (1 needle: eight
// lines, 2 dart: four, any other none), turned so that the tip points along Angle
// (degrees; 90 up the sheet).
std::vector<TLine2D> CompassArrowLines(const TPoint2D& C, double D, double Angle, std::uint8_t Kind);
// Where the letter stands: 3D/4 from the centre towards the tip.
TPoint2D CompassLetterPoint(const TPoint2D& C, double D, double Angle);

void BindCompassCommand(TFCadSub& Host);
