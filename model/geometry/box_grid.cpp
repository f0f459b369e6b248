/*
 * Builds a uniform grid over boxes and lists each item in the cells its box covers. The
 * constructor takes the bounds of the finite boxes, settles a cell size, then counts and places
 * the listings in one packed array. Counting, placing and later additions all find their cells
 * through CellRange, so origin, cell size, columns and rows must not change once listing has
 * begun.
 */
#include "model/geometry/box_grid.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsFiniteBox(const TGridBox& B) {
  return std::isfinite(B.Lo[0]) && std::isfinite(B.Lo[1]) && std::isfinite(B.Hi[0]) && std::isfinite(B.Hi[1]);
}

}  // namespace

std::int32_t TBoxGrid::CellOf(double V, int Axis) const {
  // Coordinates beyond the grid clamp to the border cells. Clamping keeps their order, so boxes
  // that meet outside the grid still share a cell. Comparing before the cast keeps huge values out
  // of the integer conversion.
  const std::int32_t last = (Axis == 0 ? FColumns : FRows) - 1;
  const double t = (V - FOrigin[Axis]) / FCell;
  if (!(t > 0)) return 0;  // below the grid, or not a number
  if (t >= last) return last;
  return static_cast<std::int32_t>(t);
}

bool TBoxGrid::CellRange(const TGridBox& Box, std::int32_t& X0, std::int32_t& X1, std::int32_t& Y0,
                         std::int32_t& Y1) const {
  if (!IsFiniteBox(Box)) return false;
  X0 = CellOf(Box.Lo[0], 0);
  X1 = CellOf(Box.Hi[0], 0);
  Y0 = CellOf(Box.Lo[1], 1);
  Y1 = CellOf(Box.Hi[1], 1);
  return true;
}

TBoxGrid::TBoxGrid(const std::vector<TGridBox>& Boxes) : FItems(static_cast<std::int32_t>(Boxes.size())) {
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  std::int64_t finite = 0;
  for (const TGridBox& b : Boxes) {
    if (!IsFiniteBox(b)) continue;
    ++finite;
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], b.Lo[k]);
      hi[k] = std::max(hi[k], b.Hi[k]);
    }
  }
  FColumns = FRows = 1;
  FCell = 1;
  if (finite > 0) {
    FOrigin[0] = lo[0];
    FOrigin[1] = lo[1];
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    const double n = static_cast<double>(finite);
    // About one item per cell where they spread over the plane, one per column where
    // they lie along a line; the boxes' own sizes may ask for larger cells below.
    double cell = std::max(std::sqrt(w) * std::sqrt(h / n), std::max(w, h) / n);
    // Boxes that all lie on one point give a cell of 0, and extents that overflow give infinity;
    // both keep the single cell set above.
    if (std::isfinite(w) && std::isfinite(h) && std::isfinite(cell) && cell > 0) {
      const double longest = std::max(w, h);
      for (;;) {
        FCell = cell;
        // The extra column takes the upper edge: with w / cell = 4, a box ending there falls in
        // column 4, the fifth.
        FColumns = static_cast<std::int32_t>(std::min(w / cell, n + 1)) + 1;
        FRows = static_cast<std::int32_t>(std::min(h / cell, 3 * n + 1)) + 1;
        // Long boxes touch many small cells: larger cells until the listings stay
        // within a few per item.
        std::int64_t listings = 0;
        for (const TGridBox& b : Boxes) {
          std::int32_t x0, x1, y0, y1;
          if (CellRange(b, x0, x1, y0, y1)) listings += std::int64_t{x1 - x0 + 1} * (y1 - y0 + 1);
        }
        // Once the cell reaches the longest extent the grid is at most 2 by 2, so the doubling
        // ends.
        if (listings <= 8 * finite + 64 || cell >= longest) break;
        cell *= 2;
      }
    }
  }

  const std::int64_t cells = std::int64_t{FColumns} * FRows;
  FStart.assign(static_cast<std::size_t>(cells + 1), 0);
  // Counted first, then placed: one block for all listings.
  for (std::int32_t i = 0; i < FItems; ++i) {
    std::int32_t x0, x1, y0, y1;
    if (!CellRange(Boxes[static_cast<std::size_t>(i)], x0, x1, y0, y1)) {
      FEverywhere.push_back(i);
      continue;
    }
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) ++FStart[static_cast<std::size_t>(std::int64_t{y} * FColumns + x + 1)];
  }
  // Each count sits one slot past its cell, so the running sum yields starts: counts 2, 0, 3
  // become 0, 2, 2, 5.
  for (std::int64_t c = 0; c < cells; ++c) FStart[c + 1] += FStart[c];
  FListed.resize(static_cast<std::size_t>(FStart[cells]));
  // Write positions advance in a copy, because queries need FStart unchanged.
  std::vector<std::int32_t> fill(FStart.begin(), FStart.end() - 1);
  for (std::int32_t i = 0; i < FItems; ++i) {
    std::int32_t x0, x1, y0, y1;
    if (!CellRange(Boxes[static_cast<std::size_t>(i)], x0, x1, y0, y1)) continue;
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) FListed[fill[std::int64_t{y} * FColumns + x]++] = i;
  }
}

void TBoxGrid::Add(std::int32_t Item, const TGridBox& Box) {
  std::int32_t x0, x1, y0, y1;
  if (!CellRange(Box, x0, x1, y0, y1)) {
    FEverywhere.push_back(Item);
    return;
  }
  // The packed listing has no gaps for insertion, so later items get per-cell lists, allocated at
  // the first such addition.
  if (FExtra.empty()) FExtra.resize(static_cast<std::size_t>(std::int64_t{FColumns} * FRows));
  for (std::int32_t y = y0; y <= y1; ++y)
    for (std::int32_t x = x0; x <= x1; ++x) FExtra[static_cast<std::size_t>(std::int64_t{y} * FColumns + x)].push_back(Item);
}
