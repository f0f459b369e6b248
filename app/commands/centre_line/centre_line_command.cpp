// The centre line command: line A, then line B, then the start and the end of the line
// midway between them (the bisector of the angle the picked pieces open, or the line
// halfway between two parallels), both held on that line.
#include <cmath>

#include "app/commands/work/edit_picks.h"
#include "app/commands/cad_sub.h"
#include "app/commands/centre_line/centre_line_geometry.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/line/line_panel_services.h"
#include "app/panels/distance_panel.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_switch.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "platform/beep.h"

namespace {

constexpr int NoCursor = 0, PickCursor = 18, SecondPickCursor = 19, FirstPointCursor = 13, NextPointCursor = 14;
namespace CentreStep {
constexpr std::uint8_t LineA = 0, LineB = 1, Start = 2, End = 3;
}
const TSnapSet LinePick = SnapBit(cStLine) | SnapBit(cStBez);
const TSnapSet StartMask = SnapBit(cStVP_Abs);
const TSnapSet EndMask = SnapBit(cStPCon) | SnapBit(cStVP_Abs);

TSnapSet MaskOfStep(std::uint8_t Step) {
  return Step <= CentreStep::LineB ? LinePick : Step == CentreStep::Start ? StartMask : EndMask;
}

TLine2D Shifted(const TLine2D& L, const TPoint2D& By) {
  return {{L.P1.X + By.X, L.P1.Y + By.Y}, {L.P2.X + By.X, L.P2.Y + By.Y}};
}

// A picked segment without length has no direction to build on.
bool HasLength(const TLine2D& L) { return DistPointToPoint(L.P1.X, L.P1.Y, L.P2.X, L.P2.Y) >= LibEpsilon; }

void MarkPicked(TFCadMDI& D, std::int32_t Index) {
  if (Index >= 1 && Index <= D.Elements.Count()) D.Elements[Index].Attr.Tag = 1;
}
}  // namespace

void TFCadSub::QoiCenterLineInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Main.OpeType = OpeSlot::CentreLine;
  Main.OpeSubMode = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false, d.DrawArea->EnableDblClick = false;
  SetDrawCursor(NoCursor);
  for (int form : {1, 3}) EnsureSubPanel(form);
  LendControls(1, {"GE_Pnl_Dist"}, Main.pnl_SubInp);
  LendControls(3, {"Ge_Pnl_End"}, Main.pnl_SubInp);
  ResetWorkLists();
  ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  Main.ShiftLatch = false;
  Work.HitList.fill(0);
  Work.HitList2.fill(0);
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Step = CentreStep::LineA;
  Main.InputConstraints.FixedAngle = 0.0;
  Main.InputConstraints.FixedAngleOn = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  SetDrawCursor(PickCursor);
  ShowPrompt();
  HideCommandPanels();
  ResetDistancePanel(*this);
  if (TQopeItem* item = Item(OpeSlot::CentreLine)) ShowCommandPanels(*item);
  if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(1, "SI_Line_SW_Dist"))) Main.FixedValueOn = sw->StateOn();
  Main.InputConstraints.FixedDistanceOn = Main.FixedValueOn;
}

void TFCadSub::QoiCenterLineInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = SnapSearch(MaskOfStep(Step), true);
  TInputConstraints& c = Main.InputConstraints;
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift: {
      const TXorShape mark = CursorCircleAt(snap.X, snap.Y);
      if (Step == CentreStep::End) {
        TXorShape band;
        SetXorShape(kXorShapeSegment, band, Work.BasePoint.X, Work.BasePoint.Y, 0, snap.X, snap.Y, 0, 0, 0);
        PreviewMarkAndRubberLine(mark, snap, band);
      } else {
        PreviewFollowHit(mark, snap, 0);
      }
      ShowPrompt();
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Step == CentreStep::LineA) {
        Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Work.HitList = snap.HitList;
        if (snap.HitList[0] < 1) return;
        d.SetXorPreview(1, XorMode::Hide);
        if (!KeepMarkedPick(*this, 1, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        if (!HasLength(d.PickedSegments[0])) {
          Beep();
          d.ClearSelectFlags();
          InvalidateWorkList1();
          Work.PickCounts[0][0] = 0;
          return;
        }
        CentreAreaA = PickArea(*this, 1);
        d.WriteArea = CentreAreaA;
        Step = CentreStep::LineB;
        ShowPrompt();
        SetDrawCursor(SecondPickCursor);
      } else if (Step == CentreStep::LineB) {
        if (snap.HitList[0] < 1) return;
        d.SetXorPreview(1, XorMode::Hide);
        if (!KeepMarkedPick(*this, 2, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        if (!HasLength(d.PickedSegments[1])) {
          Beep();
          d.ClearSelectFlags();
          MarkPicked(d, Work.HitList[0]);
          InvalidateWorkList2();
          Work.PickCounts[1][0] = 0;
          return;
        }
        Work.HitList2 = snap.HitList;
        Work.EndPoint = {d.Input.CurX, d.Input.CurY};
        CentreAreaB = PickArea(*this, 2);
        // B into A's area, so that the sides are chosen where the lines meet on the sheet.
        const TPoint2D oa = AreaOriginOf(d, CentreAreaA), ob = AreaOriginOf(d, CentreAreaB);
        const TLine2D a = d.PickedSegments[0];
        const TLine2D b = Shifted(d.PickedSegments[1], {ob.X - oa.X, ob.Y - oa.Y});
        TLine2D keptA, keptB;
        TrimPairToCrossing(CentreAreaA, a, b, Work.BasePoint.X, Work.BasePoint.Y, Work.EndPoint.X, Work.EndPoint.Y,
                           keptA, keptB);
        double dummyX = 0, dummyY = 0;
        const bool parallel = IntersectLines(dummyX, dummyY, a.P1.X, a.P1.Y, a.P2.X, a.P2.Y, b.P1.X, b.P1.Y, b.P2.X,
                                             b.P2.Y) == -1;
        c.FixedAngle = CentreLineAngle(keptA, keptB, parallel, b);
        c.FixedAngleOn = true;
        Step = CentreStep::Start;
        ShowPrompt();
        SetDrawCursor(FirstPointCursor);
      } else if (Step == CentreStep::Start) {
        const TPoint2D oa = AreaOriginOf(d, CentreAreaA), ob = AreaOriginOf(d, CentreAreaB);
        Work.BasePoint = CentreLineStart(Shifted(d.PickedSegments[0], oa), Shifted(d.PickedSegments[1], ob),
                                         c.FixedAngle, {d.Input.CurX, d.Input.CurY});
        FirstPoint = Work.BasePoint;
        PreviewShape = TXorShape();
        Step = CentreStep::End;
        ShowPrompt();
        SetDrawCursor(NextPointCursor);
      } else if (Step == CentreStep::End) {
        const TPoint2D p2{snap.X, snap.Y};
        if (IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, p2.X, p2.Y), 0.0, CoordTolerance)) {
          Beep();
          return;
        }
        Work.EndPoint = p2;
        Work.HitList = snap.HitList;
        d.SetXorPreview(1, XorMode::Hide);
        AddSingleLine();
        d.ClearSelectFlags();
        InvalidateWorkLists();
        d.OpeUndo.Save();
        RefreshLayerGrid();
        d.DrawSelectedAsNormal();
        CursorShape = TXorShape();
        PreviewShape = TXorShape();
        EmptyPickBuffers(Work);
        Main.InputPointCount = 0;
        Step = CentreStep::LineA;
        SetDrawCursor(PickCursor);
        ShowPrompt();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      if (Step == CentreStep::LineB) {
        Main.InputPointCount = 0;
        d.ClearSelectFlags();
        InvalidateWorkList1();
        d.SetXorPreview(1, XorMode::Hide);
        Work.PickCounts[0][0] = 0;
        Step = CentreStep::LineA;
        SetDrawCursor(PickCursor);
      } else if (Step == CentreStep::Start) {
        // B is let go; A stays picked for another B.
        d.ClearSelectFlags();
        MarkPicked(d, Work.HitList[0]);
        InvalidateWorkList2();
        Work.PickCounts[1][0] = 0;
        Work.HitList2.fill(0);
        c.FixedAngleOn = false;
        d.SetXorPreview(1, XorMode::Hide);
        Step = CentreStep::LineB;
        SetDrawCursor(SecondPickCursor);
      } else if (Step == CentreStep::End) {
        d.SetXorPreview(1, XorMode::Hide);
        PreviewShape = TXorShape();
        Step = CentreStep::Start;
        SetDrawCursor(FirstPointCursor);
      } else {
        return;
      }
      ShowPrompt();
      return;
    case cKeyF2: ToggleSwitch(PanelControl(1, "SI_Line_SW_Dist")); return;
    default: return;
  }
}
