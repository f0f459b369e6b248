#pragma once
// A uniform grid over axis-aligned boxes in a plane, for finding the pairs of items
// whose boxes may meet without comparing every pair. Each item is listed in every cell
// its (closed) box touches, so two boxes that meet share at least one cell; a query
// therefore returns a superset of the items whose boxes meet the query box, each
// possibly several times, and the caller applies its own exact test.
//
// The cell size is chosen from the boxes so that the cells and the listings both stay
// near linear in the number of items. A box with a coordinate that is not finite is
// kept apart and returned by every query (its comparisons are false, so an exact test
// cannot rule it out either); such a box's own query returns every item.

#include <cstdint>
#include <vector>

struct TGridBox {
  double Lo[2];
  double Hi[2];
};

class TBoxGrid {
 public:
  // Lists items 0 .. Boxes.size() - 1 by their boxes.
  explicit TBoxGrid(const std::vector<TGridBox>& Boxes);

  // Lists Item again in the cells of Box (its earlier cells stay): for an item that has
  // grown beyond the box it was listed with.
  void Add(std::int32_t Item, const TGridBox& Box);

  // Calls F(item) for every item listed in a cell that Box touches, and for every item
  // without a finite box; the same item may come more than once.
  template <typename F>
  void ForEachNear(const TGridBox& Box, F&& Fn) const {
    for (std::int32_t item : FEverywhere) Fn(item);
    std::int32_t x0, x1, y0, y1;
    if (!CellRange(Box, x0, x1, y0, y1)) {
      for (std::int32_t item = 0; item < FItems; ++item) Fn(item);
      return;
    }
    for (std::int32_t y = y0; y <= y1; ++y) {
      for (std::int32_t x = x0; x <= x1; ++x) {
        const std::int64_t cell = static_cast<std::int64_t>(y) * FColumns + x;
        for (std::int32_t k = FStart[cell]; k < FStart[cell + 1]; ++k) Fn(FListed[k]);
        if (!FExtra.empty())
          for (std::int32_t item : FExtra[static_cast<std::size_t>(cell)]) Fn(item);
      }
    }
  }

 private:
  // The cells Box touches, clamped to the grid; false for a box that is not finite.
  bool CellRange(const TGridBox& Box, std::int32_t& X0, std::int32_t& X1, std::int32_t& Y0,
                 std::int32_t& Y1) const;
  std::int32_t CellOf(double V, int Axis) const;

  std::int32_t FItems = 0;
  double FOrigin[2] = {0, 0};
  double FCell = 1;  // side of a cell
  std::int32_t FColumns = 1, FRows = 1;
  std::vector<std::int32_t> FStart;   // per cell, where its items start in FListed (one more entry at the end)
  std::vector<std::int32_t> FListed;  // the items of every cell, cell after cell
  std::vector<std::vector<std::int32_t>> FExtra;  // items added after the grid was built, per cell
  std::vector<std::int32_t> FEverywhere;          // items without a finite box
};
