// The double line command: a wall-like pair of side lines (with the core line between
// them when it is ticked) from a start point to an end point, W apart with the core C
// from side 1; in continuous input each segment starts where the last ended and the
// lines of consecutive segments are joined at their corners.
#include "app/commands/double_line/double_line_command.h"

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/host_corner_joins.h"
#include "app/commands/work/host_line_steps.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/line_panel_services.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/rect2d.h"
#include "platform/beep.h"

namespace {

constexpr int StartCursor = 8, FirstPointCursor = 13, NextPointCursor = 14;
constexpr int DoubleLineTag = 30;  // the Tag of the double line command's item and mode button
using TNames = std::vector<std::string>;
// Whether each remembered record (0: none) is still the line it was when remembered:
// an undo or another command may have removed or replaced it since.
bool LinesStillThere(const TAry_CadRec& E, const std::array<std::int32_t, 3>& Recs,
                     const std::array<std::uint32_t, 3>& Handles) {
  // A 0 slot, as for a core that was off, counts as unchanged. The index range is tested before
  // the record is read, and the handle catches another line that has taken the same index.
  for (std::size_t k = 0; k < Recs.size(); ++k) {
    const std::int32_t i = Recs[k];
    if (i == 0) continue;
    if (i < 1 || i > E.Count() || E[i].Kind != CadKind::Line || E[i].Handle != Handles[k]) return false;
  }
  return true;
}
const TNames Zz = {"GE_pnl_Zz1", "GE_pnl_Zz2"};
// Init lends this list and Final returns the same one, so a control added for the width has to be
// named here to go both ways.
const TNames WidthControls = {"SI_Line2_BV_1", "SI_Line2_BV_2", "SI_Line2_LB_1", "SI_Line2_LB_2",
                              "SI_Line2_LB_3", "SI_Line2_LB_4", "SI_Line2_CHB_1", "SI_Line2_SBLink",
                              "SI_EB_Haba",    "SB_PMH_Haba",   "SI_EB_Offs",     "SB_PMH_Offs"};

bool SwitchOn(const TFCadSub& Host, int Form, const char* Name) {
  // A control that is missing or of another type reads as off.
  const auto* sw = dynamic_cast<const TRxSwitch*>(Host.PanelControl(Form, Name));
  return sw && sw->StateOn();
}

TXorShape Segment(const TPoint2D& A, const TPoint2D& B) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, A.X, A.Y, 0, B.X, B.Y, 0, 0, 0);
  return s;
}

bool IsZeroLength(const TPoint2D& A, const TPoint2D& B) {
  return IsEqualTol(DistPointToPoint(A.X, A.Y, B.X, B.Y), 0.0, CoordTolerance);
}

// A line of the new segment on the sheet, appended; its 1-based index.
std::int32_t AppendLine(TFCadMDI& D, const TPoint2D& A, const TPoint2D& B, const TCadAttr& Attr) {
  // The id runs in a local that AddLineRec advances and is then written back. The line goes to the
  // end of Elements, so the new count is its index.
  std::uint32_t id = std::uint32_t(D.Ids.LastEntityId);
  AddLineRec(true, id, 0, A.X, A.Y, B.X, B.Y, 0, 0, 0, 0, Attr, D.Elements, D.Areas);
  D.Ids.LastEntityId = std::int32_t(id);
  return D.Elements.Count();
}

// The sheet point of a line record's start or end.
TPoint2D SheetEnd(const TFCadMDI& D, const TCadRec& R, bool Start) {
  double ox = 0, oy = 0;
  // Line ends are stored relative to the area's origin, which is added here to get sheet
  // coordinates.
  AreaOrigin(R.Attr.ParentNo, ox, oy, D.Areas);
  return Start ? TPoint2D{R.X1 + ox, R.Y1 + oy} : TPoint2D{R.X2 + ox, R.Y2 + oy};
}

}  // namespace

const TPromptRows& DoubleLinePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::DoubleLine, TPromptVariant::None, 0, "幅線入力",
       {{DoubleStep::Start, "始点をマウスで指示してください"},
        {DoubleStep::End, "終点をマウスで指示してください"},
        {DoubleStep::AngleReference, "角度基準線をマウスで指示してください"}}},
  };
  return rows;
}

void TDoubleLineCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::DoubleLine);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { Qoi2LineInit(); };
  item->OnInput = [this](TQopeItem&) { Qoi2LineInput(); };
  item->OnFinal = [this](TQopeItem&) { Qoi2LineFinal(); };
  // The numeric point entry's typed end point commits a segment.
  Host.PointEntry().CommitDoubleLineSegment = [this] { CommitDoubleLineSegment(); };
}


bool TDoubleLineCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != DoubleLineTag) return false;
  const TPanelView s01(Host, 1), s02(Host, 2), s04(Host, 4), s12(Host, 12), s17(Host, 17);
  s02.Enable({"GE_CB_KkdFix", "GE_SW_KkdFix", "GE_LB_KkdFix01"}, true);
  SetControlText(s04["LB_Zz1"], "始点");
  BarWidth = 500;
  s04.Show({"GE_pnl_Zz1", "GE_pnl_Zz2"});
  s17.Show({"SC_Line_SB_Ok", "SC_Line_CHB_Cnt"});
  s17.Enable({"SC_Line_SB_Ok"}, false);
  s01.Show({"GE_Pnl_Dist"});
  s02.Show({"GE_Pnl_Angle", "SI_KKD_H", "SI_KKD_V", "GE_CB_SnapAng", "GE_SW_SnapAng", "GE_SB_SnapAng",
            "GE_LB_SnapAng", "GE_LB_SnapAng01", "SB_PMH_Stp1"});
  s12.Show({"SI_Line2_BV_1", "SI_Line2_BV_2", "SI_Line2_LB_1", "SI_Line2_LB_2", "SI_Line2_LB_3", "SI_Line2_LB_4",
            "SI_Line2_CHB_1", "SI_Line2_SBLink", "SI_EB_Haba", "SB_PMH_Haba", "SI_EB_Offs", "SB_PMH_Offs"});
  if (Host.Panels().CB_LStyleCL) Host.Panels().CB_LStyleCL->show();
  return true;
}

void TDoubleLineCommand::Qoi2LineInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  main.OpeType = OpeSlot::DoubleLine;
  main.OpeSubMode = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Preview().SetDrawCursor(StartCursor);
  for (int form : {1, 2, 4, 12}) Host.Panels().EnsureSubPanel(form);
  Host.Panels().LendControls(1, {"GE_Pnl_Dist"}, main.pnl_SubInp);
  Host.Panels().LendControls(2, {"GE_Pnl_Angle"}, main.pnl_SubInp);
  Host.Panels().LendControls(4, Zz, main.Pnl_SubInp2);
  Host.Panels().LendControls(12, WidthControls, main.pnl_SubInp);
  Host.Panels().ApplyEditDecimals();
  Host.Panels().AttachLinePanel();
  Host.Panels().AttachMeasurePanel();
  d.PickedSegments.assign(3, TLine2D{});
  main.ContinuousOn = false;
  if (auto* cnt = dynamic_cast<TSCheckBox*>(Host.PanelControl(17, "SC_Line_CHB_Cnt"))) cnt->SetChecked(false);
  // The start point row is open first; the end row opens when a start point has been set.
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  main.ShiftLatch = false;
  Host.Work.HitList.fill(0);
  ResetAnglePanel(Host);
  ResetDistancePanel(Host);
  // The stored width goes to the edit and is read back from it, so the drawing works with the
  // value the edit holds. The core offset is read from its edit without being written first.
  SetControlValue(Host.PanelControl(12, "SI_EB_Haba"), main.WideLineWidth);
  d.InpData.DoubleLineWidth = ControlValue(Host.PanelControl(12, "SI_EB_Haba"), main.WideLineWidth);
  main.DoubleLineCore = ControlValue(Host.PanelControl(12, "SI_EB_Offs"), main.DoubleLineCore);
  Host.StartDrawingCommand(OpeSlot::DoubleLine);
  // The flags are taken from the switches as they stand after the two panel resets above, so the
  // panel and the constraints begin in agreement.
  main.FixedValueOn = SwitchOn(Host, 1, "SI_Line_SW_Dist");
  main.InputConstraints.FixedDistanceOn = main.FixedValueOn;
  main.InputConstraints.AngleStepOn = SwitchOn(Host, 2, "GE_SW_SnapAng");
  // With ChainStarted false the first segment starts a run of its own, whatever ChainRecs still
  // holds.
  Host.ChainStarted = false;
  ChainCount = 0;
}

void TDoubleLineCommand::Qoi2LineInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  // Start and End take points under the current snap mask; the angle reference step looks for
  // lines and cStBez elements instead.
  const bool pointStep = Host.Step == DoubleStep::Start || Host.Step == DoubleStep::End;
  const TCommandSnap snap = pointStep ? Host.SnapSearch(Host.Main.SnapMask, true)
                                      : Host.SnapSearch(SnapBit(cStLine) | SnapBit(cStBez), true);
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case cKeyShift:
      if (Host.Step == DoubleStep::End) Host.Main.LatchShiftAngleStep();
      return;
    case cIeNone:
    case cIeShift: {
      const TXorShape mark = Host.Preview().CursorCircleAt(snap.X, snap.Y);
      if (Host.Step == DoubleStep::AngleReference) {
        Host.Preview().PreviewFollowHit(mark, snap, DoubleStep::AngleReference);
      } else if (Host.Step == DoubleStep::End) {
        TPoint2D p{snap.X, snap.Y};
        // The preview gets the same length rule as the click below, so the rubber line ends where
        // the segment would.
        if (Host.Main.FixedValueOn) p = FixedLengthEnd(Host, p);
        Host.Preview().PreviewMarkAndRubberLine(mark, snap, Segment(Host.Work.BasePoint, p));
      } else {
        Host.Preview().PreviewCursorMark(mark, snap);
      }
      Host.ShowPrompt();
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Host.Step == DoubleStep::Start) {
        // The first click sets the base of the segment. In continuous input the later segments get
        // their base from CommitDoubleLineSegment and do not come through here.
        Host.Work.BasePoint = {snap.X, snap.Y};
        Host.FirstPoint = Host.Work.BasePoint;
        ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &Host.Work.BasePoint);
        ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
        Host.Zz2EnableChange(true);
        Host.Work.HitList = snap.HitList;
        Host.PreviewShape = TXorShape();
        Host.Step = DoubleStep::End;
        Host.Preview().SetDrawCursor(NextPointCursor);
        Host.ShowPrompt();
      } else if (Host.Step == DoubleStep::AngleReference) {
        PickAngleReference(Host, snap);
      } else if (Host.Step == DoubleStep::End) {
        TPoint2D p{snap.X, snap.Y};
        if (Host.Main.FixedValueOn) p = FixedLengthEnd(Host, p);
        // Tested after the length rule, on the point that would be drawn. A segment without length
        // has no direction to offset the side lines from, so the step stays and another point can
        // be given.
        if (IsZeroLength(Host.Work.BasePoint, p)) {
          Beep();
          return;
        }
        // CommitDoubleLineSegment takes no arguments: it reads BasePoint and EndPoint from
        // Host.Work, so EndPoint has to be set before the call.
        Host.Work.EndPoint = p;
        Host.Work.HitList = snap.HitList;
        d.SetXorPreview(1, XorMode::Hide);
        CommitDoubleLineSegment();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      // Breaking off ends the run: the segments already committed stay, and with ChainStarted
      // false the next one is not joined to them.
      if (Host.Step == DoubleStep::End) {
        d.SetXorPreview(1, XorMode::Hide);
        Host.Step = DoubleStep::Start;
        Host.Zz1EnableChange(true);
        Host.Zz2EnableChange(false);
        EnableLineOk(Host, false);
        Host.ChainStarted = false;
        Host.Preview().SetDrawCursor(FirstPointCursor);
        Host.ShowPrompt();
      } else if (Host.Step == DoubleStep::AngleReference) {
        // ResumeStep holds the step to go back to, and the cursor is chosen to match it. The two
        // angle buttons are unchecked because the reference pick was given up.
        Host.Step = Host.ResumeStep;
        Host.Preview().SetDrawCursor(Host.Step != DoubleStep::Start ? NextPointCursor : FirstPointCursor);
        for (const char* name : {"SI_KKD_H", "SI_KKD_V"}) SetControlChecked(Host.PanelControl(2, name), false);
      }
      return;
    case cKeyF2:
    case cKeyF3:
    case cKeyF4: LineFunctionKey(Host, event - cIeKey); return;
    default: return;
  }
}

bool TDoubleLineCommand::ChainIntact() const {
  // The count catches what the handles cannot: records added or removed since the last segment
  // while its own lines are still in place.
  if (!Host.CurrentDrawing || ChainCount != Host.CurrentDrawing->Elements.Count()) return false;
  return LinesStillThere(Host.CurrentDrawing->Elements, ChainRecs, ChainHandles);
}

bool TDoubleLineCommand::RunFirstIntact() const {
  // There is no count test here, because the later segments of a run add records of their own.
  return Host.CurrentDrawing && LinesStillThere(Host.CurrentDrawing->Elements, RunFirstRecs, RunFirstHandles);
}

void TDoubleLineCommand::CommitDoubleLineSegment() {
  TFCadMDI& d = *Host.CurrentDrawing;
  // The width and the core offset are multiplied by this ratio to become distances on the sheet.
  const double s = Host.WriteAreaRatio();
  const double width = d.InpData.DoubleLineWidth, core = Host.Main.DoubleLineCore;
  const bool coreOn = ControlChecked(Host.PanelControl(12, "SI_Line2_CHB_1"));
  const TPoint2D p1 = Host.Work.BasePoint, p2 = Host.Work.EndPoint;
  // A run goes on only from the records its last segment left: after an undo, or when
  // a core toggle changed the record count, the segment starts a run of its own.
  const bool joined = Host.Main.ContinuousOn && Host.ChainStarted && ChainIntact() && (ChainRecs[0] != 0) == coreOn;
  const std::array<std::int32_t, 3> previous = ChainRecs;

  const TCadAttr attr = Host.InputAttrBlock();
  // Slot 0 is the core, 1 and 2 are the side lines, and 0 in a slot means no line. ChainRecs and
  // RunFirstRecs keep the same order, so corners pair slot by slot.
  std::array<std::int32_t, 3> added{};
  if (coreOn) {
    TCadAttr coreAttr = attr;
    coreAttr.LStyle = std::uint16_t(d.InpData.WideLStyle);
    added[0] = AppendLine(d, p1, p2, coreAttr);
  }
  TPoint2D a, b;
  // The two offsets differ by the full width: with width 10, core 4 and s 0.5, side 1 lies at -2
  // and side 2 at +3, so they are 5 apart on the sheet. A core of 0 puts side 1 on the line
  // between the given points.
  OffsetSegment(p1.X, p1.Y, p2.X, p2.Y, -core * s, a.X, a.Y, b.X, b.Y);
  added[1] = AppendLine(d, a, b, attr);
  OffsetSegment(p1.X, p1.Y, p2.X, p2.Y, (width - core) * s, a.X, a.Y, b.X, b.Y);
  added[2] = AppendLine(d, a, b, attr);

  // The region grows through the joins below and is drawn once at the end.
  TRect2D region = EmptyRect2D();
  UniteElements(d, {added[0], added[1], added[2]}, region);
  // Side 1, side 2, then the core: each line of Before cut or lengthened to meet its
  // line of After, keeping Before's start and After's end.
  const auto joinCorners = [&](const std::array<std::int32_t, 3>& Before, const std::array<std::int32_t, 3>& After) {
    for (const std::size_t k : {std::size_t(1), std::size_t(2), std::size_t(0)}) {
      const std::int32_t first = Before[k], second = After[k];
      if (first == 0 || second == 0) continue;
      // The extents are united before and after the join, because a line may get shorter or longer
      // and both its old and its new stretch have to be redrawn.
      UniteElements(d, {first, second}, region);
      // The kept points tell MakeCorner which part of each line stays: the start of the earlier
      // line and the end of the later one, so the corner forms at the two ends between them.
      const TPoint2D keepFirst = SheetEnd(d, d.Elements[first], true);
      const TPoint2D keepSecond = SheetEnd(d, d.Elements[second], false);
      MakeCorner(Host, first, second, keepFirst.X, keepFirst.Y, keepSecond.X, keepSecond.Y);
      if (d.DrawArea) {
        UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, first);
        UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, second);
      }
      UniteElements(d, {first, second}, region);
    }
  };
  if (joined) joinCorners(previous, added);
  // A run whose segment ends on the run's start closes: its last corner is joined as
  // the others, and the run is done.
  const bool closes = joined && previous != RunFirstRecs && RunFirstIntact() &&
                      IsEqualTol(DistPointToPoint(p2.X, p2.Y, RunStart.X, RunStart.Y), 0.0, CoordTolerance);
  if (closes) {
    // Here the last segment comes before the first: the last keeps its start, the first keeps its
    // end, and the corner is made near RunStart.
    joinCorners(added, RunFirstRecs);
  } else if (Host.Main.ContinuousOn && !joined) {
    // A segment that is not joined opens a new run; its lines and start point are what a later
    // segment can close on. Joined segments leave them as they are.
    RunFirstRecs = added;
    for (std::size_t k = 0; k < added.size(); ++k) RunFirstHandles[k] = added[k] ? d.Elements[added[k]].Handle : 0;
    RunStart = p1;
  }

  if (closes) {
    d.SetXorPreview(1, XorMode::Hide);
    Host.Step = DoubleStep::Start;
    Host.Zz1EnableChange(true);
    Host.Zz2EnableChange(false);
    EnableLineOk(Host, false);
    Host.ChainStarted = false;
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", &p2);
    Host.Preview().SetDrawCursor(FirstPointCursor);
  } else if (Host.Main.ContinuousOn) {
    EnableLineOk(Host, true);
    ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &p2);
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
    Host.Zz2EnableChange(true);
    Host.Zz1EnableChange(false);
    // The end becomes the base of the next segment, so the step goes on at End without another
    // start click.
    Host.Work.BasePoint = p2;
    Host.FirstPoint = p2;
    Host.PreviewShape = TXorShape();
    Host.Step = DoubleStep::End;
    Host.Preview().SetDrawCursor(NextPointCursor);
    Host.ChainStarted = true;
    // Remembered after the corners are joined, for ChainIntact to test at the next commit; a
    // record that is added or removed before then makes that segment start a new run.
    ChainRecs = added;
    for (std::size_t k = 0; k < added.size(); ++k)
      ChainHandles[k] = added[k] ? d.Elements[added[k]].Handle : 0;
    ChainCount = d.Elements.Count();
  } else {
    Host.Step = DoubleStep::Start;
    Host.Zz2EnableChange(false);
    // The end point in the write area's units, as the edits always show points.
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", &p2);
    Host.Preview().SetDrawCursor(FirstPointCursor);
  }
  Host.ShowPrompt();
  // One save covers the new lines and the corners they changed, so a segment and its joins share
  // one undo generation.
  d.OpeUndo.Save();
  // Drawn after the save: the save drops the element index, and the redraw builds it
  // again for the next click's snap search instead of that search doing it once more.
  RedrawRegion(d, region);
  Host.RefreshLayerGrid();
}

void TDoubleLineCommand::Qoi2LineFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  d.SetXorPreview(1, 0);
  main.OpeAngleSet = false;
  main.OpeAngle = 0.0;
  // The angle panel's switch constrains the snap search through these.
  main.InputConstraints.FixedAngleOn = false;
  main.InputConstraints.FixedAngle = 0.0;
  Host.ChainStarted = false;
  d.PickedSegments.clear();
  Host.Panels().FocusDummy();
  // The controls go back to the forms Init lent them from, under the same names, after FocusDummy
  // has been called.
  Host.Panels().ReturnControls(1, {"GE_Pnl_Dist"});
  Host.Panels().ReturnControls(2, {"GE_Pnl_Angle"});
  Host.Panels().ReturnControls(4, Zz);
  Host.Panels().ReturnControls(12, WidthControls);
  // The line-input form is kept for the next start.
  Host.Panels().GiveBack(17, {"GE_Pnl_Line", "SC_Line_SB_Ok", "SC_Line_CHB_Cnt", "SC_Line_BV_1"});
  Host.Panels().DetachMeasurePanel();
  Host.ResetCommandState();
}
