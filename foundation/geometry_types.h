#pragma once
// The point and segment records shared by the whole program, and the 80-bit float
// the geometry kernel computes in.

using Extended = long double;  // x87 80-bit extended on x86-64

struct TPoint2D {
  double X = 0;
  double Y = 0;
};

struct TPoint3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
};

struct TLine2D {
  TPoint2D P1;  // start point
  TPoint2D P2;  // end point
};

static_assert(sizeof(TPoint2D) == 16 && sizeof(TPoint3D) == 24 && sizeof(TLine2D) == 32,
              "point records keep their packed sizes");

// The largest coordinate (in millimetres, either sign) a drawing takes: a point typed
// beyond it is refused, and an element already beyond it is left out of the zoom to the
// whole drawing, whose scale it would otherwise make zero.
constexpr double MaxDrawingCoordinate = 1e15;
// Within the drawing's limits; false for a number that is not finite or not a number.
inline bool DrawingCoordinateFits(double V) { return V >= -MaxDrawingCoordinate && V <= MaxDrawingCoordinate; }
