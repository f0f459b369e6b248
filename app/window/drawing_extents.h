#pragma once
// The extents that zoom-all shows: the drawing areas and the live records of the base
// area on shown layers and of shown kinds, optionally starting from the paper.

#include <array>
#include <cstdint>

#include "model/geometry/rect2d.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// UseStart starts from the rectangle (0, 0)-(StartX, StartY). With nothing found and no
// start the result stays inverted (minimum above maximum): callers take that as empty.
TRect2D CalcDrawingExtents(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                           const std::array<std::uint8_t, 21>& KindShown, const std::array<std::uint8_t, 256>& LayerShown,
                           const TAry_CadRec& Recs, const TStrPool& Pool, const TAry_CadCutArea& Areas);

// The world rectangle (MinX, MinY, MaxX, MaxY) around the selected elements 1..Count,
// each shifted by its area's origin offset; from (2147483647, 2147483647) to
// (-2147483646, -2147483646) when none is selected.
TRect2D SelectionExtents(TPaintBoxView& Box, const TAry_CadRec& Elements, std::int32_t Count,
                         const TAry_CadCutArea& Areas, const TStrPool& Pool);
