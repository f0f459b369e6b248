#pragma once
// Reading the tagged main part of a native drawing file (and of a parts file) into a
// drawing's parts. The loader has checked the file header and opened the zlib stream
// of a compressed file; the reader follows the items to the end item 0 = 99, moving
// from the zlib stream to the plain picture trailer where the main part says so, and
// then completes the arrays (packs them, recomputes missing extents, rebuilds the
// area outlines).
//
// Every count and length in the file is checked against the data that remains before
// anything is allocated for it, and an index item may skip at most a fixed number of
// entries of each list (the skipped ones are created zero-filled), so a damaged file
// ends the read with false and never with a crash, a hang or a huge allocation.

#include <cstdint>
#include <functional>
#include <string>

#include "files/kvd_document.h"
#include "files/kvd_element_items.h"
#include "platform/stream.h"

class TInflateStream;
class TPaintBoxView;

// Progress and cancel: the position in the stream being read (decompressed bytes for
// a compressed file) and the progress total. True asks the reader to stop.
using TLoadProgressFunc = std::function<bool(std::int64_t Position, std::int64_t Total)>;

// The progress total handed to the callback, per thread as the loader sets it: the
// file size, then the main part's expected end; the reader makes it the file size
// when it moves to the picture trailer.
extern thread_local std::int64_t KvdLoadProgressTotal;
// Calls Progress (when there is one) with Position and the progress total.
bool ReportLoadProgress(const TLoadProgressFunc& Progress, std::int64_t Position);

// Told of a drawing's elements as the reader completes them, for a caller with a pass of
// its own to make over every element: a large drawing's records lie far beyond the
// caches, and here each is at hand. Begin comes once, when the header, the tables, the
// areas and every element are read; then TakeFinal for every element, in order, in
// runs, each record once it is complete. The later steps of a read change the inserts
// (their blocks, copied where shared, and the boxes of external references) and the
// boxes of pictures, and nothing else of the elements the caller can see: what the
// caller learns of an insert's block or from the box of an insert or a picture it
// takes at the end of the read. Only a read of the tagged layout tells of its elements.
class TKvdElementWatcher {
public:
  virtual void Begin(const TKvdDrawingRefs& Drawing) = 0;
  // Records First..Last of Elements.
  virtual void TakeFinal(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last) = 0;

protected:
  ~TKvdElementWatcher() = default;
};

struct TKvdReadOptions {
  bool HeaderOnly = false;        // stop at the end of the header section
  // Stop where the elements begin: the header, the tables and the areas are read (the
  // blocks and hatchings stepped over), so a file is summarised at a cost that does not
  // grow with its elements.
  bool SummaryOnly = false;
  TLoadProgressFunc Progress;     // called every 50 items; may be empty
  // Recomputes the extents of records read without a full extents box (the drawing
  // surface's text metrics are behind it); empty leaves those boxes as read.
  TRecExtentsUpdater UpdateExtents;
  TKvdElementWatcher* Watcher = nullptr;  // told of the elements as they are completed
};

struct TKvdReadOutcome {
  bool Cancelled = false;     // the progress callback asked to stop
  bool RecomputeAll = false;  // in and out: the header asks for all extents to be recomputed
};

// Reads the main part. File: the file itself (positioned at the main part, or wherever
// Decompressor left it); Decompressor: the zlib stream over File for a compressed file,
// else null. FileName: the drawing file, whose folder relative paths are taken
// against. Parts of Drawing that are null are read into scratch data and dropped
// (InpData: not read). The lists are filled by their indexes as the file gives them, so
// the caller empties them first (the loader does); the areas start again at area 0.
//
// True when the main part was read to its end item (with HeaderOnly: to the end of the
// header, with SummaryOnly: to the start of the elements, the area outlines made). False for a cancel (no closing step runs), a damaged or truncated file or
// an unknown item code (the closing steps run on what was read).
bool ReadKvdMainPart(TStream& File, TInflateStream* Decompressor, const std::string& FileName,
                     const TKvdDrawingRefs& Drawing, const TKvdReadOptions& Options, TKvdReadOutcome& Outcome);

// The extents updater of a drawing surface: UpdateRecExtents with its text metrics and
// the drawing's string pool (both must outlive the read).
TRecExtentsUpdater RecExtentsUpdater(TPaintBoxView& PaintBox, const TStrPool& Pool);

// Empties the process-wide values of the reader (product name, program version,
// progress total).
void ResetKvdReaderState();
