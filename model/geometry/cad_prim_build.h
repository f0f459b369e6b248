#pragma once
// Making geometric primitives: from an entity record, and the arc through two points
// of a given radius or bulge.

#include <cstdint>

#include "foundation/xor_shape.h"
#include "model/geometry/cad_prim.h"
#include "model/records/cad_rec.h"

// The primitive of a point (kind 2, the point as centre and R 0, the other arc values
// untouched), line (kind 1) or circle or arc record (kind 2, all eight values), with
// (OffX, OffY) added to every X and Y. Lines, circles and arcs pass their run-time
// mark on in PrimTag as its byte (a mark of -1 reads 255); points keep PrimTag as it
// was. Records of other kinds leave the primitive untouched.
void RecToPrim(const TCadRec& Rec, TCadPrim& Prim, double OffX, double OffY);

// Modes of MakeArcPrim.
namespace ArcPrimMode {
constexpr std::uint8_t Radius = 0;  // R is the radius; its sign picks the side of the centre
constexpr std::uint8_t Bulge = 1;   // R is the arc's height over the chord, at most half the chord
}  // namespace ArcPrimMode

// The segment P1-P2 (PrimTag 0), turned into the arc through P1 and P2 where one
// exists: mode 0 with 0 < |P1P2| <= 2 |R|, mode 1 with R and the chord not 0. The arc
// runs counter-clockwise from SA (towards P1) to EA (towards P2), the short arc
// bulging to the right of P1 -> P2 for a positive R; a negative bulge exchanges SA and
// EA. R holds the signed radius; CZ is Z1.
void MakeArcPrim(std::uint8_t Mode, TCadPrim& Prim, double X1, double Y1, double Z1, double X2, double Y2,
                 double Z2, double R);

// The command host's preview shape and the primitive carry the same fields in the same
// order (the shape's flag byte is the primitive's tag): each converts to the other
// without loss.
TCadPrim XorShapeToPrim(const TXorShape& Shape);
TXorShape PrimToXorShape(const TCadPrim& Prim);
