#pragma once
// Block extents through every level of nesting: nothing in an insert record says how
// large the placed content is, so after a drawing is read (or its external references
// are read again) the extents of every block definition, the boxes of every insert in
// block content and in the drawing, and the layers each block uses are derived here,
// and nested blocks are moved ahead of the blocks that insert them.
//
// A block that inserts itself, directly or through others, is measured once: the insert
// that closes the circle keeps the box it had, and the pass ends. Nesting deeper than
// MaxBlockNesting levels is cut the same way.

#include <cstdint>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// Levels of block nesting a recursive block routine follows at most.
constexpr int MaxBlockNesting = 256;

// Computes Extents and LayerSet of the blocks and the boxes of the inserts in both
// record arrays. With OnlyExternal only blocks whose nesting reaches an external block
// with a file name, and inserts of them, are measured. An insert of an external block
// that is not loaded gets the placeholder box sized by the block name; an insert whose
// block is missing keeps its box. When at least one insert of the drawing was placed,
// the layer sets are collected and the blocks ordered by nesting.
// Record Tags of the block records are scratch marks here and are left at 0 in every
// block range that was measured.
void UpdateBlockExtents(TPaintBoxView& Box, bool OnlyExternal, TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs,
                        TAry_BlockG& Blocks, const TStrPool& Pool);

// One pass over the blocks: the first insert in block i's content of a block standing
// at a later index j makes entries i and j change places. A chain deeper than one step
// may need further passes.
void OrderBlocksByNesting(TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs);

// The box of an insert that places a block's content whose relative box (relative to
// the block base point, angle 0) is Relative: the scaled size plus the array's extent,
// at the insertion point, turned by the insert's box angle.
void PlaceRelativeBox(const TCadBox& Relative, TCadRec& Insert);

// The placeholder box of an insert whose external block is not loaded: 2.5 high and
// 2.5 / 2 per byte of the block name wide, from the insert's base point.
void PlaceholderBox(const TBlockG& Block, TCadRec& Insert);
