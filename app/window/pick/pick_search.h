#pragma once
// The pick search: the elements a click or a dragged window designates are marked in
// their selection values and listed in the pick list, and the selection status bytes
// are recomputed. Two passes over the drawing (the element under the cursor, then the
// outline pieces near it, both through block inserts) collect candidates; a click
// takes the nearest, a window tests each against its rectangle.

#include <cstdint>
#include <vector>

#include "app/window/snap/snap_types.h"
#include "model/geometry/cad_prim.h"
#include "model/geometry/rect2d.h"

namespace PickMode {
constexpr std::uint8_t Mark = 0, Keep = 1, Toggle = 2, Crossing = 3;
}

constexpr TElementSet PickKindsDefault = 543;  // points, lines, circles, arcs, texts, pictures

struct TPickQuery {
  bool StretchRoles = false;  // a window also marks end-point roles (11 start, 12 end)
  std::uint8_t SubMode = 0;
  bool Window = false;
  double PixelSize = 1;
  std::uint8_t Mode = PickMode::Mark;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // a window's corners, or the cursor in X1, Y1
  TElementSet Kinds = PickKindsDefault;
};

// What a pick leaves besides the selection values.
struct TPickStatus {
  std::vector<std::int32_t> PickList;  // the marked elements, in marking order
  std::uint8_t SelOnePicture = 0, SelMany = 0, SelOne = 0;
};

// Returns the element last handed to the marking, 0 when nothing was found.
std::int32_t PickRecAt(const TSnapDrawing& D, const TPickQuery& Q, TPickStatus& S);
