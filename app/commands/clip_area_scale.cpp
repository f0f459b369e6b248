// What the placing command takes from the internal clipboard's source area.
#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"

// The neutral values are set first, so each later early return leaves scale 1 and no offset.
void TFCadSub::StoreClipAreaScale() {
  if (NoActiveDrawing()) return;
  TClipSets& S = Main.ClipSets;
  S.ClipOriginOffsetX = S.ClipOriginOffsetY = 0;
  S.ClipAreaScale = 1.0;
  S.ClipAreaScaleDen = 1;
  if (S.ClipRecCount() < 1) return;
  const std::size_t area = S.ClipRecs[1].Attr.ParentNo;
  const TAry_CadCutArea& areas = CurrentDrawing->Areas;
  if (area >= areas.size()) return;
  const TCadCutArea& a = areas[area];
  // Both are divisors below.
  if (a.Scale == 0 || a.ScaleDen == 0) return;
  S.ClipAreaScale = a.Scale;
  S.ClipAreaScaleDen = a.ScaleDen;
  // With Left 300, OrgX 100, Scale 2 and ScaleDen 50 the offset is 200 / 2 / 50 = 2.
  S.ClipOriginOffsetX = (a.Left - a.OrgX) / a.Scale / a.ScaleDen;
  S.ClipOriginOffsetY = (a.Bottom - a.OrgY) / a.Scale / a.ScaleDen;
}

// Both ends count: 10 and 30 are cleared, 9 and 31 stay.
void TFCadSub::ClearClipMarks() {
  for (TCadRec& r : Main.ClipSets.PlaceRecs)
    if (r.Attr.GeAttr1 >= 10 && r.Attr.GeAttr1 <= 30) r.Attr.GeAttr1 = 0;
}
