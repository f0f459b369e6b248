// The offset command: a line, circle or arc is picked, then a parallel (concentric)
// copy of it follows the cursor, at the cursor's distance or at the fixed distance on
// the cursor's side, until a click places it. In move mode the picked element goes; a
// copy can be repeated at the same step by "連続複写" or Enter.
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/offset/offset_geometry.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/work/edit_picks.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/render/element_renderer.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/beep.h"
#include "platform/codepage.h"

namespace {
constexpr std::uint8_t MoveMode = 12, CopyMode = 13;
constexpr std::uint8_t PickStep = 0, PlaceStep = 5;
constexpr int PickCursor = 18, PlaceCursor = 19;
constexpr std::int32_t RegionMargin = 45;
// The element kinds step 0 picks: lines, arcs, circles and curve segments.
constexpr TSnapSet OffsetPickKinds = 0x47000;

bool IsCurve(const TCadRec& R) { return R.Kind == CadKind::Circle || R.Kind == CadKind::Arc; }

TShineSpeedButton* RepButton(const TFCadSub& H) {
  return dynamic_cast<TShineSpeedButton*>(H.PanelControl(0, "SB_Rep"));
}

void EnableModeButtons(TMainLink& M, std::uint8_t Disabled) {
  if (TShineSpeedButton* b = M.FindModeButton("SB_OffsMove")) b->setEnabled(Disabled != MoveMode);
  if (TShineSpeedButton* b = M.FindModeButton("SB_OffsCopy")) b->setEnabled(Disabled != CopyMode);
}

// The region a record covers on the sheet, drawn again 45 pixels wider.
void RedrawRecord(TFCadMDI& D, const TCadRec& R) {
  if (!D.DrawArea) return;
  TAry_CadRec one;
  one.Append(R);
  TRect2D r = EmptyRect2D();
  GetRecExtents(*D.DrawArea, one[1], D.Pool, r, one, 1);
  if (IsEmptyRect2D(r)) return;
  const TPoint2D o = AreaOriginOf(D, R.Attr.ParentNo);
  D.InvalidateRecBox(r.MinX + o.X, r.MinY + o.Y, r.MaxX + o.X, r.MaxY + o.Y, RegionMargin);
}

void UpdateExtents(TCadRec& R) {
  if (IsCurve(R)) UpdateArcExtents(R);
  else if (R.Kind == CadKind::Line) UpdateLineExtents(R);
}

// Whether the element of every picked record may be moved: a line, circle or arc of
// its own (no polyline side, nothing of a block or a group).
bool PickMovable(const TCommandWork& W) {
  const TAry_Longint& counts = W.PickCounts[0];
  if (counts.empty() || counts[0] < 1 || W.PickRows[0].empty()) return false;
  const TAry_CadRec& row = W.PickRows[0][0];
  for (std::int32_t i = 1; i <= std::min(counts[0], row.Count()); ++i) {
    const TCadRec& r = row[i];
    if (r.Kind < CadKind::Line || r.Kind > CadKind::Arc || r.OwnerBHandle != 0 || r.Attr.Group != 0) return false;
  }
  return true;
}

// An element may be moved only on a layer shown and not locked, with the drawing's
// vector elements not locked as a whole.
bool LayerLocked(const TFCadMDI& D, const TCadRec& R) {
  const TLayerStates& s = D.DrawData.LayerStates;
  return s[R.Attr.Layer] != LayerState::ShownEditable || s[LayerStateVectors] != LayerState::ShownEditable;
}
}  // namespace

void TFCadSub::SC_Offs_SG_ModeRadioClick(int Index) {
  if (NoActiveDrawing() || OffsetCmd.GridLoading) return;
  Main.OpeSubMode = Index == 1 ? CopyMode : MoveMode;
  EnableModeButtons(Main, Main.OpeSubMode);
  if (TShineSpeedButton* rep = RepButton(*this)) rep->setVisible(Index == 1);
  Main.LastOffsetSubMode = Main.OpeSubMode;
  ShowPrompt();
}

void TFCadSub::QoiDoubleTrackInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  PasteReplacesSource = false;
  EnsureSubPanel(1);
  LendControls(1, {"GE_Pnl_Dist"}, Main.pnl_SubInp);
  ResetWorkLists();
  ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  ClearPickState(*this);
  Work.HitRowCount = 0;
  d.RepReady = false;
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  OffsetCmd = TOffsetState{};
  if (TShineSpeedButton* rep = RepButton(*this)) rep->setEnabled(false);
  Step = PickStep;
  Main.InputConstraints.FixedAngle = 0;
  Main.InputConstraints.FixedAngleOn = false;
  if (Main.OpeSubMode != MoveMode && Main.OpeSubMode != CopyMode) {
    const std::uint8_t kept = Main.LastOffsetSubMode;
    Main.OpeSubMode = DrawingSettings.KeepSubCommand && (kept == MoveMode || kept == CopyMode) ? kept : MoveMode;
    EnableModeButtons(Main, 0);
  }
  Main.LastOffsetSubMode = Main.OpeSubMode;
  if (Main.MenuPickCount != 0) EnableModeButtons(Main, 0);
  if (auto* grid = static_cast<TRadioGrid*>(SC_Offs_SG_Mode.data())) {
    grid->OnRowChanged = [this](TRadioGrid&, int Row) { SC_Offs_SG_ModeRadioClick(Row); };
    OffsetCmd.GridLoading = true;
    grid->SetRow(Main.OpeSubMode == CopyMode ? 1 : 0);
    OffsetCmd.GridLoading = false;
  }
  EnableModeButtons(Main, Main.OpeSubMode);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Main.OpeType = OpeSlot::Offset;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  SetDrawCursor(PickCursor);
  ShowPrompt();
  HideCommandPanels();
  // The distance starts at the default, switched off, as for the double line.
  SetControlValue(PanelControl(1, "SI_Line_EB_Dist"), Main.DefaultDistance);
  Main.InputConstraints.FixedDistance = Main.DefaultDistance;
  if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(1, "SI_Line_SW_Dist")); sw && sw->StateOn()) sw->click();
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  if (TQopeItem* item = Item(OpeSlot::Offset)) ShowCommandPanels(*item);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

bool TFCadSub::OffsetCopyFor(const TPoint2D& Cursor, TCadRec& Copy) const {
  if (!CurrentDrawing || OffsetCmd.PickedIndex == 0) return false;
  const TFCadMDI& d = *CurrentDrawing;
  Copy = OffsetCmd.Picked;
  const TPoint2D o = AreaOriginOf(d, Copy.Attr.ParentNo);
  const bool fixed = Main.FixedValueOn;
  const double dist = Main.InputConstraints.FixedDistance * WriteAreaRatio();
  if (IsCurve(Copy)) {
    Copy.R = OffsetRadiusTowards({Copy.CX + o.X, Copy.CY + o.Y}, Copy.R, Cursor, fixed, dist);
  } else if (Copy.Kind == CadKind::Line) {
    TPoint2D a{Copy.X1 + o.X, Copy.Y1 + o.Y}, b{Copy.X2 + o.X, Copy.Y2 + o.Y};
    if (!OffsetLineTowards(a, b, Cursor, fixed, dist)) return false;
    Copy.X1 = a.X - o.X, Copy.Y1 = a.Y - o.Y;
    Copy.X2 = b.X - o.X, Copy.Y2 = b.Y - o.Y;
  } else {
    return false;
  }
  UpdateExtents(Copy);
  return true;
}

void TFCadSub::DrawOffsetPlacement(TPreviewFrame& F) {
  TCadRec copy;
  if (Work.DragRectEmpty() || !OffsetCopyFor(Work.CursorPoint, copy)) return;
  // The copy in the look of elements being placed, as the paste shows them.
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  copy.Attr.Tag = -1;
  F.Stage([&] { DrawCadRec(false, 0, false, copy, F.Command.Source, F.Box, F.Canvas, nullptr, true); });
}

void TFCadSub::QoiDoubleTrackInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  // The command applies the fixed distance itself, across the line: the snap search
  // must not pull the cursor to that distance from a base point.
  TInputConstraints& c = Main.InputConstraints;
  const bool fixedDistance = c.FixedDistanceOn;
  c.FixedDistanceOn = false;
  const TCommandSnap snap =
      Step == PickStep ? SnapSearch(OffsetPickKinds, false) : SnapSearch(Main.SnapMask, true);
  c.FixedDistanceOn = fixedDistance;
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case cIeNone:
    case cIeShift: {
      if (!Main.FixedValueOn) PreviewFollowHit(CursorCircleAt(snap.X, snap.Y), snap, 0, THitTest::None);
      else if (CursorShape != TXorShape()) ChangePreview({{&CursorShape, TXorShape()}});
      ShowPrompt();
      if (Step != PlaceStep) return;
      TCadRec copy;
      if (!OffsetCopyFor({snap.X, snap.Y}, copy)) return;
      const TPoint2D o = AreaOriginOf(d, copy.Attr.ParentNo);
      const TPoint2D anchor = IsCurve(copy) ? TPoint2D{copy.R, 0} : TPoint2D{copy.X1 + o.X, copy.Y1 + o.Y};
      if (anchor.X != Work.DragRect.X || anchor.Y != Work.DragRect.Y) {
        d.SetXorPreview(1, XorMode::Hide);
        Work.DragRect = anchor;
        Work.CursorPoint = {snap.X, snap.Y};
        OffsetCmd.NewRadius = IsCurve(copy) ? copy.R : 0;
        d.SetXorPreview(1, XorMode::Show);
      }
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift: break;
    case cIeRight:
    case cKeyEsc:
      Main.InputPointCount = 0;
      InvalidateWorkList1();
      d.ClearSelectFlags();
      d.SetXorPreview(1, XorMode::Hide);
      EmptyPickBuffers(Work);
      OffsetCmd.PickedIndex = 0;
      Step = PickStep;
      Work.HitList.fill(0);
      PreviewShape = TXorShape();
      Work.DragRect = {0, EmptyAnchor};
      ShowPrompt();
      SetDrawCursor(PickCursor);
      return;
    case cKeyEnter:
      if (TShineSpeedButton* rep = RepButton(*this); rep && rep->isEnabled()) SB_RepClick();
      return;
    case cKeyF2:
      if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(1, "SI_Line_SW_Dist"))) sw->click();
      return;
    default: return;
  }

  if (Step == PlaceStep) {
    CommitOffset({snap.X, snap.Y});
    return;
  }
  Work.HitList = snap.HitList;
  const std::int32_t i = snap.HitList[0];
  if (i < 1 || i > d.Elements.Count()) return;
  if (!KeepPick1(snap)) return;
  TCadRec& plain = Main.InputPoints[1];
  if (plain.Kind < CadKind::Line || plain.Kind > CadKind::Arc) {
    // Nothing of this kind can be offset: the pick is let go.
    Main.InputPointCount = 0;
    InvalidateWorkList1();
    EmptyPickBuffers(Work);
    Step = PickStep;
    ShowPrompt();
    SetDrawCursor(PickCursor);
    return;
  }
  OffsetCmd.Picked = plain;
  OffsetCmd.Picked.Attr.Tag = 0;
  OffsetCmd.PickedIndex = i;
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Step = PlaceStep;
  ShowPrompt();
  SetDrawCursor(PlaceCursor);
}

void TFCadSub::CommitOffset(const TPoint2D& Cursor) {
  TFCadMDI& d = *CurrentDrawing;
  TCadRec copy;
  if (!OffsetCopyFor(Cursor, copy)) return;
  d.SetXorPreview(1, XorMode::Hide);
  bool asCopy = Main.OpeSubMode != MoveMode;
  if (asCopy) ++d.Ids.LastGroupId;
  const std::int32_t picked = OffsetCmd.PickedIndex;
  if (!asCopy) {
    // A move that cannot be made is announced and made as a copy; the picked element
    // then stays where it is.
    if (!PickMovable(Work) || picked < 1 || picked > d.Elements.Count()) {
      CadMessageDlg("多角形の一辺、又はグループ・ブロック内要素は複線移動が出来ないため\r\nコピーしました。", mtWarning,
                    {mbOK});
      asCopy = true;
    } else if (LayerLocked(d, d.Elements[picked])) {
      CadMessageDlg("ロックされている要素は複線移動出来ないため\r\nコピーしました。", mtWarning, {mbOK});
      asCopy = true;
    }
  }
  Main.InputPointCount = 0;
  InvalidateWorkList1();
  if (!asCopy) {
    const TCadRec old = d.Elements[picked];
    d.ClearSelectFlags();
    d.Elements[picked].Attr.Tag = -1;
    d.RemoveSelectedBlockRecs();
    d.DeleteSelection();
    RedrawRecord(d, old);
  }
  if (asCopy) {
    copy.Handle = std::uint32_t(++d.Ids.LastEntityId);
    copy.Attr.Group = 0;
    copy.Attr.GroupL = 0;
    copy.OwnerBHandle = 0;
  }
  if (ControlCheckedByName("CHB_WRay")) copy.Attr.Layer = d.InpData.Layer;
  if (ControlCheckedByName("CHB_WStyle") && d.InpData.LStyle >= 0 && d.InpData.LStyle <= 65535)
    copy.Attr.LStyle = std::uint16_t(d.InpData.LStyle);
  copy.Attr.Tag = 0;
  copy.Attr.SrcIndex = 0;
  d.Elements.Append(copy);
  d.InvalidateElementIndex();
  if (asCopy) {
    OffsetCmd.Last = copy;
    OffsetCmd.RadiusChange = IsCurve(copy) ? copy.R - OffsetCmd.Picked.R : 0;
    OffsetCmd.NewRadius = IsCurve(copy) ? copy.R : 0;
    d.RepReady = true;
    if (TShineSpeedButton* rep = RepButton(*this)) rep->setEnabled(true);
    TPoint2D step{0, 0};
    if (SI_Select2_SW_Pos && SI_Select2_SW_Pos->StateOn()) {
      step = {Main.PastePosX * WriteAreaRatio(), Main.PastePosY * WriteAreaRatio()};
    } else if (copy.Kind == CadKind::Line) {
      step = {copy.X1 - OffsetCmd.Picked.X1, copy.Y1 - OffsetCmd.Picked.Y1};
    }
    d.RepStepX = step.X, d.RepStepY = step.Y;
    d.RepOffsetX = d.RepOffsetY = 0;
    d.RepAngle = 0;
    d.RepScale = 1.0;
    Main.OpeRatio = 1.0;
  }
  RedrawRecord(d, copy);
  EmptyPickBuffers(Work);
  OffsetCmd.PickedIndex = 0;
  SetDrawCursor(PickCursor);
  Step = PickStep;
  ShowPrompt();
  Work.DragRect = {0, EmptyAnchor};
  d.DrawSelectedAsNormal();
  d.DeselectAndRedraw();
  Work.HitList.fill(0);
  d.OpeUndo.Save();
  RefreshLayerGrid();
}

void TFCadSub::RepeatOffset() {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  if (!d.RepReady || OffsetCmd.Last.Kind < CadKind::Line || OffsetCmd.Last.Kind > CadKind::Arc) return;
  TCadRec next = OffsetCmd.Last;
  if (IsCurve(next)) {
    const double r = next.R + OffsetCmd.RadiusChange;
    // A copy inwards that would reach the centre is not made.
    if (!(r > MinOffsetRadius)) {
      Beep();
      return;
    }
    next.R = r;
  } else {
    ShiftRec(next, d.RepStepX, d.RepStepY);
  }
  d.SetXorPreview(1, XorMode::Hide);
  ++d.Ids.LastGroupId;
  next.Handle = std::uint32_t(++d.Ids.LastEntityId);
  UpdateExtents(next);
  next.Attr.Tag = 0;
  d.Elements.Append(next);
  d.InvalidateElementIndex();
  OffsetCmd.Last = next;
  OffsetCmd.NewRadius = IsCurve(next) ? next.R : 0;
  RedrawRecord(d, next);
  d.OpeUndo.Save();
  RefreshLayerGrid();
  if (Step == PlaceStep) d.SetXorPreview(1, XorMode::Show);
}

void TFCadSub::BindOffsetDivisionOverlap() {
  OnOffsetRepeat = [this] { RepeatOffset(); };
  const std::pair<int, std::pair<void (TFCadSub::*)(), void (TFCadSub::*)()>> commands[] = {
      {OpeSlot::Offset, {&TFCadSub::QoiDoubleTrackInit, &TFCadSub::QoiDoubleTrackInput}},
  };
  for (const auto& c : commands)
    if (TQopeItem* item = Item(c.first)) {
      const auto init = c.second.first, input = c.second.second;
      item->OnInit = [this, init](TQopeItem&) { (this->*init)(); };
      item->OnInput = [this, input](TQopeItem&) { (this->*input)(); };
    }
}
