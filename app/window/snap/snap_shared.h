#pragma once
// What the snap passes and the pick passes share: whether a record takes part (area
// shown, layer and line tests), the origin and area outline it is measured with, the
// prefilter on its extents box, and the descent into block inserts, which places every
// content record of every array cell through the chain of enclosing inserts.

#include <array>
#include <vector>

#include "app/window/render/element_renderer.h"
#include "app/window/snap/snap_types.h"
#include "foundation/geometry_types.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/rect2d.h"

// The auxiliary-line test of the selection: false for an auxiliary line (its own line
// type, or through its pen or layer) while auxiliary lines are hidden.
bool IsRecLineShown(const TSnapDrawing& D, const TCadAttr& Attr);
// Whether a record takes part in snapping. LayerMode non-zero admits shown but locked
// layers.
bool SnapLayerTest(const TSnapDrawing& D, const TCadAttr& Attr, std::uint8_t Kind, std::int32_t LayerMode);
bool AreaShown(const TSnapDrawing& D, std::uint8_t AreaNo);

// Offset from the record's coordinates to the sheet: its area's origin, (0, 0) for a
// record of a block definition (its placed copy is already on the sheet).
TPoint2D RecOrigin(const TSnapDrawing& D, const TCadRec& Rec);
// The outline of an area on the sheet (seven points, the first five closing it); empty
// when the drawing has none for it.
std::vector<TPoint2D> AreaOutline(const TSnapDrawing& D, std::uint8_t AreaNo);
// Area clipping applies to the record: area above 0 with the clip button down.
bool AreaClipOn(const TSnapDrawing& D, const TCadRec& Rec);

// The corners 3, 9, 7, 1 of an extents box plus the offset, closed back to the first.
std::array<TPoint2D, 5> BoxCorners(const TCadBox& Box, TPoint2D O);

// The extents prefilter: the box's bounds (moved by O) must touch the view and be at
// least 4 pixels one way, and the cursor must lie in the box or, with Band above 0,
// within Band of one of its sides.
bool BoxPrefilter(const TSnapDrawing& D, const TCadBox& Box, TPoint2D O, TPoint2D Cursor, double Band);
// The prefilter's last test: the cursor lies in the box (moved by O) or, with Band
// above 0, within Band of one of its sides.
bool CursorWithinBand(const TCadBox& Box, TPoint2D O, TPoint2D Cursor, double Band);

// The cells of an array insert a search looks into: those whose content, placed in the
// cell, lies within Band of the cursor (Band 0: holds it). A cell beyond gives nothing
// that lies within Band of the cursor, whatever it holds.
struct TCellsNear {
  TPoint2D Cursor;
  double Band = 0;
};
// Whether the cell placed by Chain (its last base the cell's) may hold what Near looks
// for: always when the block's extents were never worked out (no width or height).
bool CellMayBeNear(const TBlockG& Blk, const TInsertChain& Chain, const TCellsNear& Near);

// The visible world rectangle of the drawing area as a closed polygon.
std::array<TPoint2D, 5> ViewPolygon(const TSnapDrawing& D);

const TBlockG* FindBlockG(const TSnapDrawing& D, std::uint32_t Id);

// The outline of the closed run that ends at record Last of Recs (placed by Chain when
// the run is block content), in the records' coordinates: straight through the
// vertices, or flattened when a handle lies off its vertex. Outline is reused between
// calls; the result is its edge count, 0 for an open or empty run.
std::int32_t ClosedRunOutline(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last, bool Placed,
                              const TInsertChain& Chain, std::vector<TPoint2D>& Outline);

// How a content record is handed on: the record (placed, or as stored for a nested
// insert), its index in the block records, and the chain it is to be searched with.
struct TInsertContent {
  const TCadRec* Rec;
  std::int32_t ContentIndex;
  const TInsertChain* Chain;
};

// Calls Visit for every content record of every array cell of Insert (block Blk), at
// O the insert's origin, until Visit returns false; with Near, only of the cells near
// its cursor. A block already on the chain, or a chain as deep as the
// renderer follows, is not entered: a block that contains itself ends there. With
// InsertsOnly only the nested inserts are handed on (nothing else is placed).
template <class TVisit>
void ForEachInsertContent(const TSnapDrawing& D, const TCadRec& Insert, const TBlockG& Blk, TPoint2D O,
                          const TInsertChain& Chain, TVisit&& Visit, bool InsertsOnly = false,
                          const TCellsNear* Near = nullptr) {
  if (!D.BlockRecs) return;
  if (Chain.Bases.size() >= std::size_t(MaxInsertDepth)) return;
  for (std::uint32_t id : Chain.Blocks)
    if (id == Blk.BHandle) return;
  if (Insert.XLine < 1 || Insert.YLine < 1) return;
  TInsertBase e;
  e.Rotation = Insert.Box.Angle;
  e.PivotX = Blk.BaseX;
  e.PivotY = Blk.BaseY;
  e.ScaleX = Insert.XScale == 0 ? 1.0 : Insert.XScale;
  e.ScaleY = Insert.YScale == 0 ? 1.0 : Insert.YScale;
  TInsertChain inner = Chain;
  inner.Bases.push_back(e);
  inner.Blocks.push_back(Blk.BHandle);
  const TInsertChain empty;
  const std::int32_t last = std::min(Blk.LastRec, D.BlockRecs->Count());
  // Nothing to hand on: the cells are not walked (an array of many cells and no
  // content would walk them all for nothing).
  bool any = false;
  for (std::int32_t k = std::max(1, Blk.FirstRec); k <= last && !any; ++k) {
    const TCadRec& rk = (*D.BlockRecs)[k];
    any = rk.OwnerBHandle == Insert.BHandle && (!InsertsOnly || rk.Kind == CadKind::Insert);
  }
  if (!any) return;
  // An array walks its block once per cell: the records handed on are picked out once,
  // so that a cell costs what it hands on, not the whole block (a large block with one
  // nested insert, repeated over thousands of cells, would otherwise scan the block in
  // every cell while the visitor's own limits see only the one insert).
  const bool array = Insert.XLine > 1 || Insert.YLine > 1;
  std::vector<std::int32_t> handed;
  if (array)
    for (std::int32_t k = std::max(1, Blk.FirstRec); k <= last; ++k) {
      const TCadRec& rk = (*D.BlockRecs)[k];
      if (rk.OwnerBHandle == Insert.BHandle && (!InsertsOnly || rk.Kind == CadKind::Insert)) handed.push_back(k);
    }
  auto hand = [&](std::int32_t k) {
    const TCadRec& rk = (*D.BlockRecs)[k];
    if (rk.OwnerBHandle != Insert.BHandle) return true;
    if (rk.Kind == CadKind::Insert) return bool(Visit(TInsertContent{&rk, k, &inner}));
    if (InsertsOnly) return true;
    TCadRec placed = rk;
    PlaceByChain(placed, inner);
    return bool(Visit(TInsertContent{&placed, k, rk.Kind == CadKind::Vertex ? &inner : &empty}));
  };
  for (std::int32_t c = 1; c <= Insert.XLine; ++c) {
    for (std::int32_t r = 1; r <= Insert.YLine; ++r) {
      GetArrayCellPoint(c, r, O.X - Blk.BaseX, O.Y - Blk.BaseY, Insert.Box.Angle, Insert.XPitch, Insert.YPitch,
                        Insert.BX, Insert.BY, e.MoveX, e.MoveY);
      inner.Bases.back() = e;
      // Nested arrays of a few bytes of file hold millions of cells: those far from the
      // cursor are passed by as a whole.
      if (Near && !CellMayBeNear(Blk, inner, *Near)) continue;
      if (array) {
        for (const std::int32_t k : handed)
          if (!hand(k)) return;
      } else {
        for (std::int32_t k = std::max(1, Blk.FirstRec); k <= last; ++k)
          if (!hand(k)) return;
      }
    }
  }
}
