#pragma once
// A second, independent definition of a block: what the rotate, move and resize of a
// selection use before they change an insert's content on its own.

#include <cstdint>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

// The id counters the duplicate draws its new ids from; each is raised as it is used.
struct TDuplicateIds {
  std::int32_t& LastEntityId;
  std::int32_t& LastGroupId;
  std::int32_t& LastBlockId;
  std::uint32_t& NextPicId;
};

// Duplicates the internal block BlockId with its content under a new id (NewId, 0 when
// none was made): the copies take new entity ids (one per vertex run, a run's vertices
// sharing a new group as well), pictures and pooled texts of their own, and the
// definition's base point. Internal blocks inserted inside are duplicated in turn and
// their inserts point at the duplicates; external blocks stay shared. An insert of a
// block already being duplicated further out (a block that contains itself) is left
// pointing at the original, so the walk always ends. False, with nothing changed, for
// an unknown or external block.
bool ExpandBlockRecs(std::uint32_t BlockId, std::uint32_t& NewId, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs,
                     TAry_PicRec& Pics, TStrPool& Pool, const TDuplicateIds& Ids);
