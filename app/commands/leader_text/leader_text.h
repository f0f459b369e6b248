#pragma once
// Where the leader text command puts its shoulder and text, and where a balloon's
// leader ends: plain geometry on sheet points, shared by the command and its preview.

#include <cstdint>

#include "foundation/geometry_types.h"

struct TLeaderPlace {
  TPoint2D T;                // far end of the shoulder
  TPoint2D B;                // the text's base point
  std::uint8_t Base = 3;     // 3: text right of the bend point, 9: left of it
};

// The horizontal shoulder from the bend point E towards the cursor's X for a text
// TextWidth wide: one unit past the cursor and never shorter than the text plus one,
// the text resting on its far end.
TLeaderPlace LeaderShoulderPlace(const TPoint2D& E, const TPoint2D& Cursor, double TextWidth);

// The point at which the line from the bend point E towards the balloon centre C meets
// the balloon of Radius; false when E lies inside the balloon (no such line is drawn).
bool BalloonJoinPoint(const TPoint2D& E, const TPoint2D& C, double Radius, TPoint2D& At);
