/*
 * Computes regular polygons as a circle through the vertices plus the direction of vertex 0, and
 * lists the corner points from that. Both constructions give the same record, so PolygonVertices
 * need not know how the polygon was entered.
 */
#include "app/commands/rect/polygon_geometry.h"

#include <cmath>
#include <cstdlib>

#include "foundation/geometry2d.h"

TRegularPolygon PolygonFromCentre(int Mode, bool BaseAtSide, std::int32_t Corners, const TPoint2D& Centre,
                                  const TPoint2D& P) {
  TRegularPolygon g;
  g.Corners = Corners;
  g.Centre = Centre;
  const double r = std::hypot(P.X - Centre.X, P.Y - Centre.Y);
  g.StartAngle = std::atan2(P.Y - Centre.Y, P.X - Centre.X) + (BaseAtSide ? M_PI / Corners : 0.0);
  // In mode 2 the distance r reaches the middle of a side, so the vertices lie further out: a
  // hexagon with r = 10 gets 10 / cos 30° = 11.547.
  g.Radius = Mode == 2 ? r / std::cos(M_PI / Corners) : r;
  return g;
}

TRegularPolygon PolygonFromSide(std::int32_t Corners, const TPoint2D& P0, const TPoint2D& P1) {
  TRegularPolygon g;
  g.Corners = Corners;
  const double side = std::hypot(P1.X - P0.X, P1.Y - P0.Y);
  const double theta = std::atan2(P1.Y - P0.Y, P1.X - P0.X);
  // Half the angle between two sides, 60° for a hexagon. With P0 (0,0) and P1 (10,0) the radius is
  // 5 / sin 30° = 10, the centre (5, 8.66) and the start angle 240°, which points from the centre
  // back to P0.
  const double halfInterior = (M_PI - 2 * M_PI / Corners) / 2;
  g.Radius = std::fabs(side / 2 / std::sin(M_PI / Corners));
  g.Centre = {P0.X + g.Radius * std::cos(theta + halfInterior), P0.Y + g.Radius * std::sin(theta + halfInterior)};
  g.StartAngle = theta + halfInterior + M_PI;
  return g;
}

TAry_Point2D PolygonVertices(const TRegularPolygon& G) {
  TAry_Point2D pts;
  if (G.Corners < 3) return pts;
  pts.reserve(std::size_t(G.Corners) + 1);
  for (std::int32_t k = 0; k < G.Corners; ++k) {
    const double a = G.StartAngle + 2 * M_PI * k / G.Corners;
    pts.push_back({G.Centre.X + G.Radius * std::cos(a), G.Centre.Y + G.Radius * std::sin(a)});
  }
  pts.push_back(pts.front());
  return pts;
}

std::int32_t PolygonCornerCount(const std::string& Text) {
  const std::size_t a = Text.find_first_not_of(' ');
  if (a == std::string::npos) return 0;
  const std::string t = Text.substr(a, Text.find_last_not_of(' ') - a + 1);
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  // The whole trimmed text must be a number: " 6 " gives 6, while "6a" and "2.5" stop early and
  // give 0.
  if (end == t.c_str() || *end != '\0' || v < 3 || v > 255) return 0;
  return std::int32_t(v);
}
