#pragma once
// The entity pass of the DXF import: reads a DXF file once more from its top and turns
// the STYLE and DIMSTYLE entries, the blocks and the entities of model space into the
// caller's entity records, block definitions, block records and pictures. The tables
// pass (ReadDxfTables) runs first where layers and line types matter; this pass looks
// its layer and line-type names up in what that pass collected.

#include <cstdint>
#include <string>

#include "exchange/dxf/dxf_text_sources.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

class TPaintBoxView;
class TTextFile;

// Called every 50 group pairs with the bytes read and the file size; true cancels.
using TDxfProgressFunc = bool (*)(std::int64_t Pos, std::int64_t Total);

// Told of the drawing's records the pass appends that nothing of it changes again once
// they are appended (but for the widths an insert resolves at the end): points, lines,
// rectangles, ovals, circles and arcs, whose extents follow from their own geometry, and
// the vertices of runs, a run's box on its last. Each is told of as it is appended,
// while it is in the cache, in the order of the records; the pass tells nothing of the
// others (texts, inserts, pictures and the rest), which it may change up to its end.
class TDxfRecordWatcher {
public:
  virtual void TakeFinal(const TAry_CadRec& Recs, std::int32_t Index) = 0;

protected:
  ~TDxfRecordWatcher() = default;
};

// What one entity pass appends to and reads from. Arrays hold elements 1..Count()
// (block definitions 0..size() - 1); every id counter holds the last id handed out.
struct TDxfEntityTarget {
  TPaintBoxView* Surface = nullptr;  // measures texts; a private one when null
  bool InsertMode = false;           // inserted into an open drawing: widths by layer resolved
  std::uint8_t LineWidthMode = 0;    // 0 own widths, 1 pen, 2 layer, 3 block (with InsertMode)
  bool ScaleTexts = false;           // text sizes follow the read scale
  const TCadAttr* DefaultAttr = nullptr;  // template of every new record; DefaultCadAttr when null
  TAry_CadRec* DrawRecs = nullptr;
  TAry_PicRec* Pics = nullptr;
  TAry_BlockG* BlockDefs = nullptr;
  TAry_CadRec* BlockRecs = nullptr;
  TStrPool* Pool = nullptr;
  double Scale = 1.0;                // every coordinate and length is divided by it,
  double OffsetX = 0;                // then the offsets are added
  double OffsetY = 0;
  double DefaultTextHeight = 0;      // height of the caller's current text style
  std::uint32_t* NextEntityId = nullptr;
  std::uint32_t* NextPictureId = nullptr;
  std::uint32_t* NextBlockId = nullptr;
  std::int32_t* NextGroupId = nullptr;
  TDxfProgressFunc Progress = nullptr;
  bool KeepBlocks = false;           // blocks become definitions, inserts stay inserts
  // The records the read will add to DrawRecs, when the caller knows them: the array is
  // then sized to exactly that many more instead of from the file's size.
  std::int32_t KnownRecordCount = 0;
  // Gets what the file said of its texts that their records cannot hold (none when null).
  TDxfTextSources* TextSources = nullptr;
  TDxfRecordWatcher* Watcher = nullptr;  // told of the drawing's final records (may be null)
};

// Results besides the record count.
constexpr std::int32_t DxfReadNotDxf = -102;
constexpr std::int32_t DxfReadCancelled = -200;

// Reads FileName into Target. The result is the drawing's record count after the read
// (also after a read error, which is reported through the common message box once and
// keeps what was read); 0 for a missing file; DxfReadNotDxf when the file does not
// begin like a DXF file; DxfReadCancelled when the progress function cancelled, with
// the record, block-record and block-definition counts back at their entry values.
// ReadFailed is false only when the file was read to its end.
std::int32_t ReadDxfEntities(bool& ReadFailed, const std::string& FileName, TDxfEntityTarget& Target);
// The same over a text opened by the DXF line rules; FileName locates the picture
// files named without a folder.
std::int32_t ReadDxfEntitiesFrom(bool& ReadFailed, TTextFile& File, const std::string& FileName,
                                 TDxfEntityTarget& Target);

// The most records one pass produces (copies of exploded blocks and insert arrays
// included); the pass stops with a message when a file would need more. Tests and the
// fuzz target lower it.
extern std::int32_t DxfMaxRecords;
// The warning of a file that ends inside a section: what was read before is kept.
extern const char* const DxfTruncatedMessage;
constexpr std::int32_t DxfDefaultMaxRecords = 4000000;
// The memory the records of one pass may take: the pass's record limit is the smaller of
// DxfMaxRecords and what this holds (a record in memory is far larger than the text it
// comes from: 4,000,000 would be gigabytes, and a long polyline is held twice while it is
// read). With what the pass holds besides, a read that stops at this stays within a
// gigabyte, however large its file. Tests lower it.
extern std::int64_t DxfRecordMemoryBytes;
constexpr std::int64_t DxfDefaultRecordMemoryBytes = std::int64_t{768} << 20;
// The record limit of a pass under both bounds.
std::int32_t DxfRecordLimit();
// The message of that stop.
extern const char* const DxfTooManyRecordsMessage;
