#pragma once
// Writing result circles of the tangent constructions (used by their two sources).

#include <cstddef>

#include "foundation/geometry_types.h"
#include "foundation/tangent_circle.h"

// The full-circle default with the given centre and radius.
inline void SetCircleShape(TXorShape& S, Extended CX, Extended CY, Extended R) {
  InitCircleShape(S);
  S.V1 = static_cast<double>(CX);
  S.V2 = static_cast<double>(CY);
  S.V4 = static_cast<double>(R);
}

// A caller's array shorter than what a construction may write grows to that size,
// so no construction ever writes past its end.
inline void EnsureShapeRoom(TXorShapeArray& Res, std::size_t Size) {
  if (Res.size() < Size) Res.resize(Size);
}
