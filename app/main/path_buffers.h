#pragma once
// The point buffers the element renderer borrows from the main window: a point set of
// three arrays that grow together (world points, a path-point kind per point, screen
// points) and a segment set of two arrays that grow together. The renderer fills and
// counts them; the main window only makes them large enough, growing by the capacity
// rule so that a renderer asking a little more each time does not reallocate each time.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/tolerance.h"

struct TScreenPoint {
  std::int32_t X = 0, Y = 0;
};

struct TPathBuffers {
  std::int32_t PointCapacity = 0;
  std::vector<TPoint2D> WorldPoints;
  std::vector<std::uint8_t> PointKinds;
  std::vector<TScreenPoint> ScreenPoints;

  std::int32_t SegmentCapacity = 0;
  std::vector<std::int32_t> SegmentStarts;  // first point of each segment
  std::vector<std::int32_t> SegmentCounts;  // its number of points

  // At least N points; a request below the capacity changes nothing.
  void EnsurePoints(std::int32_t N) {
    if (N < PointCapacity) return;
    PointCapacity = GrowCapacity(N);
    WorldPoints.resize(std::size_t(PointCapacity));
    PointKinds.resize(std::size_t(PointCapacity));
    ScreenPoints.resize(std::size_t(PointCapacity));
  }
  void EnsureSegments(std::int32_t N) {
    if (N < SegmentCapacity) return;
    SegmentCapacity = GrowCapacity(N + 1);
    SegmentStarts.resize(std::size_t(SegmentCapacity));
    SegmentCounts.resize(std::size_t(SegmentCapacity));
  }
};
