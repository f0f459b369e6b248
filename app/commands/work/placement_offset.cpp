/*
 * Collects the current state of the paste panel, the cursor and the write area into a
 * TPlacementInput and lets PlacementOffset decide. A current drawing must exist, as it is used
 * without a test.
 */
#include "app/commands/work/placement_offset.h"

#include <QComboBox>

#include "app/commands/cad_sub.h"
#include "app/commands/work/placement_geometry.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_switch.h"
#include "foundation/system_helpers.h"
#include "model/entities/entity_extents.h"
#include "platform/named_child.h"

TPoint2D PlacementOffsetFrom(const TFCadSub& H, const TPoint2D& SheetReference) {
  const TFCadMDI& d = *H.CurrentDrawing;
  TPoint2D o;
  // A negative write area number falls back to area 0.
  AreaOrigin(d.WriteArea >= 0 ? d.WriteArea : 0, o.X, o.Y, d.Areas);
  TPlacementInput in;
  in.C = SheetReference;
  in.P = H.Sel.PreviewPoint;
  in.AreaRatio = H.WriteAreaRatio();
  in.NumericOn = H.SI_Select2_SW_Pos && H.SI_Select2_SW_Pos->StateOn();
  if (const auto* abs = H.PanelControl(0, "GE_Pnl_PosXY")) {
    // The item index is used directly as the PlacePosMode value, so the combo's items must keep
    // that order.
    if (const auto* c = NamedChild<QComboBox>(*abs, "CB_InpPosABS")) in.PosMode = c->currentIndex();
  }
  in.PosX = H.Main.PastePosX;
  in.PosY = H.Main.PastePosY;
  in.WriteCorner = o;
  // Shift counts only when it was latched and is still down at this moment.
  in.ShiftHeld = H.Main.ShiftLatch && (GetShiftStateNow() & ssShift);
  if (const auto* m = qobject_cast<const QComboBox*>(H.PanelControl(0, "SI_Select2_CB_MMode")))
    in.MoveMode = m->currentIndex();
  return PlacementOffset(in);
}
