#pragma once
// The content of a block definition inside the block record array, and the lookups the
// block routines share.
//
// A block's content run: the records from FirstRec to the smaller of LastRec and the
// block record count whose OwnerBHandle is the block's BHandle; a walk over it stops at
// the first record that does not belong to the block after one that did. A block is
// found by the first entry of the block array with the wanted id.

#include <cstdint>
#include <unordered_map>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TDrawData;

// The content run of Block as an index range First..Last of BlkRecs (both inclusive);
// Last < First when the block has no content there.
struct TBlockRun {
  std::int32_t First = 1;
  std::int32_t Last = 0;
  bool Empty() const { return Last < First; }
};
TBlockRun BlockContentRun(const TBlockG& Block, const TAry_CadRec& BlkRecs);
// The content run by the stored range, or, when the range holds none of the block's
// records (a range not yet found again after an edit), the first contiguous run of
// records owned by the block anywhere in BlkRecs.
TBlockRun FindBlockContent(const TBlockG& Block, const TAry_CadRec& BlkRecs);

// Index (from 0) of the first block with BHandle, -1 when none has it.
std::int32_t FindBlockIndex(const TAry_BlockG& Blocks, std::uint32_t BHandle);

// The same through a map built once, for routines that look blocks up per record.
class TBlockIndex {
public:
  explicit TBlockIndex(const TAry_BlockG& Blocks);
  std::int32_t Find(std::uint32_t BHandle) const;

private:
  std::unordered_map<std::uint32_t, std::int32_t> FirstByHandle;
};

// FirstRec/LastRec of every block found again from BlkRecs: the first record owned by
// the block gives FirstRec, the last record of the contiguous run it starts gives
// LastRec; 0, 0 for a block that owns no record.
void RecomputeBlockRanges(const TAry_CadRec& BlkRecs, TAry_BlockG& Blocks);

// Gives a block's content record, placed by Insert, the insert's values where it refers
// to the insert: its area always, and the width, colours and line type of mode 3 (253),
// a pen or layer reference of the insert resolved through Env's tables.
void ResolveBlockAttributes(TCadRec& Content, const TCadRec& Insert, const TDrawData& Env);
