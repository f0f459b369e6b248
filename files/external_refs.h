#pragma once
// External references of a drawing: block definitions whose content is read from
// another file (a parts file, or a DXF, DWG or Jw_cad drawing) each time the drawing is
// opened or its references are refreshed, and pictures loaded from their own files.
//
// The readers of the foreign formats register themselves by file extension; a
// reference to a format without a registered reader counts as a failure (never as
// loaded and empty). Parts files are read by the parts file reader, registered here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/kvd_read_context.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class QWidget;
class TPaintBoxView;

// The number of references that failed to load in the last refresh on this thread;
// each refresh sets it to 0 first, the main window reports and clears it.
extern thread_local std::int32_t ExternalRefFailures;

// What a reader fills for one reference: entity records as for inserting the file at
// the origin at full size, with their texts in Pool, their pictures and the line
// patterns of Env they use. Records are numbered from Ids (copies of the drawing's
// counters), which the reader advances.
struct TExternalRefScratch {
  TDrawData Env;
  TStrPool Pool;
  TAry_CadRec Recs;
  TAry_PicRec Pictures;
  TAry_BlockG Blocks;       // dropped afterwards, as are the hatchings and areas
  TAry_CadRec BlockRecs;
  TAry_Hatching Hatchings;
  TAry_CadRec HatchRecs;
  TAry_AreaPoly AreaPolys;
  TKvdIdCounters Ids;
};

struct TExternalRefRequest {
  std::string FileName;
  QWidget* OwnerWindow = nullptr;
  TPaintBoxView* PaintBox = nullptr;
  std::uint8_t BlockKind = 0;  // the block's kind byte, handed on as the width mode
  bool Preview = false;        // see TExternalRefSelection::Preview
};

// One foreign format's reader.
class TExternalRefReader {
public:
  virtual ~TExternalRefReader() = default;
  // Reads the file into Scratch; returns the number of records read. Error: set when
  // the file could not be read (the reference then counts as failed).
  virtual std::int32_t Read(const TExternalRefRequest& Request, TExternalRefScratch& Scratch, bool& Error) = 0;
};

// Extension with its point, any case (".DXF"). A null Reader removes the entry.
void RegisterExternalRefReader(const std::string& Extension, std::shared_ptr<TExternalRefReader> Reader);
// Back to the built-in entries alone (tests).
void ResetExternalRefReaders();

// The drawing a refresh works on. Every pointer must be valid.
struct TExternalRefDrawing {
  TDrawData* DrawData = nullptr;
  TAry_CadRec* Elements = nullptr;  // read, and their inserts' boxes updated
  TAry_CadRec* BlockRecs = nullptr;
  TStrPool* StringPool = nullptr;
  TKvdIdCounters* Ids = nullptr;
  TAry_PicRec* Pictures = nullptr;
  TAry_BlockG* Blocks = nullptr;
};

// Which references: all of them, or the listed block and picture ids.
struct TExternalRefSelection {
  bool All = true;
  std::vector<std::uint32_t> BlockIds;
  std::vector<std::uint32_t> PictureIds;
  // A preview, summary or thumbnail load: readers that would start an outside program
  // (a DWG converter) leave their references unloaded.
  bool Preview = false;
};

// Unloads and reloads the selected references. FileName: the drawing's file, whose
// folder is searched for reference files that are not where their path says (empty:
// nowhere else). PaintBox may be null (the block extents are then not recomputed).
void RefreshExternalRefs(QWidget* OwnerWindow, const std::string& FileName, const TExternalRefSelection& Which,
                         TPaintBoxView* PaintBox, const TExternalRefDrawing& Drawing);

// Removes every picture entry with Id, freeing its picture; LastPictureId becomes the
// highest id left.
void RemovePictureRecord(TAry_PicRec& Pictures, std::uint32_t Id, std::int32_t& LastPictureId);
