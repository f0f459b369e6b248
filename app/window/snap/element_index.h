#pragma once
// A uniform grid over the reach of every element of a drawing (its extents box and its
// own points, moved by its area's origin), so that the snap and click searches visit
// only the elements that can lie near the cursor instead of the whole array. It is
// built when the drawing changes, never per mouse move; a query gives exactly the
// elements whose reach, grown by the margin, holds the point, in array order.

#include <cstdint>
#include <vector>

#include "model/geometry/rect2d.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TElementIndex {
public:
  void Build(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas);
  void Clear();
  // Whether the index was built for this array as it is now (same records, same count).
  bool BuiltFor(const TAry_CadRec& Elements) const;
  // Elements whose reach grown by Margin holds (X, Y), ascending.
  void Query(double X, double Y, double Margin, std::vector<std::int32_t>& Out) const;
  // The reach of element I (1-based).
  const TRect2D& Reach(std::int32_t I) const { return Reaches[std::size_t(I)]; }

private:
  std::vector<TRect2D> Reaches;        // element 0 unused
  std::vector<std::int32_t> Large;     // reaches too large or not finite for the grid
  std::vector<std::int32_t> CellStart; // per cell: first entry in CellItems; one more at the end
  std::vector<std::int32_t> CellItems;
  double OriginX = 0, OriginY = 0, CellSize = 1;
  std::int32_t Cols = 0, Rows = 0;
  const TCadRec* BuiltData = nullptr;
  std::int32_t BuiltCount = -1;
  mutable std::vector<std::uint32_t> Stamps;
  mutable std::uint32_t Stamp = 0;

  bool CellRange(const TRect2D& R, std::int32_t& C1, std::int32_t& R1, std::int32_t& C2, std::int32_t& R2) const;
};

// The reach of one record of Elements: what the snap and pick passes can find it by.
TRect2D ElementReach(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas);
