/*
 * Runs the point command through the three callbacks that Bind attaches to its operation slot.
 * Init borrows the panel controls and loads the marker settings into the shared main state, input
 * previews the snapped position or adds a point there, and final hands the controls back. The step
 * does not advance after a click, so the command goes on placing points until it ends.
 */
#include "app/commands/point/point_command.h"

#include <QComboBox>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/point_marker_panel.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "platform/cursors.h"

namespace {
constexpr int PenCursor = 8;
constexpr int PointTag = 6;  // the Tag of the point command's item and mode button
constexpr int PointForm = 6, PointEntryForm = 4;
constexpr double DegToRad = M_PI / 180.0;
}  // namespace

const TPromptRows& PointPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Point, TPromptVariant::None, 0, "点入力", {{kAnyStep, "点挿入位置をマウスで指示してください。"}}},
  };
  return rows;
}

void TPointCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Point);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiDotInit(); };
  item->OnInput = [this](TQopeItem&) { QoiDotInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiDotFinal(); };
}

// A false result tells that the tag belongs to another command; BarWidth is then untouched.
bool TPointCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != PointTag) return false;
  const TPanelView point(Host, PointForm), entry(Host, PointEntryForm);
  SetControlText(entry["LB_Zz1"], "始点");
  point.Show({"PnlCom_Dot"});
  entry.Show({"GE_pnl_Zz1"});
  BarWidth = 500;
  return true;
}

void TPointCommand::QoiDotInit() {
  if (Host.NoActiveDrawing()) return;
  TMainLink& main = Host.Main;
  main.OpeType = OpeSlot::Point;
  // The form has to exist before its controls can be lent. CB_DotPtnChange runs after the lending,
  // and only if the form has the expected type.
  auto* panel = dynamic_cast<TFCadSubS06*>(Host.Panels().EnsureSubPanel(PointForm));
  Host.Panels().LendControls(PointForm, {"PnlCom_Dot"}, main.pnl_SubInp);
  if (panel) panel->CB_DotPtnChange();
  Host.Panels().EnsureSubPanel(PointEntryForm);
  Host.Panels().LendControls(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, main.Pnl_SubInp2);
  Host.Panels().ApplyEditDecimals();
  Host.Zz2EnableChange(false);  // a point has no end point
  Host.Preview().SetDrawCursor(PenCursor);
  Host.StartDrawingCommand(OpeSlot::Point);
  TFCadMDI& d = *Host.CurrentDrawing;
  if (auto* shape = qobject_cast<QComboBox*>(Host.PanelControl(PointForm, "CB_DotPtn")))
    main.DotMarkShape = shape->currentIndex();
  // The drawing's size goes into the field and is then read back through ControlValue, with the
  // current DotMarkSize passed as the fallback.
  SetControlValue(Host.PanelControl(PointForm, "EB_DotSize"), d.InpData.DotSize);
  main.DotMarkSize = ControlValue(Host.PanelControl(PointForm, "EB_DotSize"), main.DotMarkSize);
  // Held in degrees; the click converts it, so 90 is passed on as about 1.571.
  main.InputConstraints.FixedAngle = ControlValue(Host.PanelControl(PointForm, "CB_DotAngle"), 0);
}

void TPointCommand::QoiDotInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = Host.SnapSearch(main.SnapMask, true);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift:
      Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      Host.ShowPrompt();
      return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: {
      Host.Work.BasePoint = {snap.X, snap.Y};
      Host.Work.HitList = snap.HitList;
      // The combo index counts from 0 and the style index from 1. Qt reports -1 when nothing is
      // selected, which gives 0 here.
      const std::uint8_t style = PointStyleFromIndex(main.DotMarkShape + 1);
      // AddPointRec works on an unsigned local copy of the counter. Its value after the call is
      // stored back, so the next element continues from there.
      std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
      AddPointRec(true, id, style, snap.X, snap.Y, main.DotMarkSize, main.InputConstraints.FixedAngle * DegToRad,
                  Host.InputAttrBlock(), d.Elements, d.Areas);
      d.Ids.LastEntityId = std::int32_t(id);
      d.SetXorPreview(1, XorMode::Hide);
      Host.CommitDrawnElement();
      Host.Step = PointStep::Place;
      Host.ShowPrompt();
      return;
    }
    default: return;
  }
}

// The control lists must match those lent in QoiDotInit, or a control would stay behind in the
// command bar.
void TPointCommand::QoiDotFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  Host.Panels().ReturnControls(PointForm, {"PnlCom_Dot"});
  Host.Panels().ReturnControls(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
}
