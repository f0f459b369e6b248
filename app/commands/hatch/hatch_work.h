#pragma once
// What the hatch command keeps beside the boundary list of the main window: a copy of
// each boundary record as it was picked (before the junctions trimmed it), and whether
// the boundary may be confirmed or completed automatically, which the hatch panel's
// buttons show when the panel is there.

#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"

// The hatch command's steps and its sub-mode once the boundary is confirmed.
namespace HatchStep {
constexpr std::uint8_t BasePoint = 0;
constexpr std::uint8_t Pick = 100;
constexpr std::uint8_t Confirmed = 101;
}  // namespace HatchStep
constexpr std::uint8_t HatchConfirmedSubMode = 19;

struct THatchWork {
  TAry_CadRec SourceRecs;  // WorkSourceRecs, 1 .. the boundary count
  bool OkEnabled = false;    // "ハッチ枠確定"
  bool AutoEnabled = false;  // "内回り自動指定"
  // Where each boundary element was picked (0-based: element 1 first).
  std::vector<TPoint2D> PickPoints;
};
