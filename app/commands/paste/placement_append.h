#pragma once
// Writing placed copies into a drawing as new elements: new entity ids and group
// numbers, texts pooled again, pictures and the blocks the copies use taken over under
// new numbers, and the line styles of another drawing mapped by name.

#include <cstdint>
#include <optional>

#include "app/window/clipboard/clip_sets.h"
#include "app/window/undo_snapshot.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

struct TPlacementTarget {
  TAry_CadRec& Elements;
  TStrPool& Pool;
  TAry_BlockG& Blocks;
  TAry_CadRec& BlockRecs;
  TAry_PicRec& Pictures;
  TDrawData& DrawData;
  TSnapshotIds& Ids;
  std::uint8_t Area = 0;
};

struct TPlacementOptions {
  std::int32_t MarkValue = 2;              // the selection value the new elements get
  std::optional<std::uint8_t> Layer;       // "記入レイヤに貼付"
  std::optional<std::int32_t> LineType;    // "記入線種で貼付"
};

// Appends Copies (records of the placement set Set, with its pool, pictures and blocks)
// to the drawing.
void AppendPlacementCopies(const TAry_CadRec& Copies, const TClipSets& Set, TPlacementTarget& T,
                           const TPlacementOptions& Options);

// Maps the line styles the records use from the source table (Count entries of From)
// onto the drawing's table by name, taking over the ones the drawing lacks while it has
// fewer than 250; a name holding "|" maps to 3 unless InBlock.
void MapPlacedLineStyles(TAry_CadRec& Recs, std::int32_t First, std::int32_t Count, const TLinePatTable& From,
                         TDrawData& To, bool InBlock);
