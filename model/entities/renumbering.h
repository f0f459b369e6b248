#pragma once
// Renumbering before a drawing is stored: ids only ever grow while a drawing is
// edited, so before the native writer runs, the block definitions nothing inserts are
// dropped with their content and the entity ids, block ids and group numbers are
// renumbered densely in the order of their old values.

#include <cstdint>

#include "model/records/cad_arrays.h"
#include "model/entities/block_content.h"
#include "model/records/cad_rec.h"

// Works in place on the drawing's records, the block records (the content of all
// blocks) and the block definitions.
//
// - Dropped: a block that nothing inserts (neither the drawing nor any block's content),
//   unless it is external without a file name; its content records go with it. The
//   remaining blocks keep their order, and every block's FirstRec/LastRec is found again
//   from the content that remains (0, 0 for a block without content).
// - Entity ids: the Handle of every record of both arrays, counted once per vertex run
//   (at its first vertex), sorted ascending with repeats kept; a record's new Handle is
//   the 1-based position of the first occurrence of its old one, so every vertex of a run
//   follows its first vertex. A Handle that was not counted (a vertex run without its
//   first vertex) becomes 0.
// - Block ids: the distinct ids of the remaining blocks, sorted ascending, become 1..n;
//   OwnerBHandle of block records and BHandle of inserts in both arrays follow. An id
//   that no remaining block has becomes 0, "no block", rather than pointing at block 1.
// - Group numbers: the distinct positive groups of both arrays, sorted, become 1..n;
//   a Group of 0 or below stays.
//
// BlockIdCount, GroupCount and EntityIdCount receive the numbers of distinct block ids,
// distinct groups and counted entity ids: the highest values now in use, from which the
// drawing's counters restart.
void RenumberBlocksForSave(TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks,
                           std::int32_t& BlockIdCount, std::int32_t& GroupCount,
                           std::int32_t& EntityIdCount);
