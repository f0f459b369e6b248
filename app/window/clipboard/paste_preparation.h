#pragma once
// Preparing a paste: the placement set is rebuilt from the internal clipboard for the
// drawing pasted into, with only the blocks its elements use, the inserts of blocks
// whose names the drawing already has exploded (a paste into another drawing), and the
// elements scaled from the source area's scale to the write area's.

#include <cstdint>

#include "app/window/clipboard/clip_sets.h"
#include "foundation/geometry_types.h"

class TPaintBoxView;

// The drawing pasted into.
struct TPasteTarget {
  std::int64_t Identity = 0;             // the window's never-reused identity
  const TAry_BlockG* Blocks = nullptr;   // its block definitions (their names)
  TCadCutArea WriteArea;                 // its current write area
  std::int32_t WriteAreaNo = 0;          // and its number
  TPaintBoxView* Box = nullptr;          // its drawing area (text extents of explosions)
  bool TextFollowsScale = false;         // texts take the area scale change as well
  // Started from the paste menus: a paste into a sub-area takes its scale; otherwise
  // a sub-area counts as 1/1 and nothing is scaled.
  bool ViaMenu = true;
};

void PreparePlacementSet(TClipSets& S, const TPasteTarget& Target);

// To becomes a copy of From. An assignment copies the records it adds beyond To's
// length one by one; grown to From's length first, To takes them all in one block copy.
void CopyRecs(const TAry_CadRec& From, TAry_CadRec& To);

// To becomes a copy of the picture entries of From; an embedded picture is copied too,
// so that the copy stands alone.
void CopyPictures(const TAry_PicRec& From, TAry_PicRec& To);

// Drops from Blocks every definition no insert of Recs reaches (nested ones included),
// with its records in BlockRecs; the kept definitions keep their order. Nothing is
// dropped when Recs is empty.
void DropUnusedBlocks(const TAry_CadRec& Recs, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs);

// The definitions of Blocks that an insert of Recs reaches (nested ones included), in
// order, with their records of BlockRecs; nothing when Recs is empty.
void CopyUsedBlocks(const TAry_CadRec& Recs, const TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs,
                    TAry_BlockG& OutBlocks, TAry_CadRec& OutBlockRecs);

// Each definition's run: the first record carrying its id and the last record of the
// contiguous run that starts there (0, 0 when it has none).
void FindBlockRuns(const TAry_CadRec& BlockRecs, TAry_BlockG& Blocks);

// Every record of Recs scaled by Factor about Pivot; texts keep their sizes (only
// their base point moves, the box with it) unless TextsFollow, when their sizes scale
// too and they stop following their text style.
void ScalePlacementRecs(TAry_CadRec& Recs, double Factor, const TPoint2D& Pivot, bool TextsFollow);

// The scale an area stands for (value over denominator; 1 for a zero denominator or value).
double AreaRatio(const TCadCutArea& Area);
// Area Area of Areas; the base area (or an empty one) for a number it does not have.
TCadCutArea AreaAt(const TAry_CadCutArea& Areas, std::int32_t Area);
