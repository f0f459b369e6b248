/*
 * Builds the shifted copies of records caught by a stretch and measures the box around a set of
 * records, writing only to the output arguments.
 */
#include "app/commands/stretch/stretch_geometry.h"

#include <algorithm>

#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/rect2d.h"

void StretchCopies(const TAry_CadRec& Src, TAry_CadRec& Out, const TPoint2D& Offset) {
  Out = Src;
  const bool still = Offset.X == 0 && Offset.Y == 0;
  for (TCadRec& c : Out) {
    const std::int32_t tag = c.Attr.Tag;
    // The sign is dropped, so -11 selects the same move as 11.
    const std::int32_t mark = tag < 0 ? -tag : tag;
    c.Attr.Tag = -1;
    if (still) continue;
    if (c.Kind == CadKind::Line && (mark == StretchMark::StartOnly || mark == StretchMark::EndOnly)) {
      if (mark == StretchMark::StartOnly) c.X1 += Offset.X, c.Y1 += Offset.Y;
      else c.X2 += Offset.X, c.Y2 += Offset.Y;
      UpdateLineExtents(c);
      continue;
    }
    // One-ended lines have already left the loop, so 12 here means another kind of element, which
    // stays; 1 and 11 go on to the full move.
    if (mark == StretchMark::EndOnly) continue;
    TransformRec(c, true, true, 0, 0, 0, Offset.X, Offset.Y, 1, 1);
  }
}

void StretchBounds(const TAry_CadRec& Recs, const TPoint2D& Origin, double Box[4]) {
  Box[0] = Box[1] = 1e300;
  Box[2] = Box[3] = -1e300;
  for (const TCadRec& r : Recs) {
    TRect2D b;
    RotatedBoxBounds(r.Box, b, Origin.X, Origin.Y);
    Box[0] = std::min(Box[0], b.MinX);
    Box[1] = std::min(Box[1], b.MinY);
    Box[2] = std::max(Box[2], b.MaxX);
    Box[3] = std::max(Box[3], b.MaxY);
  }
}
