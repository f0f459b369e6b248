// The centre line command: line A, then line B, then the start and the end of the line
// midway between them (the bisector of the angle the picked pieces open, or the line
// halfway between two parallels), both held on that line.
#include "app/commands/centre_line/centre_line_command.h"

#include <cmath>

#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/centre_line/centre_line_geometry.h"
#include "app/commands/work/host_corner_joins.h"
#include "app/commands/work/host_line_steps.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/line_panel_services.h"
#include "app/commands/work/work_lists.h"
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
constexpr int CentreLineTag = 31;  // the Tag of the centre line command's item and mode button
const TSnapSet LinePick = SnapBit(cStLine) | SnapBit(cStBez);
const TSnapSet StartMask = SnapBit(cStVP_Abs);
const TSnapSet EndMask = SnapBit(cStPCon) | SnapBit(cStVP_Abs);

// The comparison leans on the numeric order of the steps: LineA (0) and LineB (1) both pick lines,
// and whatever is neither of these nor Start gets the mask of the end point.
TSnapSet MaskOfStep(std::uint8_t Step) {
  return Step <= CentreStep::LineB ? LinePick : Step == CentreStep::Start ? StartMask : EndMask;
}

// Adding an area's origin takes a picked segment to the sheet, and adding the difference of two
// origins takes it into the other area. With A's origin at (100, 0) and B's at (300, 50), B moves
// by (200, 50).
TLine2D Shifted(const TLine2D& L, const TPoint2D& By) {
  return {{L.P1.X + By.X, L.P1.Y + By.Y}, {L.P2.X + By.X, L.P2.Y + By.Y}};
}

// A picked segment without length has no direction to build on.
bool HasLength(const TLine2D& L) { return DistPointToPoint(L.P1.X, L.P1.Y, L.P2.X, L.P2.Y) >= LibEpsilon; }

// Elements count from 1, so a hit of 0, meaning nothing was hit, marks nothing. Letting B go
// clears the marks of both lines, and this puts A's back.
void MarkPicked(TFCadMDI& D, std::int32_t Index) {
  if (Index >= 1 && Index <= D.Elements.Count()) D.Elements[Index].Attr.Tag = 1;
}
}  // namespace

const TPromptRows& CentreLinePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::CentreLine, TPromptVariant::None, 0, "中心線入力",
       {{CentreStep::LineA, "中心線対象線分Ａをマウスで指示してください"},
        {CentreStep::LineB, "中心線対象線分Ｂをマウスで指示してください"},
        {CentreStep::Start, "始点をマウスで指示してください"},
        {CentreStep::End, "終点をマウスで指示してください"}}},
  };
  return rows;
}

// The handlers capture this object, so it has to live as long as the item can raise events.
void TCentreLineCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::CentreLine);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiCenterLineInit(); };
  item->OnInput = [this](TQopeItem&) { QoiCenterLineInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiCenterLineFinal(); };
}

bool TCentreLineCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != CentreLineTag) return false;
  const TPanelView s01(Host, 1), s03(Host, 3);
  s01.Show({"GE_Pnl_Dist"});
  s03.Show({"Ge_Pnl_End"});
  s01.Rerun("SI_Line_SW_Dist");
  return true;
}

// Puts the work state at the first pick. The panel forms must exist before their controls are lent
// to the bar, and the distance switch is read last, after the panel reset and the common start.
void TCentreLineCommand::QoiCenterLineInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  main.OpeType = OpeSlot::CentreLine;
  main.OpeSubMode = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Preview().SetDrawCursor(NoCursor);
  for (int form : {1, 3}) Host.Panels().EnsureSubPanel(form);
  Host.Panels().LendControls(1, {"GE_Pnl_Dist"}, main.pnl_SubInp);
  Host.Panels().LendControls(3, {"Ge_Pnl_End"}, main.pnl_SubInp);
  Host.Panels().ApplyEditDecimals();
  // The input handler reads entries 0 and 1 without checking the size, so the list has to be sized
  // before the first click. The final handler empties it again.
  d.PickedSegments.assign(3, TLine2D{});
  main.ShiftLatch = false;
  Host.Work.HitList.fill(0);
  Host.Work.HitList2.fill(0);
  main.InputConstraints.FixedAngle = 0.0;
  main.InputConstraints.FixedAngleOn = false;
  Host.Preview().SetDrawCursor(PickCursor);
  ResetDistancePanel(Host);
  Host.StartDrawingCommand(OpeSlot::CentreLine);
  // If the switch is not found, FixedValueOn keeps its former value, and the distance constraint
  // copies that.
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(1, "SI_Line_SW_Dist"))) main.FixedValueOn = sw->StateOn();
  main.InputConstraints.FixedDistanceOn = main.FixedValueOn;
}

// Runs the command as a step machine: a left click moves from LineA through LineB and Start to
// End, which adds the line and goes back to LineA. Right click or Esc goes back one step and does
// nothing at LineA. The steps hand their results on through the picked segments, the two areas,
// the fixed angle and the host's base and end points.
void TCentreLineCommand::QoiCenterLineInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = Host.SnapSearch(MaskOfStep(Host.Step), true);
  TInputConstraints& c = Host.Main.InputConstraints;
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift: {
      const TXorShape mark = Host.Preview().CursorCircleAt(snap.X, snap.Y);
      // Only this step has a start point to stretch a line from; the others show just the mark at
      // the snapped position.
      if (Host.Step == CentreStep::End) {
        TXorShape band;
        const TPoint2D from = Host.Work.BasePoint;
        SetXorShape(kXorShapeSegment, band, from.X, from.Y, 0, snap.X, snap.Y, 0, 0, 0);
        Host.Preview().PreviewMarkAndRubberLine(mark, snap, band);
      } else {
        Host.Preview().PreviewFollowHit(mark, snap, 0);
      }
      Host.ShowPrompt();
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Host.Step == CentreStep::LineA) {
        // The raw cursor is kept, not the snapped point, because the trimming below needs to know
        // on which part of the line the click fell. It is stored even when nothing is hit, and the
        // next click overwrites it.
        Host.Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Host.Work.HitList = snap.HitList;
        if (snap.HitList[0] < 1) return;
        // An XOR shape is erased by drawing it a second time, so it must be off before the picked
        // element is redrawn beneath it. A refused pick leaves the step as it was, so the preview
        // comes back.
        d.SetXorPreview(1, XorMode::Hide);
        if (!KeepMarkedPick(Host, 1, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        // A pick without length is undone completely: its mark, its work list and its count go,
        // and the command goes on waiting for line A.
        if (!HasLength(d.PickedSegments[0])) {
          Beep();
          d.ClearSelectFlags();
          Host.WorkLists().InvalidateWorkList1();
          Host.Work.PickCounts[0][0] = 0;
          return;
        }
        CentreAreaA = PickArea(Host, 1);
        // Line A alone decides the write area, even when B is picked in another one.
        d.WriteArea = CentreAreaA;
        Host.Step = CentreStep::LineB;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(SecondPickCursor);
      } else if (Host.Step == CentreStep::LineB) {
        if (snap.HitList[0] < 1) return;
        d.SetXorPreview(1, XorMode::Hide);
        if (!KeepMarkedPick(Host, 2, snap)) {
          d.SetXorPreview(1, XorMode::Show);
          return;
        }
        if (!HasLength(d.PickedSegments[1])) {
          Beep();
          // This clears A's mark too, so A is marked again on the next line; only B's list and
          // count are dropped.
          d.ClearSelectFlags();
          MarkPicked(d, Host.Work.HitList[0]);
          Host.WorkLists().InvalidateWorkList2();
          Host.Work.PickCounts[1][0] = 0;
          return;
        }
        Host.Work.HitList2 = snap.HitList;
        Host.Work.EndPoint = {d.Input.CurX, d.Input.CurY};
        CentreAreaB = PickArea(Host, 2);
        // B into A's area, so that the sides are chosen where the lines meet on the sheet.
        const TPoint2D oa = AreaOriginOf(d, CentreAreaA), ob = AreaOriginOf(d, CentreAreaB);
        const TLine2D a = d.PickedSegments[0];
        const TLine2D b = Shifted(d.PickedSegments[1], {ob.X - oa.X, ob.Y - oa.Y});
        TLine2D keptA, keptB;
        const TCommandWork& w = Host.Work;
        // Two crossing lines open four angles, and the click positions choose one by keeping the
        // clicked piece of both lines. Pieces leaving the crossing at 0 and 90 degrees give 45,
        // while pieces at 180 and 90 give 315, the line square to the first.
        TrimPairToCrossing(Host, CentreAreaA, a, b, w.BasePoint.X, w.BasePoint.Y, w.EndPoint.X, w.EndPoint.Y, keptA,
                                keptB);
        double dummyX = 0, dummyY = 0;
        // Only the return value matters here: -1 means that the lines have no crossing. The test
        // uses the whole lines, and the crossing point itself is discarded.
        const bool parallel = IntersectLines(dummyX, dummyY, a.P1.X, a.P1.Y, a.P2.X, a.P2.Y, b.P1.X, b.P1.Y, b.P2.X,
                                             b.P2.Y) == -1;
        c.FixedAngle = CentreLineAngle(keptA, keptB, parallel, b);
        // From here on the snap search is held to this direction, which keeps the end point on the
        // centre line through the base point.
        c.FixedAngleOn = true;
        Host.Step = CentreStep::Start;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(FirstPointCursor);
      } else if (Host.Step == CentreStep::Start) {
        const TPoint2D oa = AreaOriginOf(d, CentreAreaA), ob = AreaOriginOf(d, CentreAreaB);
        // Both lines go to the sheet by their own area's origin, as they may lie in different
        // areas. The angle was found in A's area but still holds, since a shift turns nothing. The
        // start is the cursor's foot on the centre line, so the click need not be on it.
        Host.Work.BasePoint = CentreLineStart(Shifted(d.PickedSegments[0], oa), Shifted(d.PickedSegments[1], ob),
                                         c.FixedAngle, {d.Input.CurX, d.Input.CurY});
        Host.FirstPoint = Host.Work.BasePoint;
        Host.PreviewShape = TXorShape();
        Host.Step = CentreStep::End;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(NextPointCursor);
      } else if (Host.Step == CentreStep::End) {
        // The snapped point is used, not the raw cursor, because the snap is what the fixed angle
        // holds to the line.
        const TPoint2D p2{snap.X, snap.Y};
        const TPoint2D p1 = Host.Work.BasePoint;
        // An end that falls on the start within the tolerance would make a line without length;
        // the step stays at End for another click.
        if (IsEqualTol(DistPointToPoint(p1.X, p1.Y, p2.X, p2.Y), 0.0, CoordTolerance)) {
          Beep();
          return;
        }
        // AddSingleLine is given nothing but the host, so the end point has to be in the work
        // state before the call; the start has been there since the Start step.
        Host.Work.EndPoint = p2;
        Host.Work.HitList = snap.HitList;
        d.SetXorPreview(1, XorMode::Hide);
        AddSingleLine(Host);
        d.ClearSelectFlags();
        Host.WorkLists().InvalidateWorkLists();
        // Saved after the line is added and the pick marks are cleared, so that the undo
        // generation holds the finished drawing without them.
        d.OpeUndo.Save();
        Host.RefreshLayerGrid();
        d.DrawSelectedAsNormal();
        Host.CursorShape = TXorShape();
        Host.PreviewShape = TXorShape();
        EmptyPickBuffers(Host.Work);
        Host.Main.InputPointCount = 0;
        Host.Step = CentreStep::LineA;
        Host.Preview().SetDrawCursor(PickCursor);
        Host.ShowPrompt();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      if (Host.Step == CentreStep::LineB) {
        Host.Main.InputPointCount = 0;
        d.ClearSelectFlags();
        Host.WorkLists().InvalidateWorkList1();
        d.SetXorPreview(1, XorMode::Hide);
        Host.Work.PickCounts[0][0] = 0;
        Host.Step = CentreStep::LineA;
        Host.Preview().SetDrawCursor(PickCursor);
      } else if (Host.Step == CentreStep::Start) {
        // B is let go; A stays picked for another B.
        d.ClearSelectFlags();
        // HitList still holds A's hit here, because the end step replaces it only when it accepts
        // a point.
        MarkPicked(d, Host.Work.HitList[0]);
        Host.WorkLists().InvalidateWorkList2();
        Host.Work.PickCounts[1][0] = 0;
        Host.Work.HitList2.fill(0);
        // The angle belonged to the pair with the old B and would otherwise constrain the search
        // for a new one.
        c.FixedAngleOn = false;
        d.SetXorPreview(1, XorMode::Hide);
        Host.Step = CentreStep::LineB;
        Host.Preview().SetDrawCursor(SecondPickCursor);
      } else if (Host.Step == CentreStep::End) {
        // Only the start point is given up. Both picks and the fixed angle stay, so a new start
        // lies on the same centre line.
        d.SetXorPreview(1, XorMode::Hide);
        Host.PreviewShape = TXorShape();
        Host.Step = CentreStep::Start;
        Host.Preview().SetDrawCursor(FirstPointCursor);
      } else {
        return;
      }
      Host.ShowPrompt();
      return;
    // Works at any step and leaves the step unchanged.
    case cKeyF2: ToggleSwitch(Host.PanelControl(1, "SI_Line_SW_Dist")); return;
    default: return;
  }
}

void TCentreLineCommand::QoiCenterLineFinal() {
  if (Host.NoActiveDrawing()) return;
  TMainLink& main = Host.Main;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  main.OpeAngleSet = false;
  main.OpeAngle = 0.0;
  // The angle panel's switch constrains the snap search through these.
  main.InputConstraints.FixedAngleOn = false;
  main.InputConstraints.FixedAngle = 0.0;
  // Input needs the three entries again, so the init handler must run before the next pick.
  Host.CurrentDrawing->PickedSegments.clear();
  // The focus leaves the lent fields before they go back to their panels. The names returned below
  // must match those lent at the start.
  Host.Panels().FocusDummy();
  Host.Panels().ReturnControls(1, {"GE_Pnl_Dist"});
  Host.Panels().ReturnControls(3, {"Ge_Pnl_End"});
  Host.ResetCommandState();
}
