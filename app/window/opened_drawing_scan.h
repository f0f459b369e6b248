#pragma once
// What the first showing of an opened drawing asks of all its elements, taken in one
// pass: the zoom-all extents (when zoom-all shows the drawing) and which layers hold
// elements (the layer buttons). A large drawing's records lie far beyond the caches,
// and each question asked on its own would fetch them all again.

#include <array>
#include <cstdint>
#include <optional>

#include "app/window/drawing_extents.h"
#include "app/window/layer_presence.h"
#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// What the scan found beyond the layers it stored.
struct TOpenedDrawingFacts {
  std::optional<TGatheredExtents> Extents;  // when zoom-all shows the drawing
};

class TOpenedDrawingScan {
public:
  // The drawing as the window is to hold it: the paper it takes, its areas, string pool
  // and blocks; Box is the view whose canvas measures its texts.
  TOpenedDrawingScan(TPaintBoxView& Box, const TPaperSize& Paper, const std::array<std::uint8_t, 21>& KindShown,
                     const std::array<std::uint8_t, 256>& LayerShown, const TStrPool& Pool,
                     const TAry_CadCutArea& Areas, const TAry_BlockG& Blocks);
  // Record Index of Recs: every record once, each once it is final (a vertex once its
  // predecessor is final too), in any order: the layers are a set, and the extents
  // start from the paper's corner, beyond zero on both axes (see
  // TDrawingExtentsPass::TakenInAnyOrder).
  void Take(const TAry_CadRec& Recs, std::int32_t Index) {
    Layers.Take(Recs[Index]);
    if (Extents) Extents->Take(Recs, Index);
  }
  // Take of records First..Last, from the last to the first, of a drawing just read
  // whose texts' boxes the reader set from their measured frames (see
  // TDrawingExtentsPass::TakeReadFromLast).
  void TakeReadFromLast(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last);
  // Every record of Recs.
  void TakeAll(const TAry_CadRec& Recs);
  // Whether the records may be taken in any order (see Take).
  bool TakesAnyOrder() const { return !Extents || Extents->TakenInAnyOrder(); }
  // The definitions the inserts taken from now on belong to, for a scan made while the
  // drawing was read and its blocks still changing (inserts are taken once they are
  // final).
  void UseBlocks(const TAry_BlockG& Blocks) { Layers.UseBlocks(Blocks); }
  // Stores the layers into Env's cache.
  TOpenedDrawingFacts Finish(const TAry_CadRec& Recs, TDrawData& Env);

private:
  TLayerPresence Layers;
  double StartX = 0, StartY = 0;
  std::optional<TDrawingExtentsPass> Extents;
};
