// The element grid of the snap and click searches.
#include "app/window/snap/element_index.h"

#include <algorithm>
#include <cmath>

#include "model/entities/entity_extents.h"
#include "model/entities/entity_builders.h"

namespace {

constexpr std::int32_t MaxCellsPerItem = 256;   // a larger reach is always visited
constexpr std::int32_t MaxAxisCells = 4096;
constexpr std::int64_t MaxQueryCells = 4096;    // a wider query scans the reaches directly

void Widen(TRect2D& R, double X, double Y) {
  R.MinX = std::min(R.MinX, X);
  R.MinY = std::min(R.MinY, Y);
  R.MaxX = std::max(R.MaxX, X);
  R.MaxY = std::max(R.MaxY, Y);
}

void WidenVertex(TRect2D& R, const TCadRec& V, double OX, double OY) {
  Widen(R, V.X + OX, V.Y + OY);
  Widen(R, V.InX + OX, V.InY + OY);
  Widen(R, V.OutX + OX, V.OutY + OY);
}

bool Finite(const TRect2D& R) {
  return std::isfinite(R.MinX) && std::isfinite(R.MinY) && std::isfinite(R.MaxX) && std::isfinite(R.MaxY);
}

bool Holds(const TRect2D& R, double X, double Y, double M) {
  return X >= R.MinX - M && X <= R.MaxX + M && Y >= R.MinY - M && Y <= R.MaxY + M;
}

}  // namespace

TRect2D ElementReach(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas) {
  const TCadRec& r = Elements[I];
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, Areas);
  TRect2D reach;
  RotatedBoxBounds(r.Box, reach, ox, oy);
  Widen(reach, r.Box.BaseX + ox, r.Box.BaseY + oy);
  switch (r.Kind) {
    case CadKind::Point: Widen(reach, r.X + ox, r.Y + oy); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      Widen(reach, r.X1 + ox, r.Y1 + oy);
      Widen(reach, r.X2 + ox, r.Y2 + oy);
      break;
    case CadKind::Circle:
    case CadKind::Arc: {
      const double rad = std::max(std::fabs(r.R), std::fabs(r.R * r.FlatRatio));
      Widen(reach, r.CX + ox - rad, r.CY + oy - rad);
      Widen(reach, r.CX + ox + rad, r.CY + oy + rad);
      break;
    }
    case CadKind::Text: Widen(reach, r.MKX + ox, r.MKY + oy); break;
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
    case CadKind::Insert: Widen(reach, r.BX + ox, r.BY + oy); break;
    default: break;
  }
  return reach;
}

void TElementIndex::Clear() {
  Reaches.clear();
  Large.clear();
  CellStart.clear();
  CellItems.clear();
  Cols = Rows = 0;
  BuiltData = nullptr;
  BuiltCount = -1;
}

bool TElementIndex::BuiltFor(const TAry_CadRec& Elements) const {
  return BuiltCount == Elements.Count() && (BuiltCount == 0 || BuiltData == &Elements[1]);
}

bool TElementIndex::CellRange(const TRect2D& R, std::int32_t& C1, std::int32_t& R1, std::int32_t& C2,
                              std::int32_t& R2) const {
  auto cell = [&](double V, double Origin, std::int32_t N) {
    const double c = std::floor((V - Origin) / CellSize);
    return std::int32_t(std::clamp(c, 0.0, double(N - 1)));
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

void TElementIndex::Build(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas) {
  Clear();
  const std::int32_t n = Elements.Count();
  Reaches.resize(std::size_t(n) + 1);
  TRect2D all = EmptyRect2D();
  bool any = false;
  for (std::int32_t i = 1; i <= n; ++i) {
    Reaches[i] = ElementReach(Elements, i, Areas);
    if (!Finite(Reaches[i])) continue;
    if (!any) all = Reaches[i];
    UnionRect2D(all, Reaches[i], all);
    any = true;
  }
  BuiltData = n > 0 ? &Elements[1] : nullptr;
  BuiltCount = n;
  Stamps.assign(std::size_t(n) + 1, 0);
  Stamp = 0;
  if (!any) {
    for (std::int32_t i = 1; i <= n; ++i) Large.push_back(i);
    return;
  }
  const double w = std::max(all.MaxX - all.MinX, 1e-6), h = std::max(all.MaxY - all.MinY, 1e-6);
  CellSize = std::max(std::sqrt(w * h / std::max(n, 1)), std::max(w, h) / MaxAxisCells);
  OriginX = all.MinX;
  OriginY = all.MinY;
  Cols = std::min<std::int32_t>(MaxAxisCells, std::int32_t(w / CellSize) + 1);
  Rows = std::min<std::int32_t>(MaxAxisCells, std::int32_t(h / CellSize) + 1);
  // Two passes: count the entries of every cell, then fill them in array order.
  std::vector<std::int32_t> counts(std::size_t(Cols) * Rows + 1, 0);
  std::vector<std::uint8_t> gridded(std::size_t(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t c1, r1, c2, r2;
    if (!Finite(Reaches[i]) || !CellRange(Reaches[i], c1, r1, c2, r2) ||
        std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1) > MaxCellsPerItem) {
      Large.push_back(i);
      continue;
    }
    gridded[i] = 1;
    for (std::int32_t r = r1; r <= r2; ++r)
      for (std::int32_t c = c1; c <= c2; ++c) ++counts[std::size_t(r) * Cols + c];
  }
  CellStart.assign(counts.size(), 0);
  for (std::size_t k = 1; k < counts.size(); ++k) CellStart[k] = CellStart[k - 1] + counts[k - 1];
  CellItems.resize(std::size_t(CellStart.back()));
  std::vector<std::int32_t> fill(CellStart.begin(), CellStart.end());
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!gridded[i]) continue;
    std::int32_t c1, r1, c2, r2;
    CellRange(Reaches[i], c1, r1, c2, r2);
    for (std::int32_t r = r1; r <= r2; ++r)
      for (std::int32_t c = c1; c <= c2; ++c) CellItems[std::size_t(fill[std::size_t(r) * Cols + c]++)] = i;
  }
}

void TElementIndex::Query(double X, double Y, double Margin, std::vector<std::int32_t>& Out) const {
  Out.clear();
  const std::int32_t n = BuiltCount;
  if (n <= 0) return;
  const TRect2D q{X - Margin, Y - Margin, X + Margin, Y + Margin};
  std::int32_t c1, r1, c2, r2;
  const bool inGrid = CellRange(q, c1, r1, c2, r2);
  if (inGrid && std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1) > MaxQueryCells) {
    for (std::int32_t i = 1; i <= n; ++i)
      if (Holds(Reaches[i], X, Y, Margin) || !Finite(Reaches[i])) Out.push_back(i);
    return;
  }
  if (++Stamp == 0) {
    std::fill(Stamps.begin(), Stamps.end(), 0);
    Stamp = 1;
  }
  auto take = [&](std::int32_t i) {
    if (Stamps[i] == Stamp) return;
    Stamps[i] = Stamp;
    if (!Finite(Reaches[i]) || Holds(Reaches[i], X, Y, Margin)) Out.push_back(i);
  };
  for (std::int32_t i : Large) take(i);
  if (inGrid) {
    for (std::int32_t r = r1; r <= r2; ++r)
      for (std::int32_t c = c1; c <= c2; ++c) {
        const std::size_t k = std::size_t(r) * Cols + c;
        for (std::int32_t e = CellStart[k]; e < CellStart[k + 1]; ++e) take(CellItems[std::size_t(e)]);
      }
  }
  std::sort(Out.begin(), Out.end());
}
