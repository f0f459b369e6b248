// The element grid of the snap and click searches.
#include "app/window/snap/element_index.h"

#include <algorithm>
#include <cmath>

#include "app/window/render/draw_context.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"

namespace {

constexpr std::int32_t MaxCellsPerItem = 256;   // a larger reach is always visited
constexpr std::int32_t MaxAxisCells = 4096;
constexpr std::int64_t MaxQueryCells = 4096;    // a wider query scans the reaches directly

void WidenVertex(TRect2D& R, const TCadRec& V, double OX, double OY) {
  WidenRect2D(R, V.X + OX, V.Y + OY);
  WidenRect2D(R, V.InX + OX, V.InY + OY);
  WidenRect2D(R, V.OutX + OX, V.OutY + OY);
}

bool Finite(const TRect2D& R) {
  return std::isfinite(R.MinX) && std::isfinite(R.MinY) && std::isfinite(R.MaxX) && std::isfinite(R.MaxY);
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

// The vertices of a run draw together: the buffers fill from its first vertex and the
// last one draws it, so every vertex up to the next first one takes the union.
void JoinRuns(const TAry_CadRec& Elements, std::vector<TRect2D>& Bounds) {
  const std::int32_t n = Elements.Count();
  for (std::int32_t i = 1; i <= n;) {
    if (Elements[i].Kind != CadKind::Vertex) {
      ++i;
      continue;
    }
    std::int32_t last = i;
    TRect2D u = Bounds[i];
    for (std::int32_t j = i + 1; j <= n; ++j) {
      const TCadRec& v = Elements[j];
      if (v.Kind != CadKind::Vertex) continue;
      if (v.PointFlag == VertexFlag::First) break;
      UnionRect2D(u, Bounds[j], u);
      last = j;
    }
    if (!Finite(u)) u = Everywhere;
    for (std::int32_t j = i; j <= last; ++j)
      if (Elements[j].Kind == CadKind::Vertex) Bounds[j] = u;
    i = last + 1;
  }
}

}  // namespace

TRect2D ElementReach(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas) {
  const TCadRec& r = Elements[I];
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, Areas);
  TRect2D reach;
  RotatedBoxBounds(r.Box, reach, ox, oy);
  WidenRect2D(reach, r.Box.BaseX + ox, r.Box.BaseY + oy);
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

void TElementIndex::Clear() {
  Reaches.clear();
  Paints.clear();
  Framed.clear();
  SnapGrid = TGrid();
  PaintGrid = TGrid();
  FramedGrid = TGrid();
  PaintAll = TRect2D{};
  OwnWidthMax = 0;
  BuiltData = nullptr;
  BuiltCount = -1;
}

bool TElementIndex::BuiltFor(const TAry_CadRec& Elements) const {
  return BuiltCount == Elements.Count() && (BuiltCount == 0 || BuiltData == &Elements[1]);
}

bool TElementIndex::TGrid::CellRange(const TRect2D& R, std::int32_t& C1, std::int32_t& R1, std::int32_t& C2,
                                     std::int32_t& R2) const {
  // The cell's floor clamped to the grid, without a call to floor: below or at the
  // grid's start cell 0, from the last cell's start on the last, else the whole part.
  auto cell = [&](double V, double Origin, std::int32_t N) {
    const double c = (V - Origin) / CellSize;
    if (!(c > 0)) return std::int32_t(0);
    if (c >= double(N - 1)) return N - 1;
    return std::int32_t(c);
  };
  if (Cols == 0 || R.MaxX < OriginX || R.MaxY < OriginY || R.MinX > OriginX + Cols * CellSize ||
      R.MinY > OriginY + Rows * CellSize)
    return false;
  C1 = cell(R.MinX, OriginX, Cols);
  C2 = cell(R.MaxX, OriginX, Cols);
  R1 = cell(R.MinY, OriginY, Rows);
  R2 = cell(R.MaxY, OriginY, Rows);
  return true;
}

void TElementIndex::TGrid::Build(const std::vector<TRect2D>& Rects, std::int32_t N, TRect2D& All) {
  All = EmptyRect2D();
  bool any = false;
  for (std::int32_t i = 1; i <= N; ++i) {
    if (!Finite(Rects[i])) continue;
    if (!any) All = Rects[i];
    UnionRect2D(All, Rects[i], All);
    any = true;
  }
  if (!any) {
    for (std::int32_t i = 1; i <= N; ++i) Large.push_back(i);
    return;
  }
  const double w = std::max(All.MaxX - All.MinX, 1e-6), h = std::max(All.MaxY - All.MinY, 1e-6);
  CellSize = std::max(std::sqrt(w * h / std::max(N, 1)), std::max(w, h) / MaxAxisCells);
  OriginX = All.MinX;
  OriginY = All.MinY;
  Cols = std::min<std::int32_t>(MaxAxisCells, std::int32_t(w / CellSize) + 1);
  Rows = std::min<std::int32_t>(MaxAxisCells, std::int32_t(h / CellSize) + 1);
  // Two passes: count the entries of every cell, then fill them in array order.
  // The cell ranges are found once, in the counting pass, and kept for the filling one
  // (a large or unplaced element keeps an empty range).
  std::vector<std::int32_t> counts(std::size_t(Cols) * Rows + 1, 0);
  struct TCells {
    std::int32_t C1, R1, C2, R2;
  };
  std::vector<TCells> cells(std::size_t(N) + 1, TCells{0, 0, -1, -1});
  for (std::int32_t i = 1; i <= N; ++i) {
    std::int32_t c1, r1, c2, r2;
    if (!Finite(Rects[i]) || !CellRange(Rects[i], c1, r1, c2, r2) ||
        std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1) > MaxCellsPerItem) {
      Large.push_back(i);
      continue;
    }
    cells[std::size_t(i)] = {c1, r1, c2, r2};
    for (std::int32_t r = r1; r <= r2; ++r)
      for (std::int32_t c = c1; c <= c2; ++c) ++counts[std::size_t(r) * Cols + c];
  }
  CellStart.assign(counts.size(), 0);
  for (std::size_t k = 1; k < counts.size(); ++k) CellStart[k] = CellStart[k - 1] + counts[k - 1];
  CellItems.resize(std::size_t(CellStart.back()));
  std::vector<std::int32_t> fill(CellStart.begin(), CellStart.end());
  for (std::int32_t i = 1; i <= N; ++i) {
    const TCells& k = cells[std::size_t(i)];
    for (std::int32_t r = k.R1; r <= k.R2; ++r)
      for (std::int32_t c = k.C1; c <= k.C2; ++c) CellItems[std::size_t(fill[std::size_t(r) * Cols + c]++)] = i;
  }
}

void TElementIndex::Build(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks) {
  Clear();
  const std::int32_t n = Elements.Count();
  Reaches.resize(std::size_t(n) + 1);
  Paints.resize(std::size_t(n) + 1);
  Framed.resize(std::size_t(n) + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    Reaches[i] = ElementReach(Elements, i, Areas);
    Paints[i] = ElementPaintBounds(Elements[i], Areas, Blocks, false);
    Framed[i] = ElementPaintBounds(Elements[i], Areas, Blocks, true);
    if (Elements[i].Attr.LineUseWidthSw == UseSw::Own && std::isfinite(Elements[i].Attr.LineWidth))
      OwnWidthMax = std::max(OwnWidthMax, Elements[i].Attr.LineWidth);
  }
  JoinRuns(Elements, Paints);
  JoinRuns(Elements, Framed);
  BuiltData = n > 0 ? &Elements[1] : nullptr;
  BuiltCount = n;
  Stamps.assign(std::size_t(n) + 1, 0);
  Stamp = 0;
  TRect2D all;
  SnapGrid.Build(Reaches, n, all);
  PaintGrid.Build(Paints, n, PaintAll);
  TRect2D framedAll;
  FramedGrid.Build(Framed, n, framedAll);
  UnionRect2D(PaintAll, framedAll, PaintAll);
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
  if (++Stamp == 0) {
    std::fill(Stamps.begin(), Stamps.end(), 0);
    Stamp = 1;
  }
  auto once = [&](std::int32_t i) {
    if (Stamps[i] == Stamp) return;
    Stamps[i] = Stamp;
    Take(i);
  };
  for (std::int32_t i : G.Large) once(i);
  if (!inGrid) return;
  for (std::int32_t r = r1; r <= r2; ++r)
    for (std::int32_t c = c1; c <= c2; ++c) {
      const std::size_t k = std::size_t(r) * G.Cols + c;
      for (std::int32_t e = G.CellStart[k]; e < G.CellStart[k + 1]; ++e) once(G.CellItems[std::size_t(e)]);
    }
}

void TElementIndex::Query(double X, double Y, double Margin, std::vector<std::int32_t>& Out) const {
  Out.clear();
  if (BuiltCount <= 0) return;
  const TRect2D q{X - Margin, Y - Margin, X + Margin, Y + Margin};
  Visit(SnapGrid, q, [&](std::int32_t i) {
    if (!Finite(Reaches[i]) || Holds(Reaches[i], X, Y, Margin)) Out.push_back(i);
  });
  std::sort(Out.begin(), Out.end());
}

void TElementIndex::QueryPaint(const TRect2D& R, bool FrameSelected, std::vector<std::int32_t>& Out) const {
  Out.clear();
  if (BuiltCount <= 0) return;
  const std::vector<TRect2D>& bounds = FrameSelected ? Framed : Paints;
  Visit(FrameSelected ? FramedGrid : PaintGrid, R, [&](std::int32_t i) {
    if (!Finite(bounds[i]) || Touches(bounds[i], R)) Out.push_back(i);
  });
  std::sort(Out.begin(), Out.end());
}
