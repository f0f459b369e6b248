/*
 * Applies one placement to drawing data in place. Coordinates go through PlacePoint, while sizes
 * and angles are scaled or turned field by field. Converted records hold angles in radians and the
 * stored features in degrees, so the feature functions convert the placement's angle before adding
 * it. No state is kept between calls: each call changes the record it is given, so placing the
 * same record twice adds up both placements.
 */
#include "sxfconv/import/sxf_symbol_place.h"

#include <cmath>

#include "foundation/ellipse_image.h"
#include "sxfconv/core/conv_helpers.h"

namespace sxfconv {

namespace {

constexpr double RadToDegFactor = 57.29577951308232;

// Walks the shorter of the two lists, so a coordinate without its partner stays as it was.
void PlaceList(std::vector<double>& X, std::vector<double>& Y, const sxflib::SxfLocateRec& P) {
  const std::size_t n = std::min(X.size(), Y.size());
  for (std::size_t i = 0; i < n; ++i) PlacePoint(P, X[i], Y[i]);
}

// The text block: its position moved, its sizes scaled, its angle (degrees) turned.
void PlaceText(sxflib::SxfTextBlock& T, const sxflib::SxfLocateRec& P, bool WithSpacing) {
  PlacePoint(P, T.x, T.y);
  T.height *= P.scaleY;
  T.width *= P.scaleX;
  // Linear dimensions and balloons pass true here; for angular, radius and diameter dimensions and
  // labels the spacing keeps its stored value.
  if (WithSpacing) T.spacing *= P.scaleX;
  T.angle += P.angle * RadToDegFactor;
}

void PlaceProjection(sxflib::SxfProjection& L, const sxflib::SxfLocateRec& P) {
  PlacePoint(P, L.x1, L.y1);
  PlacePoint(P, L.x2, L.y2);
  PlacePoint(P, L.footX, L.footY);
}

// Counts bytes, not characters, to match the half height per byte in PlaceConvEntity. An Id of 0,
// or one past either list, takes the search instead of the direct index.
std::size_t PoolTextBytes(const ConvStringPool& Pool, std::int32_t Id) {
  // Ids are positions + 1 as the pool hands them out; fall back to a search otherwise.
  if (Id > 0 && static_cast<std::size_t>(Id) <= Pool.texts.size() && static_cast<std::size_t>(Id) <= Pool.ids.size() &&
      Pool.ids[static_cast<std::size_t>(Id) - 1] == Id)
    return Pool.texts[static_cast<std::size_t>(Id) - 1].size();
  std::int32_t id = Id;
  return GetPoolString(Pool, id).size();
}

void PlaceConic(ConvEntity& E, const sxflib::SxfLocateRec& P) {
  ConvCircleGeo& g = E.geo.circle;
  const double sx = P.scaleX, sy = P.scaleY;
  // Equal positive scales keep the proportions and the sense of an arc, so the radius alone grows:
  // radius 5 under scales 2 and 2 becomes 10.
  if (sx == sy && sx > 0) {
    g.radius *= sx;
    PlacePoint(P, g.cx, g.cy);
  } else {
    // Unequal or mirroring scales: the exact image of the conic, then the turn and move.
    TEllipseArc e;
    e.CX = g.cx, e.CY = g.cy;
    e.R = g.radius;
    // A ratio of 0 in a record stands for a plain circle. The ellipse needs 1 there, or it would
    // be flat.
    e.Ratio = g.ratio == 0 ? 1 : g.ratio;
    e.Tilt = g.rotation;
    e.StartA = g.startAngle, e.EndA = g.endAngle;
    ScaleEllipseArc(e, sx, sy, E.kind == ConvKind::Circle);
    g.radius = e.R, g.ratio = e.Ratio, g.rotation = e.Tilt;
    g.startAngle = e.StartA, g.endAngle = e.EndA;
    // The centre that comes back is already scaled, so it gets the turn and the move only. Placing
    // it with P itself would scale it twice.
    sxflib::SxfLocateRec turn = P;
    turn.scaleX = turn.scaleY = 1;
    g.cx = e.CX, g.cy = e.CY;
    PlacePoint(turn, g.cx, g.cy);
  }
  // An ellipse's start and end angles count from its own axis, so turning the axis turns them too.
  // A circular arc has no axis and takes the turn in both angles; a full circle needs neither.
  if (g.ratio != 0 && g.ratio != 1.0) {
    g.rotation += P.angle;
  } else if (E.kind == ConvKind::Arc) {
    g.startAngle += P.angle;
    g.endAngle += P.angle;
  }
}

}  // namespace

// The order is scale, turn, move. With scales 2 and 1, a quarter turn and position (10, 5), the
// point (1, 0) goes to (2, 0), then (0, 2), then (10, 7).
void PlacePoint(const sxflib::SxfLocateRec& P, double& X, double& Y) {
  double x = X * P.scaleX, y = Y * P.scaleY;
  if (P.angle != 0) {
    const double c = std::cos(P.angle), s = std::sin(P.angle);
    const double rx = x * c - y * s, ry = x * s + y * c;
    x = rx, y = ry;
  }
  X = x + P.x;
  Y = y + P.y;
}

void PlaceConvEntity(ConvEntity& E, const sxflib::SxfLocateRec& P, const ConvStringPool& Pool) {
  switch (E.kind) {
    case ConvKind::Point: PlacePoint(P, E.geo.point.x, E.geo.point.y); break;
    case ConvKind::Line:
      PlacePoint(P, E.geo.line.x1, E.geo.line.y1);
      PlacePoint(P, E.geo.line.x2, E.geo.line.y2);
      break;
    case ConvKind::Circle:
    case ConvKind::Arc: PlaceConic(E, P); break;
    case ConvKind::Text: {
      ConvTextGeo& g = E.geo.text;
      PlacePoint(P, g.x, g.y);
      g.angle += P.angle;
      g.height *= P.scaleY;
      g.charWidth *= P.scaleX;
      g.spacing *= P.scaleX;
      // The far end of the text is rebuilt from the new height and angle, so this must follow
      // their update. At half a height per byte, 4 bytes of height 3 reach 6 along the text.
      const double d = static_cast<double>(PoolTextBytes(Pool, g.textId)) * g.height * 0.5;
      g.x2 = g.x + d * std::cos(g.angle);
      g.y2 = g.y + d * std::sin(g.angle);
      break;
    }
    case ConvKind::Vertex:
      PlacePoint(P, E.geo.vertex.x, E.geo.vertex.y);
      PlacePoint(P, E.geo.vertex.inX, E.geo.vertex.inY);
      PlacePoint(P, E.geo.vertex.outX, E.geo.vertex.outY);
      break;
    case ConvKind::Insert:
      // An insert keeps its contents untouched: both of its points move and its own scales and
      // angle combine with the placement's.
      PlacePoint(P, E.box.baseX, E.box.baseY);
      PlacePoint(P, E.geo.insert.x, E.geo.insert.y);
      E.geo.insert.scaleX *= P.scaleX;
      E.geo.insert.scaleY *= P.scaleY;
      E.box.angle += P.angle;
      break;
    default: break;
  }
}

void PlaceSxfPolyline(sxflib::SxfPolylineRec& F, const sxflib::SxfLocateRec& P) { PlaceList(F.x, F.y, P); }
void PlaceSxfSpline(sxflib::SxfSplineRec& F, const sxflib::SxfLocateRec& P) { PlaceList(F.x, F.y, P); }

void PlaceSxfPointMarker(sxflib::SxfPointMarkerRec& F, const sxflib::SxfLocateRec& P) {
  PlacePoint(P, F.x, F.y);
  F.rotation += P.angle * RadToDegFactor;
}

void PlaceSxfLinearDimension(sxflib::SxfLinearDimRec& F, const sxflib::SxfLocateRec& P) {
  PlacePoint(P, F.x1, F.y1);
  PlacePoint(P, F.x2, F.y2);
  PlaceProjection(F.proj1, P);
  PlaceProjection(F.proj2, P);
  PlacePoint(P, F.arrow1.x, F.arrow1.y);
  PlacePoint(P, F.arrow2.x, F.arrow2.y);
  PlaceText(F.text.t, P, true);
}

void PlaceSxfAngularDimension(sxflib::SxfAngularDimRec& F, const sxflib::SxfLocateRec& P) {
  PlacePoint(P, F.cx, F.cy);
  PlaceProjection(F.proj1, P);
  PlaceProjection(F.proj2, P);
  PlacePoint(P, F.arrow1.x, F.arrow1.y);
  PlacePoint(P, F.arrow2.x, F.arrow2.y);
  // One radius cannot follow two scales; it takes the x scale, as a balloon's does.
  F.radius *= P.scaleX;
  F.startAngle += P.angle * RadToDegFactor;
  F.endAngle += P.angle * RadToDegFactor;
  PlaceText(F.text.t, P, false);
}

void PlaceSxfRadiusDimension(sxflib::SxfRadiusDimRec& F, const sxflib::SxfLocateRec& P) {
  PlacePoint(P, F.x1, F.y1);
  PlacePoint(P, F.x2, F.y2);
  PlacePoint(P, F.arrow.x, F.arrow.y);
  PlaceText(F.text.t, P, false);
}

void PlaceSxfDiameterDimension(sxflib::SxfDiameterDimRec& F, const sxflib::SxfLocateRec& P) {
  PlacePoint(P, F.x1, F.y1);
  PlacePoint(P, F.x2, F.y2);
  PlacePoint(P, F.arrow1.x, F.arrow1.y);
  PlacePoint(P, F.arrow2.x, F.arrow2.y);
  PlaceText(F.text.t, P, false);
}

void PlaceSxfLabel(sxflib::SxfLabelRec& F, const sxflib::SxfLocateRec& P) {
  PlaceList(F.x, F.y, P);
  PlaceText(F.text.t, P, false);
}

void PlaceSxfBalloon(sxflib::SxfBalloonRec& F, const sxflib::SxfLocateRec& P) {
  PlaceList(F.x, F.y, P);
  PlacePoint(P, F.cx, F.cy);
  F.radius *= P.scaleX;
  PlaceText(F.text.t, P, true);
}

}  // namespace sxfconv
