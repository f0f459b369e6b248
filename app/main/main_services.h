#pragma once
// Small routines of the main window that the painters, the save commands and the file
// browser call.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TCanvas;
class TPaintBoxView;
class TRegion;

// The area title of a drawing: the second field of the last area name (from Count
// down) whose second field holds more than blanks; else the last non-blank whole name;
// else empty.
std::string AreaNameForFile(const TAry_CadCutArea& Areas, std::int32_t Count);

// Draws the oval inscribed in the world box (X1, Y1)-(X2, Y2) with the canvas's pen and
// brush, whole and clipped by the view, and sets one pixel at the second corner when it
// is in view. Nothing is drawn when the box lies entirely outside the view.
void DrawOvalW(TCanvas& Canvas, const TPaintBoxView& Box, double X1, double Y1, double X2, double Y2);

// A record filter: returns 1 for a record to be drawn.
using TRecValueFilter = std::function<std::int32_t(TCadRec Rec, std::int32_t Value)>;
bool CallRecFilter(const TRecValueFilter& Filter, const TCadRec& Rec);

// Adds the pixel rectangle of area Area on Box to region Area, creating the regions
// RegionCount + 1 .. Count first; unless NoShift, the region is then moved by the box's
// left and top.
void AddAreaClipRect(bool NoShift, const TPaintBoxView& Box, std::vector<TRegion>& Regions,
                     std::int32_t& RegionCount, const TAry_CadCutArea& Areas, std::int32_t Count, std::int32_t Area,
                     double DY, double DX);

TPoint2D RectCentre(double X1, double Y1, double X2, double Y2);

// The trim and corner commands report a changed selection; nothing needs to follow.
inline void SelectionChanged() {}
