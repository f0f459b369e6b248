#pragma once
// What a caller hands the JWW reader: the reading options and the drawing parts the
// records, blocks, pictures and texts go into, with the id counters to advance.

#include <cstdint>
#include <functional>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

// Receives the file size and the current file position; true asks the reader to stop.
using TJwwProgressFunc = std::function<bool(std::int64_t FileSize, std::int64_t Position)>;

// Receives records First to Last of the drawing (not of a block) once the read has
// finished them; a few dozen at a time, so that the call costs little beside the records.
using TJwwFinishedRecordsFunc = std::function<void(TAry_CadRec& Records, std::int32_t First, std::int32_t Last)>;

// The result of a read the progress callback stopped.
constexpr std::int32_t JwwReadCancelled = -200;

struct TJwwReadOptions {
  bool ShowErrors = false;       // show exception messages in an error box
  bool MatchTextStyles = false;  // keep a text's style only when the text matches the style
  bool KeepBlocks = true;        // block definitions and inserts instead of exploded copies
  std::uint8_t WidthMode = 0;    // not 0: the width mode of every new record
  TJwwProgressFunc Progress;     // may be empty
  // 1 layer states, grid and names from the file; 2 only the default layer names;
  // other values layer states and grid from the file with the default names.
  std::uint8_t LayerNameMode = 1;
  TCadAttr AttrTemplate;         // copied into every new record
  // Added to the drawing's coordinates as they are converted: its records', its inserts'
  // base points and exploded contents'; a block's own contents lie about its base point.
  double OriginX = 0;
  double OriginY = 0;
  double TextScale = 1.0;        // factor for text sizes
  double Scale = 1.0;            // factor for coordinates and lengths; not above 0 means 1
  bool IgnoreGroupScales = false;  // read every layer group at scale 1
  // May be empty. When the drawing read has no block definitions, the read's last pass
  // over its records hands them to it once nothing of the read touches them again, from
  // the last records to the first, which the read's earlier steps left in the cache:
  // a caller's own pass over the records read goes there instead of fetching them all
  // again. With block definitions it is not called at all: the boxes of their inserts
  // are settled only by the caller's block step.
  TJwwFinishedRecordsFunc RecordsFinished;
};

// The caller's drawing. Records are appended from element 1 on (the caller passes empty
// arrays); each counter holds the last id used and is advanced before each use.
struct TJwwTarget {
  TDrawData& Env;
  TStrPool& Pool;
  TAry_CadRec& Records;
  TAry_BlockG& Blocks;
  TAry_CadRec& BlockRecs;
  TAry_PicRec& Pictures;
  std::uint32_t& EntityId;
  std::int32_t& GroupId;
  std::uint32_t& BlockId;
  std::uint32_t& PictureId;
};
