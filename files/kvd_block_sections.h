#pragma once
// Sections 3 (block definitions and their element records), 4 (hatchings and their
// element records) and 5 (drawing areas) of the native drawing file's main part.

#include <cstdint>
#include <string>

#include "files/kvd_element_items.h"
#include "files/kvd_items.h"
#include "files/kvd_read_context.h"
#include "model/records/cad_arrays.h"

// Writes section 3 when there is a block. Block element records go with their block id;
// without IncludeExternal only the records of internal blocks are stored (those of an
// external block live in its own file): for each such block, in block order, the
// first run of consecutive records carrying its id. Folder: the drawing file's folder,
// against which paths of blocks with path mode 1 are stored relative.
void WriteKvdBlockSection(TKvdItemWriter& W, const TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs,
                          bool IncludeExternal, const std::string& Folder);
// Writes section 4 when there is a hatching.
void WriteKvdHatchSection(TKvdItemWriter& W, const TAry_Hatching& Hatchings, const TAry_CadRec& HatchRecs);
// Writes section 5: areas 0 to Areas.size() - 1.
void WriteKvdAreaSection(TKvdItemWriter& W, const TAry_CadCutArea& Areas);

// Reading one list of entity records (the drawing's elements, block element records,
// hatch element records): item 100 selects the record the following items fill.
class TKvdRecordListReader {
public:
  // MarkUnfilled: slots an index gap creates get kind 255. InheritAttributes: a vertex
  // takes the attribute block of the run vertex before it.
  TKvdRecordListReader(TAry_CadRec& Recs, bool MarkUnfilled, bool InheritAttributes)
      : Recs(Recs), InheritAttributes(InheritAttributes) {
    if (MarkUnfilled) Fill.Kind = cKvdUnfilledKind;
  }
  // False for an index gap beyond the list's allowance (a damaged file).
  bool Item(const TKvdItem& Item, TKvdReadContext& Context) {
    if (Item.Code == 100) return Select(Item);
    if (CurrentRec == nullptr) return true;
    // The record is written straight through a pointer: this runs for nearly every
    // item of a drawing. Only an index item grows the array (and moves the records).
    ReadKvdElementItem(*CurrentRec, Item, *Context.Ids);
    if (Item.Code == 150 && InheritAttributes) InheritRunAttributes(Recs, Current);
    return true;
  }
  // After an item of the selected record: the plain values that follow go straight into
  // it (at most MaxItems); how many were taken.
  int ValuesAfter(TKvdItemCursor& Items, TKvdReadContext& Context, int MaxItems) {
    return CurrentRec == nullptr ? 0 : Values.Read(Items, *CurrentRec, *Context.Ids, MaxItems);
  }
  void ClearCurrent() {
    Current = 0;
    CurrentRec = nullptr;
  }
  TAry_CadRec& Records() { return Recs; }

private:
  bool Select(const TKvdItem& Item);

  TAry_CadRec& Recs;
  TCadRec Fill;  // what a new slot starts as
  TKvdGapAllowance Gaps;
  TKvdElementValueReader Values;
  bool InheritAttributes;
  std::int32_t Current = 0;  // 0: no record selected
  TCadRec* CurrentRec = nullptr;
};

struct TKvdBlockReadState {
  std::int64_t Block = -1;
  std::int64_t Hatching = -1;
  std::int64_t Area = -1;
  TKvdGapAllowance BlockGaps;
  TKvdGapAllowance HatchingGaps;
};

// Group 1 of section 3; group 2 goes to a TKvdRecordListReader. False: damaged index.
bool ReadKvdBlockItem(const TKvdItem& Item, TKvdBlockReadState& State, TAry_BlockG& Blocks, TKvdReadContext& Context);
// Group 1 of section 4.
bool ReadKvdHatchItem(const TKvdItem& Item, TKvdBlockReadState& State, TAry_Hatching& Hatchings);
// Group 1 of section 5. Areas beyond the 50 a drawing can have are ignored. The area
// array holds at least area 0.
void ReadKvdAreaItem(const TKvdItem& Item, TKvdBlockReadState& State, TAry_CadCutArea& Areas);

// After the main part: the block table keeps the blocks with a non-zero id, in order.
void PackBlockTable(TAry_BlockG& Blocks);
