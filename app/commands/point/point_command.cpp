// The point command: one point element per click at the snapped position, with the
// marker style, size and angle the point panel shows at the moment of the click.
#include <QComboBox>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/panels/point_marker_panel.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "platform/cursors.h"

namespace {
constexpr int PenCursor = 8;
constexpr double DegToRad = M_PI / 180.0;
}  // namespace

void TFCadSub::QoiDotInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Main.OpeType = OpeSlot::Point;
  auto* panel = dynamic_cast<TFCadSubS06*>(EnsureSubPanel(6));
  LendControls(6, {"PnlCom_Dot"}, Main.pnl_SubInp);
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  if (panel) panel->CB_DotPtnChange();
  EnsureSubPanel(4);
  LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Main.Pnl_SubInp2);
  ApplyEditDecimals();
  Zz2EnableChange(false);  // a point has no end point
  SetDrawCursor(PenCursor);
  Step = 0;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  CursorShape = TXorShape();
  Work.PreviewHidden = false;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Point)) ShowCommandPanels(*item);
  if (auto* shape = qobject_cast<QComboBox*>(PanelControl(6, "CB_DotPtn"))) Main.DotMarkShape = shape->currentIndex();
  SetControlValue(PanelControl(6, "EB_DotSize"), d.InpData.DotSize);
  Main.DotMarkSize = ControlValue(PanelControl(6, "EB_DotSize"), Main.DotMarkSize);
  Main.InputConstraints.FixedAngle = ControlValue(PanelControl(6, "CB_DotAngle"), 0);
}

void TFCadSub::QoiDotInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = SnapSearch(Main.SnapMask, true);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift:
      PreviewCursorMark(CursorCircleAt(snap.X, snap.Y), snap);
      ShowPrompt();
      return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: {
      Work.BasePoint = {snap.X, snap.Y};
      Work.HitList = snap.HitList;
      const std::uint8_t style = PointStyleFromIndex(Main.DotMarkShape + 1);
      std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
      AddPointRec(true, id, style, snap.X, snap.Y, Main.DotMarkSize, Main.InputConstraints.FixedAngle * DegToRad,
                  InputAttrBlock(), d.Elements, d.Areas);
      d.Ids.LastEntityId = std::int32_t(id);
      d.SetXorPreview(1, XorMode::Hide);
      CommitDrawnElement();
      Step = 0;
      ShowPrompt();
      return;
    }
    default: return;
  }
}
