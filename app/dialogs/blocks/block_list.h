#pragma once
// The drawing's own named blocks as the block dialogs list them, whether they are
// used, and their removal.

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/cad_arrays.h"

struct TListedBlock {
  std::string Name;
  std::int32_t Count = 0;   // records of the block's content
  std::uint32_t Id = 0;
  bool Used = false;
};

// The drawing's own named blocks (block flag set, no external file), in definition
// order; the used flags only when WithUsed.
std::vector<TListedBlock> ListBlocks(const TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs,
                                     const TAry_CadRec& Elements, bool WithUsed);
// An element or a block-content record inserts block Id.
bool IsBlockUsed(std::uint32_t Id, const TAry_CadRec& Elements, const TAry_CadRec& BlockRecs);

// Removes block Id with its content records; the other blocks' content ranges after
// it move down by its record count. A picture that only the removed content showed is
// released; one that another element or content record still shows is kept. False
// when there is no such block.
bool DeleteBlockDefinition(std::uint32_t Id, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs, TAry_PicRec& Pictures,
                           const TAry_CadRec& Elements);

// The names of every named block (external ones too), for the rename check.
std::vector<std::string> NamedBlockNames(const TAry_BlockG& Blocks);
