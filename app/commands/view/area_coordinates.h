#pragma once
// Coordinates typed and shown in a drawing area's own units against sheet millimetres:
// a model length times the area's scale (scale value / scale denominator) lies on the
// sheet from the area's left and bottom, or from the drawing origin for the base area.
// And the origin change: an area's left-bottom point moved to a sheet point, its
// elements shifted with it so that they keep their place on the sheet.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

class TFCadMDI;

// What a conversion reads: the drawing's areas and the drawing origin (area 0's origin).
struct TAreaFrame {
  const TAry_CadCutArea& Areas;
  TPoint2D DrawingOrigin;
};

// Sheet millimetres per model unit of Area. An area of scale value or denominator 0
// (a damaged or foreign drawing) converts at 1, never to infinity; an area the table
// does not hold converts as the base area.
long double AreaScaleOf(const TAry_CadCutArea& Areas, std::uint8_t Area);

double AreaXToSheet(const TAreaFrame& F, std::uint8_t Area, double X);
double AreaYToSheet(const TAreaFrame& F, std::uint8_t Area, double Y);
double SheetXToArea(const TAreaFrame& F, std::uint8_t Area, double X);
double SheetYToArea(const TAreaFrame& F, std::uint8_t Area, double Y);

// The same on a drawing window's areas and origin.
double AreaXToSheet(const TFCadMDI& D, std::uint8_t Area, double X);
double AreaYToSheet(const TFCadMDI& D, std::uint8_t Area, double Y);
double SheetXToArea(const TFCadMDI& D, std::uint8_t Area, double X);
double SheetYToArea(const TFCadMDI& D, std::uint8_t Area, double Y);

// Area N's (1..count) left and bottom become (X, Y); every element of area N moves by
// the same distance, in place, and the area's outline is rebuilt. The move (DX, DY) is
// returned; nothing changes for an area the table does not hold.
TPoint2D MoveAreaOrigin(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, TAry_CadRec& Elements, std::int32_t N,
                        double X, double Y);
