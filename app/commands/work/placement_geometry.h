#pragma once
// The plain geometry of placing copied elements with the mouse or by typed values: the
// offset the copies take for the cursor, the move constraints and typed positions, the
// transformation of the copies, the scale conversions of a paste, the new number of a
// line style taken over from another drawing, and the size of a pasted picture. No window is needed, so tests drive them with tables.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// How the paste panel's typed position is read.
namespace PlacePosMode {
constexpr int Relative = 0, Absolute = 1, CursorOffset = 2;
}
// The move constraint of the paste panel.
namespace PlaceMoveMode {
constexpr int Any = 0, XAxis = 1, YAxis = 2, NearerAxis = 3;
}

struct TPlacementInput {
  TPoint2D C;                  // the reference point on the sheet
  TPoint2D P;                  // the snapped cursor on the sheet
  double AreaRatio = 1.0;      // sheet millimetres per model unit of the write area
  bool NumericOn = false;      // the typed position is on
  int PosMode = PlacePosMode::Relative;
  double PosX = 0, PosY = 0;   // the typed position, model units
  TPoint2D WriteCorner;        // the write area's left-bottom corner on the sheet
  bool ShiftHeld = false;      // Shift latched during the placement and held now
  int MoveMode = PlaceMoveMode::Any;
};

// Whether the direction from C to P (degrees in [0, 360)) counts as horizontal: within
// 45 degrees of the X axis, exactly 45 degrees counting as vertical.
bool NearerAxisIsX(const TPoint2D& C, const TPoint2D& P);

// The offset the copies take from where they were copied.
TPoint2D PlacementOffset(const TPlacementInput& In);

// Src copied into Out (all of it, count included), each copy turned about Pivot by
// Angle (radians) and then moved by Offset (area-relative coordinates), marked -1 so
// that the renderer draws it in its normal look. Every kind moves, rectangles and ovals
// with both corners.
void TransformPlacementCopies(const TAry_CadRec& Src, TAry_CadRec& Out, const TPoint2D& Pivot, double Angle,
                              const TPoint2D& Offset);

// The point a linear dimension's placement follows for a cursor: the dimension line
// runs through A and B (sheet coordinates); the point lies on the normal through A at
// the cursor's signed distance from that line (positive on its left). False, P left
// alone, when A and B coincide.
bool DimensionOffsetPoint(const TPoint2D& A, const TPoint2D& B, const TPoint2D& Cursor, TPoint2D& P);

// The copies of an arc or angle dimension placed at another radius: Src's first element
// is a circle or arc about Centre (area-relative); every point moves along its ray
// from Centre by Radius minus that element's radius, circles take the rotation Turn,
// arcs the radius Radius (turned by Turn when they are circular), rotation 0 and axis
// ratio 1; vertex runs, rectangles and ovals are copied unchanged. Marked -1 like the
// other placement copies.
void CircularPlacementCopies(const TAry_CadRec& Src, TAry_CadRec& Out, const TPoint2D& Centre, double Radius,
                             double Turn);

// The factor the paste combo's text gives: a number above 0.001, otherwise 1 (Valid
// false: the combo shows "1" again).
double PasteRatioFromText(const std::string& Text, bool& Valid);

// The number a line style taken over from another drawing gets among Used (the numbers
// the drawing's styles have): the first free number from 7 up to the highest that lies
// in 7..249 and is not 99, or above 299; otherwise the highest + 1, except 300 after a
// highest below 7 or in 250..299, and 100 instead of 99.
std::int32_t NewLineStyleNumber(const std::vector<std::int32_t>& Used);

// The millimetres of a picture dimension in pixels at 96 pixels per inch, rounded to a
// whole number (halves to even).
double PixelsToMillimetres(int Pixels);
