#pragma once
// The fill of a closed world outline: the outline, cut to the view grown by half its
// size so that huge shapes stay in the pixel range, becomes the canvas clip, and the
// fill rules paint its bounds.

#include "app/window/render/draw_context.h"
#include "model/records/cad_arrays.h"

// Points is the closed outline (the last point need not repeat the first).
void FillWorldPolygon(TDrawContext& C, const TAry_Point2D& Points);
void FillWorldPolygon(TDrawContext& C, const TPoint2D* Points, std::size_t Count);
// The outline cut to the axis-parallel rectangle (Sutherland-Hodgman).
TAry_Point2D ClipPolygonToRect(const TAry_Point2D& Points, double MinX, double MinY, double MaxX, double MaxY);
