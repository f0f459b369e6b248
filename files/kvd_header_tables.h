#pragma once
// Sections 1 (header: document data, paper, origin, frame switches) and 2 (tables:
// layers, line patterns, frame texts, pens, text styles, guides, grid, string pool,
// input settings) of the native drawing file's main part.

#include <cstdint>
#include <string>

#include "files/kvd_document.h"
#include "files/kvd_items.h"
#include "files/kvd_read_context.h"

// What a file written here says of its writer (header items 7 and 8).
extern const char* const KvdProductName;     // "Kivado"
extern const char* const KvdProgramVersion;  // "1.5.4"

// The product name and program version of the last header read on this thread; the
// loader examines them after the main part (they never reach the drawing). Emptied by
// ResetKvdHeaderState and before every load by the loader.
extern thread_local std::string KvdHeaderProductName;
extern thread_local std::string KvdHeaderProgramVersion;
void ResetKvdHeaderState();

void WriteKvdHeaderSection(TKvdItemWriter& W, const TKvdHeader& Header, const TPaperSize& Paper,
                           const TDrawData& DrawData);

struct TKvdTableSources {
  const TDrawData* DrawData = nullptr;
  bool IncludeExternal = false;  // also line patterns of external references ("|" in the name)
  const TFrameEntryTexts* FrameEntryTexts = nullptr;
  const std::string* FrameName = nullptr;
  const TAry_Guide* Guides1 = nullptr;
  const TAry_Guide* Guides2 = nullptr;
  const TStrPool* StringPool = nullptr;  // becomes the program-wide pool, which is what is written
  const TInpData* InpData = nullptr;     // null: group 10 is not written
};
void WriteKvdTableSection(TKvdItemWriter& W, const TKvdTableSources& Tables);

// Reading. Every pointer of Drawing is valid (the reader gives scratch parts for the
// caller's missing ones) except InpData, which may be null.
struct TKvdTableReadState {
  std::int64_t Layer = -1;
  std::int64_t LinePat = -1;
  std::int64_t LinePatValue = 0;  // which of a pattern's eleven values item 100 fills
  std::int64_t FrameEntry = -1;
  std::int64_t Pen = -1;
  std::int64_t TextStyle = -1;
  std::int64_t Guide1 = -1;
  std::int64_t Guide2 = -1;
  TKvdGapAllowance Guide1Gaps;
  TKvdGapAllowance Guide2Gaps;
};

void ReadKvdHeaderItem(const TKvdItem& Item, std::uint16_t Group, const TKvdDrawingRefs& Drawing, bool& RecomputeAll);
// False: an index gap beyond the list's allowance.
bool ReadKvdTableItem(const TKvdItem& Item, std::uint16_t Group, TKvdTableReadState& State,
                      const TKvdDrawingRefs& Drawing);

// After the main part: a paper equal to a definition of paper.ini in width, height,
// name and orientation takes that definition's margins.
void MatchPaperDefinition(TPaperSize& Paper);
