/*
 * Packs loose numbers into the V fields of a preview shape and converts such a shape to a
 * primitive for drawing or for reading its ends. What a V field means depends on Kind, so a shape
 * must be filled for its kind before it is used.
 */
#include "app/commands/preview/xor_shape_build.h"

#include "model/geometry/cad_prim_build.h"
#include "model/geometry/prim_query.h"
#include "model/painting/world_drawing.h"

void SetXorShape(std::uint8_t Kind, TXorShape& Shape, double D1, double D2, double D3, double D4, double D5,
                 double D6, double D7, double D8) {
  Shape.Kind = Kind;
  switch (Kind) {
    case kXorShapePoint:
      Shape.V1 = D1, Shape.V2 = D2, Shape.V3 = D3;
      break;
    case kXorShapeSegment:
      Shape.V1 = D1, Shape.V2 = D2, Shape.V3 = D3, Shape.V4 = D4, Shape.V5 = D5, Shape.V6 = D6;
      break;
    case kXorShapeArc:
      Shape.V1 = D1, Shape.V2 = D2, Shape.V3 = D3, Shape.V4 = D4;
      Shape.V7 = D5, Shape.V8 = D6, Shape.V5 = D7, Shape.V6 = D8;
      break;
    case kXorShapeBezier:
      Shape.V1 = D1, Shape.V2 = D2, Shape.V3 = D3, Shape.V4 = D4, Shape.V5 = D5, Shape.V6 = D6, Shape.V7 = D7,
      Shape.V8 = D8;
      break;
    // An unlisted kind is still stored in Shape.Kind, but the V fields stay untouched.
    default: break;
  }
}

void DrawXorShape(TCanvas& Canvas, TPaintBoxView& Box, const TXorShape& Shape) {
  DrawPrimW(Canvas, Box, XorShapeToPrim(Shape));
}

void ShapeEndPoints(const TXorShape& Shape, double& X1, double& Y1, double& X2, double& Y2) {
  double z1 = 0, z2 = 0;
  X1 = Y1 = X2 = Y2 = 0;
  // A Bezier's ends are its first and last control points, read without a conversion. The other
  // kinds go through the primitive, and the Z values found there are dropped.
  if (Shape.Kind == kXorShapeBezier) {
    X1 = Shape.V1, Y1 = Shape.V2, X2 = Shape.V7, Y2 = Shape.V8;
    return;
  }
  GetPrimEndPoints(XorShapeToPrim(Shape), X1, Y1, z1, X2, Y2, z2);
}
