// The double line command: a wall-like pair of side lines (with the core line between
// them when it is ticked) from a start point to an end point, W apart with the core C
// from side 1; in continuous input each segment starts where the last ended and the
// lines of consecutive segments are joined at their corners.
#include "app/commands/cad_sub.h"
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
namespace DoubleStep {
constexpr std::uint8_t Start = 0, End = 1, AngleReference = cStepAngleRef;
}
using TNames = std::vector<std::string>;
// Whether each remembered record (0: none) is still the line it was when remembered:
// an undo or another command may have removed or replaced it since.
bool LinesStillThere(const TAry_CadRec& E, const std::array<std::int32_t, 3>& Recs,
                     const std::array<std::uint32_t, 3>& Handles) {
  for (std::size_t k = 0; k < Recs.size(); ++k) {
    const std::int32_t i = Recs[k];
    if (i == 0) continue;
    if (i < 1 || i > E.Count() || E[i].Kind != CadKind::Line || E[i].Handle != Handles[k]) return false;
  }
  return true;
}
const TNames Zz = {"GE_pnl_Zz1", "GE_pnl_Zz2"};
const TNames WidthControls = {"SI_Line2_BV_1", "SI_Line2_BV_2", "SI_Line2_LB_1", "SI_Line2_LB_2",
                              "SI_Line2_LB_3", "SI_Line2_LB_4", "SI_Line2_CHB_1", "SI_Line2_SBLink",
                              "SI_EB_Haba",    "SB_PMH_Haba",   "SI_EB_Offs",     "SB_PMH_Offs"};

bool SwitchOn(const TFCadSub& Host, int Form, const char* Name) {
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
  std::uint32_t id = std::uint32_t(D.Ids.LastEntityId);
  AddLineRec(true, id, 0, A.X, A.Y, B.X, B.Y, 0, 0, 0, 0, Attr, D.Elements, D.Areas);
  D.Ids.LastEntityId = std::int32_t(id);
  return D.Elements.Count();
}

// The sheet point of a line record's start or end.
TPoint2D SheetEnd(const TFCadMDI& D, const TCadRec& R, bool Start) {
  double ox = 0, oy = 0;
  AreaOrigin(R.Attr.ParentNo, ox, oy, D.Areas);
  return Start ? TPoint2D{R.X1 + ox, R.Y1 + oy} : TPoint2D{R.X2 + ox, R.Y2 + oy};
}

}  // namespace

void TFCadSub::Qoi2LineInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Main.OpeType = OpeSlot::DoubleLine;
  Main.OpeSubMode = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false, d.DrawArea->EnableDblClick = false;
  SetDrawCursor(StartCursor);
  for (int form : {1, 2, 4, 12}) EnsureSubPanel(form);
  LendControls(1, {"GE_Pnl_Dist"}, Main.pnl_SubInp);
  LendControls(2, {"GE_Pnl_Angle"}, Main.pnl_SubInp);
  LendControls(4, Zz, Main.Pnl_SubInp2);
  LendControls(12, WidthControls, Main.pnl_SubInp);
  ResetWorkLists();
  ApplyEditDecimals();
  AttachLinePanel();
  AttachMeasurePanel();
  d.PickedSegments.assign(3, TLine2D{});
  Main.ContinuousOn = false;
  if (auto* cnt = dynamic_cast<TSCheckBox*>(PanelControl(17, "SC_Line_CHB_Cnt"))) cnt->SetChecked(false);
  Zz1EnableChange(true);
  Zz2EnableChange(false);
  Main.ShiftLatch = false;
  Work.HitList.fill(0);
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Step = DoubleStep::Start;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  ShowPrompt();
  HideCommandPanels();
  ResetAnglePanel(*this);
  ResetDistancePanel(*this);
  SetControlValue(PanelControl(12, "SI_EB_Haba"), Main.WideLineWidth);
  d.InpData.DoubleLineWidth = ControlValue(PanelControl(12, "SI_EB_Haba"), Main.WideLineWidth);
  Main.DoubleLineCore = ControlValue(PanelControl(12, "SI_EB_Offs"), Main.DoubleLineCore);
  if (TQopeItem* item = Item(OpeSlot::DoubleLine)) ShowCommandPanels(*item);
  Main.FixedValueOn = SwitchOn(*this, 1, "SI_Line_SW_Dist");
  Main.InputConstraints.FixedDistanceOn = Main.FixedValueOn;
  Main.InputConstraints.AngleStepOn = SwitchOn(*this, 2, "GE_SW_SnapAng");
  ChainStarted = false;
  ChainCount = 0;
}

void TFCadSub::Qoi2LineInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const bool pointStep = Step == DoubleStep::Start || Step == DoubleStep::End;
  const TCommandSnap snap = pointStep ? SnapSearch(Main.SnapMask, true)
                                      : SnapSearch(SnapBit(cStLine) | SnapBit(cStBez), true);
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case cKeyShift:
      if (Step == DoubleStep::End && !Main.ShiftLatch) {
        TInputConstraints& c = Main.InputConstraints;
        Main.SavedAngleStep = c.AngleStep;
        Main.SavedAngleStepOn = c.AngleStepOn;
        c.AngleStep = 45.0;
        c.AngleStepOn = true;
        Main.ShiftLatch = true;
      }
      return;
    case cIeNone:
    case cIeShift: {
      const TXorShape mark = CursorCircleAt(snap.X, snap.Y);
      if (Step == DoubleStep::AngleReference) {
        PreviewFollowHit(mark, snap, DoubleStep::AngleReference);
      } else if (Step == DoubleStep::End) {
        TPoint2D p{snap.X, snap.Y};
        if (Main.FixedValueOn) p = FixedLengthEnd(p);
        PreviewMarkAndRubberLine(mark, snap, Segment(Work.BasePoint, p));
      } else {
        PreviewCursorMark(mark, snap);
      }
      ShowPrompt();
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Step == DoubleStep::Start) {
        Work.BasePoint = {snap.X, snap.Y};
        FirstPoint = Work.BasePoint;
        ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &Work.BasePoint);
        ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
        Zz2EnableChange(true);
        Work.HitList = snap.HitList;
        PreviewShape = TXorShape();
        Step = DoubleStep::End;
        SetDrawCursor(NextPointCursor);
        ShowPrompt();
      } else if (Step == DoubleStep::AngleReference) {
        PickAngleReference(snap);
      } else if (Step == DoubleStep::End) {
        TPoint2D p{snap.X, snap.Y};
        if (Main.FixedValueOn) p = FixedLengthEnd(p);
        if (IsZeroLength(Work.BasePoint, p)) {
          Beep();
          return;
        }
        Work.EndPoint = p;
        Work.HitList = snap.HitList;
        d.SetXorPreview(1, XorMode::Hide);
        CommitDoubleLineSegment();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      if (Step == DoubleStep::End) {
        d.SetXorPreview(1, XorMode::Hide);
        Step = DoubleStep::Start;
        Zz1EnableChange(true);
        Zz2EnableChange(false);
        EnableLineOk(*this, false);
        ChainStarted = false;
        SetDrawCursor(FirstPointCursor);
        ShowPrompt();
      } else if (Step == DoubleStep::AngleReference) {
        Step = ResumeStep;
        SetDrawCursor(Step != 0 ? NextPointCursor : FirstPointCursor);
        for (const char* name : {"SI_KKD_H", "SI_KKD_V"}) SetControlChecked(PanelControl(2, name), false);
      }
      return;
    case cKeyF2:
    case cKeyF3:
    case cKeyF4: LineFunctionKey(event - cIeKey); return;
    default: return;
  }
}

bool TFCadSub::ChainIntact() const {
  if (!CurrentDrawing || ChainCount != CurrentDrawing->Elements.Count()) return false;
  return LinesStillThere(CurrentDrawing->Elements, ChainRecs, ChainHandles);
}

bool TFCadSub::RunFirstIntact() const {
  return CurrentDrawing && LinesStillThere(CurrentDrawing->Elements, RunFirstRecs, RunFirstHandles);
}

void TFCadSub::CommitDoubleLineSegment() {
  TFCadMDI& d = *CurrentDrawing;
  const double s = WriteAreaRatio();
  const double width = d.InpData.DoubleLineWidth, core = Main.DoubleLineCore;
  const bool coreOn = ControlChecked(PanelControl(12, "SI_Line2_CHB_1"));
  const TPoint2D p1 = Work.BasePoint, p2 = Work.EndPoint;
  // A run goes on only from the records its last segment left: after an undo, or when
  // a core toggle changed the record count, the segment starts a run of its own.
  const bool joined = Main.ContinuousOn && ChainStarted && ChainIntact() && (ChainRecs[0] != 0) == coreOn;
  const std::array<std::int32_t, 3> previous = ChainRecs;

  const TCadAttr attr = InputAttrBlock();
  std::array<std::int32_t, 3> added{};
  if (coreOn) {
    TCadAttr coreAttr = attr;
    coreAttr.LStyle = std::uint16_t(d.InpData.WideLStyle);
    added[0] = AppendLine(d, p1, p2, coreAttr);
  }
  TPoint2D a, b;
  OffsetSegment(p1.X, p1.Y, p2.X, p2.Y, -core * s, a.X, a.Y, b.X, b.Y);
  added[1] = AppendLine(d, a, b, attr);
  OffsetSegment(p1.X, p1.Y, p2.X, p2.Y, (width - core) * s, a.X, a.Y, b.X, b.Y);
  added[2] = AppendLine(d, a, b, attr);

  TRect2D region = EmptyRect2D();
  UniteElements(d, {added[0], added[1], added[2]}, region);
  // Side 1, side 2, then the core: each line of Before cut or lengthened to meet its
  // line of After, keeping Before's start and After's end.
  const auto joinCorners = [&](const std::array<std::int32_t, 3>& Before, const std::array<std::int32_t, 3>& After) {
    for (const std::size_t k : {std::size_t(1), std::size_t(2), std::size_t(0)}) {
      const std::int32_t first = Before[k], second = After[k];
      if (first == 0 || second == 0) continue;
      UniteElements(d, {first, second}, region);
      const TPoint2D keepFirst = SheetEnd(d, d.Elements[first], true);
      const TPoint2D keepSecond = SheetEnd(d, d.Elements[second], false);
      MakeCorner(first, second, keepFirst.X, keepFirst.Y, keepSecond.X, keepSecond.Y);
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
    joinCorners(added, RunFirstRecs);
  } else if (Main.ContinuousOn && !joined) {
    RunFirstRecs = added;
    for (std::size_t k = 0; k < added.size(); ++k) RunFirstHandles[k] = added[k] ? d.Elements[added[k]].Handle : 0;
    RunStart = p1;
  }

  if (closes) {
    d.SetXorPreview(1, XorMode::Hide);
    Step = DoubleStep::Start;
    Zz1EnableChange(true);
    Zz2EnableChange(false);
    EnableLineOk(*this, false);
    ChainStarted = false;
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", &p2);
    SetDrawCursor(FirstPointCursor);
  } else if (Main.ContinuousOn) {
    EnableLineOk(*this, true);
    ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &p2);
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
    Zz2EnableChange(true);
    Zz1EnableChange(false);
    Work.BasePoint = p2;
    FirstPoint = p2;
    PreviewShape = TXorShape();
    Step = DoubleStep::End;
    SetDrawCursor(NextPointCursor);
    ChainStarted = true;
    ChainRecs = added;
    for (std::size_t k = 0; k < added.size(); ++k)
      ChainHandles[k] = added[k] ? d.Elements[added[k]].Handle : 0;
    ChainCount = d.Elements.Count();
  } else {
    Step = DoubleStep::Start;
    Zz2EnableChange(false);
    // The end point in the write area's units, as the edits always show points.
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", &p2);
    SetDrawCursor(FirstPointCursor);
  }
  ShowPrompt();
  d.OpeUndo.Save();
  // Drawn after the save: the save drops the element index, and the redraw builds it
  // again for the next click's snap search instead of that search doing it once more.
  RedrawRegion(d, region);
  RefreshLayerGrid();
}
