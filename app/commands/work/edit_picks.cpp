/*
 * Small helpers that change only the record or pick state they are given; redrawing and undo are
 * left to the caller.
 */
#include "app/commands/work/edit_picks.h"

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "model/entities/entity_extents.h"
#include "model/records/cad_rec.h"

TPoint2D AreaOriginOf(const TFCadMDI& D, std::int32_t Area) {
  TPoint2D o;
  AreaOrigin(Area, o.X, o.Y, D.Areas);
  return o;
}

void ShiftRec(TCadRec& R, double DX, double DY) {
  if (R.Kind == CadKind::Line) {
    R.X1 += DX, R.X2 += DX;
    R.Y1 += DY, R.Y2 += DY;
  } else {
    // Radius and angles are relative to the centre and need no change.
    R.CX += DX;
    R.CY += DY;
  }
}

void ClearPickState(TFCadSub& Host) {
  Host.Work.HitList.fill(0);
  Host.Work.PreviewHits.fill(0);
  Host.Work.MoveStartFlag = false;
}
