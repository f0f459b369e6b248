/*
 * Keeps a grid of marked cells over a view and answers whether a rectangle, segment or ring comes
 * within reach of one. Marks go through MarkCell, which keeps the cell flags, each block's count
 * and pixel box, the list of blocks holding marks and the total in step. Clear, Bounds and the
 * shape tests walk that list, so their cost follows the marks and not the size of the view. Until
 * Reset has given a size, both ways of marking clip to nothing.
 */
#include "app/window/paint_cells.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Cell = TPaintCells::CellPixels;

// Whether the segment meets the rectangle [L, R] x [T, B]: its box overlaps it and the
// rectangle's corners do not all lie clearly on one side of its line.
bool SegmentMeetsRect(double X1, double Y1, double X2, double Y2, double L, double T, double R, double B) {
  if (std::max(X1, X2) < L || std::min(X1, X2) > R || std::max(Y1, Y2) < T || std::min(Y1, Y2) > B) return false;
  const double dx = X2 - X1, dy = Y2 - Y1;
  // The tolerance grows with the segment's length and the coordinates, as the rounding error of
  // the cross product does. A corner within it counts on neither side, so a near touch is a hit. A
  // segment of zero length gives 0 for all four corners, which leaves the box test above to
  // decide.
  const double tol = 1e-9 * (std::fabs(dx) + std::fabs(dy) + 1) * (std::fabs(X1) + std::fabs(Y1) + R - L + B - T + 1);
  int above = 0, below = 0;
  for (const double cx : {L, R})
    for (const double cy : {T, B}) {
      const double side = dx * (cy - Y1) - dy * (cx - X1);
      if (side > tol) ++above;
      else if (side < -tol) ++below;
    }
  return above != 4 && below != 4;
}

// Whether the ring between the radii round (CX, CY) meets [L, R] x [T, B].
bool RingMeetsRect(double CX, double CY, double Inner, double Outer, double L, double T, double R, double B) {
  // Distances per axis to the rectangle's nearest point, 0 where the centre lies within its span;
  // the next line takes the farthest corner. For centre (0, 0) and [8, 16] x [0, 8] they are 8 and
  // about 17.9, so a ring of radii 18 to 20 misses: the rectangle lies wholly in its hole.
  const double nx = std::max({L - CX, 0.0, CX - R}), ny = std::max({T - CY, 0.0, CY - B});
  const double fx = std::max(std::fabs(L - CX), std::fabs(R - CX)), fy = std::max(std::fabs(T - CY), std::fabs(B - CY));
  return std::hypot(nx, ny) <= Outer && std::hypot(fx, fy) >= Inner;
}

}  // namespace

void TPaintCells::Reset(int Width, int Height) {
  ViewWidth = std::max(0, Width);
  ViewHeight = std::max(0, Height);
  // Rounded up so that a partial last cell counts: a width of 100 gives 13 columns and 2 block
  // columns.
  Cols = (ViewWidth + Cell - 1) / Cell;
  Rows = (ViewHeight + Cell - 1) / Cell;
  BlockCols = (Cols + BlockCells - 1) / BlockCells;
  BlockRows = (Rows + BlockCells - 1) / BlockCells;
  Bits.assign(std::size_t(Cols) * Rows, 0);
  Blocks.assign(std::size_t(BlockCols) * BlockRows, TBlock{});
  MarkedBlocks.clear();
  Marked = 0;
}

void TPaintCells::Clear() {
  if (Marked == 0) return;
  for (int b : MarkedBlocks) {
    const TBlock& k = Blocks[std::size_t(b)];
    // A block's minimum is a multiple of the cell size, but its maximum may be the view's edge,
    // hence the rounding up: a box from 96 to 100 still clears one cell.
    for (int r = k.MinY / Cell; r < (k.MaxY + Cell - 1) / Cell; ++r)
      std::fill_n(Bits.begin() + std::ptrdiff_t(r) * Cols + k.MinX / Cell, (k.MaxX - k.MinX + Cell - 1) / Cell, 0);
    Blocks[std::size_t(b)] = TBlock{};
  }
  MarkedBlocks.clear();
  Marked = 0;
}

void TPaintCells::MarkCell(int C, int R) {
  std::uint8_t& bit = Bits[std::size_t(R) * Cols + C];
  // A cell marked again must not be counted twice, since CoversMost and SameMarks rely on the
  // total.
  if (bit) return;
  bit = 1;
  ++Marked;
  const int b = (R / BlockCells) * BlockCols + C / BlockCells;
  TBlock& k = Blocks[std::size_t(b)];
  const int x = C * Cell, y = R * Cell, x2 = std::min(ViewWidth, x + Cell), y2 = std::min(ViewHeight, y + Cell);
  // Only a block's first mark lists it, so each block is in the list once.
  if (k.Marked++ == 0) {
    MarkedBlocks.push_back(b);
    k.MinX = x, k.MinY = y, k.MaxX = x2, k.MaxY = y2;
    return;
  }
  k.MinX = std::min(k.MinX, x), k.MinY = std::min(k.MinY, y);
  k.MaxX = std::max(k.MaxX, x2), k.MaxY = std::max(k.MaxY, y2);
}

void TPaintCells::MarkRect(int L, int T, int R, int B) {
  // Clipping comes first because MarkCell does not check its indices. R and B lie outside, so L =
  // 5, R = 17 marks columns 0 to 2, while R = 16 stops at 1.
  L = std::max(L, 0), T = std::max(T, 0), R = std::min(R, ViewWidth), B = std::min(B, ViewHeight);
  if (L >= R || T >= B) return;
  for (int r = T / Cell; r <= (B - 1) / Cell; ++r)
    for (int c = L / Cell; c <= (R - 1) / Cell; ++c) MarkCell(c, r);
}

void TPaintCells::MarkPixelsOtherThan(const QImage& Image, const QRect& Within, std::uint32_t Colour) {
  const QRect w = Within & QRect(0, 0, std::min(ViewWidth, Image.width()), std::min(ViewHeight, Image.height()));
  if (w.isEmpty() || Image.depth() != 32) return;
  for (int y = w.top(); y <= w.bottom(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(Image.constScanLine(y));
    const int r = y / Cell;
    for (int x = w.left(); x <= w.right(); ++x) {
      if (row[x] == Colour) continue;
      const int c = x / Cell;
      MarkCell(c, r);
      x = std::max(x, std::min(w.right(), (c + 1) * Cell - 1));  // the rest of the cell is marked already
    }
  }
}

QRect TPaintCells::Bounds() const {
  QRect b;
  for (int k : MarkedBlocks) {
    const TBlock& m = Blocks[std::size_t(k)];
    // QRect's corner points are inclusive, while the block's maxima lie one pixel outside.
    b |= QRect(QPoint(m.MinX, m.MinY), QPoint(m.MaxX - 1, m.MaxY - 1));
  }
  return b;
}

QRegion TPaintCells::UnmarkedIn(const QRect& Within) const {
  const QRect w = Within & QRect(0, 0, ViewWidth, ViewHeight);
  if (w.isEmpty()) return QRegion();
  // Per row of cells, the runs of unmarked cells; rows of the same runs are one rectangle.
  std::vector<QRect> rects;
  for (int r = w.top() / Cell; r <= w.bottom() / Cell; ++r) {
    const int y1 = std::max(w.top(), r * Cell), y2 = std::min(w.bottom() + 1, (r + 1) * Cell);
    for (int c = w.left() / Cell; c <= w.right() / Cell;) {
      if (CellMarked(c, r)) {
        ++c;
        continue;
      }
      const int from = c;
      while (c <= w.right() / Cell && !CellMarked(c, r)) ++c;
      const int x1 = std::max(w.left(), from * Cell), x2 = std::min(w.right() + 1, c * Cell);
      rects.emplace_back(x1, y1, x2 - x1, y2 - y1);
    }
  }
  // The loops yield the order setRects expects: top to bottom, then left to right, without overlap
  // and with one height per row.
  QRegion region;
  region.setRects(rects.data(), int(rects.size()));
  return region;
}

template <class F>
bool TPaintCells::AnyCell(double L, double T, double R, double B, F&& Test) const {
  for (int k : MarkedBlocks) {
    const TBlock& m = Blocks[std::size_t(k)];
    if (m.MaxX < L || m.MinX > R || m.MaxY < T || m.MinY > B) continue;
    // Rejecting a whole block here requires that Test accepts a box whenever it accepts a part of
    // it.
    if (!Test(double(m.MinX), double(m.MinY), double(m.MaxX), double(m.MaxY))) continue;
    // Within the block's marked box, so the divisions below stay in range.
    const auto cell = [](double V, int Lo, int Hi) { return int(std::clamp(std::floor(V / Cell), double(Lo), double(Hi))); };
    const int c1 = cell(L, m.MinX / Cell, (m.MaxX - 1) / Cell), c2 = cell(R, m.MinX / Cell, (m.MaxX - 1) / Cell);
    const int r1 = cell(T, m.MinY / Cell, (m.MaxY - 1) / Cell), r2 = cell(B, m.MinY / Cell, (m.MaxY - 1) / Cell);
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c)
        if (CellMarked(c, r) && Test(double(c * Cell), double(r * Cell), double((c + 1) * Cell), double((r + 1) * Cell)))
          return true;
  }
  return false;
}

bool TPaintCells::MeetsRect(double L, double T, double R, double B, double Reach) const {
  if (Marked == 0) return false;
  // NaN or infinity cannot be placed in the grid, so the answer is a hit: a needless draw costs
  // time, a missed one would leave stale pixels.
  if (!std::isfinite(L) || !std::isfinite(T) || !std::isfinite(R) || !std::isfinite(B)) return true;
  L -= Reach, T -= Reach, R += Reach, B += Reach;
  return AnyCell(L, T, R, B, [&](double, double, double, double) { return true; });
}

bool TPaintCells::MeetsSegment(double X1, double Y1, double X2, double Y2, double Reach) const {
  if (Marked == 0) return false;
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return true;
  return AnyCell(std::min(X1, X2) - Reach, std::min(Y1, Y2) - Reach, std::max(X1, X2) + Reach,
                 std::max(Y1, Y2) + Reach, [&](double L, double T, double R, double B) {
                   // Growing the box instead of the segment gives the same reach: with Reach 6 a
                   // horizontal segment at y = 10 meets a cell whose top is 16, with Reach 3 it
                   // does not.
                   return SegmentMeetsRect(X1, Y1, X2, Y2, L - Reach, T - Reach, R + Reach, B + Reach);
                 });
}

bool TPaintCells::MeetsRing(double CX, double CY, double Inner, double Outer, double Reach) const {
  if (Marked == 0) return false;
  if (!std::isfinite(CX) || !std::isfinite(CY) || !std::isfinite(Inner) || !std::isfinite(Outer)) return true;
  return AnyCell(CX - Outer - Reach, CY - Outer - Reach, CX + Outer + Reach, CY + Outer + Reach,
                 [&](double L, double T, double R, double B) {
                   return RingMeetsRect(CX, CY, Inner, Outer, L - Reach, T - Reach, R + Reach, B + Reach);
                 });
}
