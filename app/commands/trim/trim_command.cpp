// The trim and extend command. Free end: an end of a line or arc is picked and moved to
// where the next click shows, the other end staying. To a reference: a reference line,
// arc or circle is picked, then any number of targets, each cut at or lengthened to its
// crossing with the reference on the side that was clicked.
#include <QTableWidget>
#include <cmath>

#include "app/commands/work/edit_picks.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/preview/xor_shape_build.h"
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
constexpr std::uint8_t FreeEnd = 20, ToReference = 21;
constexpr int FreeEndCursor = 25, PickCursor = 18, SecondCursor = 19;
constexpr double Pi = 3.14159265358979323846;

void EnableModeButtons(TMainLink& M, std::uint8_t Active) {
  if (TShineSpeedButton* b = M.FindModeButton("SB_Ts_End")) b->setEnabled(Active != FreeEnd);
  if (TShineSpeedButton* b = M.FindModeButton("SB_Ts_Kjn")) b->setEnabled(Active != ToReference);
}

bool Valid(const TFCadMDI& D, std::int32_t I) { return I >= 1 && I <= D.Elements.Count(); }

void RedrawElement(TFCadMDI& D, std::int32_t I) {
  TRect2D r = EmptyRect2D();
  UniteElements(D, {I}, r);
  RedrawRegion(D, r);
}
}  // namespace

void TFCadSub::TrimExtendToReference(std::int32_t Ref, std::int32_t Target, double X, double Y, double Dist) {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  if (!Valid(d, Ref) || !Valid(d, Target) || Ref == Target) return;
  TCadRec target = d.Elements[Target];
  TCadRec ref = d.Elements[Ref];
  // The reference and the click in the frame of the target's area.
  const TPoint2D ot = AreaOriginOf(d, target.Attr.ParentNo), orf = AreaOriginOf(d, ref.Attr.ParentNo);
  ShiftRec(ref, orf.X - ot.X, orf.Y - ot.Y);
  const TTrimOutcome outcome = TrimExtendRecord(ref, target, {X - ot.X, Y - ot.Y}, Dist);
  if (outcome == TTrimOutcome::Refused) Beep();
  if (outcome == TTrimOutcome::Changed) d.Elements[Target] = target;
}

void TFCadSub::SG_TsRadioClick(int Entry) {
  if (NoActiveDrawing() || TrimGridLoading) return;
  TFCadMDI& d = *CurrentDrawing;
  EnableModeButtons(Main, 0);
  d.SetXorPreview(1, XorMode::Hide);
  d.DeselectAndRedraw();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  if (Entry == 1) {
    SetDrawCursor(PickCursor);
    Main.OpeSubMode = ToReference;
  } else {
    Work.PreviewHits.fill(0);
    SetDrawCursor(FreeEndCursor);
    Main.OpeSubMode = FreeEnd;
  }
  EnableModeButtons(Main, Main.OpeSubMode);
  Main.InputConstraints.FixedAngleOn = false;
  Work.HitList.fill(0);
  Step = 0;
  Main.LastTrimSubMode = Main.OpeSubMode;
  ShowPrompt();
}

void TFCadSub::QoiTrimStretchInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  EnsureSubPanel(1);
  LendControls(1, {"GE_Pnl_Dist"}, Main.pnl_SubInp);
  ResetWorkLists();
  d.PickedSegments.assign(3, TLine2D{});
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  d.DragStartUsed = false;
  Work.HitList.fill(0);
  Work.PreviewHits.fill(0);
  Work.HitRowCount = 0;
  Step = 0;
  Main.InputConstraints.FixedAngle = 0;
  Main.InputConstraints.FixedAngleOn = false;
  Work.MoveStartFlag = false;
  if (Main.OpeSubMode != FreeEnd && Main.OpeSubMode != ToReference) {
    Main.OpeSubMode = DrawingSettings.KeepSubCommand ? Main.LastTrimSubMode : FreeEnd;
    if (Main.OpeSubMode != FreeEnd && Main.OpeSubMode != ToReference) Main.OpeSubMode = FreeEnd;
  }
  Main.LastTrimSubMode = Main.OpeSubMode;
  if (auto* grid = static_cast<TRadioGrid*>(SG_Ts.data())) {
    grid->OnRowChanged = [this](TRadioGrid&, int Row) { SG_TsRadioClick(Row); };
    TrimGridLoading = true;
    grid->SetRow(Main.OpeSubMode == FreeEnd ? 0 : 1);
    TrimGridLoading = false;
  }
  SetDrawCursor(Main.OpeSubMode == FreeEnd ? FreeEndCursor : PickCursor);
  EnableModeButtons(Main, Main.OpeSubMode);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Main.OpeType = OpeSlot::Trim;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  ShowPrompt();
  HideCommandPanels();
  // The distance starts at the line command's default, switched off.
  SetControlValue(PanelControl(1, "SI_Line_EB_Dist"), Main.DefaultDistance);
  Main.InputConstraints.FixedDistance = Main.DefaultDistance;
  if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(1, "SI_Line_SW_Dist")); sw && sw->StateOn()) sw->click();
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  if (TQopeItem* item = Item(OpeSlot::Trim)) ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

namespace {
// The free end's commit: the line's moving end or the arc's angles; no other kinds.
void MoveFreeEnd(TFCadSub& H, TCadRec& R, const TPoint2D& P2, const TPoint2D& Origin) {
  if (R.Kind == CadKind::Line) {
    const TPoint2D p{P2.X - Origin.X, P2.Y - Origin.Y};
    if (H.Work.MoveStartFlag) R.X1 = p.X, R.Y1 = p.Y;
    else R.X2 = p.X, R.Y2 = p.Y;
  } else if (R.Kind == CadKind::Arc) {
    // An end moved onto the other end closes the arc (compared as directions, as the
    // moved angle comes from a snapped point).
    if (IsEqualTol(NormalizeAngle(H.TrimAngleA), NormalizeAngle(H.TrimAngleB), AngleTolerance)) {
      R.Kind = CadKind::Circle;
      R.SA = 0.0;
      R.EA = 2 * Pi;
    } else {
      R.SA = double(NormalizeAngle(H.TrimAngleA));
      R.EA = double(NormalizeAngle(H.TrimAngleB));
    }
  }
}
}  // namespace

void TFCadSub::QoiTrimStretchInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::int32_t event = d.Input.Event;
  if (event != cIeNone && event != cIeShift && event != cIeLeft && event != cIeRight && event != cKeyEsc &&
      event != cKeyF2)
    return;
  if (event == cKeyF2) {
    if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(1, "SI_Line_SW_Dist"))) sw->click();
    return;
  }
  const bool freeEnd = Main.OpeSubMode == FreeEnd;
  TSnapSet mask = 0;
  if (freeEnd) mask = Step == 0 ? SnapBit(cStEP) : Main.SnapMask;
  else mask = Step == 0 ? SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) : SnapBit(cStLine) | SnapBit(cStArc);
  const TCommandSnap snap = SnapSearch(mask, true);
  const TXorShape mark = CursorCircleAt(snap.X, snap.Y);
  const std::int32_t picked = Work.HitList[0];

  if (freeEnd) {
    switch (event) {
      case cIeNone:
      case cIeShift: {
        if (Step == 0) {
          PreviewFollowHit(mark, snap, 0, THitTest::WholeList);
        } else if (Valid(d, picked)) {
          const TCadRec& r = d.Elements[picked];
          TXorShape band;
          if (r.Kind == CadKind::Line) {
            SetXorShape(kXorShapeSegment, band, TrimFixedPoint.X, TrimFixedPoint.Y, 0, snap.X, snap.Y, 0, 0, 0);
          } else {
            const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
            TCadRec sheet = r;
            sheet.CX += o.X, sheet.CY += o.Y;
            const double a = ParamAngleOf(sheet, {snap.X, snap.Y});
            (Work.MoveStartFlag ? TrimAngleA : TrimAngleB) = a;
            SetXorShape(kXorShapeArc, band, sheet.CX, sheet.CY, 0, std::fabs(r.R), TrimSlant, TrimRatio,
                        double(NormalizeAngle(TrimAngleA)), double(NormalizeAngle(TrimAngleB)));
          }
          PreviewMarkAndRubberLine(mark, snap, band);
        }
        ShowPrompt();
        return;
      }
      case cIeLeft:
        if (Step == 0) {
          Work.HitList = snap.HitList;
          SnapKind = snap.Kind;
          const std::int32_t i = snap.HitList[0];
          if (i < 1 || !Valid(d, i)) return;
          PreviewFollowHit(mark, snap, 0, THitTest::WholeList);
          TCadRec& r = d.Elements[i];
          r.Attr.Tag = 1;
          RedrawElement(d, i);
          const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
          if (r.Kind == CadKind::Line) {
            Work.BasePoint = {snap.X, snap.Y};
            const TPoint2D s{r.X1 + o.X, r.Y1 + o.Y}, e{r.X2 + o.X, r.Y2 + o.Y};
            const double dS = double(DistPointToPoint(snap.X, snap.Y, s.X, s.Y));
            const double dE = double(DistPointToPoint(snap.X, snap.Y, e.X, e.Y));
            Work.MoveStartFlag = dS < dE;
            TrimFixedPoint = Work.MoveStartFlag ? e : s;
            // The new point is held on the line through the picked end, in its direction.
            Main.InputConstraints.FixedAngle = double(GetLineAngle(s.X, s.Y, e.X, e.Y)) * 180.0 / Pi;
            Main.InputConstraints.FixedAngleOn = true;
          } else if (r.Kind == CadKind::Arc) {
            TrimSlant = r.Slant;
            TrimRatio = AxisRatio(r);
            TCadRec sheet = r;
            sheet.CX += o.X, sheet.CY += o.Y;
            const TPoint2D ps = PointAtParam(sheet, r.SA), pe = PointAtParam(sheet, r.EA);
            const double dS = double(DistPointToPoint(snap.X, snap.Y, ps.X, ps.Y));
            const double dE = double(DistPointToPoint(snap.X, snap.Y, pe.X, pe.Y));
            Work.MoveStartFlag = dS < dE;
            if (Work.MoveStartFlag) TrimAngleB = r.EA, TrimAngleA = r.SA;
            else TrimAngleA = r.SA, TrimAngleB = r.EA;
          }
          PreviewShape = TXorShape();
          Step = 1;
          ShowPrompt();
          SetDrawCursor(SecondCursor);
        } else if (Step == 1 && Valid(d, picked)) {
          TCadRec& r = d.Elements[picked];
          const TPoint2D o = AreaOriginOf(d, r.Attr.ParentNo);
          const TPoint2D p2{snap.X, snap.Y};
          Work.CursorPoint = p2;
          d.SetXorPreview(1, XorMode::Hide);
          TRect2D region = EmptyRect2D();
          UniteElements(d, {picked}, region);
          // A line end moved onto its other end would leave a line of no length.
          const bool zeroLine = r.Kind == CadKind::Line &&
                                DistPointToPoint(p2.X, p2.Y, TrimFixedPoint.X, TrimFixedPoint.Y) < CoordTolerance;
          if (zeroLine) {
            Beep();
            d.SetXorPreview(1, XorMode::Show);
            return;
          }
          MoveFreeEnd(*this, r, p2, o);
          if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
          UniteElements(d, {picked}, region);
          d.ClearSelectFlags();
          PreviewShape = TXorShape();
          Work.HitList.fill(0);
          Work.PreviewHits.fill(0);
          Work.HitRowCount = 0;
          Step = 0;
          ShowPrompt();
          SetDrawCursor(FreeEndCursor);
          Main.InputConstraints.FixedAngleOn = false;
          Work.MoveStartFlag = false;
          d.OpeUndo.Save();
          RedrawRegion(d, region);
          RefreshLayerGrid();
        }
        return;
      case cIeRight:
      case cKeyEsc:
        if (Step != 1) return;
        d.SetXorPreview(1, XorMode::Hide);
        PreviewShape = TXorShape();
        d.DrawSelectedAsNormal();
        d.DeselectAndRedraw();
        Work.HitList.fill(0);
        Work.PreviewHits.fill(0);
        Work.HitRowCount = 0;
        Step = 0;
        ShowPrompt();
        SetDrawCursor(FreeEndCursor);
        Main.InputConstraints.FixedAngleOn = false;
        d.OpeUndo.Save();
        RefreshLayerGrid();
        Work.MoveStartFlag = false;
        return;
      default: return;
    }
  }

  // To a reference.
  switch (event) {
    case cIeNone:
    case cIeShift:
      PreviewFollowHit(mark, snap, 0);
      ShowPrompt();
      return;
    case cIeLeft:
      if (Step == 0) {
        Work.BasePoint = {d.Input.CurX, d.Input.CurY};
        Work.HitList = snap.HitList;
        const std::int32_t i = snap.HitList[0];
        if (i < 1 || !Valid(d, i)) return;
        d.Elements[i].Attr.Tag = 1;
        RedrawElement(d, i);
        d.CalcSelectionBox();
        Work.PreviewHits.fill(0);
        Work.HitRowCount = snap.HitRowCount();
        Step = 1;
        ShowPrompt();
        SetDrawCursor(SecondCursor);
      } else if (Step == 1) {
        const std::int32_t target = snap.HitList[0];
        if (target < 1 || !Valid(d, target) || target == picked) {
          Beep();
          return;
        }
        d.Elements[target].Attr.Tag = 2;
        Work.CursorPoint = {d.Input.CurX, d.Input.CurY};
        d.SetXorPreview(1, XorMode::Hide);
        double dist = 0.0;
        if (Main.FixedValueOn) {
          const std::uint8_t area = d.Elements[target].Attr.ParentNo;
          const TCadCutArea* a = area < d.Areas.size() ? &d.Areas[area] : nullptr;
          const double ratio = a && a->ScaleDen != 0 && a->Scale > 0 ? a->Scale / a->ScaleDen : 1.0;
          dist = Main.InputConstraints.FixedDistance * ratio;
        }
        TRect2D region = EmptyRect2D();
        UniteElements(d, {target}, region);
        TrimExtendToReference(picked, target, Work.CursorPoint.X, Work.CursorPoint.Y, dist);
        if (d.DrawArea) {
          UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, picked);
          UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, target);
        }
        UniteElements(d, {target}, region);
        d.Elements[target].Attr.Tag = 0;
        Work.PreviewHits.fill(0);
        // The reference stays picked for the next target.
        d.OpeUndo.Save();
        RedrawRegion(d, region);
        RefreshLayerGrid();
      }
      return;
    case cIeRight:
    case cKeyEsc:
      if (Step != 1) return;
      d.SetXorPreview(1, XorMode::Hide);
      d.DeselectAndRedraw();
      Work.HitList.fill(0);
      Work.PreviewHits.fill(0);
      Work.HitRowCount = snap.HitRowCount();
      Work.MoveStartFlag = false;
      Step = 0;
      ShowPrompt();
      SetDrawCursor(PickCursor);
      return;
    default: return;
  }
}
