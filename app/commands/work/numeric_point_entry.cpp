// The start and end points typed on the point-entry panel: in the write area's units,
// the end absolute or relative to the start, they do in each drawing command what a
// click at that point would do in its step (set the first point, move it, or commit).
#include <QWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/line/line_command.h"
#include "app/commands/work/line_panel_services.h"
#include "app/commands/work/selection_input.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_calc_edit.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "platform/beep.h"

namespace {

constexpr int NextPointCursor = 14;
constexpr double DegToRad = M_PI / 180.0;

// The row's two values once both edits hold numbers; false (nothing read) otherwise.
bool ReadRow(TFCadSub& Host, const char* EditX, const char* EditY, double& X, double& Y) {
  auto* ex = dynamic_cast<TRxCalcEdit*>(Host.PanelControl(4, EditX));
  auto* ey = dynamic_cast<TRxCalcEdit*>(Host.PanelControl(4, EditY));
  if (!ex || !ey) return false;
  const bool okX = ex->CommitText(), okY = ey->CommitText();
  if (!okX || !okY) return false;
  X = ex->Value();
  Y = ey->Value();
  return true;
}

// A typed point carries no snap.
TCommandSnap TypedSnap(const TPoint2D& P) {
  TCommandSnap s;
  s.X = P.X;
  s.Y = P.Y;
  return s;
}

// The running command's own move at the mouse, which draws its rubber band again from
// the (new) first point.
void ReplayMove(TFCadSub& Host) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View < 1 || d.Input.View > 3) return;
  const std::int32_t event = d.Input.Event;
  d.Input.Event = cIeNone;
  if (TQopeItem* item = d.OpeItems[Host.Main.OpeType]) item->DoInput();
  d.Input.Event = event;
}

}  // namespace

void TFCadSub::TakeTypedStartPoint() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  double x = 0, y = 0;
  if (!ReadRow(*this, "EB_Zz1X", "EB_Zz1Y", x, y)) return;
  const TPoint2D s = WriteAreaToSheet(*this, x, y);
  const int ope = Main.OpeType;
  const bool fixedRect = ope == OpeSlot::Rect && ControlChecked(PanelControl(7, "SI_Rect_SW_Size"));

  if ((ope == OpeSlot::Line || ope == OpeSlot::LeaderText || ope == OpeSlot::DoubleLine || ope == OpeSlot::Rect) && Step == cStepNextPoint) {
    // The first point moves; the rubber band follows the mouse from it.
    d.SetXorPreview(1, XorMode::Hide);
    Work.BasePoint = s;
    FirstPoint = s;
    ReplayMove(*this);
    return;
  }
  if (ope == OpeSlot::Line || ope == OpeSlot::LeaderText || ope == OpeSlot::DoubleLine || (ope == OpeSlot::Rect && !fixedRect)) {
    if (Step != cStepFirstPoint) return;
    Work.BasePoint = s;
    FirstPoint = s;
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
    if (ope == OpeSlot::Rect) Work.HitList.fill(0), SnapKind = cStNone;
    PreviewShape = TXorShape();
    SetDrawCursor(NextPointCursor);
    Zz2EnableChange(true);
    Step = cStepNextPoint;
    ShowPrompt();
    return;
  }
  if (ope == OpeSlot::Rect) {
    if (Step != cStepFirstPoint) return;
    // The fixed-size rectangle at its base point, as a click places it; the preview's
    // cursor position must not stand in for the typed point.
    d.SetXorPreview(1, XorMode::Hide);
    PreviewShape = TXorShape();
    const std::int32_t event = d.Input.Event;
    d.Input.Event = cIeLeft;
    RectangleInput(TypedSnap(s));
    d.Input.Event = event;
    return;
  }
  if (ope == OpeSlot::Circle) {
    double fixedRadius = 0;
    if (Step == cStepFirstPoint && ArcRow == 0 && FixedRadiusOn(fixedRadius) &&
        !(ArcRatio == 1.0 && ControlChecked(PanelControl(11, "SI_Arc_SB_RKiten")))) {
      // A circle of the fixed radius is placed at its typed centre at once, as a click
      // places it.
      d.SetXorPreview(1, XorMode::Hide);
      PreviewShape = PreviewShape2 = TXorShape();
      const std::int32_t event = d.Input.Event;
      d.Input.Event = cIeLeft;
      CirclePointInput(TypedSnap(s));
      d.Input.Event = event;
      return;
    }
    if (Step == cStepFirstPoint) {
      d.SetXorPreview(1, XorMode::Hide);
      Work.BasePoint = s;
      FirstPoint = s;
      Work.HitList.fill(0);
      SnapKind = cStNone;
      PreviewShape = PreviewShape2 = TXorShape();
      SetDrawCursor(NextPointCursor);
      Step = cStepNextPoint;
      ShowPrompt();
    } else if (Step == cStepNextPoint || Step == cStepThirdPoint) {
      d.SetXorPreview(1, XorMode::Hide);
      Work.BasePoint = s;
      FirstPoint = s;
      ReplayMove(*this);
    }
    return;
  }
  if (ope == OpeSlot::MultiText || ope == OpeSlot::SingleText) {
    Work.BasePoint = s;
    if (TypedTextPointHook) TypedTextPointHook(ope, s, false);
    return;
  }
  if (ope == OpeSlot::Point) {
    Work.BasePoint = s;
    Work.HitList.fill(0);
    SnapKind = cStNone;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    AddPointRec(true, id, PointStyleFromIndex(Main.DotMarkShape + 1), s.X, s.Y, Main.DotMarkSize,
                Main.InputConstraints.FixedAngle * DegToRad, InputAttrBlock(), d.Elements, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
    d.SetXorPreview(1, XorMode::Hide);
    CommitDrawnElement();
    ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", nullptr);
    Step = cStepFirstPoint;
    ShowPrompt();
  }
}

void TFCadSub::TakeTypedEndPoint() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const int ope = Main.OpeType;
  if (Step != cStepNextPoint || !(ope == OpeSlot::Line || ope == OpeSlot::Rect || ope == OpeSlot::LeaderText || ope == OpeSlot::DoubleLine)) return;
  double x = 0, y = 0;
  if (!ReadRow(*this, "EB_Zz2X", "EB_Zz2Y", x, y)) return;
  d.SetXorPreview(1, XorMode::Hide);
  if (Main.PointRelative) {
    const TPoint2D start = SheetToWriteArea(*this, Work.BasePoint);
    x += start.X;
    y += start.Y;
  }
  const TPoint2D end = WriteAreaToSheet(*this, x, y);
  if (ope == OpeSlot::LeaderText) {
    // The bend point, handed to the leader text command (which checks S = E itself).
    if (TypedTextPointHook) TypedTextPointHook(ope, end, true);
    if (Step == cStepNextPoint) d.SetXorPreview(1, XorMode::Show);  // refused: the rubber line stays
    return;
  }
  // The hits under the mouse, for the next segment of a run; the point is the typed one.
  const TCommandSnap mouse = SnapSearch(Main.SnapMask, true);
  if (IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, end.X, end.Y), 0.0, CoordTolerance)) {
    Beep();
    d.SetXorPreview(1, XorMode::Show);
    return;
  }
  Work.EndPoint = end;
  Work.HitList = mouse.HitList;
  switch (ope) {
    case OpeSlot::Line: Command<TLineCommand>().AcceptLineEnd(end.X, end.Y, mouse, true); break;
    case OpeSlot::DoubleLine: CommitDoubleLineSegment(); break;
    case OpeSlot::Rect: {
      // Shift squaring belongs to a dragged corner, not to a typed one.
      const bool latch = Main.ShiftLatch;
      Main.ShiftLatch = false;
      TCommandSnap at = TypedSnap(end);
      at.HitList = mouse.HitList;
      const std::int32_t event = d.Input.Event;
      d.Input.Event = cIeLeft;
      RectangleInput(at);
      d.Input.Event = event;
      Main.ShiftLatch = latch;
      for (const char* edit : {"EB_Zz1X", "EB_Zz1Y", "EB_Zz2X", "EB_Zz2Y"}) SetControlValue(PanelControl(4, edit), 0);
      break;
    }
    default: break;
  }
}

void TFCadSub::BindLineEditingCommands() {
  for (const char* edit : {"SI_Select2_EB_PosX", "SI_Select2_EB_PosY"})
    RelayPanelKeys(PanelControl(0, edit), [this](int Key) { return Selection().SI_Select2_EB_PosXKeyDown(Key); });
  OnTakeStartPoint = [this] { TakeTypedStartPoint(); };
  OnTakeEndPoint = [this] { TakeTypedEndPoint(); };
}
