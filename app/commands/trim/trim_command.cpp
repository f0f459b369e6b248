// The trim and extend command. Free end: an end of a line or arc is picked and moved to
// where the next click shows, the other end staying. To a reference: a reference line,
// arc or circle is picked, then any number of targets, each cut at or lengthened to its
// crossing with the reference on the side that was clicked.
#include "app/commands/trim/trim_command.h"

#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/work/trim_extend.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/rect2d.h"
#include "platform/beep.h"

namespace {
// These two values are what Main.OpeSubMode and Main.LastTrimSubMode hold while this command runs.
// Init replaces any other value it finds there.
constexpr std::uint8_t FreeEnd = 20, ToReference = 21;
constexpr int FreeEndCursor = 25, PickCursor = 18, SecondCursor = 19;
constexpr double Pi = 3.14159265358979323846;
constexpr int DistanceForm = 1;  // the distance form, whose fixed distance lengthens a target
constexpr int TrimTag = 41;      // the Tag of the trim command's item and mode button

// Disables the button of the mode that is running and enables the other one. Active 0 matches
// neither mode, so it enables both, and a button that is not found is passed over.
void EnableModeButtons(TMainLink& M, std::uint8_t Active) {
  if (TShineSpeedButton* b = M.FindModeButton("SB_Ts_End")) b->setEnabled(Active != FreeEnd);
  if (TShineSpeedButton* b = M.FindModeButton("SB_Ts_Kjn")) b->setEnabled(Active != ToReference);
}

// Element numbers count from 1, so Count() itself is a valid number. The 0 that a cleared hit list
// holds is not, which lets one test cover both "nothing picked" and "out of range".
bool Valid(const TFCadMDI& D, std::int32_t I) { return I >= 1 && I <= D.Elements.Count(); }

// Repaints just the rectangle the element covers: its extents are united into an empty rectangle,
// which then goes to RedrawRegion. The record's extents have to be up to date for this.
void RedrawElement(TFCadMDI& D, std::int32_t I) {
  TRect2D r = EmptyRect2D();
  UniteElements(D, {I}, r);
  RedrawRegion(D, r);
}
}  // namespace

const TPromptRows& TrimPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Trim, TPromptVariant::SubMode, FreeEnd, "端点伸縮",
       {{TrimStep::Pick, "伸縮端点をマウスで指示してください"}, {TrimStep::Target, "伸縮位置をマウスで指示してください"}}},
      {OpeSlot::Trim, TPromptVariant::SubMode, kOtherVariant, "基準線まで伸縮",
       {{TrimStep::Pick, "伸縮基準線をマウスで指示してください"},
        {TrimStep::Target, "基準線まで伸縮させる線分の線を残す側をマウスで指示してください"}}},
  };
  return rows;
}

// The handlers capture this object, so it has to live as long as the item can still raise its
// events. Without the item nothing is bound.
void TTrimCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Trim);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiTrimStretchInit(); };
  item->OnInput = [this](TQopeItem&) { QoiTrimStretchInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiTrimStretchFinal(); };
}

// Answers only for its own tag. For any other it returns false and touches no panel, and BarWidth
// stays as the caller passed it.
bool TTrimCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != TrimTag) return false;
  TPanelView(Host, 0).Show({"SG_Ts"});
  TPanelView(Host, DistanceForm).Show({"GE_Pnl_Dist"});
  return true;
}

// Works on copies of both records and writes only the target back, and only when the outcome is
// Changed. A refusal beeps and leaves the drawing as it was. X and Y are in sheet coordinates.
// Extents, redraw and the undo generation are left to the caller.
void TTrimCommand::TrimExtendToReference(std::int32_t Ref, std::int32_t Target, double X, double Y, double Dist) {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (!Valid(d, Ref) || !Valid(d, Target) || Ref == Target) return;
  TCadRec target = d.Elements[Target];
  TCadRec ref = d.Elements[Ref];
  // The reference and the click in the frame of the target's area.
  const TPoint2D ot = AreaOriginOf(d, target.Attr.ParentNo), orf = AreaOriginOf(d, ref.Attr.ParentNo);
  // Each record is stored relative to the origin of its own area. With the reference's area at
  // (100, 0) and the target's at (30, 0), the reference copy moves by +70 in X, and a click at X =
  // 50 becomes 20. The shift stays in the copy, so the stored reference does not move.
  ShiftRec(ref, orf.X - ot.X, orf.Y - ot.Y);
  const TTrimOutcome outcome = TrimExtendRecord(ref, target, {X - ot.X, Y - ot.Y}, Dist);
  if (outcome == TTrimOutcome::Refused) Beep();
  if (outcome == TTrimOutcome::Changed) d.Elements[Target] = target;
}

// Switches the mode and starts again at the first pick, dropping whatever was picked or previewed.
// While Init sets the grid's row, TrimGridLoading makes this return at once.
void TTrimCommand::SG_TsRadioClick(int Entry) {
  if (Host.NoActiveDrawing() || TrimGridLoading) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  EnableModeButtons(Host.Main, 0);
  d.SetXorPreview(1, XorMode::Hide);
  d.DeselectAndRedraw();
  Host.CursorShape = TXorShape();
  Host.PreviewShape = TXorShape();
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  // Row 1 is the reference mode and any other row the free end. Init selects the grid's row by the
  // same rule, so the two have to change together.
  if (Entry == 1) {
    Host.Preview().SetDrawCursor(PickCursor);
    Host.Main.OpeSubMode = ToReference;
  } else {
    Host.Work.PreviewHits.fill(0);
    Host.Preview().SetDrawCursor(FreeEndCursor);
    Host.Main.OpeSubMode = FreeEnd;
  }
  EnableModeButtons(Host.Main, Host.Main.OpeSubMode);
  // Picking a line in the free end mode switches the fixed angle on. Left on, it would hold the
  // next pick to the direction of a line that is no longer picked.
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Work.HitList.fill(0);
  Host.Step = TrimStep::Pick;
  Host.Main.LastTrimSubMode = Host.Main.OpeSubMode;
  Host.ShowPrompt();
}

void TTrimCommand::QoiTrimStretchInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  // The panel is made sure of before its group is lent to the input bar. QoiTrimStretchFinal
  // returns the same group, so the two lists of names must match.
  Host.Panels().EnsureSubPanel(DistanceForm);
  Host.Panels().LendControls(DistanceForm, {"GE_Pnl_Dist"}, main.pnl_SubInp);
  d.PickedSegments.assign(3, TLine2D{});
  Host.Panels().ApplyEditDecimals();
  d.DragStartUsed = false;
  Host.Work.HitList.fill(0);
  Host.Work.PreviewHits.fill(0);
  Host.Work.HitRowCount = 0;
  main.InputConstraints.FixedAngle = 0;
  main.InputConstraints.FixedAngleOn = false;
  Host.Work.MoveStartFlag = false;
  // A sub mode of this command that is already set is kept. Otherwise the last one used is taken
  // when KeepSubCommand is on, or the free end when it is off. The second test catches a
  // remembered value that is neither 20 nor 21.
  if (main.OpeSubMode != FreeEnd && main.OpeSubMode != ToReference) {
    main.OpeSubMode = DrawingSettings.KeepSubCommand ? main.LastTrimSubMode : FreeEnd;
    if (main.OpeSubMode != FreeEnd && main.OpeSubMode != ToReference) main.OpeSubMode = FreeEnd;
  }
  main.LastTrimSubMode = main.OpeSubMode;
  if (auto* grid = static_cast<TRadioGrid*>(Host.Panels().SG_Ts.data())) {
    grid->OnRowChanged = [this](TRadioGrid&, int Row) { SG_TsRadioClick(Row); };
    // The row handler is already attached here, so the flag keeps a row set by the program from
    // being taken for the user's choice and running the mode switch in the middle of Init.
    TrimGridLoading = true;
    grid->SetRow(main.OpeSubMode == FreeEnd ? 0 : 1);
    TrimGridLoading = false;
  }
  Host.Preview().SetDrawCursor(main.OpeSubMode == FreeEnd ? FreeEndCursor : PickCursor);
  EnableModeButtons(main, main.OpeSubMode);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  // The distance starts at the line command's default, switched off.
  SetControlValue(Host.PanelControl(DistanceForm, "SI_Line_EB_Dist"), main.DefaultDistance);
  main.InputConstraints.FixedDistance = main.DefaultDistance;
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(DistanceForm, "SI_Line_SW_Dist")); sw && sw->StateOn())
    sw->click();
  // Both flags are cleared after the click on the switch, so they end up off whatever the click's
  // handler did to them.
  main.FixedValueOn = false;
  main.InputConstraints.FixedDistanceOn = false;
  Host.StartDrawingCommand(OpeSlot::Trim);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

namespace {
// The free end's commit: the line's moving end or the arc's angles; no other kinds.
void MoveFreeEnd(const TTrimCommand& T, bool MoveStart, TCadRec& R, const TPoint2D& P2, const TPoint2D& Origin) {
  // A line's ends are stored relative to the area's origin while P2 is a sheet point: with the
  // origin at (100, 50), a click at (130, 60) is stored as (30, 10).
  if (R.Kind == CadKind::Line) {
    const TPoint2D p{P2.X - Origin.X, P2.Y - Origin.Y};
    if (MoveStart) R.X1 = p.X, R.Y1 = p.Y;
    else R.X2 = p.X, R.Y2 = p.Y;
  } else if (R.Kind == CadKind::Arc) {
    // An end moved onto the other end closes the arc (compared as directions, as the
    // moved angle comes from a snapped point).
    if (IsEqualTol(NormalizeAngle(T.TrimAngleA), NormalizeAngle(T.TrimAngleB), AngleTolerance)) {
      R.Kind = CadKind::Circle;
      R.SA = 0.0;
      R.EA = 2 * Pi;
    } else {
      // An arc takes its new angles from TrimAngleA and TrimAngleB, which the mouse moves before
      // the click keep current. P2 serves lines only, and the arc's centre and radius stay
      // unchanged.
      R.SA = double(NormalizeAngle(T.TrimAngleA));
      R.EA = double(NormalizeAngle(T.TrimAngleB));
    }
  }
}
}  // namespace

// Each event is filtered, snapped and then handled by mode and step. Moves only preview, a left
// click picks or commits, and right click or Esc drops the pick. The free end branch returns in
// every case, so the code after it belongs to the reference mode.
void TTrimCommand::QoiTrimStretchInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::int32_t event = d.Input.Event;
  if (event != cIeNone && event != cIeShift && event != cIeLeft && event != cIeRight && event != cKeyEsc &&
      event != cKeyF2)
    return;
  // F2 toggles the fixed distance switch and leaves before the snap search, so the pick and the
  // step are untouched.
  if (event == cKeyF2) {
    if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(1, "SI_Line_SW_Dist"))) sw->click();
    return;
  }
  const bool freeEnd = Host.Main.OpeSubMode == FreeEnd;
  TSnapSet mask = 0;
  const bool first = Host.Step == TrimStep::Pick;
  // The first free end click takes end points only, the second whatever the user's snap settings
  // allow. A circle may serve as the reference but not as a target, having no end to move.
  if (freeEnd) mask = first ? SnapBit(cStEP) : Host.Main.SnapMask;
  else mask = first ? SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) : SnapBit(cStLine) | SnapBit(cStArc);
  const TCommandSnap snap = Host.SnapSearch(mask, true);
  const TXorShape mark = Host.Preview().CursorCircleAt(snap.X, snap.Y);
  // This is the element taken by an earlier click. The hits of the present event are in
  // snap.HitList until a pick copies them over.
  const std::int32_t picked = Host.Work.HitList[0];

  if (freeEnd) {
    switch (event) {
      case cIeNone:
      case cIeShift: {
        if (Host.Step == TrimStep::Pick) {
          Host.Preview().PreviewFollowHit(mark, snap, 0, TPreviewHost::THitTest::WholeList);
        } else if (Valid(d, picked)) {
          const TCadRec& r = d.Elements[picked];
          TXorShape band;
          if (r.Kind == CadKind::Line) {
            SetXorShape(kXorShapeSegment, band, TrimFixedPoint.X, TrimFixedPoint.Y, 0, snap.X, snap.Y, 0, 0, 0);
          } else {
            const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
            TCadRec sheet = r;
            sheet.CX += o.X, sheet.CY += o.Y;
            // Only the angle of the moving end follows the cursor. For an unslanted arc from 0 to
            // π/2 whose end is moving, a cursor straight left of the centre gives π, and the
            // preview runs from 0 to π.
            const double a = ParamAngleOf(sheet, {snap.X, snap.Y});
            (Host.Work.MoveStartFlag ? TrimAngleA : TrimAngleB) = a;
            SetXorShape(kXorShapeArc, band, sheet.CX, sheet.CY, 0, std::fabs(r.R), TrimSlant, TrimRatio,
                        double(NormalizeAngle(TrimAngleA)), double(NormalizeAngle(TrimAngleB)));
          }
          Host.Preview().PreviewMarkAndRubberLine(mark, snap, band);
        }
        Host.ShowPrompt();
        return;
      }
      case cIeLeft:
        if (Host.Step == TrimStep::Pick) {
          Host.Work.HitList = snap.HitList;
          Host.SnapKind = snap.Kind;
          const std::int32_t i = snap.HitList[0];
          // A click that hits nothing leaves the step at Pick, so the user can simply click again.
          if (i < 1 || !Valid(d, i)) return;
          Host.Preview().PreviewFollowHit(mark, snap, 0, TPreviewHost::THitTest::WholeList);
          TCadRec& r = d.Elements[i];
          r.Attr.Tag = 1;
          RedrawElement(d, i);
          const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
          if (r.Kind == CadKind::Line) {
            Host.Work.BasePoint = {snap.X, snap.Y};
            const TPoint2D s{r.X1 + o.X, r.Y1 + o.Y}, e{r.X2 + o.X, r.Y2 + o.Y};
            const double dS = double(DistPointToPoint(snap.X, snap.Y, s.X, s.Y));
            const double dE = double(DistPointToPoint(snap.X, snap.Y, e.X, e.Y));
            // The end nearer to the snapped point is the one that moves. On a line from (0, 0) to
            // (100, 0) clicked at (100, 0), the distances are 100 and 0, so the flag is false, the
            // end moves and (0, 0) stays fixed. Equal distances also move the end.
            Host.Work.MoveStartFlag = dS < dE;
            TrimFixedPoint = Host.Work.MoveStartFlag ? e : s;
            // The new point is held on the line through the picked end, in its direction.
            Host.Main.InputConstraints.FixedAngle = double(GetLineAngle(s.X, s.Y, e.X, e.Y)) * 180.0 / Pi;
            // The constraint takes degrees: a line from (0, 0) to (10, 10) gives 45. It stays on
            // until the commit, a cancel or a mode change switches it off.
            Host.Main.InputConstraints.FixedAngleOn = true;
          } else if (r.Kind == CadKind::Arc) {
            // Slant, ratio and both angles are copied here because the preview reads them at every
            // move. From then on just the moving end's angle is replaced.
            TrimSlant = r.Slant;
            TrimRatio = AxisRatio(r);
            TCadRec sheet = r;
            sheet.CX += o.X, sheet.CY += o.Y;
            const TPoint2D ps = PointAtParam(sheet, r.SA), pe = PointAtParam(sheet, r.EA);
            const double dS = double(DistPointToPoint(snap.X, snap.Y, ps.X, ps.Y));
            const double dE = double(DistPointToPoint(snap.X, snap.Y, pe.X, pe.Y));
            Host.Work.MoveStartFlag = dS < dE;
            if (Host.Work.MoveStartFlag) TrimAngleB = r.EA, TrimAngleA = r.SA;
            else TrimAngleA = r.SA, TrimAngleB = r.EA;
          }
          Host.PreviewShape = TXorShape();
          Host.Step = TrimStep::Target;
          Host.ShowPrompt();
          Host.Preview().SetDrawCursor(SecondCursor);
        } else if (Host.Step == TrimStep::Target && Valid(d, picked)) {
          TCadRec& r = d.Elements[picked];
          const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
          const TPoint2D p2{snap.X, snap.Y};
          Host.Work.CursorPoint = p2;
          // The XOR preview is taken off while the view beneath it is still as it was when the
          // preview was drawn. Changing the view first would leave traces of it.
          d.SetXorPreview(1, XorMode::Hide);
          TRect2D region = EmptyRect2D();
          // The region takes in the element before and after the move. When a line from X = 0 to
          // 100 is shortened to 60, the old extents make sure that the piece from 60 to 100 is
          // wiped.
          UniteElements(d, {picked}, region);
          // A line end moved onto its other end would leave a line of no length.
          const bool zeroLine = r.Kind == CadKind::Line &&
                                DistPointToPoint(p2.X, p2.Y, TrimFixedPoint.X, TrimFixedPoint.Y) < CoordTolerance;
          if (zeroLine) {
            // The step stays at Target and the preview comes back, so another point can be clicked
            // for the same end.
            Beep();
            d.SetXorPreview(1, XorMode::Show);
            return;
          }
          MoveFreeEnd(*this, Host.Work.MoveStartFlag, r, p2, o);
          // The extents must follow the changed record before they are united again, or the region
          // would miss a lengthened part.
          if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
          UniteElements(d, {picked}, region);
          // The marks are cleared before the region is redrawn, so the element is painted
          // unmarked.
          d.ClearSelectFlags();
          Host.PreviewShape = TXorShape();
          Host.Work.HitList.fill(0);
          Host.Work.PreviewHits.fill(0);
          Host.Work.HitRowCount = 0;
          Host.Step = TrimStep::Pick;
          Host.ShowPrompt();
          Host.Preview().SetDrawCursor(FreeEndCursor);
          Host.Main.InputConstraints.FixedAngleOn = false;
          Host.Work.MoveStartFlag = false;
          d.OpeUndo.Save();
          RedrawRegion(d, region);
          Host.RefreshLayerGrid();
        }
        return;
      case cIeRight:
      case cKeyEsc:
        // At the first step nothing is picked, so right click and Esc have nothing to drop.
        if (Host.Step != TrimStep::Target) return;
        d.SetXorPreview(1, XorMode::Hide);
        Host.PreviewShape = TXorShape();
        d.DrawSelectedAsNormal();
        d.DeselectAndRedraw();
        Host.Work.HitList.fill(0);
        Host.Work.PreviewHits.fill(0);
        Host.Work.HitRowCount = 0;
        Host.Step = TrimStep::Pick;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(FreeEndCursor);
        Host.Main.InputConstraints.FixedAngleOn = false;
        d.OpeUndo.Save();
        Host.RefreshLayerGrid();
        Host.Work.MoveStartFlag = false;
        return;
      default: return;
    }
  }

  // To a reference.
  switch (event) {
    case cIeNone:
    case cIeShift:
      Host.Preview().PreviewFollowHit(mark, snap, 0);
      Host.ShowPrompt();
      return;
    case cIeLeft:
      if (Host.Step == TrimStep::Pick) {
        Host.Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Host.Work.HitList = snap.HitList;
        const std::int32_t i = snap.HitList[0];
        if (i < 1 || !Valid(d, i)) return;
        d.Elements[i].Attr.Tag = 1;
        RedrawElement(d, i);
        d.CalcSelectionBox();
        Host.Work.PreviewHits.fill(0);
        Host.Work.HitRowCount = snap.HitRowCount();
        Host.Step = TrimStep::Target;
        Host.ShowPrompt();
        Host.Preview().SetDrawCursor(SecondCursor);
      } else if (Host.Step == TrimStep::Target) {
        const std::int32_t target = snap.HitList[0];
        // The reference cannot be its own target. The beep leaves the reference picked and the
        // step unchanged.
        if (target < 1 || !Valid(d, target) || target == picked) {
          Beep();
          return;
        }
        d.Elements[target].Attr.Tag = 2;
        // The raw cursor position is used, not the snapped point, as it has to tell which side of
        // the crossing was clicked.
        Host.Work.CursorPoint = {d.Input.CurX, d.Input.CurY};
        d.SetXorPreview(1, XorMode::Hide);
        double dist = 0.0;
        if (Host.Main.FixedValueOn) {
          const std::uint8_t area = d.Elements[target].Attr.ParentNo;
          const TCadCutArea* a = area < d.Areas.size() ? &d.Areas[area] : nullptr;
          // The fixed distance is scaled by the target's area: at Scale 2 over ScaleDen 1, a
          // distance of 100 becomes 200. A missing area, a zero denominator or a scale not above
          // zero counts as 1.
          const double ratio = a && a->ScaleDen != 0 && a->Scale > 0 ? a->Scale / a->ScaleDen : 1.0;
          dist = Host.Main.InputConstraints.FixedDistance * ratio;
        }
        TRect2D region = EmptyRect2D();
        UniteElements(d, {target}, region);
        TrimExtendToReference(picked, target, Host.Work.CursorPoint.X, Host.Work.CursorPoint.Y, dist);
        if (d.DrawArea) {
          UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
          UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, target);
        }
        UniteElements(d, {target}, region);
        // TrimExtendToReference writes the whole record back, tag included, so the mark is cleared
        // here, after the call and before the redraw.
        d.Elements[target].Attr.Tag = 0;
        Host.Work.PreviewHits.fill(0);
        // The reference stays picked for the next target.
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        Host.RefreshLayerGrid();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      // Drops the reference and waits for a new one. Targets already changed stay changed, each
      // click on one having saved its own undo generation.
      if (Host.Step != TrimStep::Target) return;
      d.SetXorPreview(1, XorMode::Hide);
      d.DeselectAndRedraw();
      Host.Work.HitList.fill(0);
      Host.Work.PreviewHits.fill(0);
      Host.Work.HitRowCount = snap.HitRowCount();
      Host.Work.MoveStartFlag = false;
      Host.Step = TrimStep::Pick;
      Host.ShowPrompt();
      Host.Preview().SetDrawCursor(PickCursor);
      return;
    default: return;
  }
}

// Undoes what Init set up: the preview goes, the picked segments are emptied and the distance
// group returns to its form. The command state is reset last.
void TTrimCommand::QoiTrimStretchFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  Host.Panels().FocusDummy();
  Host.CurrentDrawing->PickedSegments.clear();
  Host.Panels().ReturnControls(DistanceForm, {"GE_Pnl_Dist"});
  Host.ResetCommandState();
}
