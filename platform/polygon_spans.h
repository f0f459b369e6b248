#pragma once
// The pixel rows of a polygon's inside, as a region made from the polygon holds them:
// row y crosses the edges whose upper end lies at or above it and whose lower end lies
// below it (horizontal edges count for nothing); each crossing lands on the first pixel
// at or right of the edge, and by the alternate rule the pixels from one crossing up to,
// not including, the next are inside. A pixel is thus inside when its top left corner
// is, with left and top edges in and right and bottom edges out.

#include <cstdint>
#include <vector>

#include "platform/canvas_tools.h"

struct TPixelSpan {
  std::int32_t Y = 0;
  std::int32_t X1 = 0, X2 = 0;  // X2 exclusive
};

// Scratch of the scan, kept by a caller that scans often so that a scan allocates
// nothing.
struct TPolygonScan {
  struct TEdge {
    std::int64_t TopX, TopY, BottomY, DX, DY;
  };
  std::vector<TEdge> Edges;
  std::vector<std::size_t> Active;
  std::vector<std::int64_t> Crossings;

  // Small polygons scanned before, their points and spans taken relative to their first
  // point. A polygon lying wholly inside the box scans the same, moved, wherever it
  // lies (the scan is integer arithmetic on differences), and the small circles of a
  // drawing come in few pixel shapes: one of them met again is copied, not scanned.
  static constexpr std::int32_t KnownPoints = 48;
  struct TKnownShape {
    std::vector<TCanvasPoint> Points;
    std::vector<TPixelSpan> Spans;
  };
  std::vector<TKnownShape> Known;
};

// Appends to Spans the spans of the closed polygon (a last point equal to the first
// changes nothing) cut to the box [Left, Right) x [Top, Bottom), row by row from the top,
// left to right within a row.
void PolygonSpans(const TCanvasPoint* Points, std::int32_t Count, const TCanvasRect& Box, TPolygonScan& Scan,
                  std::vector<TPixelSpan>& Spans);
