#include "app/commands/overlap/duplicate_scan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/geometry/segment_clip.h"

namespace {

constexpr double SameTol = 1e-8;         // points, centres, radii, angles, text sizes
constexpr double LineTol = 0.001;        // a line on another: distance and end slack
// The reach of a duplicate from an element's position: a contained line's ends lie
// within about 0.0015 of the containing one, every other duplicate within 0.001.
constexpr double Reach = 0.01;

bool Near(double A, double B) { return std::fabs(A - B) < SameTol; }

std::int32_t PenColour(const TDrawData& E, std::uint8_t Pen) { return E.Pens[Pen].Color; }
std::int32_t LayerColour(const TDrawData& E, std::uint8_t Layer) { return E.Layers[Layer].Color; }

std::int32_t ColourOf(const TCadAttr& A, const TDrawData& E, std::uint8_t Mode) {
  switch (Mode) {
    case 1: return PenColour(E, A.PenNo);
    case 2: return LayerColour(E, A.Layer);
    default:
      if (A.LineUseColSw == UseSw::Pen) return PenColour(E, A.PenNo);
      if (A.LineUseColSw == UseSw::Layer) return LayerColour(E, A.Layer);
      return A.LineCol;
  }
}

bool SameString(const TStrPool& Pool, std::int32_t A, std::int32_t B) {
  if (A == B) return true;
  std::string a, b;
  StrPoolGet(Pool, A, a);
  StrPoolGet(Pool, B, b);
  return a == b;
}

bool SameText(const TDuplicateInput& In, const TCadRec& A, const TCadRec& B) {
  return Near(A.MKX, B.MKX) && Near(A.MKY, B.MKY) && A.Posi == B.Posi && Near(A.Width, B.Width) &&
         Near(A.Angle, B.Angle) && Near(A.Height, B.Height) && A.Dire == B.Dire &&
         SameString(In.Pool, A.TextId, B.TextId) && SameString(In.Pool, A.FontId, B.FontId);
}

bool SameCurve(const TCadRec& A, const TCadRec& B) {
  return Near(A.CX, B.CX) && Near(A.CY, B.CY) && Near(A.R, B.R) && Near(A.SA, B.SA) && Near(A.EA, B.EA) &&
         Near(A.Slant, B.Slant) && Near(A.FlatRatio, B.FlatRatio);
}

bool SamePoint(double X1, double Y1, double X2, double Y2) {
  return std::hypot(X1 - X2, Y1 - Y2) < LineTol;
}

// Both runs ending at I and J: the same vertices with the same handles, and closed alike.
bool SameRun(const TAry_CadRec& R, std::int32_t I, std::int32_t J, std::int32_t& FirstJ) {
  std::int32_t lastI = I, lastJ = J;
  const std::int32_t firstI = FindPolylineRun(I, R[I].Handle, R, lastI);
  FirstJ = FindPolylineRun(J, R[J].Handle, R, lastJ);
  if (firstI < 1 || FirstJ < 1 || I - firstI != J - FirstJ) return false;
  if (R[I].PointFlag != R[J].PointFlag) return false;
  for (std::int32_t k = 0; k <= I - firstI; ++k) {
    const TCadRec& a = R[firstI + k];
    const TCadRec& b = R[FirstJ + k];
    if (a.Kind != CadKind::Vertex || b.Kind != CadKind::Vertex) return false;
    if (a.X != b.X || a.Y != b.Y || a.Z != b.Z || a.InX != b.InX || a.InY != b.InY || a.OutX != b.OutX ||
        a.OutY != b.OutY)
      return false;
  }
  return true;
}

}  // namespace

bool SameDisplayColour(const TCadAttr& A, const TCadAttr& B, const TDrawData& Env, std::uint8_t Mode) {
  if (Mode < 1 || Mode > 3) return false;
  return ColourOf(A, Env, Mode) == ColourOf(B, Env, Mode);
}

bool IsDuplicateRec(const TDuplicateInput& In, std::int32_t I, std::int32_t J, TDuplicateFlags& Flags) {
  const TCadRec& a = In.Recs[I];
  const TCadRec& b = In.Recs[J];
  const TDuplicateCriteria& c = In.Criteria;
  if (c.Pen && a.Attr.PenNo != b.Attr.PenNo) return false;
  if (c.Layer && a.Attr.Layer != b.Attr.Layer) return false;
  if (c.Color && !SameDisplayColour(a.Attr, b.Attr, In.Env, c.ColorMode)) return false;
  if (a.Attr.ParentNo != b.Attr.ParentNo || a.Kind != b.Kind || a.Kind > CadKind::Oval) return false;
  if (a.Kind != CadKind::Point && a.Attr.LStyle != b.Attr.LStyle) return false;
  switch (a.Kind) {
    case CadKind::Point:
      if (Near(a.X, b.X) && Near(a.Y, b.Y)) Flags[std::size_t(J)] = 1;
      return false;
    case CadKind::Circle:
    case CadKind::Arc:
      if (SameCurve(a, b)) Flags[std::size_t(J)] = 1;
      return false;
    case CadKind::Text:
      if (SameText(In, a, b)) Flags[std::size_t(J)] = 1;
      return false;
    case CadKind::Vertex: {
      if (!IsLastVertexFlag(a.PointFlag) || !IsLastVertexFlag(b.PointFlag)) return false;
      std::int32_t first = 0;
      if (!SameRun(In.Recs, I, J, first)) return false;
      for (std::int32_t k = first; k <= J; ++k) Flags[std::size_t(k)] = 1;
      return false;
    }
    case CadKind::Line: {
      const TPoint2D a1{a.X1, a.Y1}, a2{a.X2, a.Y2}, b1{b.X1, b.Y1}, b2{b.X2, b.Y2};
      if (SegmentsOverlap(b1, b2, a1, a2, LineTol, LineTol, OverlapMode::Within)) {
        Flags[std::size_t(I)] = 1;
        return true;
      }
      if (SegmentsOverlap(a1, a2, b1, b2, LineTol, LineTol, OverlapMode::Within)) Flags[std::size_t(J)] = 1;
      return false;
    }
    default: {
      // A rectangle or an oval repeats another only with the same two corners.
      const bool same = (SamePoint(a.X1, a.Y1, b.X1, b.Y1) && SamePoint(a.X2, a.Y2, b.X2, b.Y2)) ||
                        (SamePoint(a.X1, a.Y1, b.X2, b.Y2) && SamePoint(a.X2, a.Y2, b.X1, b.Y1));
      if (!same) return false;
      Flags[std::size_t(I)] = 1;
      return true;
    }
  }
}

bool FindDuplicatesAllPairs(const TDuplicateInput& In, TDuplicateFlags& Flags, const TDuplicateProgress& Progress) {
  const std::int32_t n = In.Recs.Count();
  Flags.assign(std::size_t(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (Progress && !Progress(i, n)) return false;
    if (In.Recs[i].Attr.Tag != 1 || Flags[std::size_t(i)]) continue;
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (In.Recs[j].Attr.Tag != 1 || Flags[std::size_t(j)]) continue;
      if (IsDuplicateRec(In, i, j, Flags)) break;
    }
  }
  return true;
}

// --- The indexed scan ---
//
// Each element that can have a duplicate gets an anchor (a line its start point, a
// rectangle or oval the middle of its corners, a polyline its last vertex, the others
// their position) and a line also its path: the grid cells its segment, widened by
// Reach, passes through. A duplicate's anchor lies within Reach of the other's anchor,
// or (lines) on the other's path. So the later elements an element I can meet are the
// anchors in the cells round its anchor, and for a line the anchors on its path and the
// lines whose paths hold its start: the scan compares I with those in drawing order,
// which gives what comparing all later elements gives.

namespace {

using TCellKey = std::uint64_t;
struct TCellEntry {
  TCellKey Key;
  std::int32_t Index;
  bool operator<(const TCellEntry& O) const { return Key < O.Key || (Key == O.Key && Index < O.Index); }
};

class TDuplicateGrid {
public:
  explicit TDuplicateGrid(const TDuplicateInput& In) : Recs(In.Recs) {}

  void Build();
  // The later elements (above I) that may duplicate I, ascending.
  void Candidates(std::int32_t I, std::vector<std::int32_t>& Out);

private:
  const TAry_CadRec& Recs;
  double Cell = 1.0, OriginX = 0, OriginY = 0;
  std::vector<TCellEntry> Anchors, Paths;
  std::vector<std::int32_t> Wide;       // lines too long for their path to be kept
  std::vector<std::uint8_t> IsWide;
  std::vector<TCellKey> Scratch;

  static bool Takes(const TCadRec& R) {
    if (R.Attr.Tag != 1 || R.Kind > CadKind::Oval) return false;
    return R.Kind != CadKind::Vertex || IsLastVertexFlag(R.PointFlag);
  }
  static bool Anchor(const TCadRec& R, double& X, double& Y);
  std::int64_t CellOf(double V, double Origin) const;
  TCellKey Key(std::int64_t CX, std::int64_t CY) const {
    return (std::uint64_t(CX) << 32) ^ std::uint64_t(std::uint32_t(CY));
  }
  // The cells the box touches, appended to Out.
  void BoxCells(double X1, double Y1, double X2, double Y2, std::vector<TCellKey>& Out) const;
  // The cells of the line's widened segment; false when there are too many to keep.
  bool PathCells(const TCadRec& R, std::vector<TCellKey>& Out) const;
  static void Lookup(const std::vector<TCellEntry>& Index, TCellKey K, std::int32_t Above,
                     std::vector<std::int32_t>& Out);
};

constexpr std::int64_t CellLimit = std::int64_t(1) << 30;
constexpr std::size_t MaxPathCells = 4096;

bool TDuplicateGrid::Anchor(const TCadRec& R, double& X, double& Y) {
  switch (R.Kind) {
    case CadKind::Point:
    case CadKind::Vertex: X = R.X, Y = R.Y; break;
    case CadKind::Circle:
    case CadKind::Arc: X = R.CX, Y = R.CY; break;
    case CadKind::Text: X = R.MKX, Y = R.MKY; break;
    case CadKind::Line: X = R.X1, Y = R.Y1; break;
    default: X = (R.X1 + R.X2) / 2, Y = (R.Y1 + R.Y2) / 2; break;
  }
  return std::isfinite(X) && std::isfinite(Y);
}

std::int64_t TDuplicateGrid::CellOf(double V, double Origin) const {
  const double c = std::floor((V - Origin) / Cell);
  if (!(c > -double(CellLimit))) return -CellLimit;
  if (!(c < double(CellLimit))) return CellLimit;
  return std::int64_t(c);
}

void TDuplicateGrid::BoxCells(double X1, double Y1, double X2, double Y2, std::vector<TCellKey>& Out) const {
  const std::int64_t cx1 = CellOf(std::min(X1, X2), OriginX), cx2 = CellOf(std::max(X1, X2), OriginX);
  const std::int64_t cy1 = CellOf(std::min(Y1, Y2), OriginY), cy2 = CellOf(std::max(Y1, Y2), OriginY);
  for (std::int64_t x = cx1; x <= cx2; ++x)
    for (std::int64_t y = cy1; y <= cy2; ++y) Out.push_back(Key(x, y));
}

bool TDuplicateGrid::PathCells(const TCadRec& R, std::vector<TCellKey>& Out) const {
  const double len = std::hypot(R.X2 - R.X1, R.Y2 - R.Y1);
  if (!std::isfinite(len) || len / Cell > double(MaxPathCells)) return false;
  const std::size_t pieces = std::size_t(std::ceil(len / Cell)) + 1;
  const std::size_t before = Out.size();
  for (std::size_t k = 0; k < pieces; ++k) {
    const double t1 = double(k) / double(pieces), t2 = double(k + 1) / double(pieces);
    const double x1 = R.X1 + (R.X2 - R.X1) * t1, y1 = R.Y1 + (R.Y2 - R.Y1) * t1;
    const double x2 = R.X1 + (R.X2 - R.X1) * t2, y2 = R.Y1 + (R.Y2 - R.Y1) * t2;
    BoxCells(std::min(x1, x2) - Reach, std::min(y1, y2) - Reach, std::max(x1, x2) + Reach, std::max(y1, y2) + Reach,
             Out);
  }
  std::sort(Out.begin() + std::ptrdiff_t(before), Out.end());
  Out.erase(std::unique(Out.begin() + std::ptrdiff_t(before), Out.end()), Out.end());
  return Out.size() - before <= MaxPathCells * 9;
}

void TDuplicateGrid::Build() {
  const std::int32_t n = Recs.Count();
  IsWide.assign(std::size_t(n) + 1, 0);
  // The cell: about the mean length of the lines, so that a path crosses a few cells
  // and a cell holds a few anchors.
  double minX = 0, minY = 0, maxX = 0, maxY = 0, lengths = 0;
  std::int32_t lines = 0, taken = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const TCadRec& r = Recs[i];
    double x, y;
    if (!Takes(r) || !Anchor(r, x, y)) continue;
    if (taken++ == 0) minX = maxX = x, minY = maxY = y;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (r.Kind == CadKind::Line) {
      const double l = std::hypot(r.X2 - r.X1, r.Y2 - r.Y1);
      if (std::isfinite(l)) lengths += l, ++lines;
    }
  }
  const double extent = std::max(maxX - minX, maxY - minY);
  const double spread = taken > 0 ? extent / std::sqrt(double(taken)) : 1.0;
  double cell = lines > 0 ? lengths / lines : spread;
  cell = std::max({cell, spread / 4, extent / 1e6, 4 * Reach});
  Cell = std::isfinite(cell) && cell > 0 ? cell : 1.0;
  OriginX = std::isfinite(minX) ? minX : 0;
  OriginY = std::isfinite(minY) ? minY : 0;
  std::vector<TCellKey> cells;
  for (std::int32_t i = 1; i <= n; ++i) {
    const TCadRec& r = Recs[i];
    double x, y;
    if (!Takes(r) || !Anchor(r, x, y)) continue;
    Anchors.push_back({Key(CellOf(x, OriginX), CellOf(y, OriginY)), i});
    if (r.Kind != CadKind::Line) continue;
    cells.clear();
    if (!PathCells(r, cells)) {
      Wide.push_back(i);
      IsWide[std::size_t(i)] = 1;
      continue;
    }
    for (TCellKey k : cells) Paths.push_back({k, i});
  }
  std::sort(Anchors.begin(), Anchors.end());
  std::sort(Paths.begin(), Paths.end());
}

void TDuplicateGrid::Lookup(const std::vector<TCellEntry>& Index, TCellKey K, std::int32_t Above,
                            std::vector<std::int32_t>& Out) {
  auto it = std::lower_bound(Index.begin(), Index.end(), TCellEntry{K, Above + 1});
  for (; it != Index.end() && it->Key == K; ++it) Out.push_back(it->Index);
}

void TDuplicateGrid::Candidates(std::int32_t I, std::vector<std::int32_t>& Out) {
  Out.clear();
  const TCadRec& r = Recs[I];
  double x, y;
  if (!Takes(r) || !Anchor(r, x, y)) return;
  std::vector<TCellKey>& cells = Scratch;
  cells.clear();
  BoxCells(x - Reach, y - Reach, x + Reach, y + Reach, cells);
  for (TCellKey k : cells) Lookup(Anchors, k, I, Out);
  if (r.Kind == CadKind::Line) {
    // Lines that may hold this one: their paths through its start, and the wide ones.
    for (TCellKey k : cells) Lookup(Paths, k, I, Out);
    for (std::int32_t w : Wide)
      if (w > I) Out.push_back(w);
    // Anchors this one may hold: on its path, or anywhere for a wide line.
    if (IsWide[std::size_t(I)]) {
      for (std::int32_t j = I + 1; j <= Recs.Count(); ++j)
        if (Recs[j].Kind == CadKind::Line) Out.push_back(j);
    } else {
      cells.clear();
      PathCells(r, cells);
      for (TCellKey k : cells) Lookup(Anchors, k, I, Out);
    }
  }
  std::sort(Out.begin(), Out.end());
  Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
}

}  // namespace

bool FindDuplicates(const TDuplicateInput& In, TDuplicateFlags& Flags, const TDuplicateProgress& Progress) {
  const std::int32_t n = In.Recs.Count();
  Flags.assign(std::size_t(n) + 1, 0);
  TDuplicateGrid grid(In);
  grid.Build();
  std::vector<std::int32_t> later;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (Progress && !Progress(i, n)) return false;
    if (In.Recs[i].Attr.Tag != 1 || Flags[std::size_t(i)]) continue;
    grid.Candidates(i, later);
    for (std::int32_t j : later) {
      if (In.Recs[j].Attr.Tag != 1 || Flags[std::size_t(j)]) continue;
      if (IsDuplicateRec(In, i, j, Flags)) break;
    }
  }
  return true;
}
