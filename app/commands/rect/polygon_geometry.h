#pragma once
// The regular polygons of the polygon command: from the centre and a vertex, from the
// centre and the middle of a side, and from one side; their vertices in the order of
// increasing angle about the centre.

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

// The circle the vertices lie on and the direction of vertex 0.
struct TRegularPolygon {
  TPoint2D Centre;
  double Radius = 0.0;
  double StartAngle = 0.0;  // radians
  std::int32_t Corners = 0;
};

// Mode 1 (P a vertex) or 2 (P on the circle the polygon is drawn about); with BaseAtSide
// the cursor direction meets the middle of a side instead of a vertex.
TRegularPolygon PolygonFromCentre(int Mode, bool BaseAtSide, std::int32_t Corners, const TPoint2D& Centre,
                                  const TPoint2D& P);
// Mode 3: vertex 0 at P0 and vertex 1 at P1, the centre to the left of P0 -> P1.
TRegularPolygon PolygonFromSide(std::int32_t Corners, const TPoint2D& P0, const TPoint2D& P1);

// The Corners vertices, vertex k at StartAngle + 2 pi k / Corners, and vertex 0 again.
TAry_Point2D PolygonVertices(const TRegularPolygon& Polygon);

// The corner count a text asks for: a whole number 3..255; 0 for anything else.
std::int32_t PolygonCornerCount(const std::string& Text);
