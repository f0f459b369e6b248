#pragma once
// The geometric primitive of snapping, picking, measuring and previews: one point,
// segment, elliptic arc or cubic Bezier segment. The command host's preview shape has
// the same fields. The record is never written to a file, so it keeps natural
// alignment (a packed record would make every reference to one of its doubles
// misaligned); equality compares the 66 meaningful bytes, as the byte-wise compare of
// the preview shapes does.

#include <cstdint>
#include <cstring>

// Values of PrimKind.
constexpr std::uint8_t PrimKindPoint = 0;
constexpr std::uint8_t PrimKindSegment = 1;
constexpr std::uint8_t PrimKindArc = 2;
constexpr std::uint8_t PrimKindBezier = 4;

struct TCadPrim {
  std::uint8_t PrimTag = 0;   // Tag of the record the primitive came from, or 0
  std::uint8_t PrimKind = 0;  // 0 point, 1 segment, 2 elliptic arc, 4 cubic Bezier
  // The eight values, named by kind. A Bezier keeps its control points P0..P3 as
  // X, Y pairs in V[0..7].
  union {
    double V[8] = {};
    struct { double X, Y, Z; };                                 // point
    struct { double X1, Y1, Z1, X2, Y2, Z2; };                  // segment
    struct { double CX, CY, CZ, R, SA, EA, Slant, FlatRatio; };  // elliptic arc
  };
};

// Same tag, kind and value bytes (so a NaN equals itself and 0 differs from -0).
inline bool operator==(const TCadPrim& A, const TCadPrim& B) {
  return A.PrimTag == B.PrimTag && A.PrimKind == B.PrimKind &&
         std::memcmp(A.V, B.V, sizeof A.V) == 0;
}
inline bool operator!=(const TCadPrim& A, const TCadPrim& B) { return !(A == B); }
