// The element grid of the snap and click searches.
#include "app/window/snap/element_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "app/window/render/draw_context.h"
#include "app/window/render/paint_bands.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/records/record_prefetch.h"
#include "model/records/shared_pass.h"

namespace {

constexpr std::int32_t MaxCellsPerItem = 4;     // a larger box goes to a coarser level
constexpr std::int32_t MaxAxisCells = 4096;
constexpr std::int64_t MaxQueryCells = 4096;    // a wider query scans the reaches directly
constexpr std::int32_t MaxCrossedCells = 8;     // a line crossing more goes a level up
constexpr std::int32_t MaxUpperCells = 4;       // in the coarser levels, a larger box goes further up
constexpr std::size_t LooseKept = 512;          // loose records visited by every query before a reseat

// Where the calling thread's own variable lies: a token of the thread.
const void* ThisThread() {
  thread_local const char token = 0;
  return &token;
}

// The cell of V on an axis of N cells from Origin, clamped to the grid, without a call to
// floor: below or at the grid's start cell 0, from the last cell's start on the last,
// else the whole part.
std::int32_t CellOf(double V, double Origin, double CellSize, std::int32_t N) {
  const double c = (V - Origin) / CellSize;
  if (!(c > 0)) return 0;
  if (c >= double(N - 1)) return N - 1;
  return std::int32_t(c);
}

// The segment of a line's entry: the corners of its box, rising or falling.
struct TSegment {
  double X1, Y1, X2, Y2;
};
TSegment SegmentOf(const TRect2D& R, bool Rising) {
  return Rising ? TSegment{R.MinX, R.MinY, R.MaxX, R.MaxY} : TSegment{R.MinX, R.MaxY, R.MaxX, R.MinY};
}

// Whether the segment of a line's entry, whose box holds (X, Y) grown by M, passes
// within M of it along either axis: the square round the point lies on neither side of
// the segment's line. With room for rounding, so that it never leaves out a segment the
// distance tests of the searches would find.
bool SegmentNear(const TRect2D& R, bool Rising, double X, double Y, double M) {
  const TSegment s = SegmentOf(R, Rising);
  const double dx = s.X2 - s.X1, dy = s.Y2 - s.Y1, ux = X - s.X1, uy = Y - s.Y1;
  const double span = std::fabs(dx) + std::fabs(dy);
  const double cross = dx * uy - dy * ux;
  return std::fabs(cross) <= M * span + 1e-7 * span * (std::fabs(ux) + std::fabs(uy) + M + span);
}

// Calls Take with every cell of G that the segment of a line's entry crosses (and
// perhaps a neighbour, where it passes at a cell's edge): per column the rows its part
// in that column spans.
template <class TCellsOf, class F>
void ForCrossedCells(const TCellsOf& G, double OX, double OY, const TRect2D& R, bool Rising, F&& Take) {
  const TSegment s = SegmentOf(R, Rising);
  const std::int32_t c1 = CellOf(R.MinX, OX, G.CellSize, G.Cols), c2 = CellOf(R.MaxX, OX, G.CellSize, G.Cols);
  const double dx = s.X2 - s.X1, slope = dx != 0 ? (s.Y2 - s.Y1) / dx : 0;
  const double room = 1e-9 * (std::fabs(R.MinY) + std::fabs(R.MaxY) + (R.MaxY - R.MinY) + G.CellSize);
  for (std::int32_t c = c1; c <= c2; ++c) {
    double lo = R.MinY, hi = R.MaxY;
    if (dx != 0) {
      const double xa = c == c1 ? R.MinX : std::max(R.MinX, OX + c * G.CellSize);
      const double xb = c == c2 ? R.MaxX : std::min(R.MaxX, OX + (c + 1) * G.CellSize);
      const double ya = s.Y1 + (xa - s.X1) * slope, yb = s.Y1 + (xb - s.X1) * slope;
      lo = std::max(R.MinY, std::min(ya, yb) - room);
      hi = std::min(R.MaxY, std::max(ya, yb) + room);
    }
    const std::int32_t r1 = CellOf(lo, OY, G.CellSize, G.Rows), r2 = CellOf(hi, OY, G.CellSize, G.Rows);
    for (std::int32_t r = r1; r <= r2; ++r) Take(std::size_t(r) * G.Cols + c);
  }
}

void WidenVertex(TRect2D& R, const TCadRec& V, double OX, double OY) {
  WidenRect2D(R, V.X + OX, V.Y + OY);
  WidenRect2D(R, V.InX + OX, V.InY + OY);
  WidenRect2D(R, V.OutX + OX, V.OutY + OY);
}

bool Finite(const TRect2D& R) {
  return std::isfinite(R.MinX) && std::isfinite(R.MinY) && std::isfinite(R.MaxX) && std::isfinite(R.MaxY);
}

// UnionRect2D(All, R, All) inline, step for step (from the empty rectangle, each corner
// of All and then of R taken in turn, a value replacing only a strictly smaller or
// larger one), so that the bits are the same: the sums run over every entry.
inline void UnionInto(TRect2D& All, const TRect2D& R) {
  static const TRect2D empty = EmptyRect2D();
  TRect2D u = empty;
  const auto take = [&u](double X, double Y) {
    if (X < u.MinX) u.MinX = X;
    if (Y < u.MinY) u.MinY = Y;
    if (X > u.MaxX) u.MaxX = X;
    if (Y > u.MaxY) u.MaxY = Y;
  };
  take(All.MinX, All.MinY);
  take(All.MaxX, All.MaxY);
  take(R.MinX, R.MinY);
  take(R.MaxX, R.MaxY);
  All = u;
}

bool Holds(const TRect2D& R, double X, double Y, double M) {
  return X >= R.MinX - M && X <= R.MaxX + M && Y >= R.MinY - M && Y <= R.MaxY + M;
}

bool Touches(const TRect2D& A, const TRect2D& B) {
  return A.MinX <= B.MaxX && A.MaxX >= B.MinX && A.MinY <= B.MaxY && A.MaxY >= B.MinY;
}

void WidenAround(TRect2D& R, double X, double Y, double D) {
  D = std::fabs(D);
  WidenRect2D(R, X - D, Y - D);
  WidenRect2D(R, X + D, Y + D);
}

// Not finite: visited by every query.
constexpr TRect2D Everywhere{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};

bool IsExternalBlock(const TAry_BlockG* Blocks, std::uint32_t Handle) {
  if (!Blocks) return true;
  for (const TBlockG& b : *Blocks)
    if (b.BHandle == Handle) return b.External;
  return false;
}

// The fields the bounds of a record come from (ElementReach, ElementPaintBounds and the
// own line width), folded into one number: records whose keys differ are measured again.
// Doubles go in by their bits, so -0 and 0 count as a change, which only costs a measure.
class TKeyFold {
public:
  void Add(double V) {
    std::uint64_t b;
    std::memcpy(&b, &V, sizeof b);
    Add(b);
  }
  void Add(std::uint64_t V) { H = (H ^ V) * 0x100000001B3ull + (H >> 29); }
  std::uint64_t Value() const { return H; }

private:
  std::uint64_t H = 0xCBF29CE484222325ull;
};

// Three folds of their own (the header, the box, the kind's fields), so that the
// multiplications of one record do not wait on each other in a single chain. A field
// only one kind's bounds read goes in with that kind's, so the key reads no cache line
// of the record beyond the common part and the kind's geometry.
std::uint64_t BoundsKey(const TCadRec& R) {
  TKeyFold head, box, own;
  head.Add(std::uint64_t(R.Kind) | std::uint64_t(R.Attr.ParentNo) << 16 | std::uint64_t(R.Attr.LineUseWidthSw) << 24 |
           std::uint64_t(R.Box.AreaNo) << 48 | std::uint64_t(R.Box.BaseType) << 56);
  head.Add(std::uint64_t(R.Handle));
  for (double v : {R.Box.BaseX, R.Box.BaseY, R.Attr.LineWidth}) head.Add(v);
  for (double v : {R.Box.OrgX, R.Box.OrgY, R.Box.Width, R.Box.Height, R.Box.Angle}) box.Add(v);
  switch (R.Kind) {
    case CadKind::Point:
      for (double v : {R.X, R.Y, R.DotSize}) own.Add(v);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      own.Add(std::uint64_t(R.Edge1) | std::uint64_t(R.Edge2) << 8);
      for (double v : {R.X1, R.Y1, R.X2, R.Y2, R.EdgeSize1, R.EdgeSize2}) own.Add(v);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      own.Add(std::uint64_t(R.Edge1) | std::uint64_t(R.Edge2) << 8);
      for (double v : {R.CX, R.CY, R.R, R.FlatRatio, R.EdgeSize1, R.EdgeSize2}) own.Add(v);
      break;
    case CadKind::Text:
      for (double v : {R.MKX, R.MKY, R.Height, R.Width}) own.Add(v);
      break;
    case CadKind::Vertex:
      own.Add(std::uint64_t(R.PointFlag));
      for (double v : {R.X, R.Y, R.InX, R.InY, R.OutX, R.OutY}) own.Add(v);
      break;
    case CadKind::Insert:
      // Only an insert's bounds read the block it names.
      own.Add(std::uint64_t(R.BHandle));
      for (double v : {R.BX, R.BY}) own.Add(v);
      break;
    default: break;
  }
  TKeyFold all;
  for (std::uint64_t v : {head.Value(), box.Value(), own.Value()}) all.Add(v);
  return all.Value();
}

// The key of every record of Elements into Keys[1..Count]. The pass is bound by memory:
// the key reads the common fields and the kind's geometry of each record, which are
// fetched some records ahead; a large array's chunks are shared with the helper thread.
void BoundsKeys(const TAry_CadRec& Elements, std::vector<std::uint64_t>& Keys) {
  const std::int32_t n = Elements.Count();
  Keys.resize(std::size_t(n) + 1);
  if (n == 0) return;
  const TCadRec* const recs = &Elements[1];
  constexpr std::int32_t sharedFrom = 20000, chunk = 4096;
  const std::int32_t each = n >= sharedFrom ? chunk : n;
  RunSharedPass(std::size_t((n + each - 1) / each), [recs, n, each, &Keys](std::size_t K) {
    constexpr std::int32_t headAhead = 8, geometryAhead = 4;
    const std::int32_t from = std::int32_t(K) * each, to = std::min(n, from + each);
    for (std::int32_t i = from; i < to; ++i) {
      if (i + headAhead < n) PrefetchRecordHead(recs + i + headAhead);
      if (i + geometryAhead < n) PrefetchRecordGeometry(recs + i + geometryAhead);
      Keys[std::size_t(i) + 1] = BoundsKey(recs[i]);
    }
  });
}

bool SameRect(const TRect2D& A, const TRect2D& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// The first vertex of the run that holds vertex V: runs begin at a first vertex, or at
// the array's first vertex; other records between vertices belong to no run.
std::int32_t RunFirst(const TAry_CadRec& Elements, std::int32_t V, std::int64_t& Budget) {
  std::int32_t first = V;
  for (std::int32_t i = V; i >= 1 && Budget > 0; --i, --Budget) {
    const TCadRec& r = Elements[i];
    if (r.Kind != CadKind::Vertex) continue;
    first = i;
    if (r.PointFlag == VertexFlag::First) break;
  }
  return first;
}

// The last vertex of the run that starts at vertex First: the one before the next first
// vertex, or the array's last vertex.
std::int32_t RunLast(const TAry_CadRec& Elements, std::int32_t First, std::int64_t& Budget) {
  const std::int32_t n = Elements.Count();
  std::int32_t last = First;
  for (std::int32_t j = First + 1; j <= n && Budget > 0; ++j, --Budget) {
    const TCadRec& v = Elements[j];
    if (v.Kind != CadKind::Vertex) continue;
    if (v.PointFlag == VertexFlag::First) break;
    last = j;
  }
  return last;
}

// Moves the entries of V (1..OldCount) to their new numbers, in place: those of the
// middle one by one (the numbers keep their order, so those moving down go in rising
// order and those moving up in falling order without overwriting one still to move),
// those after it as one block, before the middle's where the array grows, after them
// where it shrinks, so that neither overwrites the other's entries still to move.
template <class T, class TNewNumbers>
void MoveToNewNumbers(std::vector<T>& V, const TNewNumbers& M, std::int32_t OldCount, std::int32_t NewCount) {
  static_assert(std::is_trivially_copyable<T>::value, "entries move as bytes");
  const std::vector<std::int32_t>& newOf = *M.NewOf;
  if (NewCount + 1 > std::int32_t(V.size())) V.resize(std::size_t(NewCount) + 1);
  const std::int32_t tail = OldCount - M.OldEnd;
  const auto moveTail = [&] {
    if (tail > 0 && M.Shift != 0)
      std::memmove(static_cast<void*>(&V[std::size_t(M.OldEnd + 1 + M.Shift)]), &V[std::size_t(M.OldEnd + 1)],
                   std::size_t(tail) * sizeof(T));
  };
  const auto moveMiddle = [&] {
    for (std::int32_t i = M.Head + 1; i <= M.OldEnd; ++i)
      if (newOf[std::size_t(i)] != 0 && newOf[std::size_t(i)] < i) V[std::size_t(newOf[std::size_t(i)])] = V[std::size_t(i)];
    for (std::int32_t i = M.OldEnd; i > M.Head; --i)
      if (newOf[std::size_t(i)] > i) V[std::size_t(newOf[std::size_t(i)])] = V[std::size_t(i)];
  };
  if (M.Shift > 0) {
    moveTail();
    moveMiddle();
  } else {
    moveMiddle();
    moveTail();
  }
  V.resize(std::size_t(NewCount) + 1);
}

}  // namespace

TRect2D ElementReach(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas) {
  const TCadRec& r = Elements[I];
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, Areas);
  TRect2D reach;
  RotatedBoxBounds(r.Box, reach, ox, oy);
  switch (r.Kind) {
    case CadKind::Point: WidenRect2D(reach, r.X + ox, r.Y + oy); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      WidenRect2D(reach, r.X1 + ox, r.Y1 + oy);
      WidenRect2D(reach, r.X2 + ox, r.Y2 + oy);
      break;
    case CadKind::Circle:
    case CadKind::Arc: {
      const double rad = std::max(std::fabs(r.R), std::fabs(r.R * r.FlatRatio));
      WidenRect2D(reach, r.CX + ox - rad, r.CY + oy - rad);
      WidenRect2D(reach, r.CX + ox + rad, r.CY + oy + rad);
      break;
    }
    case CadKind::Text: WidenRect2D(reach, r.MKX + ox, r.MKY + oy); break;
    case CadKind::Vertex: {
      // A click measures every vertex on its incoming curve, which lies in the hull of
      // the previous vertex's point and handles and its own.
      WidenVertex(reach, r, ox, oy);
      if (I > 1 && Elements[I - 1].Kind == CadKind::Vertex && Elements[I - 1].Handle == r.Handle &&
          r.PointFlag != VertexFlag::First)
        WidenVertex(reach, Elements[I - 1], ox, oy);
      if (r.PointFlag >= VertexFlag::LastClosed) {
        std::int32_t last = 0;
        const std::int32_t first = FindPolylineRun(I, r.Handle, Elements, last);
        if (first >= 1 && first <= Elements.Count()) WidenVertex(reach, Elements[first], ox, oy);
      }
      break;
    }
    case CadKind::Insert: WidenRect2D(reach, r.BX + ox, r.BY + oy); break;
    default: break;
  }
  return reach;
}

TRect2D ElementBasePoint(const TCadRec& R, const TAry_CadCutArea& Areas) {
  double ox = 0, oy = 0;
  AreaOrigin(R.Attr.ParentNo, ox, oy, Areas);
  const double x = R.Box.BaseX + ox, y = R.Box.BaseY + oy;
  return TRect2D{x, y, x, y};
}

TRect2D ElementPaintBounds(const TCadRec& R, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks, bool Framed) {
  double ox = 0, oy = 0;
  AreaOrigin(R.Attr.ParentNo, ox, oy, Areas);
  TRect2D b = EmptyRect2D();
  // A run's vertices before its last are never culled by their box nor framed: they
  // draw at their points. Every other element: exactly the box the renderer culls by,
  // so an element left out is one it culls.
  if (R.Kind != CadKind::Vertex || R.PointFlag >= VertexFlag::LastOpen) {
    ElementViewBounds(R.Box, ox, oy, b);
    // The selection frame's circle marks the base point, which may lie off the box.
    if (Framed) WidenRect2D(b, R.Box.BaseX + ox, R.Box.BaseY + oy);
  }
  switch (R.Kind) {
    case CadKind::Point: WidenAround(b, R.X + ox, R.Y + oy, R.DotSize); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: {
      // An end shape reaches its size round its end point (twice, to be safe).
      const double e1 = R.Edge1 ? 2 * R.EdgeSize1 : 0, e2 = R.Edge2 ? 2 * R.EdgeSize2 : 0;
      WidenAround(b, R.X1 + ox, R.Y1 + oy, e1);
      WidenAround(b, R.X2 + ox, R.Y2 + oy, e2);
      break;
    }
    case CadKind::Circle:
    case CadKind::Arc: {
      const double rad = std::max(std::fabs(R.R), std::fabs(R.R * R.FlatRatio));
      const double e = std::max(R.Edge1 ? std::fabs(R.EdgeSize1) : 0.0, R.Edge2 ? std::fabs(R.EdgeSize2) : 0.0);
      WidenAround(b, R.CX + ox, R.CY + oy, rad + 2 * e);
      break;
    }
    case CadKind::Text: WidenAround(b, R.MKX + ox, R.MKY + oy, std::max(R.Height, R.Width)); break;
    case CadKind::Vertex:
      WidenRect2D(b, R.X + ox, R.Y + oy);
      WidenRect2D(b, R.InX + ox, R.InY + oy);
      WidenRect2D(b, R.OutX + ox, R.OutY + oy);
      break;
    case CadKind::Insert:
      // An external block not loaded shows its file name beside its box.
      if (IsExternalBlock(Blocks, R.BHandle)) return Everywhere;
      WidenRect2D(b, R.BX + ox, R.BY + oy);
      break;
    default: break;
  }
  return b;
}

void ElementRunSpan(const TAry_CadRec& Elements, std::int32_t V, std::int32_t& First, std::int32_t& Last) {
  std::int64_t unbounded = std::numeric_limits<std::int64_t>::max();
  First = RunFirst(Elements, V, unbounded);
  Last = RunLast(Elements, First, unbounded);
}

void TElementIndex::Clear() {
  Entries.clear();
  SnapGrid = TGrid();
  FramedGrid = TGrid();
  BaseGrid = TGrid();
  Loose.clear();
  AreaOrigins.clear();
  BlockKinds.clear();
  HadBlocks = false;
  Changed = false;
  PaintAll = TRect2D{};
  OwnWidthMax = 0;
  Sums.clear();
  BuiltData = nullptr;
  BuiltCount = -1;
}

bool TElementIndex::BuiltFor(const TAry_CadRec& Elements) const {
  return !Changed && BuiltCount == Elements.Count() && (BuiltCount == 0 || BuiltData == &Elements[1]);
}

bool TElementIndex::TCells::CellRange(double OriginX, double OriginY, const TRect2D& R, std::int32_t& C1,
                                      std::int32_t& R1, std::int32_t& C2, std::int32_t& R2) const {
  if (Cols == 0 || R.MaxX < OriginX || R.MaxY < OriginY || R.MinX > OriginX + Cols * CellSize ||
      R.MinY > OriginY + Rows * CellSize)
    return false;
  C1 = CellOf(R.MinX, OriginX, CellSize, Cols);
  C2 = CellOf(R.MaxX, OriginX, CellSize, Cols);
  R1 = CellOf(R.MinY, OriginY, CellSize, Rows);
  R2 = CellOf(R.MaxY, OriginY, CellSize, Rows);
  return true;
}

void TElementIndex::TGrid::AddLevel(std::int32_t L) {
  if (L == 0 || std::size_t(L) <= Upper.size()) return;
  const TCells& below = Level(L - 1);
  TCells up;
  up.CellSize = below.CellSize * 2;
  up.Cols = (below.Cols + 1) / 2;
  up.Rows = (below.Rows + 1) / 2;
  Upper.push_back(std::move(up));
}

TElementIndex::TGrid::TPlace TElementIndex::TGrid::PlaceOf(const TEntry& E, const TRect2D& R, bool Segments) {
  std::int32_t c1, r1, c2, r2;
  if (!Finite(R) || !CellRange(R, c1, r1, c2, r2)) return {-1, false};
  if (Segments && E.Segment) {
    // A monotone path through cols x rows cells crosses at most cols + rows - 1.
    for (std::int32_t l = 0;; ++l) {
      AddLevel(l);
      const TCells& g = Level(l);
      g.CellRange(OriginX, OriginY, R, c1, r1, c2, r2);
      if ((c2 - c1 + 1) + (r2 - r1 + 1) - 1 <= MaxCrossedCells || (g.Cols == 1 && g.Rows == 1))
        return {std::int8_t(l), true};
    }
  }
  if (std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1) <= MaxCellsPerItem) return {0, false};
  // A large box goes up to the first level where it covers few cells.
  for (std::int32_t l = 1;; ++l) {
    AddLevel(l);
    const TCells& g = Level(l);
    g.CellRange(OriginX, OriginY, R, c1, r1, c2, r2);
    if ((c2 - c1 + 1) * (r2 - r1 + 1) <= MaxUpperCells || (g.Cols == 1 && g.Rows == 1)) return {std::int8_t(l), false};
  }
}

template <class F>
void TElementIndex::TGrid::ForPlaceCells(const TCells& G, const TEntry& E, const TRect2D& R, bool Crossed,
                                         F&& Take) const {
  if (Crossed) {
    ForCrossedCells(G, OriginX, OriginY, R, E.Rising, Take);
    return;
  }
  std::int32_t c1, r1, c2, r2;
  G.CellRange(OriginX, OriginY, R, c1, r1, c2, r2);
  for (std::int32_t y = r1; y <= r2; ++y)
    for (std::int32_t x = c1; x <= c2; ++x) Take(std::size_t(y) * G.Cols + x);
}

void TElementIndex::TGrid::Build(const std::vector<TEntry>& Entries, TPlaceRect Rect, std::int32_t N,
                                 bool Segments) {
  *this = TGrid();
  TRect2D all = EmptyRect2D();
  bool any = false;
  for (std::int32_t i = 1; i <= N; ++i) {
    const TRect2D r = Rect(Entries[std::size_t(i)]);
    if (!Finite(r)) continue;
    if (!any) all = r;
    UnionRect2D(all, r, all);
    any = true;
  }
  if (!any) {
    for (std::int32_t i = 1; i <= N; ++i) Large.push_back(i);
    BuiltLarge = Large.size();
    return;
  }
  const double w = std::max(all.MaxX - all.MinX, 1e-6), h = std::max(all.MaxY - all.MinY, 1e-6);
  Base.CellSize = std::max(std::sqrt(w * h / std::max(N, 1)), std::max(w, h) / MaxAxisCells);
  OriginX = all.MinX;
  OriginY = all.MinY;
  Base.Cols = std::min<std::int32_t>(MaxAxisCells, std::int32_t(w / Base.CellSize) + 1);
  Base.Rows = std::min<std::int32_t>(MaxAxisCells, std::int32_t(h / Base.CellSize) + 1);
  std::vector<TPlace> place(std::size_t(N) + 1, TPlace{-1, false});
  for (std::int32_t i = 1; i <= N; ++i) {
    const TEntry& e = Entries[std::size_t(i)];
    const TPlace p = PlaceOf(e, Rect(e), Segments);
    if (p.Level < 0) Large.push_back(i);
    else place[std::size_t(i)] = p;
  }
  BuiltLarge = Large.size();
  // Two passes over every level: count the entries of every cell, then fill them in
  // array order.
  for (std::int32_t l = 0; l <= std::int32_t(Upper.size()); ++l) {
    TCells& g = l == 0 ? Base : Upper[std::size_t(l - 1)];
    std::vector<std::int32_t> counts(std::size_t(g.Cols) * g.Rows + 1, 0);
    const auto each = [&](auto&& Take) {
      for (std::int32_t i = 1; i <= N; ++i) {
        const TPlace& p = place[std::size_t(i)];
        if (p.Level != l) continue;
        const TEntry& e = Entries[std::size_t(i)];
        ForPlaceCells(g, e, Rect(e), p.Crossed, [&](std::size_t K) { Take(K, i); });
      }
    };
    each([&](std::size_t K, std::int32_t) { ++counts[K]; });
    g.CellStart.assign(counts.size(), 0);
    for (std::size_t k = 1; k < counts.size(); ++k) g.CellStart[k] = g.CellStart[k - 1] + counts[k - 1];
    g.CellItems.resize(std::size_t(g.CellStart.back()));
    std::vector<std::int32_t>& fill = counts;
    std::copy(g.CellStart.begin(), g.CellStart.end(), fill.begin());
    each([&](std::size_t K, std::int32_t I) { g.CellItems[std::size_t(fill[K]++)] = I; });
  }
}

void TElementIndex::TGrid::Reseat(const std::vector<TEntry>& Entries, TPlaceRect Rect,
                                  const std::vector<std::int32_t>& Ids, const std::vector<std::uint8_t>& Moving,
                                  bool Segments) {
  std::vector<std::pair<std::int32_t, TPlace>> placed;
  std::vector<std::int32_t> large;
  for (const std::int32_t i : Ids) {
    const TEntry& e = Entries[std::size_t(i)];
    const TRect2D r = Rect(e);
    // Cells hold what lies inside the grid: a query wholly outside visits none of them,
    // and a build makes the grid hold every entry, so one reaching out is a large one.
    const bool inside = r.MinX >= OriginX && r.MinY >= OriginY && r.MaxX <= OriginX + Base.Cols * Base.CellSize &&
                        r.MaxY <= OriginY + Base.Rows * Base.CellSize;
    const TPlace p = inside ? PlaceOf(e, r, Segments) : TPlace{-1, false};
    if (p.Level < 0) large.push_back(i);
    else placed.emplace_back(i, p);
  }
  const auto kept = [&](std::int32_t I) { return Moving[std::size_t(I)] == 0; };
  std::vector<std::int32_t> bigger;
  bigger.reserve(Large.size() + large.size());
  std::copy_if(Large.begin(), Large.end(), std::back_inserter(bigger), kept);
  const std::size_t keptLarge = bigger.size();
  bigger.insert(bigger.end(), large.begin(), large.end());
  std::inplace_merge(bigger.begin(), bigger.begin() + std::ptrdiff_t(keptLarge), bigger.end());
  Large.swap(bigger);
  // Per level the entries' new cells, by cell (counted, then filled in ascending order of
  // the entries), merged with each cell's old entries but those moving.
  std::vector<std::int32_t> addStart, adds, items;
  for (std::int32_t l = 0; l <= std::int32_t(Upper.size()); ++l) {
    TCells& g = l == 0 ? Base : Upper[std::size_t(l - 1)];
    const std::size_t cells = std::size_t(g.Cols) * g.Rows;
    if (g.CellStart.size() != cells + 1) g.CellStart.assign(cells + 1, 0);  // a level added by PlaceOf
    addStart.assign(cells + 1, 0);
    const auto each = [&](auto&& Take) {
      for (const auto& [i, p] : placed)
        if (p.Level == l) {
          const TEntry& e = Entries[std::size_t(i)];
          const std::int32_t id = i;
          ForPlaceCells(g, e, Rect(e), p.Crossed, [&](std::size_t K) { Take(K, id); });
        }
    };
    each([&](std::size_t K, std::int32_t) { ++addStart[K + 1]; });
    for (std::size_t k = 1; k <= cells; ++k) addStart[k] += addStart[k - 1];
    adds.resize(std::size_t(addStart[cells]));
    {
      std::vector<std::int32_t>& fill = items;  // scratch until the merge below
      fill.assign(addStart.begin(), addStart.end() - 1);
      each([&](std::size_t K, std::int32_t I) { adds[std::size_t(fill[K]++)] = I; });
    }
    items.clear();
    items.reserve(g.CellItems.size() + adds.size());
    std::int32_t from = 0;
    for (std::size_t c = 0; c < cells; ++c) {
      const std::int32_t end = g.CellStart[c + 1];
      std::int32_t a = addStart[c];
      const std::int32_t aEnd = addStart[c + 1];
      g.CellStart[c] = std::int32_t(items.size());
      for (;;) {
        while (from < end && !kept(g.CellItems[std::size_t(from)])) ++from;
        const bool old = from < end, add = a < aEnd;
        if (!old && !add) break;
        if (old && (!add || g.CellItems[std::size_t(from)] < adds[std::size_t(a)]))
          items.push_back(g.CellItems[std::size_t(from++)]);
        else
          items.push_back(adds[std::size_t(a++)]);
      }
    }
    g.CellStart.back() = std::int32_t(items.size());
    g.CellItems.swap(items);
  }
}

void TElementIndex::TCells::Renumber(const TNewNumbers& NewOf) {
  if (CellStart.empty()) return;
  std::size_t to = 0;
  std::int32_t from = 0;
  // Without a branch on whether an entry stays: most of them only move by the shift.
  for (std::size_t c = 0; c + 1 < CellStart.size(); ++c) {
    const std::int32_t end = CellStart[c + 1];
    CellStart[c] = std::int32_t(to);
    for (; from < end; ++from) {
      const std::int32_t i = NewOf(CellItems[std::size_t(from)]);
      CellItems[to] = i;
      to += i != 0;
    }
  }
  CellStart.back() = std::int32_t(to);
  CellItems.resize(to);
}

void TElementIndex::TGrid::Renumber(const TNewNumbers& NewOf) {
  std::size_t to = 0;
  for (std::int32_t i : Large)
    if (const std::int32_t k = NewOf(i)) Large[to++] = k;
  Large.resize(to);
  Base.Renumber(NewOf);
  for (TCells& g : Upper) g.Renumber(NewOf);
}

void TElementIndex::NoteEntryChanged(std::int32_t I) {
  const auto at = std::lower_bound(Sums.begin(), Sums.end(), I,
                                   [](const TBlockSum& B, std::int32_t E) { return B.Last < E; });
  if (at != Sums.end()) at->Stale = true;
}

void TElementIndex::RenumberSums(const TNewNumbers& NewOf, std::int32_t NewEnd, std::int32_t NewCount) {
  // A run keeps its sum where it held none of the entries between the ends before, and
  // holds none of those there now; a run of the middle ends with it.
  std::int32_t oldStart = 0, newStart = 0;
  std::size_t to = 0;
  for (std::size_t k = 0; k < Sums.size(); ++k) {
    TBlockSum b = Sums[k];
    const std::int32_t oldLast = b.Last;
    b.Last = oldLast <= NewOf.Head ? oldLast : oldLast > NewOf.OldEnd ? oldLast + NewOf.Shift : NewEnd;
    const bool oldMiddle = oldStart < NewOf.OldEnd && oldLast > NewOf.Head;
    const bool newMiddle = newStart < NewEnd && b.Last > NewOf.Head;
    if (oldMiddle || newMiddle) b.Stale = true;
    oldStart = oldLast;
    if (b.Last == newStart) continue;  // no entry left in it
    newStart = b.Last;
    Sums[to++] = b;
  }
  Sums.resize(to);
  // Entries past the last run (added at the end) join it, or make the first.
  if (newStart < NewCount) {
    if (Sums.empty()) Sums.emplace_back();
    Sums.back().Last = NewCount;
    Sums.back().Stale = true;
  }
}

void TElementIndex::SumExtents(bool Whole) {
  const std::int32_t n = BuiltCount;
  if (Whole) {
    Sums.assign(n > 0 ? std::size_t(n - 1) / SumBlockEntries + 1 : 0, TBlockSum{});
    for (std::size_t k = 0; k < Sums.size(); ++k)
      Sums[k].Last = std::min<std::int32_t>(n, std::int32_t(k + 1) * SumBlockEntries);
  } else {
    // Stale runs grown long are cut into runs of SumBlockEntries again.
    std::vector<TBlockSum> cut;
    std::int32_t start = 0;
    for (const TBlockSum& b : Sums) {
      if (b.Stale && b.Last - start > 2 * SumBlockEntries)
        for (std::int32_t from = start; from < b.Last; from += SumBlockEntries) {
          TBlockSum piece;
          piece.Last = std::min(b.Last, from + SumBlockEntries);
          cut.push_back(piece);
        }
      else
        cut.push_back(b);
      start = b.Last;
    }
    if (cut.size() != Sums.size()) Sums.swap(cut);
  }
  const std::size_t blocks = Sums.size();
  // One fold, as over every entry: the first finite bounds start it, ties keep what
  // came first.
  const auto fold = [](TRect2D& All, bool& Any, const TRect2D& R) {
    if (!Any) All = R;
    UnionInto(All, R);
    Any = true;
  };
  // The stale runs are summed apart from each other: an edit spread over the drawing
  // makes most of them stale, and the pass waits on memory; a large one is shared.
  // A run's end is never written here: the thread summing the next run reads it.
  const auto sumBlock = [&](std::size_t k) {
    TBlockSum& out = Sums[k];
    if (!out.Stale) return;
    TBlockSum sum;
    sum.Paint = sum.Framed = EmptyRect2D();
    for (std::int32_t i = k == 0 ? 1 : Sums[k - 1].Last + 1; i <= out.Last; ++i) {
      const TEntry& e = Entries[std::size_t(i)];
      sum.OwnWidth = std::max(sum.OwnWidth, double(e.OwnWidth));
      const TRect2D paint = ToRect(e.Paint), framed = ToRect(e.Framed);
      if (Finite(paint)) fold(sum.Paint, sum.AnyPaint, paint);
      if (Finite(framed)) fold(sum.Framed, sum.AnyFramed, framed);
    }
    out.Paint = sum.Paint;
    out.Framed = sum.Framed;
    out.AnyPaint = sum.AnyPaint;
    out.AnyFramed = sum.AnyFramed;
    out.OwnWidth = sum.OwnWidth;
    out.Stale = false;
  };
  constexpr std::size_t chunkBlocks = 64, sharedFrom = 20000 / SumBlockEntries;
  const std::size_t chunks = blocks >= sharedFrom ? (blocks + chunkBlocks - 1) / chunkBlocks : 1;
  RunSharedPass(chunks, [&](std::size_t K) {
    const std::size_t from = chunks == 1 ? 0 : K * chunkBlocks;
    const std::size_t to = chunks == 1 ? blocks : std::min(blocks, from + chunkBlocks);
    for (std::size_t k = from; k < to; ++k) sumBlock(k);
  });
  TRect2D paint = EmptyRect2D(), framed = EmptyRect2D();
  bool anyPaint = false, anyFramed = false;
  OwnWidthMax = 0;
  for (const TBlockSum& b : Sums) {
    OwnWidthMax = std::max(OwnWidthMax, b.OwnWidth);
    if (b.AnyPaint) fold(paint, anyPaint, b.Paint);
    if (b.AnyFramed) fold(framed, anyFramed, b.Framed);
  }
  UnionRect2D(paint, framed, PaintAll);
}

void TElementIndex::BuildGrids() {
  const std::int32_t n = BuiltCount;
  // The three grids read the entries and each writes only its own: on a large drawing
  // they are built side by side on the paint threads (in turn where there are none).
  const auto build = [&](int Grid) {
    if (Grid == 0) SnapGrid.Build(Entries, [](const TEntry& E) { return E.Reach; }, n, true);
    else if (Grid == 1) BaseGrid.Build(Entries, [](const TEntry& E) { return E.Base(); }, n, false);
    else
      FramedGrid.Build(
          Entries, [](const TEntry& E) { return Finite(ToRect(E.Paint)) ? ToRect(E.Framed) : Everywhere; }, n, false);
  };
  // Each build holds scratch for all its entries' cells while it runs: three at once
  // raise the peak of opening a drawing of a million elements by a twentieth, so past
  // a few hundred thousand they are built in turn.
  constexpr std::int32_t SideBySideFrom = 20000, SideBySideUpTo = 400000;
  RunBands(3, n >= SideBySideFrom && n <= SideBySideUpTo ? PaintThreadCount() : 1, build);
  for (std::int32_t i : Loose) Entries[std::size_t(i)].Loose = false;
  Loose.clear();
}

void TElementIndex::ReseatLoose() {
  std::vector<std::int32_t> ids = Loose;
  std::sort(ids.begin(), ids.end());
  // The entries moving, as bytes: the merges test every entry of every cell.
  std::vector<std::uint8_t> moving(Entries.size(), 0);
  for (std::int32_t i : ids) moving[std::size_t(i)] = 1;
  const auto reseat = [&](int Grid) {
    if (Grid == 0) SnapGrid.Reseat(Entries, [](const TEntry& E) { return E.Reach; }, ids, moving, true);
    else if (Grid == 1) BaseGrid.Reseat(Entries, [](const TEntry& E) { return E.Base(); }, ids, moving, false);
    else
      FramedGrid.Reseat(
          Entries, [](const TEntry& E) { return Finite(ToRect(E.Paint)) ? ToRect(E.Framed) : Everywhere; }, ids,
          moving, false);
  };
  // Each grid is its own: on a large drawing side by side on the paint threads.
  RunBands(3, Entries.size() > 20000 ? PaintThreadCount() : 1, reseat);
  for (std::int32_t i : Loose) Entries[std::size_t(i)].Loose = false;
  Loose.clear();
  // Records moved out of the grids' extent are visited by every query: many of them,
  // and the grids are fitted to the drawing again.
  const std::size_t many = std::max<std::size_t>(1024, Entries.size() / 64);
  for (const TGrid* g : {&SnapGrid, &BaseGrid, &FramedGrid})
    if (g->Large.size() > g->BuiltLarge + many) return BuildGrids();
}

void TElementIndex::KeepSurroundings(const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks) {
  AreaOrigins.resize(Areas.size());
  for (std::size_t a = 0; a < Areas.size(); ++a)
    AreaOrigin(std::int32_t(a), AreaOrigins[a].first, AreaOrigins[a].second, Areas);
  HadBlocks = Blocks != nullptr;
  BlockKinds.clear();
  if (Blocks)
    for (const TBlockG& b : *Blocks) BlockKinds.emplace_back(b.BHandle, b.External);
}

bool TElementIndex::SameSurroundings(const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks) const {
  if (AreaOrigins.size() != Areas.size() || HadBlocks != (Blocks != nullptr)) return false;
  for (std::size_t a = 0; a < Areas.size(); ++a) {
    std::pair<double, double> o;
    AreaOrigin(std::int32_t(a), o.first, o.second, Areas);
    if (std::memcmp(&o.first, &AreaOrigins[a].first, sizeof(double)) != 0 ||
        std::memcmp(&o.second, &AreaOrigins[a].second, sizeof(double)) != 0)
      return false;
  }
  if (!Blocks) return true;
  if (Blocks->size() != BlockKinds.size()) return false;
  for (std::size_t b = 0; b < BlockKinds.size(); ++b)
    if ((*Blocks)[b].BHandle != BlockKinds[b].first || (*Blocks)[b].External != BlockKinds[b].second) return false;
  return true;
}

namespace {
// Whether a line's reach is the box of its segment, and which way the segment runs in it.
void NoteSegment(const TCadRec& R, const TRect2D& Reach, const TAry_CadCutArea& Areas, bool& Segment, bool& Rising) {
  Segment = Rising = false;
  if (R.Kind != CadKind::Line || !Finite(Reach)) return;
  double ox = 0, oy = 0;
  AreaOrigin(R.Attr.ParentNo, ox, oy, Areas);
  const double x1 = R.X1 + ox, y1 = R.Y1 + oy, x2 = R.X2 + ox, y2 = R.Y2 + oy;
  // The reach holds the end points, and its box part (measured in other steps) may
  // stand out by a rounding: the segment from its corners is then that far off, which
  // the tests of SegmentNear and ForCrossedCells leave room for.
  const TRect2D box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const double room = 1e-12 * (std::fabs(box.MinX) + std::fabs(box.MaxX) + std::fabs(box.MinY) + std::fabs(box.MaxY));
  if (box.MinX - Reach.MinX > room || box.MinY - Reach.MinY > room || Reach.MaxX - box.MaxX > room ||
      Reach.MaxY - box.MaxY > room)
    return;
  // A short line far out keeps its box: the rounding above would be large beside it.
  if ((box.MaxX - box.MinX) + (box.MaxY - box.MinY) < 1e9 * room) return;
  Segment = true;
  Rising = (x1 <= x2) == (y1 <= y2);
}

double OwnWidthOf(const TCadRec& R) {
  return R.Attr.LineUseWidthSw == UseSw::Own && std::isfinite(R.Attr.LineWidth) ? R.Attr.LineWidth : 0.0;
}

// V in single precision, rounded down (Up false) or up; beyond the range of a float,
// the infinity on that side or the largest float on the other.
float RoundedFloat(double V, bool Up) {
  constexpr double top = std::numeric_limits<float>::max();
  constexpr float inf = std::numeric_limits<float>::infinity();
  if (std::isnan(V)) return std::numeric_limits<float>::quiet_NaN();
  if (V > top) return Up ? inf : std::numeric_limits<float>::max();
  if (V < -top) return Up ? -std::numeric_limits<float>::max() : -inf;
  const float f = float(V);
  if (Up ? double(f) < V : double(f) > V) return std::nextafter(f, Up ? inf : -inf);
  return f;
}

float OwnWidth32(const TCadRec& R) { return RoundedFloat(OwnWidthOf(R), true); }

bool SameBox(const void* A, const void* B, std::size_t Bytes) { return std::memcmp(A, B, Bytes) == 0; }

}  // namespace

TElementIndex::TBox32 TElementIndex::ToBox32(const TRect2D& R) {
  static_assert(sizeof(TEntry) <= 96, "an entry fits 96 bytes");
  return TBox32{RoundedFloat(R.MinX, false), RoundedFloat(R.MinY, false), RoundedFloat(R.MaxX, true),
                RoundedFloat(R.MaxY, true)};
}

void TElementIndex::RunPaintBounds(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last,
                                   const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks, TBox32& Paint,
                                   TBox32& Framed, std::int64_t& Budget) {
  TRect2D paint = EmptyRect2D(), framed = EmptyRect2D();
  bool any = false;
  for (std::int32_t j = First; j <= Last; ++j) {
    if (Elements[j].Kind != CadKind::Vertex) continue;
    const TRect2D p = ElementPaintBounds(Elements[j], Areas, Blocks, false);
    const TRect2D f = ElementPaintBounds(Elements[j], Areas, Blocks, true);
    if (any) {
      UnionRect2D(paint, p, paint);
      UnionRect2D(framed, f, framed);
    } else {
      paint = p;
      framed = f;
    }
    any = true;
    --Budget;
  }
  if (!Finite(paint)) paint = Everywhere;
  if (!Finite(framed)) framed = Everywhere;
  Paint = ToBox32(paint);
  Framed = ToBox32(framed);
}

void TElementIndex::Build(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks) {
  Clear();
  const std::int32_t n = Elements.Count();
  Entries.resize(std::size_t(n) + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    TEntry& e = Entries[std::size_t(i)];
    const TCadRec& r = Elements[i];
    e.Reach = ElementReach(Elements, i, Areas);
    const TRect2D base = ElementBasePoint(r, Areas);
    e.BaseX = base.MinX;
    e.BaseY = base.MinY;
    bool segment = false, rising = false;
    NoteSegment(r, e.Reach, Areas, segment, rising);
    e.Segment = segment;
    e.Rising = rising;
    e.Key = BoundsKey(r);
    e.OwnWidth = OwnWidth32(r);
    e.Vertex = r.Kind == CadKind::Vertex;
    e.FirstVertex = e.Vertex && r.PointFlag == VertexFlag::First;
    // A run's vertices take their run's bounds below.
    if (!e.Vertex) {
      e.Paint = ToBox32(ElementPaintBounds(r, Areas, Blocks, false));
      e.Framed = ToBox32(ElementPaintBounds(r, Areas, Blocks, true));
    }
  }
  // The vertices of a run draw together: the buffers fill from its first vertex and the
  // last one draws it, so every vertex of the run takes the union of their bounds.
  std::int64_t unbounded = std::numeric_limits<std::int64_t>::max();
  for (std::int32_t i = 1; i <= n; ++i) {
    if (Elements[i].Kind != CadKind::Vertex) continue;
    const std::int32_t last = RunLast(Elements, i, unbounded);
    TBox32 paint, framed;
    RunPaintBounds(Elements, i, last, Areas, Blocks, paint, framed, unbounded);
    for (std::int32_t j = i; j <= last; ++j)
      if (Elements[j].Kind == CadKind::Vertex) {
        Entries[std::size_t(j)].Paint = paint;
        Entries[std::size_t(j)].Framed = framed;
      }
    i = last;
  }
  BuiltData = n > 0 ? &Elements[1] : nullptr;
  BuiltCount = n;
  Stamps.assign(std::size_t(n) + 1, 0);
  Stamp = 0;
  MarksThread = ThisThread();
  KeepSurroundings(Areas, Blocks);
  BuildGrids();
  SumExtents(true);
}

void TElementIndex::MakeLoose(std::int32_t I) {
  TEntry& e = Entries[std::size_t(I)];
  if (e.Loose) return;
  e.Loose = true;
  Loose.push_back(I);
}

void TElementIndex::Remeasure(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas,
                              const TAry_BlockG* Blocks) {
  TEntry& e = Entries[std::size_t(I)];
  const TCadRec& r = Elements[I];
  const TRect2D reach = ElementReach(Elements, I, Areas);
  const TRect2D base = ElementBasePoint(r, Areas);
  const TBox32 paint = ToBox32(ElementPaintBounds(r, Areas, Blocks, false));
  const TBox32 framed = ToBox32(ElementPaintBounds(r, Areas, Blocks, true));
  bool segment = false, rising = false;
  NoteSegment(r, reach, Areas, segment, rising);
  if (!SameRect(reach, e.Reach) || !SameRect(base, e.Base()) || !SameBox(&paint, &e.Paint, sizeof paint) ||
      !SameBox(&framed, &e.Framed, sizeof framed) || segment != e.Segment || rising != e.Rising)
    MakeLoose(I);
  e.Segment = segment;
  e.Rising = rising;
  e.Reach = reach;
  e.BaseX = base.MinX;
  e.BaseY = base.MinY;
  e.Paint = paint;
  e.Framed = framed;
  e.OwnWidth = OwnWidth32(r);
  NoteEntryChanged(I);
}

bool TElementIndex::RemeasureRun(const TAry_CadRec& Elements, std::int32_t V, const TAry_CadCutArea& Areas,
                                 const TAry_BlockG* Blocks, std::int32_t& First, std::int32_t& Last,
                                 std::int64_t& Budget) {
  const std::int32_t first = First = RunFirst(Elements, V, Budget);
  Last = RunLast(Elements, first, Budget);
  if (Budget <= 0) return false;
  TBox32 paint, framed;
  RunPaintBounds(Elements, first, Last, Areas, Blocks, paint, framed, Budget);
  for (std::int32_t j = first; j <= Last; ++j) {
    if (Elements[j].Kind != CadKind::Vertex) continue;
    TEntry& e = Entries[std::size_t(j)];
    const TRect2D reach = ElementReach(Elements, j, Areas);
    const TRect2D base = ElementBasePoint(Elements[j], Areas);
    if (!SameRect(reach, e.Reach) || !SameRect(base, e.Base()) || !SameBox(&paint, &e.Paint, sizeof paint) ||
        !SameBox(&framed, &e.Framed, sizeof framed) || e.Segment)
      MakeLoose(j);
    e.Segment = e.Rising = false;  // the record may have been a line before
    e.Reach = reach;
    e.BaseX = base.MinX;
    e.BaseY = base.MinY;
    e.Paint = paint;
    e.Framed = framed;
    e.OwnWidth = OwnWidth32(Elements[j]);
    NoteEntryChanged(j);
  }
  return Budget > 0;
}

void TElementIndex::Update(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks) {
  if (BuiltFor(Elements)) return;
  UpdateFrom(Elements, Areas, Blocks, -1, -1);
}

void TElementIndex::UpdateWithin(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas,
                                 const TAry_BlockG* Blocks, std::int32_t Head, std::int32_t Tail) {
  const std::int32_t common = std::min(BuiltCount, Elements.Count());
  if (Head < 0 || Tail < 0 || std::int64_t(Head) + Tail > common) return Update(Elements, Areas, Blocks);
  UpdateFrom(Elements, Areas, Blocks, Head, Tail);
}

void TElementIndex::UpdateFrom(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks,
                               std::int32_t KnownHead, std::int32_t KnownTail) {
  const std::int32_t old = BuiltCount, n = Elements.Count();
  if (old < 0 || !SameSurroundings(Areas, Blocks)) return Build(Elements, Areas, Blocks);
  // A change touching more than this many records is measured whole.
  const std::int64_t limit = std::max<std::int64_t>(256, n / 8);
  std::int32_t head = 0, tail = 0;
  if (KnownHead >= 0) {
    // Only the middle's keys: the ends are the records they were.
    head = KnownHead;
    tail = KnownTail;
    NewKeys.resize(std::size_t(n) + 1);
    for (std::int32_t j = head + 1; j <= n - tail; ++j) NewKeys[std::size_t(j)] = BoundsKey(Elements[j]);
  } else {
    BoundsKeys(Elements, NewKeys);
  }
  const std::vector<std::uint64_t>& keys = NewKeys;
  const auto same = [&](std::int32_t OldI, std::int32_t NewI) {
    return Entries[std::size_t(OldI)].Key == keys[std::size_t(NewI)];
  };
  if (KnownHead < 0) {
    while (head < std::min(old, n) && same(head + 1, head + 1)) ++head;
    while (tail < std::min(old, n) - head && same(old - tail, n - tail)) ++tail;
  }
  // The middle may span most of the array (an edit of records spread all over it): the
  // walk below is one pass, and only the records it finds changed count.
  const std::int32_t oldEnd = old - tail, newEnd = n - tail;
  // The middles in order: records of equal keys pair up; else, while both middles have
  // as many left, the records pair as changed, otherwise the longer one's record was
  // added or removed (at new number J: the place of the record after it).
  enum : std::uint8_t { WasAdded, WasChanged, WasRemoved };
  struct TDirty {
    std::int32_t J;
    std::uint8_t How;
    bool OldVertex, OldFirst;  // what the record changed or removed was
  };
  // The middle's new numbers; the ends' follow from the shift (TNewNumbers).
  std::vector<std::int32_t>& newOf = NewOf;
  newOf.resize(std::size_t(old) + 1);
  std::vector<TDirty> dirty;
  bool moved = tail > 0 && oldEnd != newEnd;
  for (std::int32_t i = head + 1, j = head + 1; i <= oldEnd || j <= newEnd;) {
    const std::int32_t oldLeft = oldEnd - i + 1, newLeft = newEnd - j + 1;
    if (oldLeft > 0 && newLeft > 0 && (oldLeft == newLeft || same(i, j))) {
      if (!same(i, j)) dirty.push_back({j, WasChanged, Entries[std::size_t(i)].Vertex, Entries[std::size_t(i)].FirstVertex});
      moved = moved || i != j;
      newOf[std::size_t(i++)] = j++;
    } else if (oldLeft > newLeft) {
      dirty.push_back({j, WasRemoved, Entries[std::size_t(i)].Vertex, Entries[std::size_t(i)].FirstVertex});
      newOf[std::size_t(i++)] = 0;
      moved = true;
    } else {
      dirty.push_back({j++, WasAdded, false, false});
    }
  }
  if (std::int64_t(dirty.size()) > limit) return Build(Elements, Areas, Blocks);
  if (moved || n < old) {
    const TNewNumbers numbers{&newOf, head, oldEnd, newEnd - oldEnd};
    // The entries and each grid are apart: on a large drawing side by side.
    TGrid* const grids[] = {&SnapGrid, &BaseGrid, &FramedGrid};
    RunBands(4, n >= 20000 ? PaintThreadCount() : 1, [&](int K) {
      if (K == 3) MoveToNewNumbers(Entries, numbers, old, n);
      else grids[K]->Renumber(numbers);
    });
    std::size_t to = 0;
    for (std::int32_t i : Loose)
      if (const std::int32_t k = numbers(i)) Loose[to++] = k;
    Loose.resize(to);
  } else {
    Entries.resize(std::size_t(n) + 1);
  }
  // The runs of the sums follow the entries; only those holding entries of the middle,
  // and those of the entries measured below, are summed again.
  RenumberSums(TNewNumbers{&newOf, head, oldEnd, newEnd - oldEnd}, newEnd, n);
  BuiltData = n > 0 ? &Elements[1] : nullptr;
  BuiltCount = n;
  for (const TDirty& d : dirty)
    if (d.How == WasAdded) {
      Entries[std::size_t(d.J)] = TEntry{};
      MakeLoose(d.J);
      NoteEntryChanged(d.J);
    }
  // A vertex's reach reads the record before it and a closing vertex its run's first one,
  // and a run's vertices share their paint bounds: where vertices came, went or changed,
  // the runs on either side are measured again whole; where another record came or went,
  // the run of the vertex right after it.
  // The steps of finding and measuring those runs are bound by a few passes over the
  // array, as a build takes: runs that reach past other records (the vertices of a
  // drawing's polylines lie between its other elements) walk over them.
  std::int64_t budget = 4 * limit + 2 * std::int64_t(n);
  // The vertices of the runs measured so far. A run's vertices are consecutive among the
  // vertices, yet other records may lie between them, so a run reaching far on does not
  // make those records' runs done.
  std::vector<bool> measured(std::size_t(n) + 1, false);
  const auto isVertex = [&](std::int32_t I) { return I >= 1 && I <= n && Elements[I].Kind == CadKind::Vertex; };
  const auto nearVertex = [&](std::int32_t From, std::int32_t Step) {
    for (std::int32_t v = From; v >= 1 && v <= n && budget > 0; v += Step, --budget)
      if (Elements[v].Kind == CadKind::Vertex) return v;
    return 0;
  };
  const auto runAt = [&](std::int32_t V) {
    if (V == 0 || measured[std::size_t(V)]) return true;
    std::int32_t first = 0, last = 0;
    if (!RemeasureRun(Elements, V, Areas, Blocks, first, last, budget)) return false;
    for (std::int32_t k = first; k <= last; ++k) measured[std::size_t(k)] = true;
    return true;
  };
  for (const TDirty& d : dirty) {
    const bool vertex = d.How != WasRemoved && isVertex(d.J);
    if (d.How != WasRemoved && !vertex) Remeasure(Elements, d.J, Areas, Blocks);
    bool ok = true;
    if (vertex || d.OldVertex) {
      // A first vertex that came where no vertex was leaves the run before it as it was,
      // unless that run went on after it.
      bool before = true;
      if (vertex && Elements[d.J].PointFlag == VertexFlag::First && !d.OldVertex) {
        const std::int32_t next = nearVertex(d.J + 1, 1);
        before = next != 0 && Elements[next].PointFlag != VertexFlag::First;
      }
      if (before) ok = runAt(nearVertex(d.J - 1, -1));
      ok = ok && runAt(nearVertex(d.J, 1));
    } else if (d.How != WasChanged) {
      const std::int32_t after = d.How == WasAdded ? d.J + 1 : d.J;
      if (isVertex(after)) ok = runAt(after);
    }
    if (!ok || budget <= 0) return Build(Elements, Areas, Blocks);
  }
  for (const TDirty& d : dirty)
    if (d.How != WasRemoved) {
      TEntry& e = Entries[std::size_t(d.J)];
      e.Key = keys[std::size_t(d.J)];
      e.Vertex = Elements[d.J].Kind == CadKind::Vertex;
      e.FirstVertex = e.Vertex && Elements[d.J].PointFlag == VertexFlag::First;
    }
  // The stamps of a query are all below the next query's, wherever the entries moved.
  Stamps.resize(std::size_t(n) + 1, 0);
  MarksThread = ThisThread();
  Changed = false;
  // A few loose records cost every query little; more are put in the grids' cells.
  if (Loose.size() > LooseKept) ReseatLoose();
  SumExtents(false);
}

template <class F>
void TElementIndex::Visit(const TGrid& G, const TRect2D& R, F Take) const {
  const std::int32_t n = BuiltCount;
  std::int32_t c1, r1, c2, r2;
  const bool inGrid = G.CellRange(R, c1, r1, c2, r2);
  if (inGrid && std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1) > MaxQueryCells) {
    for (std::int32_t i = 1; i <= n; ++i) Take(i);
    return;
  }
  // Every element in the query's cells, each taken once (Once says whether it is met
  // the first time).
  const auto walk = [&](auto Once) {
    const auto take = [&](std::int32_t I) {
      if (Once(I)) Take(I);
    };
    for (std::int32_t i : G.Large) take(i);
    for (std::int32_t i : Loose) take(i);
    if (!inGrid) return;
    const auto cells = [&](const TCells& L) {
      for (std::int32_t r = r1; r <= r2; ++r)
        for (std::int32_t c = c1; c <= c2; ++c) {
          const std::size_t k = std::size_t(r) * L.Cols + c;
          for (std::int32_t e = L.CellStart[k]; e < L.CellStart[k + 1]; ++e) take(L.CellItems[std::size_t(e)]);
        }
    };
    cells(G.Base);
    for (const TCells& L : G.Upper) {
      L.CellRange(G.OriginX, G.OriginY, R, c1, r1, c2, r2);
      cells(L);
    }
  };
  if (MarksThread != ThisThread()) {
    // Threads painting the bands of one paint query at once: each marks the elements
    // it met in a bit set of its own, cleared for each query (an eighth of a byte an
    // element, beside the index's own stamps of four bytes).
    thread_local std::vector<std::uint64_t> met;
    met.assign(std::size_t(n) / 64 + 1, 0);
    std::uint64_t* const bits = met.data();
    walk([&](std::int32_t i) {
      std::uint64_t& word = bits[std::size_t(i) >> 6];
      const std::uint64_t bit = std::uint64_t(1) << (std::uint32_t(i) & 63);
      if (word & bit) return false;
      word |= bit;
      return true;
    });
    return;
  }
  // The elements met are marked with this query's stamp.
  if (++Stamp == 0) {
    std::fill(Stamps.begin(), Stamps.end(), 0);
    Stamp = 1;
  }
  std::uint32_t* const marked = Stamps.data();
  const std::uint32_t now = Stamp;
  walk([&](std::int32_t i) {
    if (marked[i] == now) return false;
    marked[i] = now;
    return true;
  });
}

void TElementIndex::Query(double X, double Y, double Margin, std::vector<std::int32_t>& Out) const {
  Out.clear();
  if (BuiltCount <= 0) return;
  const TRect2D q{X - Margin, Y - Margin, X + Margin, Y + Margin};
  // The cells' entries first, then their reaches, fetched some entries ahead: the
  // entries lie all over the array, and their reads need not wait on each other.
  std::vector<std::int32_t>& seen = QuerySeen;
  seen.clear();
  Visit(SnapGrid, q, [&](std::int32_t i) { seen.push_back(i); });
  constexpr std::size_t ahead = 8;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (k + ahead < seen.size()) __builtin_prefetch(&Entries[std::size_t(seen[k + ahead])].Reach);
    const std::int32_t i = seen[k];
    const TEntry& e = Entries[std::size_t(i)];
    const TRect2D& r = e.Reach;
    if (!Finite(r) || (Holds(r, X, Y, Margin) && (!e.Segment || SegmentNear(r, e.Rising, X, Y, Margin))))
      Out.push_back(i);
  }
  Visit(BaseGrid, q, [&](std::int32_t i) {
    const TRect2D b = Entries[std::size_t(i)].Base();
    if (!Finite(b) || Holds(b, X, Y, Margin)) Out.push_back(i);
  });
  // An element near by both its reach and its base point comes once.
  std::sort(Out.begin(), Out.end());
  Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
}

void TElementIndex::QueryPaint(const TRect2D& R, bool FrameSelected, std::vector<std::int32_t>& Out) const {
  Out.clear();
  if (BuiltCount <= 0) return;
  TBox32 TEntry::*bounds = FrameSelected ? &TEntry::Framed : &TEntry::Paint;
  Visit(FramedGrid, R, [&](std::int32_t i) {
    const TRect2D b = ToRect(Entries[std::size_t(i)].*bounds);
    if (!Finite(b) || Touches(b, R)) Out.push_back(i);
  });
  std::sort(Out.begin(), Out.end());
}
