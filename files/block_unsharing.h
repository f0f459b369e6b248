#pragma once
// After a load every block insert gets a block definition of its own (the program
// edits a block's content through its insert): an internal block with several
// inserts is copied, with its records, once for each surplus insert. Blocks of
// external references stay shared.

#include <cstdint>

#include "files/kvd_read_context.h"
#include "model/records/cad_arrays.h"

// The copies stop once the block records would exceed this many (a chain of blocks
// each inserting the next several times grows exponentially).
constexpr std::int32_t MaxUnsharedBlockRecs = 2000000;

// The block ranges FirstRec..LastRec must be valid. Ids: LastEntityId, LastBlockId and
// LastGroupNo advance as copies are made. False when the copies were stopped at the
// limit above; the inserts not reached still share their block.
bool UnshareBlocks(TAry_CadRec& Elements, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs, TKvdIdCounters& Ids);

