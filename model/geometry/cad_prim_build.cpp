/*
 * Fills primitives from three sources: an entity record, two end points with a radius or bulge,
 * and a preview shape. RecToPrim writes into the caller's primitive just the fields its record
 * kind needs, so other values remain there, while MakeArcPrim starts from a fresh one. The two
 * shape converters mirror each other, so a change of field order in one must be made in the other.
 */
#include "model/geometry/cad_prim_build.h"

#include <cmath>
#include <utility>

#include "foundation/geometry2d.h"

void RecToPrim(const TCadRec& Rec, TCadPrim& Prim, double OffX, double OffY) {
  // The mark is an 8-bit signed value (-128..127); the primitive keeps the same byte.
  const std::uint8_t mark = static_cast<std::uint8_t>(Rec.Attr.Tag.AsShortInt());
  switch (Rec.Kind) {
    case CadKind::Point:
      Prim.PrimKind = PrimKindArc;
      Prim.CX = Rec.X + OffX;
      Prim.CY = Rec.Y + OffY;
      Prim.CZ = Rec.Z;
      Prim.R = 0;
      break;
    case CadKind::Line:
      Prim.PrimTag = mark;
      Prim.PrimKind = PrimKindSegment;
      Prim.X1 = Rec.X1 + OffX;
      Prim.Y1 = Rec.Y1 + OffY;
      Prim.Z1 = Rec.Z1;
      Prim.X2 = Rec.X2 + OffX;
      Prim.Y2 = Rec.Y2 + OffY;
      Prim.Z2 = Rec.Z2;
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      Prim.PrimTag = mark;
      Prim.PrimKind = PrimKindArc;
      Prim.CX = Rec.CX + OffX;
      Prim.CY = Rec.CY + OffY;
      Prim.CZ = Rec.CZ;
      Prim.R = Rec.R;
      Prim.SA = Rec.SA;
      Prim.EA = Rec.EA;
      Prim.Slant = Rec.Slant;
      Prim.FlatRatio = Rec.FlatRatio;
      break;
    default:
      break;
  }
}

void MakeArcPrim(std::uint8_t Mode, TCadPrim& Prim, double X1, double Y1, double Z1, double X2, double Y2,
                 double Z2, double R) {
  // The chord is complete before the arc is tried, so the early returns below leave a usable
  // segment.
  Prim = TCadPrim();
  Prim.PrimKind = PrimKindSegment;
  Prim.X1 = X1;
  Prim.Y1 = Y1;
  Prim.Z1 = Z1;
  Prim.X2 = X2;
  Prim.Y2 = Y2;
  Prim.Z2 = Z2;

  const Extended d = DistPointToPoint(X1, Y1, X2, Y2);
  const Extended h = d / 2;
  Extended radius = 0, offset = 0;  // offset: of the centre, left of the chord's midpoint
  switch (Mode) {
    case ArcPrimMode::Radius: {
      if (d == 0 || d > 2 * std::fabs(Extended(R))) return;
      // Half the chord, the offset and the radius form a right triangle: chord 6 and R 5 give h 3
      // and offset 4. The fmax keeps rounding from putting a negative number under the root when
      // the chord is almost a diameter.
      const Extended root = std::sqrt(std::fmax(Extended(R) * R - h * h, Extended(0)));
      offset = R < 0 ? -root : root;
      radius = R;
      break;
    }
    case ArcPrimMode::Bulge: {
      if (R == 0 || d == 0) return;
      Extended bulge = R;
      if (std::fabs(bulge) > h) bulge = R < 0 ? -h : h;  // at most a half circle
      // This solves radius^2 = h^2 + (radius - bulge)^2: chord 6 and bulge 1 give (1 + 9) / 2 = 5
      // and offset 4; bulge -1 gives -5 and -4, the centre on the other side.
      radius = (bulge * bulge + h * h) / (2 * bulge);
      offset = radius - bulge;
      break;
    }
    default:
      return;
  }

  Extended cx, cy;
  // The centre is placed as if the chord ran along +X from P1, then turned about P1 by the chord's
  // real angle.
  RotatePointExt(X1 + h, Y1 + offset, X1, Y1, GetLineAngle(X1, Y1, X2, Y2), cx, cy);
  Prim.PrimKind = PrimKindArc;
  Prim.CX = static_cast<double>(cx);
  Prim.CY = static_cast<double>(cy);
  Prim.CZ = Z1;
  Prim.R = static_cast<double>(radius);
  Prim.SA = static_cast<double>(GetLineAngle(cx, cy, X1, Y1));
  Prim.EA = static_cast<double>(GetLineAngle(cx, cy, X2, Y2));
  Prim.Slant = 0;
  Prim.FlatRatio = 1;
  if (Mode == ArcPrimMode::Bulge && R < 0) std::swap(Prim.SA, Prim.EA);
}

TCadPrim XorShapeToPrim(const TXorShape& Shape) {
  TCadPrim p;
  p.PrimTag = Shape.Flag;
  p.PrimKind = Shape.Kind;
  const double v[8] = {Shape.V1, Shape.V2, Shape.V3, Shape.V4, Shape.V5, Shape.V6, Shape.V7, Shape.V8};
  for (int i = 0; i < 8; ++i) p.V[i] = v[i];
  return p;
}

TXorShape PrimToXorShape(const TCadPrim& Prim) {
  TXorShape s;
  s.Flag = Prim.PrimTag;
  s.Kind = Prim.PrimKind;
  s.V1 = Prim.V[0];
  s.V2 = Prim.V[1];
  s.V3 = Prim.V[2];
  s.V4 = Prim.V[3];
  s.V5 = Prim.V[4];
  s.V6 = Prim.V[5];
  s.V7 = Prim.V[6];
  s.V8 = Prim.V[7];
  return s;
}
