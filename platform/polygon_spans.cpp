#include "platform/polygon_spans.h"

#include <algorithm>

namespace {

// The smallest integer at or above N / D, for D > 0.
std::int64_t CeilDiv(std::int64_t N, std::int64_t D) { return N >= 0 ? (N + D - 1) / D : -((-N) / D); }

void CollectEdges(const TCanvasPoint* Points, std::int32_t Count, TPolygonScan& Scan) {
  Scan.Edges.clear();
  for (std::int32_t i = 0; i < Count; ++i) {
    const TCanvasPoint& a = Points[i];
    const TCanvasPoint& b = Points[(i + 1) % Count];
    if (a.Y == b.Y) continue;
    const TCanvasPoint& top = a.Y < b.Y ? a : b;
    const TCanvasPoint& bottom = a.Y < b.Y ? b : a;
    Scan.Edges.push_back({top.X, top.Y, bottom.Y, std::int64_t(bottom.X) - top.X, std::int64_t(bottom.Y) - top.Y});
  }
  std::sort(Scan.Edges.begin(), Scan.Edges.end(),
            [](const TPolygonScan::TEdge& A, const TPolygonScan::TEdge& B) { return A.TopY < B.TopY; });
}

// The spans of the polygon, scanned row by row.
void ScanSpans(const TCanvasPoint* Points, std::int32_t Count, const TCanvasRect& Box, TPolygonScan& Scan,
               std::vector<TPixelSpan>& Spans) {
  CollectEdges(Points, Count, Scan);
  if (Scan.Edges.empty()) return;
  std::int64_t last = Scan.Edges.front().BottomY;
  for (const TPolygonScan::TEdge& e : Scan.Edges) last = std::max(last, e.BottomY);
  const std::int64_t yEnd = std::min<std::int64_t>(last, Box.Bottom);
  std::size_t next = 0;
  Scan.Active.clear();
  for (std::int64_t y = std::max<std::int64_t>(Scan.Edges.front().TopY, Box.Top); y < yEnd; ++y) {
    while (next < Scan.Edges.size() && Scan.Edges[next].TopY <= y) Scan.Active.push_back(next++);
    Scan.Active.erase(std::remove_if(Scan.Active.begin(), Scan.Active.end(),
                                     [&](std::size_t I) { return Scan.Edges[I].BottomY <= y; }),
                      Scan.Active.end());
    Scan.Crossings.clear();
    for (std::size_t i : Scan.Active) {
      const TPolygonScan::TEdge& e = Scan.Edges[i];
      Scan.Crossings.push_back(e.TopX + CeilDiv(e.DX * (y - e.TopY), e.DY));
    }
    std::sort(Scan.Crossings.begin(), Scan.Crossings.end());
    for (std::size_t i = 0; i + 1 < Scan.Crossings.size(); i += 2) {
      const std::int64_t x1 = std::max<std::int64_t>(Scan.Crossings[i], Box.Left);
      const std::int64_t x2 = std::min<std::int64_t>(Scan.Crossings[i + 1], Box.Right);
      if (x1 < x2) Spans.push_back({std::int32_t(y), std::int32_t(x1), std::int32_t(x2)});
    }
  }
}

// The known shapes lie in sets of two, the one met last first: a shape whose set holds
// another shape still finds its own, which a drawing's few shapes need where two of
// them share a set.
constexpr std::size_t KnownSets = 64, KnownWays = 2;

// The set of a small polygon's shape among the known ones; false when it does not lie
// wholly inside the box (it is then scanned as it is). The shape is the points less the
// first, which inside the box cannot overflow.
bool KnownShapeSet(const TCanvasPoint* Points, std::int32_t Count, const TCanvasRect& Box, std::size_t& Set) {
  if (Count > TPolygonScan::KnownPoints) return false;
  const TCanvasPoint origin = Points[0];
  std::uint64_t hash = std::uint64_t(Count) * 0x9E3779B97F4A7C15ull;
  for (std::int32_t i = 0; i < Count; ++i) {
    const TCanvasPoint& p = Points[i];
    if (p.X < Box.Left || p.X > Box.Right || p.Y < Box.Top || p.Y > Box.Bottom) return false;
    hash = (hash ^ (std::uint32_t(p.X - origin.X) * 0x10001u + std::uint32_t(p.Y - origin.Y))) * 0x100000001B3ull;
  }
  Set = std::size_t(hash >> 58) % KnownSets;
  return true;
}

// Whether the known shape is the one of the points (which lie inside the box).
bool SameShape(const TPolygonScan::TKnownShape& Known, const TCanvasPoint* Points, std::int32_t Count) {
  if (Known.Points.size() != std::size_t(Count)) return false;
  const TCanvasPoint origin = Points[0];
  for (std::int32_t i = 0; i < Count; ++i) {
    const TCanvasPoint& k = Known.Points[std::size_t(i)];
    if (k.X != Points[i].X - origin.X || k.Y != Points[i].Y - origin.Y) return false;
  }
  return true;
}

}  // namespace

void PolygonSpans(const TCanvasPoint* Points, std::int32_t Count, const TCanvasRect& Box, TPolygonScan& Scan,
                  std::vector<TPixelSpan>& Spans) {
  if (!Points || Count < 3 || Box.Right <= Box.Left || Box.Bottom <= Box.Top) return;
  std::size_t set = 0;
  if (!KnownShapeSet(Points, Count, Box, set)) {
    ScanSpans(Points, Count, Box, Scan, Spans);
    return;
  }
  if (Scan.Known.size() < KnownSets * KnownWays) Scan.Known.resize(KnownSets * KnownWays);
  TPolygonScan::TKnownShape& first = Scan.Known[set * KnownWays];
  TPolygonScan::TKnownShape& second = Scan.Known[set * KnownWays + 1];
  const TCanvasPoint origin = Points[0];
  if (!SameShape(first, Points, Count)) {
    // The one met last moves second; the other, found or not, comes first.
    std::swap(first, second);
    if (!SameShape(first, Points, Count)) {
      // Scanned where it lies, kept moved to the origin.
      const std::size_t from = Spans.size();
      ScanSpans(Points, Count, Box, Scan, Spans);
      first.Points.resize(std::size_t(Count));
      for (std::int32_t i = 0; i < Count; ++i)
        first.Points[std::size_t(i)] = {Points[i].X - origin.X, Points[i].Y - origin.Y};
      first.Spans.assign(Spans.begin() + std::ptrdiff_t(from), Spans.end());
      for (TPixelSpan& s : first.Spans) s = {s.Y - origin.Y, s.X1 - origin.X, s.X2 - origin.X};
      return;
    }
  }
  for (const TPixelSpan& s : first.Spans) Spans.push_back({s.Y + origin.Y, s.X1 + origin.X, s.X2 + origin.X});
}
