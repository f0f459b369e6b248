#pragma once
// The nested inserts of the DXF blocks: a block's INSERTs are kept as entries while the
// BLOCKS section is read and resolved when the ENTITIES section starts, by copying the
// named block's records into the block that holds the insert, placed by the insert,
// once per cell of an insert array. A block that inserts itself, directly or through
// others, is cut where the cycle closes; the record limit of the pass bounds what a
// deep or wide nesting may produce.

#include <cstdint>

#include "exchange/dxf/dxf_entity_state.h"

// Resolves the nested inserts of every block: all of them with ExpandAll, else those
// naming an anonymous block (a name beginning with "*") that is not a dimension's
// ("*D").
void ExpandDxfBlocks(TDxfReader& R, bool ExpandAll);
// Resolves entry EntryIndex of block BlockIndex; a name no block has leaves it in place.
void ExpandDxfBlock(TDxfReader& R, std::int32_t BlockIndex, std::int32_t EntryIndex);
// Appends to Out the records that Entry stands for: its block's records and, in the
// block's frame, what the block's own nested inserts stand for, all placed by Entry.
// Visits are counted against the record limit, and the block's own records are checked
// against it before they are copied.
void ExplodeDxfInsert(TDxfReader& R, const DxfInsertEntry& Entry, TAry_CadRec& Out);

// The pass's scratch array of the next explosion depth, empty, for the lifetime of the
// object: explosions at a depth reuse the room of the last one there instead of
// building and dropping an array per call.
class TDxfScratchLevel {
public:
  explicit TDxfScratchLevel(TDxfReader& Reader);
  ~TDxfScratchLevel();
  TDxfScratchLevel(const TDxfScratchLevel&) = delete;
  TDxfScratchLevel& operator=(const TDxfScratchLevel&) = delete;

private:
  static TAry_CadRec& Take(TDxfReader& R);
  TDxfReader& R;

public:
  TAry_CadRec& Recs;
};

// Places one copied block record for cell (Col, Row) of insert E of a block with base
// point (BaseX, BaseY): scaled about the base point, moved to the cell and turned by
// the insert's angle. Circles and arcs become their exact image (an ellipse under
// unequal scales, mirrored under a negative one); texts keep reading from left to
// right, their sizes following |ScaleX|; kinds above 7 other than images stay as they
// are.
void PlaceDxfBlockRec(TCadRec& Rec, const DxfInsertEntry& E, double BaseX, double BaseY, std::int32_t Col,
                      std::int32_t Row, const TStrPool& Pool);

// Gives the records First..Last of Recs new group, entity and block ids, one new id per
// run of equal old ids, so that the vertices of one polyline keep sharing theirs.
void RenumberDxfCopies(TDxfReader& R, TAry_CadRec& Recs, std::int32_t First, std::int32_t Last);

// The block list entries named Name (exact), in list order.
const std::vector<std::int32_t>& DxfBlocksNamed(TDxfReader& R, const std::string& Name);
// Fills the name index of the block list.
void IndexDxfBlocks(TDxfReader& R);
