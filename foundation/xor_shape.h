#pragma once
// The preview shape record of the command host: one point, segment, circle or
// elliptic arc, or cubic Bezier segment. The tangent constructions fill it with
// their result circles and read their input objects from it; the geometric
// primitive of snapping and picking has the same fields in the same order.
//
// The fields keep their natural alignment (the record is only ever held in
// memory): a packed 66-byte record would make every `const double&` to V1..V8
// (std::min, test macros, output parameters) a misaligned access. Two records
// are the same when their flag, kind and the bytes of the eight values are.

#include <cstdint>
#include <cstring>

struct TXorShape {
  // Not written by the shape builders; the polygon preview keeps its corner
  // count here and the geometric primitive its record tag.
  uint8_t Flag = 0;
  // 0 point, 1 segment, 2 circle or elliptic arc, 4 cubic Bezier segment.
  uint8_t Kind = 0;
  // kind 0: X, Y, Z
  // kind 1: X1, Y1, Z1, X2, Y2, Z2 (V7, V8 unused)
  // kind 2: centre X, Y, Z, radius, start angle, end angle (radians, counter-
  //         clockwise), slant (radians), flat ratio (minor / major, 1 = circle)
  // kind 4: P0 X, P0 Y, P1 X, P1 Y, P2 X, P2 Y, P3 X, P3 Y
  double V1 = 0;
  double V2 = 0;
  double V3 = 0;
  double V4 = 0;
  double V5 = 0;
  double V6 = 0;
  double V7 = 0;
  double V8 = 0;
};

// Shape kinds.
constexpr uint8_t kXorShapePoint = 0;
constexpr uint8_t kXorShapeSegment = 1;
constexpr uint8_t kXorShapeArc = 2;
constexpr uint8_t kXorShapeBezier = 4;

// Compared as a whole, the flag included, and bit for bit (as bytes compare:
// -0 differs from 0, a NaN equals the same NaN).
inline bool operator==(const TXorShape& A, const TXorShape& B) {
  return A.Flag == B.Flag && A.Kind == B.Kind &&
         std::memcmp(&A.V1, &B.V1, 8 * sizeof(double)) == 0;
}
inline bool operator!=(const TXorShape& A, const TXorShape& B) { return !(A == B); }
