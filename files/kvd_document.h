#pragma once
// The parts of one drawing that a native drawing file carries, as the file's writer
// and reader take them: a record of pointers to the caller's own data (the drawing
// window keeps these as fields of its own), and a store that owns a full set for
// callers that have none (tests, previews, scratch reads).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "files/kvd_read_context.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/environment/draw_data.h"
#include "model/records/one_based_array.h"
#include "model/environment/paper_sizes.h"
#include "model/records/string_pool.h"

// One entry of a guide list (its settings form is 13 bytes: a double, a Boolean and
// an int32).
struct TGuide {
  double Position = 0;
  bool Flag = false;
  std::int32_t Value = 0;
};
// Guides, 1-based.
using TAry_Guide = TOneBasedArray<TGuide>;

// The fixed-position entry texts of the drawing frame: entries 1..50 (0 unused).
constexpr int KvdFrameEntryCount = 50;
using TFrameEntryTexts = std::array<std::string, KvdFrameEntryCount + 1>;

// The header texts and dates. Dates are days since 30 December 1899, the time of day
// as the fraction.
struct TKvdHeader {
  std::string HeaderText2;
  std::string HeaderText3;
  std::string DrawingName;  // at most 255 bytes
  std::string ProjectName;  // at most 255 bytes
  std::string Memo;
  double Created = 0;
  double Modified = 0;
};

// Every pointer may be null. The writer takes a missing part as empty; the reader
// reads a missing part into scratch data it drops afterwards (InpData alone: a null
// one is neither written nor read, as the file format wants).
struct TKvdDrawingRefs {
  TKvdHeader* Header = nullptr;
  TDrawData* DrawData = nullptr;
  TInpData* InpData = nullptr;
  TPaperSize* Paper = nullptr;
  std::string* FrameName = nullptr;
  TFrameEntryTexts* FrameEntryTexts = nullptr;
  TAry_Guide* Guides1 = nullptr;
  TAry_Guide* Guides2 = nullptr;
  TStrPool* StringPool = nullptr;
  TAry_CadRec* Elements = nullptr;
  TAry_CadRec* BlockRecs = nullptr;
  TAry_CadRec* HatchRecs = nullptr;
  TAry_BlockG* Blocks = nullptr;
  TAry_Hatching* Hatchings = nullptr;
  TAry_PicRec* Pictures = nullptr;
  TAry_CadCutArea* Areas = nullptr;  // areas 0..n; the highest area number is size() - 1
  TAry_AreaPoly* AreaPolys = nullptr;
  TKvdIdCounters* Ids = nullptr;
};

// A whole drawing's parts in one place. Its area table starts with area 0.
struct TKvdDrawingStore {
  TKvdDrawingStore() : Areas(1) {}

  TKvdHeader Header;
  TDrawData DrawData;
  TInpData InpData;
  TPaperSize Paper;
  std::string FrameName;
  TFrameEntryTexts FrameEntryTexts;
  TAry_Guide Guides1;
  TAry_Guide Guides2;
  TStrPool StringPool;
  TAry_CadRec Elements;
  TAry_CadRec BlockRecs;
  TAry_CadRec HatchRecs;
  TAry_BlockG Blocks;
  TAry_Hatching Hatchings;
  TAry_PicRec Pictures;
  TAry_CadCutArea Areas;
  TAry_AreaPoly AreaPolys;
  TKvdIdCounters Ids;

  // Pointers to every part (WithInpData false leaves InpData out).
  TKvdDrawingRefs Refs(bool WithInpData = true);
};

// Drawing with every missing part (InpData excepted) pointed at scratch data, which is
// made in Scratch only when a part is missing.
TKvdDrawingRefs WithScratchParts(const TKvdDrawingRefs& Drawing, std::unique_ptr<TKvdDrawingStore>& Scratch);
