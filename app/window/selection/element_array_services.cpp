// Moving, measuring and refreshing the element arrays of a drawing window.
#include "app/window/selection/element_array_services.h"

#include <algorithm>
#include <cmath>

#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/paint_box_view.h"

// Shifts both stored points alike, so the distance between them is kept.
void OffsetBox(TCadBox& Box, double DX, double DY) {
  Box.BaseX += DX;
  Box.OrgX += DX;
  Box.BaseY += DY;
  Box.OrgY += DY;
}

// Record numbers start at 1, and Count is cut to the array's length. Boxes are shifted along with
// the coordinates, so a move needs no new extents calculation.
bool OffsetRecs(bool All, std::int32_t Count, TAry_CadRec& Elements, double DX, double DY) {
  bool moved = false;
  Count = std::min(Count, Elements.Count());
  for (std::int32_t i = 1; i <= Count; ++i) {
    TCadRec& r = Elements[i];
    if (!All && r.Attr.Tag != 1) continue;
    // Set before the kind is looked at, so an included record of an unlisted kind, or a shift of
    // (0, 0), still gives true.
    moved = true;
    switch (r.Kind) {
      case CadKind::Point:
        r.X += DX;
        r.Y += DY;
        OffsetBox(r.Box, DX, DY);
        break;
      case CadKind::Line:
      case CadKind::Rectangle:
      case CadKind::Oval:
        r.X1 += DX;
        r.Y1 += DY;
        r.X2 += DX;
        r.Y2 += DY;
        OffsetBox(r.Box, DX, DY);
        break;
      case CadKind::Text:
        r.MKX += DX;
        r.MKY += DY;
        r.MKX2 += DX;
        r.MKY2 += DY;
        OffsetBox(r.Box, DX, DY);
        break;
      case CadKind::Circle:
      case CadKind::Arc:
        r.CX += DX;
        r.CY += DY;
        OffsetBox(r.Box, DX, DY);
        break;
      case CadKind::Vertex:
        r.X += DX;
        r.Y += DY;
        // The handles are stored as absolute points; left behind, they would change the shape of
        // the curve.
        r.InX += DX;
        r.InY += DY;
        r.OutX += DX;
        r.OutY += DY;
        // Only the last vertex of a run carries the run's box.
        if (r.PointFlag >= VertexFlag::LastOpen) OffsetBox(r.Box, DX, DY);
        break;
      case CadKind::Insert:
        // Only the insertion point and box move here. The block's own records are not touched,
        // since other inserts may use them too.
        r.BX += DX;
        r.BY += DY;
        OffsetBox(r.Box, DX, DY);
        break;
      case CadKind::Image: OffsetBox(r.Box, DX, DY); break;
      default: break;
    }
  }
  return moved;
}

void CalcRecsExtents(bool All, TPaintBoxView& View, double Box[4], const TAry_CadCutArea& Areas,
                     const TStrPool& Pool, const TAry_CadRec& Elements, std::int32_t Count) {
  // Starts inside out so that the first record's extents replace every side. When no record
  // counts, the box stays that way, with left greater than right, and the widening below does not
  // apply because the difference is far from 0.
  Box[0] = Box[1] = 2147483647.0;
  Box[2] = Box[3] = -2147483646.0;
  Count = std::min(Count, Elements.Count());
  for (std::int32_t i = 1; i <= Count; ++i) {
    const TCadRec& r = Elements[i];
    // Any nonzero mark counts here, while OffsetRecs moves only records marked 1.
    if (!All && r.Attr.Tag == 0) continue;
    TRect2D e;
    GetRecExtents(View, r, Pool, e, Elements, i);
    if (IsEmptyRect2D(e)) continue;
    double ox = 0, oy = 0;
    // Record extents are relative to their area, so its origin is added before areas are combined:
    // a left side of 10 in an area at 200 counts as 210.
    AreaOrigin(r.Attr.ParentNo, ox, oy, Areas);
    Box[0] = std::min(Box[0], e.MinX + ox);
    Box[1] = std::min(Box[1], e.MinY + oy);
    Box[2] = std::max(Box[2], e.MaxX + ox);
    Box[3] = std::max(Box[3], e.MaxY + oy);
  }
  // Leaves callers a width and height they can divide by: a lone point at (5, 7) gives 4, 6, 6, 8.
  if (IsEqualTol(Box[2] - Box[0], 0, LibEpsilon)) {
    Box[0] -= 1;
    Box[2] += 1;
  }
  if (IsEqualTol(Box[3] - Box[1], 0, LibEpsilon)) {
    Box[1] -= 1;
    Box[3] += 1;
  }
}

void RemoveSelectedBlockRecs(TAry_CadRec& BlockRecs) {
  // Packs in place: kept never passes i, so no unread record is overwritten. Marks 0, 1, 0 move
  // record 3 to place 2 and leave length 2. Later records take lower numbers, so record numbers
  // held elsewhere no longer match.
  std::int32_t kept = 0;
  for (std::int32_t i = 1; i <= BlockRecs.Count(); ++i)
    if (BlockRecs[i].Attr.Tag == 0) BlockRecs[++kept] = BlockRecs[i];
  BlockRecs.SetLength(kept);
}

void UpdateAllExtents(TPaintBoxView& View, const TStrPool& Pool, TAry_CadRec& Elements, TAry_CadRec& BlockRecs,
                      TAry_BlockG& Blocks) {
  for (std::int32_t i = 1; i <= BlockRecs.Count(); ++i) UpdateRecExtents(View, Pool, BlockRecs, i);
  for (std::int32_t i = 1; i <= Elements.Count(); ++i) UpdateRecExtents(View, Pool, Elements, i);
  UpdateBlockExtents(View, false, Elements, BlockRecs, Blocks, Pool);
}

// A missing area or a zero on either side of the ratio also gives 1, so the result can be used as
// a factor without a check. A scale of 1 over 50 gives 0.02.
double BaseAreaRatio(const TSnapDrawing& D) {
  if (!D.Areas || D.Areas->empty()) return 1.0;
  const TCadCutArea& a = (*D.Areas)[0];
  if (a.ScaleDen == 0 || a.Scale == 0) return 1.0;
  return a.Scale / a.ScaleDen;
}

bool CanShowGrid(const TSnapDrawing& D, bool Sub) {
  if (!D.DrawData || !D.View) return false;
  const TGridRec& g = D.DrawData->GridRec;
  // Shape 0 is the dot grid: shown like the plus and line grids.
  const bool shown = Sub ? g.SubShown == 1 : g.MainShown == 1;
  if (!shown) return false;
  const double px = Sub ? g.SubPitchX : g.MainPitchX, py = Sub ? g.SubPitchY : g.MainPitchY;
  const double width = D.View->GetWorld(2) - D.View->GetWorld(0);
  const double pitch = g.CoordSystem != 0 ? BaseAreaRatio(D) * px : px;
  // Written as a negation so that a NaN pitch is refused along with 0 and negatives, before the
  // division. A view 990 wide with pitch 10 has 99 pitches and passes; 1000 wide has 100 and does
  // not.
  if (!(pitch > 0) || width / pitch >= 100) return false;
  return D.View->WorldToLocalLen(px) > 6 && D.View->WorldToLocalLen(py) > 6;
}
