#pragma once
// The main window's internal clipboard (what a copy or cut took, kept until the next
// one) and its placement set (what the placing commands carry with the mouse: a paste,
// a move or copy of the selection, an insert). The drawing windows fill both when they
// copy their selection; the paste prepares the placement set from the clipboard.

#include <cstdint>
#include <vector>

#include "model/environment/draw_data.h"
#include "model/environment/line_patterns.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

struct TClipSets {
  // --- The clipboard ---
  // The drawing window the elements came from, by its never-reused identity (a window
  // number is given again to a later window, which must not pass for the source).
  std::int64_t ClipSourceId = 0;
  double ClipBaseX = 0, ClipBaseY = 0;
  TAry_CadCutArea ClipAreas = TAry_CadCutArea(2);
  TAry_CadRec ClipRecs;
  TStrPool ClipTexts;
  TAry_PicRec ClipPics;
  TAry_CadRec ClipBlockRecs;
  TAry_BlockG ClipBlocks;
  std::int32_t ClipMaxId = 0, ClipMaxGroup = 0;
  TDrawData ClipEnv;
  // The source area's scale (value over denominator) and origin offset divided by it,
  // recorded after every copy or cut for the placing command.
  double ClipAreaScale = 1.0;
  std::int32_t ClipAreaScaleDen = 1;
  double ClipOriginOffsetX = 0, ClipOriginOffsetY = 0;

  // --- The placement set ---
  TAry_CadRec PlaceRecs;
  TAry_CadRec PlaceBlockRecs;
  TAry_BlockG PlaceBlocks;
  TStrPool PlaceTexts;
  TAry_PicRec PlacePics;
  TAry_CadCutArea PlaceAreas = TAry_CadCutArea(1);
  double PlaceBaseX = 0, PlaceBaseY = 0;
  TDrawData PlaceEnv;
  // The source's line patterns by which the placing maps line types by name; a count of
  // 0 turns the mapping off.
  std::int32_t PlaceLineTypeCount = 0;
  TLinePatTable PlaceLineTypes;
  std::int32_t PlaceSourceSeq = 0;
  bool PlacePending = false;

  std::int32_t ClipRecCount() const { return ClipRecs.Count(); }
  std::int32_t PlaceRecCount() const { return PlaceRecs.Count(); }
};
