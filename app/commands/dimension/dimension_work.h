#pragma once
// What the dimension command keeps between its input events: the points and angles of
// the dimension under construction, the picked circle, the orientation of a horizontal
// or vertical dimension, and the dimension the preview shows, built as records by the
// same builders as the commit (so the preview lies exactly where the dimension will),
// with the scratch string pool its text lives in.

#include <array>
#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

struct TDimWork {
  TPoint2D Point1, Point2, Point3, Point4, Point5;  // sheet coordinates
  double Angle1 = 0, Angle2 = 6.283185307179586;    // radians, seen from Point3
  double Radius = 0;                                 // of the picked circle or arc
  std::uint8_t DimOrient = 1;  // 1 above, 2 below (horizontal), 3 left, 4 right (vertical)
  std::array<std::int32_t, 22> HitRec2{};
  // The records the preview draws (1..PreviewCount) and their texts.
  TAry_CadRec PreviewRecs;
  TStrPool PreviewPool;
  std::int32_t PreviewCount = 0;
  TPoint2D PreviewTextPoint;  // the text point the preview was built for
};
