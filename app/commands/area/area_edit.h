#pragma once
// The drawing-area edits on the drawing's own tables, without the windows: a new area
// record from two corners, the shift of an area's elements, the removal of an area with
// its elements, the candidate rectangles of the resize and move commands (their grips
// are in area_grips.h), and the shift that lines one area's line up with a parallel line
// of another.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/commands/area/area_grips.h"
#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

constexpr std::int32_t MaxDrawingAreas = 50;
// Neither side of a resized area may become shorter than this (sheet units).
constexpr double MinAreaSide = 10.0;

// The name as an area keeps it: at most 255 bytes, never half a double-byte character.
std::string AreaNameOf(const std::string& Typed);
// What the area grid shows of an area: its scale as "m/n" and the name's third field.
std::string AreaScaleCell(double Numerator, std::int32_t Denominator);
std::string AreaNameCell(const std::string& Name);

// Appends area count + 1 spanning the two corners (in any order) with ScaleText ("m/n")
// and Name; its local and sheet origins are the lower-left corner. False, with nothing
// changed, when the drawing already holds MaxDrawingAreas areas besides the base area.
bool AppendArea(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, TPoint2D A, TPoint2D B, const std::string& Name,
                const std::string& ScaleText);

// Shifts every element of Area by (DX, DY) in its stored coordinates, its extents box
// with it.
void ShiftAreaElements(TAry_CadRec& Elements, std::int32_t Area, double DX, double DY);

// What removing an area's elements let go: the blocks its inserts placed and its
// pictures, and how often the inserts that stay use each block.
struct TAreaRemoval {
  std::int32_t Removed = 0;
  std::vector<std::uint32_t> Inserts, Pictures;
  std::unordered_map<std::uint32_t, std::int32_t> Users;
};
// One pass over the elements: those of Area go, the later areas' elements are numbered
// one lower (the extents box of a vertex inside its run keeps its number, its run's box
// lives at the last vertex).
TAreaRemoval RemoveAreaElements(TAry_CadRec& Elements, std::int32_t Area);
// Area Area (1..count) leaves the area list and the outline list; the later ones move up.
void RemoveAreaRecord(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, std::int32_t Area);

// The visible area (highest number) whose outline holds the sheet point strictly inside;
// 0 when none does.
std::int32_t AreaContaining(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, double X, double Y);

// The rectangle (X1, Y1, X2, Y2) the held area takes with the cursor at S: by a grip
// from the area's origin and size, or (grip 9) at S less the grab offset. False when a
// grip's candidate is narrower or lower than MinAreaSide.
bool AreaCandidate(const TCadCutArea& A, std::uint8_t Handle, TPoint2D S, double (&Rect)[4]);

// The alignment's parallel test: the directions in whole degrees compared modulo 180.
bool AlignParallel(const TLine2D& Reference, const TLine2D& Line);
// The shift that brings Line onto the extension of the parallel Reference (both sheet):
// a horizontal pair moves vertically, any other pair horizontally by the distance
// between the lines along X.
TPoint2D AlignShift(const TLine2D& Reference, const TLine2D& Line);
