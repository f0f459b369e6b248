#pragma once
// Small services of the drawing window on its element arrays: moving records, their
// extents, removing selected block records, refreshing every box, and whether the grids
// can be shown at the current zoom.

#include <cstdint>

#include "app/window/snap/snap_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TPaintBoxView;

// Moves records 1..Count (all, or those whose selection value is 1) by (DX, DY); true
// when at least one record was included. Rectangles and ovals move both points and
// their box like lines.
bool OffsetRecs(bool All, std::int32_t Count, TAry_CadRec& Elements, double DX, double DY);
void OffsetBox(TCadBox& Box, double DX, double DY);
// The sheet extents (X1, Y1, X2, Y2) of all records, or of the selected ones (value not
// 0); a side of width 0 is widened by 1 on both sides.
void CalcRecsExtents(bool All, TPaintBoxView& View, double Box[4], const TAry_CadCutArea& Areas,
                     const TStrPool& Pool, const TAry_CadRec& Elements, std::int32_t Count);
// Keeps only the block records whose selection value is 0, in order.
void RemoveSelectedBlockRecs(TAry_CadRec& BlockRecs);
// Every record's box, then the boxes of the blocks and their inserts.
void UpdateAllExtents(TPaintBoxView& View, const TStrPool& Pool, TAry_CadRec& Elements, TAry_CadRec& BlockRecs,
                      TAry_BlockG& Blocks);

// The base area's scale ratio (numerator over denominator), 1 when it has none.
double BaseAreaRatio(const TSnapDrawing& D);
// Whether the main grid (Sub false) or the sub-grid is drawn at the view's zoom: shown
// with a shape, fewer than 100 pitches across the view, both pitches over 6 pixels.
bool CanShowGrid(const TSnapDrawing& D, bool Sub);
