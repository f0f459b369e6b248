// The typed start and end points of the point-entry panel.
#include "app/commands/work/numeric_point_entry.h"

#include <QWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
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

TPointEntry::TPointEntry(TFCadSub& Host) : Host(Host) {
  Host.SB_Zz1Click = [this] { TakeTypedStartPoint(); };
  Host.SB_Zz2Click = [this] { TakeTypedEndPoint(); };
  Host.SI_Line_SW_DistClick = [this] { SI_Line_SW_DistClick(); };
}

void TPointEntry::SI_Line_SW_DistClick() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
}

void TPointEntry::TakeTypedStartPoint() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  double x = 0, y = 0;
  if (!ReadRow(Host, "EB_Zz1X", "EB_Zz1Y", x, y)) return;
  const TPoint2D s = WriteAreaToSheet(Host, x, y);
  const int ope = Host.Main.OpeType;
  const bool fixedRect = ope == OpeSlot::Rect && ControlChecked(Host.PanelControl(7, "SI_Rect_SW_Size"));

  if ((ope == OpeSlot::Line || ope == OpeSlot::LeaderText || ope == OpeSlot::DoubleLine || ope == OpeSlot::Rect) && Host.Step == cStepNextPoint) {
    // The first point moves; the rubber band follows the mouse from it.
    d.SetXorPreview(1, XorMode::Hide);
    Host.Work.BasePoint = s;
    Host.FirstPoint = s;
    ReplayMove(Host);
    return;
  }
  if (ope == OpeSlot::Line || ope == OpeSlot::LeaderText || ope == OpeSlot::DoubleLine || (ope == OpeSlot::Rect && !fixedRect)) {
    if (Host.Step != cStepFirstPoint) return;
    Host.Work.BasePoint = s;
    Host.FirstPoint = s;
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
    if (ope == OpeSlot::Rect) Host.Work.HitList.fill(0), Host.SnapKind = cStNone;
    Host.PreviewShape = TXorShape();
    Host.Preview().SetDrawCursor(NextPointCursor);
    Host.Zz2EnableChange(true);
    Host.Step = cStepNextPoint;
    Host.ShowPrompt();
    return;
  }
  if (ope == OpeSlot::Rect) {
    if (Host.Step != cStepFirstPoint) return;
    // The fixed-size rectangle at its base point, as a click places it; the preview's
    // cursor position must not stand in for the typed point.
    d.SetXorPreview(1, XorMode::Hide);
    Host.PreviewShape = TXorShape();
    const std::int32_t event = d.Input.Event;
    d.Input.Event = cIeLeft;
    RectangleInput(TypedSnap(s));
    d.Input.Event = event;
    return;
  }
  if (ope == OpeSlot::Circle) {
    double fixedRadius = 0;
    if (Host.Step == cStepFirstPoint && Host.ArcRow == 0 && FixedRadiusOn(fixedRadius) &&
        !(Host.ArcRatio == 1.0 && ControlChecked(Host.PanelControl(11, "SI_Arc_SB_RKiten")))) {
      // A circle of the fixed radius is placed at its typed centre at once, as a click
      // places it.
      d.SetXorPreview(1, XorMode::Hide);
      Host.PreviewShape = Host.PreviewShape2 = TXorShape();
      const std::int32_t event = d.Input.Event;
      d.Input.Event = cIeLeft;
      CirclePointInput(TypedSnap(s));
      d.Input.Event = event;
      return;
    }
    if (Host.Step == cStepFirstPoint) {
      d.SetXorPreview(1, XorMode::Hide);
      Host.Work.BasePoint = s;
      Host.FirstPoint = s;
      Host.Work.HitList.fill(0);
      Host.SnapKind = cStNone;
      Host.PreviewShape = Host.PreviewShape2 = TXorShape();
      Host.Preview().SetDrawCursor(NextPointCursor);
      Host.Step = cStepNextPoint;
      Host.ShowPrompt();
    } else if (Host.Step == cStepNextPoint || Host.Step == cStepThirdPoint) {
      d.SetXorPreview(1, XorMode::Hide);
      Host.Work.BasePoint = s;
      Host.FirstPoint = s;
      ReplayMove(Host);
    }
    return;
  }
  if (ope == OpeSlot::MultiText || ope == OpeSlot::SingleText) {
    Host.Work.BasePoint = s;
    if (TypedTextPointHook) TypedTextPointHook(ope, s, false);
    return;
  }
  if (ope == OpeSlot::Point) {
    Host.Work.BasePoint = s;
    Host.Work.HitList.fill(0);
    Host.SnapKind = cStNone;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    AddPointRec(true, id, PointStyleFromIndex(Host.Main.DotMarkShape + 1), s.X, s.Y, Host.Main.DotMarkSize,
                Host.Main.InputConstraints.FixedAngle * DegToRad, Host.InputAttrBlock(), d.Elements, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
    d.SetXorPreview(1, XorMode::Hide);
    Host.CommitDrawnElement();
    ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", nullptr);
    Host.Step = cStepFirstPoint;
    Host.ShowPrompt();
  }
}

void TPointEntry::TakeTypedEndPoint() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const int ope = Host.Main.OpeType;
  if (Host.Step != cStepNextPoint || !(ope == OpeSlot::Line || ope == OpeSlot::Rect || ope == OpeSlot::LeaderText || ope == OpeSlot::DoubleLine)) return;
  double x = 0, y = 0;
  if (!ReadRow(Host, "EB_Zz2X", "EB_Zz2Y", x, y)) return;
  d.SetXorPreview(1, XorMode::Hide);
  if (Host.Main.PointRelative) {
    const TPoint2D start = SheetToWriteArea(Host, Host.Work.BasePoint);
    x += start.X;
    y += start.Y;
  }
  const TPoint2D end = WriteAreaToSheet(Host, x, y);
  if (ope == OpeSlot::LeaderText) {
    // The bend point, handed to the leader text command (which checks S = E itself).
    if (TypedTextPointHook) TypedTextPointHook(ope, end, true);
    if (Host.Step == cStepNextPoint) d.SetXorPreview(1, XorMode::Show);  // refused: the rubber line stays
    return;
  }
  // The hits under the mouse, for the next segment of a run; the point is the typed one.
  const TCommandSnap mouse = Host.SnapSearch(Host.Main.SnapMask, true);
  if (IsEqualTol(DistPointToPoint(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, end.X, end.Y), 0.0, CoordTolerance)) {
    Beep();
    d.SetXorPreview(1, XorMode::Show);
    return;
  }
  Host.Work.EndPoint = end;
  Host.Work.HitList = mouse.HitList;
  switch (ope) {
    case OpeSlot::Line: AcceptTypedLineEnd(end.X, end.Y, mouse); break;
    case OpeSlot::DoubleLine: CommitDoubleLineSegment(); break;
    case OpeSlot::Rect: {
      // Shift squaring belongs to a dragged corner, not to a typed one.
      const bool latch = Host.Main.ShiftLatch;
      Host.Main.ShiftLatch = false;
      TCommandSnap at = TypedSnap(end);
      at.HitList = mouse.HitList;
      const std::int32_t event = d.Input.Event;
      d.Input.Event = cIeLeft;
      RectangleInput(at);
      d.Input.Event = event;
      Host.Main.ShiftLatch = latch;
      for (const char* edit : {"EB_Zz1X", "EB_Zz1Y", "EB_Zz2X", "EB_Zz2Y"}) SetControlValue(Host.PanelControl(4, edit), 0);
      break;
    }
    default: break;
  }
}
