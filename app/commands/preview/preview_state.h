#pragma once
// What the command host keeps of the rubber-band preview: the cursor mark and the
// command's shapes, the snap kind found by the last input and the one whose mark is on
// the screen, whether the preview is shown, the hit list of the last snap search (for
// the highlighted lines, arcs and polyline segments), and the points and frames the
// commands' previews start from.
//
// Input handlers change these only between a hide and a show of the drawing window's
// preview, so that the hide draws exactly what the show drew (SnapKind excepted: the
// hide draws the mark of ShownSnapKind).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/xor_shape.h"
#include "model/records/cad_rec.h"

// The elements the snap search hit: their indices in the drawing (1-based, the first
// is the hit element) and the records that make each of them (a polyline's set holds
// its vertices).
struct TSnapHits {
  std::int32_t Count = 0;
  std::vector<std::int32_t> Indices;
  TAry_CadRec_D2 RecSets;
  std::vector<std::int32_t> RecCounts;
  void Clear() { *this = TSnapHits(); }
};

struct TPreviewState {
  TXorShape CursorShape;    // the cursor circle; its centre anchors the snap mark and label
  TXorShape PreviewShape;   // the command's first rubber-band shape
  TXorShape PreviewShape2;  // a second one (a Bezier segment, a construction line)
  TXorShape PreviewShape3;  // a third one (the second extension line of a dimension)
  std::uint8_t SnapKind = 0;       // a TCad_SnapType, set by every input handler
  std::uint8_t ShownSnapKind = 0;  // the kind whose mark is on the screen
  std::uint8_t XorShown = 0;       // 1 after a show, 0 after a hide
  TSnapHits SnapHits;
  TSnapHits ShownSnapHits;        // the hits whose highlight is on the screen
  TPoint2D FirstPoint;             // the first point the running command took
  TPoint2D PlacePoint;             // where the text being placed goes
  bool PlacedFromTextBox = false;  // the last placement took the visible text box's text
  std::string PreviewText;         // the formatted text the preview shows while placing copies
  double AreaFrame[4] = {0, 0, 0, 0};  // two opposite corners of the area being edited
};

// The preview modes of an item's OnDrawX.
namespace XorMode {
constexpr std::int32_t Hide = 0;
constexpr std::int32_t Show = 1;
constexpr std::int32_t Repeat = 2;  // draw as a show, leave XorShown
}  // namespace XorMode
