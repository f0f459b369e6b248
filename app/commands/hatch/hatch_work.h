#pragma once
// What the hatch command keeps beside the boundary list of the main window: a copy of
// each boundary record as it was picked (before the junctions trimmed it), and whether
// the boundary may be confirmed or completed automatically, which the hatch panel's
// buttons show when the panel is there.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

// BasePoint waits for the hatch's base point (while its button is down), Pick for the
// next boundary element, Confirmed for the pattern and the run button once the boundary
// is confirmed (the sub-mode then is HatchConfirmedSubMode).
namespace HatchStep {
enum : std::uint8_t { BasePoint = 0, Pick = 100, Confirmed = 101 };
}
constexpr std::uint8_t HatchConfirmedSubMode = 19;

struct THatchWork {
  TAry_CadRec SourceRecs;  // WorkSourceRecs, 1 .. the boundary count
  bool OkEnabled = false;    // "ハッチ枠確定"
  bool AutoEnabled = false;  // "内回り自動指定"
  // Where each boundary element was picked (0-based: element 1 first).
  std::vector<TPoint2D> PickPoints;
};
