#pragma once
// The snap search: turns the cursor into the point an interactive command uses. It
// finds the element under the cursor, collects up to 20 pieces of geometry near it
// (descending into block inserts), chooses among their end points, intersections,
// midpoints, centres, quarter points, nearest points and handles, then tries element
// base points, the element under the cursor and the grids, after applying the main
// window's input constraints. Nothing survives a call but its results.

#include <cstdint>
#include <vector>

#include "app/window/snap/snap_types.h"
#include "model/geometry/cad_prim.h"

// The input of one search.
struct TSnapQuery {
  std::uint8_t Step = 0;          // the command's input step
  TSnapSet Kinds = 0;             // kinds that may be produced
  double PixelSize = 1;           // world units per pixel of the view the input came from
  double PrevX = 0, PrevY = 0;    // the command's last accepted point
  double CursorX = 0, CursorY = 0;
  std::uint8_t TieKind = cStVP_Abs;
  TElementSet ElementKinds = 0x3FF & ~ElementBit(cEtImage);
  std::int32_t Capacity = 21;     // highest index of the hit-index list
  bool SelectedOnly = false;      // only elements whose selection value is 1
  std::int32_t WorkingElement = 0;
  std::int32_t ExternalBlocks = 1;  // inserts of external blocks take part when not 0
  std::int32_t Blocks = 1;          // inserts of ordinary blocks take part when not 0
  std::int32_t LayerMode = 0;       // non-zero admits shown but locked layers
};

// What a search found. Hits[k] is the element of hit k; HitRecs[k] the records that
// make it (0-based, HitRecCounts[k] of them). A hit on the guide element of a
// constraint names the element count + 1 and carries the guide's record.
struct TSnapResult {
  TCad_SnapType Kind = cStNone;
  double X = 0, Y = 0;
  std::int32_t HitCount = 0;
  std::vector<std::int32_t> Hits;
  std::vector<std::vector<TCadRec>> HitRecs;
  std::vector<std::int32_t> HitRecCounts;
};

// One piece of geometry near the cursor that pass 2 collected.
struct TSnapCandidate {
  TCadPrim Prim;
  TCad_SnapType Kind = cStEP;
  std::int32_t Element = 0;   // drawing element (the top-level insert for block content)
  std::int32_t Content = 0;   // index in the block records, 0 outside blocks
  double ElementDist = 0;
  bool Guide = false;
  std::vector<TCadRec> Records;
};

void FindSnapPoint(const TSnapDrawing& D, const TSnapQuery& Q, TSnapResult& R);
