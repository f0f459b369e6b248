// The offset command: a line, circle or arc is picked, then a parallel (concentric)
// copy of it follows the cursor, at the cursor's distance or at the fixed distance on
// the cursor's side, until a click places it. In move mode the picked element goes; a
// copy can be repeated at the same step by "連続複写" or Enter.
#include "app/commands/offset/offset_command.h"

#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/offset/offset_geometry.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/work_lists.h"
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
// These are values of OpeSubMode; in the mode grid the move is row 0 and the copy row 1.
constexpr std::uint8_t MoveMode = 12, CopyMode = 13;
constexpr int DistanceForm = 1;  // the distance form, whose fixed distance the copy keeps
constexpr int OffsetTag = 40;    // the Tag of the offset command's item and mode button
constexpr int PickCursor = 18, PlaceCursor = 19;
constexpr std::int32_t RegionMargin = 45;
// The element kinds step 0 picks: lines, arcs, circles and curve segments.
constexpr TSnapSet OffsetPickKinds = 0x47000;

bool IsCurve(const TCadRec& R) { return R.Kind == CadKind::Circle || R.Kind == CadKind::Arc; }

TShineSpeedButton* RepButton(const TFCadSub& H) {
  return dynamic_cast<TShineSpeedButton*>(H.PanelControl(0, "SB_Rep"));
}

// The button of the mode in force is disabled because pressing it would change nothing. Passing 0
// matches neither mode and enables both.
void EnableModeButtons(TMainLink& M, std::uint8_t Disabled) {
  if (TShineSpeedButton* b = M.FindModeButton("SB_OffsMove")) b->setEnabled(Disabled != MoveMode);
  if (TShineSpeedButton* b = M.FindModeButton("SB_OffsCopy")) b->setEnabled(Disabled != CopyMode);
}

// The region a record covers on the sheet, drawn again 45 pixels wider.
void RedrawRecord(TFCadMDI& D, const TCadRec& R) {
  if (!D.DrawArea) return;
  // The extents are worked out from a list, so the single record is put into one of its own, where
  // it has index 1. The record thus need not be in the drawing, which lets CommitOffset redraw the
  // place of a deleted element.
  TAry_CadRec one;
  one.Append(R);
  TRect2D r = EmptyRect2D();
  GetRecExtents(*D.DrawArea, one[1], D.Pool, r, one, 1);
  if (IsEmptyRect2D(r)) return;
  // Record coordinates are relative to their area. With the area's origin at 100, a record from 20
  // to 50 covers 120 to 150 on the sheet.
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
  // The smaller of the stored count and the row's length bounds the loop. One unsuitable record is
  // enough to refuse the move for the whole pick.
  for (std::int32_t i = 1; i <= std::min(counts[0], row.Count()); ++i) {
    const TCadRec& r = row[i];
    if (r.Kind < CadKind::Line || r.Kind > CadKind::Arc || r.OwnerBHandle != 0 || r.Attr.Group != 0) return false;
  }
  return true;
}

// An element may be moved only on a layer shown and not locked, with the drawing's
// vector elements not locked as a whole.
bool LayerLocked(const TFCadMDI& D, const TCadRec& R) {
  // Two entries have to be editable: that of the record's own layer and the one standing for all
  // vector elements.
  const TLayerStates& s = D.DrawData.LayerStates;
  return s[R.Attr.Layer] != LayerState::ShownEditable || s[LayerStateVectors] != LayerState::ShownEditable;
}
}  // namespace

const TPromptRows& OffsetPrompts() {
  // The table is built at the first call and kept, so the returned reference stays valid.
  static const TPromptRows rows = {
      {OpeSlot::Offset, TPromptVariant::OffsetRow, 0, "複線",
       {{OffsetStep::Pick, "オフセット移動対象線をマウスで指示してください"},
        {OffsetStep::Place, "オフセット移動先の位置をマウスで指示してください"}}},
      {OpeSlot::Offset, TPromptVariant::OffsetRow, 1, "複線",
       {{OffsetStep::Pick, "オフセットコピー対象線をマウスで指示してください"},
        {OffsetStep::Place, "オフセットコピー先の位置をマウスで指示してください"}}},
  };
  return rows;
}

void TOffsetCommand::Bind() {
  // The repeat reaches this command through the selection family's button, so its hook is set even
  // if the offset item does not exist.
  Host.Selection().OnOffsetRepeat = [this] { RepeatOffset(); };
  TQopeItem* item = Host.Item(OpeSlot::Offset);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiDoubleTrackInit(); };
  item->OnInput = [this](TQopeItem&) { QoiDoubleTrackInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiDoubleTrackFinal(); };
}

bool TOffsetCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != OffsetTag) return false;
  const TPanelView host(Host, 0);
  host.Show({"SC_Offs_SG_Mode"});
  // The repeat button belongs to the copy alone: it is shown only with the grid on row 1.
  host.Show({"SB_Rep"}, Host.Panels().SC_Offs_SG_Mode && Host.Panels().SC_Offs_SG_Mode->currentRow() == 1);
  TPanelView(Host, DistanceForm).Show({"GE_Pnl_Dist"});
  host.Show({"CHB_WRay", "CHB_WStyle"});
  return true;
}

void TOffsetCommand::SC_Offs_SG_ModeRadioClick(int Index) {
  // GridLoading tells a row set by QoiDoubleTrackInit from a click of the user; without it,
  // loading the grid would run this handler as a change of mode.
  if (Host.NoActiveDrawing() || OffsetCmd.GridLoading) return;
  Host.Main.OpeSubMode = Index == 1 ? CopyMode : MoveMode;
  EnableModeButtons(Host.Main, Host.Main.OpeSubMode);
  if (TShineSpeedButton* rep = RepButton(Host)) rep->setVisible(Index == 1);
  Host.Main.LastOffsetSubMode = Host.Main.OpeSubMode;
  Host.ShowPrompt();
}

// Brings the command to a known start: no pick, nothing to repeat, the fixed distance off and the
// mode settled. The grid and the mode buttons are set from OpeSubMode, so that has to be decided
// before them.
void TOffsetCommand::QoiDoubleTrackInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  Host.Selection().PasteReplacesSource = false;
  Host.Panels().EnsureSubPanel(DistanceForm);
  // The distance controls are borrowed from their form for the time of the command;
  // QoiDoubleTrackFinal returns them.
  Host.Panels().LendControls(DistanceForm, {"GE_Pnl_Dist"}, main.pnl_SubInp);
  Host.Panels().ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  ClearPickState(Host);
  Host.Work.HitRowCount = 0;
  d.RepReady = false;
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  // Clearing the state sets PickedIndex to 0, which makes OffsetCopyFor refuse until an element is
  // picked.
  OffsetCmd = TOffsetState{};
  if (TShineSpeedButton* rep = RepButton(Host)) rep->setEnabled(false);
  main.InputConstraints.FixedAngle = 0;
  main.InputConstraints.FixedAngleOn = false;
  // A mode already chosen by its button stands. Otherwise the last one is taken if the settings
  // keep sub-commands and it is a valid mode, and failing that the move.
  if (main.OpeSubMode != MoveMode && main.OpeSubMode != CopyMode) {
    const std::uint8_t kept = main.LastOffsetSubMode;
    main.OpeSubMode = DrawingSettings.KeepSubCommand && (kept == MoveMode || kept == CopyMode) ? kept : MoveMode;
    EnableModeButtons(main, 0);
  }
  main.LastOffsetSubMode = main.OpeSubMode;
  if (main.MenuPickCount != 0) EnableModeButtons(main, 0);
  if (auto* grid = static_cast<TRadioGrid*>(Host.Panels().SC_Offs_SG_Mode.data())) {
    // The handler is attached before the row is set, which is why GridLoading has to be on around
    // SetRow.
    grid->OnRowChanged = [this](TRadioGrid&, int Row) { SC_Offs_SG_ModeRadioClick(Row); };
    OffsetCmd.GridLoading = true;
    grid->SetRow(main.OpeSubMode == CopyMode ? 1 : 0);
    OffsetCmd.GridLoading = false;
  }
  EnableModeButtons(main, main.OpeSubMode);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Host.Preview().SetDrawCursor(PickCursor);
  // The distance starts at the default, switched off, as for the double line.
  SetControlValue(Host.PanelControl(DistanceForm, "SI_Line_EB_Dist"), main.DefaultDistance);
  main.InputConstraints.FixedDistance = main.DefaultDistance;
  // The switch is clicked only while on, since a click on one that is off would turn it on. The
  // flags below are then cleared directly, whichever state it was in.
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(DistanceForm, "SI_Line_SW_Dist")); sw && sw->StateOn())
    sw->click();
  main.FixedValueOn = false;
  main.InputConstraints.FixedDistanceOn = false;
  Host.StartDrawingCommand(OpeSlot::Offset);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

// Works out the offset element for a cursor position. The preview and the final click both use it,
// so the element placed follows the same rules as the one shown. It returns false while nothing is
// picked or when no parallel line can be made.
bool TOffsetCommand::OffsetCopyFor(const TPoint2D& Cursor, TCadRec& Copy) const {
  if (!Host.CurrentDrawing || OffsetCmd.PickedIndex == 0) return false;
  const TFCadMDI& d = *Host.CurrentDrawing;
  // Starts from the picked record at each call, so the offsets of successive mouse moves do not
  // add up.
  Copy = OffsetCmd.Picked;
  // The cursor is in sheet coordinates and the record in those of its area. For an origin of 100
  // and a level line at 20, the line is taken as 120; a cursor at 135 moves it there, and 35 is
  // stored.
  const TPoint2D o = AreaOriginOf(d, Copy.Attr.ParentNo);
  const bool fixed = Host.Main.FixedValueOn;
  // The distance typed is scaled by the write area's ratio: 500 at a ratio of 0.01 gives 5 on the
  // sheet.
  const double dist = Host.Main.InputConstraints.FixedDistance * Host.WriteAreaRatio();
  if (IsCurve(Copy)) {
    // A circle or arc keeps its centre and angles; only the radius changes.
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

// True means the stage has been handled here, even if there was no copy to draw.
bool TOffsetCommand::DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t) {
  if (Stage != TPreviewStage::DraggedElements || Host.Main.OpeType != OpeSlot::Offset) return false;
  DrawOffsetPlacement(F);
  return true;
}

void TOffsetCommand::DrawOffsetPlacement(TPreviewFrame& F) {
  TCadRec copy;
  // Draws from the cursor point stored by the input handler, not from the live mouse, so hiding
  // and showing work on the same picture until that point is changed.
  if (Host.Work.DragRectEmpty() || !OffsetCopyFor(Host.Work.CursorPoint, copy)) return;
  // The copy in the look of elements being placed, as the paste shows them.
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  // -1 is the mark of a selected element; it is set on this local copy and does not reach the
  // drawing.
  copy.Attr.Tag = -1;
  F.Stage([&] { DrawCadRec(false, 0, false, copy, F.Command.Source, F.Box, F.Canvas, nullptr, true); });
}

// Handles one input event for both steps. Mouse moves, cancelling and keys return from inside the
// switch; only a left click runs on to the code after it, which either places the copy or takes
// the pick.
void TOffsetCommand::QoiDoubleTrackInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  // The command applies the fixed distance itself, across the line: the snap search
  // must not pull the cursor to that distance from a base point.
  TInputConstraints& c = Host.Main.InputConstraints;
  const bool fixedDistance = c.FixedDistanceOn;
  c.FixedDistanceOn = false;
  // The first step looks for elements that can be offset, whatever snaps the user has chosen; the
  // second uses the user's own snap settings for the target point.
  const TCommandSnap snap =
      Host.Step == OffsetStep::Pick ? Host.SnapSearch(OffsetPickKinds, false) : Host.SnapSearch(Host.Main.SnapMask, true);
  c.FixedDistanceOn = fixedDistance;
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case cIeNone:
    case cIeShift: {
      const TXorShape mark = Host.Preview().CursorCircleAt(snap.X, snap.Y);
      // With a fixed distance the cursor only tells the side, so a snap mark would mislead and one
      // still showing is removed.
      if (!Host.Main.FixedValueOn) Host.Preview().PreviewFollowHit(mark, snap, 0, TPreviewHost::THitTest::None);
      else if (Host.CursorShape != TXorShape()) Host.Preview().ChangePreview({{&Host.CursorShape, TXorShape()}});
      Host.ShowPrompt();
      if (Host.Step != OffsetStep::Place) return;
      TCadRec copy;
      if (!OffsetCopyFor({snap.X, snap.Y}, copy)) return;
      const TPoint2D o = AreaOriginOf(d, copy.Attr.ParentNo);
      // Two numbers stand for the whole copy: the radius of a curve, or the start point of a line.
      // If they are unchanged, the picture is too. A circle of radius 10 with a fixed distance of
      // 5 gives (15, 0) for any cursor outside it, so nothing flickers while the mouse moves
      // there.
      const TPoint2D anchor = IsCurve(copy) ? TPoint2D{copy.R, 0} : TPoint2D{copy.X1 + o.X, copy.Y1 + o.Y};
      if (anchor.X != Host.Work.DragRect.X || anchor.Y != Host.Work.DragRect.Y) {
        // The old copy must go before CursorPoint changes, because DrawOffsetPlacement works out
        // its position from that point.
        d.SetXorPreview(1, XorMode::Hide);
        Host.Work.DragRect = anchor;
        Host.Work.CursorPoint = {snap.X, snap.Y};
        OffsetCmd.NewRadius = IsCurve(copy) ? copy.R : 0;
        d.SetXorPreview(1, XorMode::Show);
      }
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift: break;
    case cIeRight:
    case cKeyEsc:
      // Cancelling lets the picked element go and returns to the pick step; the command itself
      // goes on.
      Host.Main.InputPointCount = 0;
      Host.WorkLists().InvalidateWorkList1();
      d.ClearSelectFlags();
      d.SetXorPreview(1, XorMode::Hide);
      EmptyPickBuffers(Host.Work);
      OffsetCmd.PickedIndex = 0;
      Host.Step = OffsetStep::Pick;
      Host.Work.HitList.fill(0);
      Host.PreviewShape = TXorShape();
      Host.Work.DragRect = {0, EmptyAnchor};
      Host.ShowPrompt();
      Host.Preview().SetDrawCursor(PickCursor);
      return;
    case cKeyEnter:
      // The button is enabled once a copy has been placed, so Enter does nothing before that.
      if (TShineSpeedButton* rep = RepButton(Host); rep && rep->isEnabled()) Host.Selection().SB_RepClick();
      return;
    case cKeyF2:
      if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(DistanceForm, "SI_Line_SW_Dist"))) sw->click();
      return;
    default: return;
  }

  if (Host.Step == OffsetStep::Place) {
    CommitOffset({snap.X, snap.Y});
    return;
  }
  Host.Work.HitList = snap.HitList;
  // Elements count from 1, so 0 means that nothing was hit.
  const std::int32_t i = snap.HitList[0];
  if (i < 1 || i > d.Elements.Count()) return;
  if (!Host.WorkLists().KeepPick1(snap)) return;
  TCadRec& plain = Host.Main.InputPoints[1];
  // The search also accepts curve segments, so the kind is checked on the record actually kept.
  if (plain.Kind < CadKind::Line || plain.Kind > CadKind::Arc) {
    // Nothing of this kind can be offset: the pick is let go.
    Host.Main.InputPointCount = 0;
    Host.WorkLists().InvalidateWorkList1();
    EmptyPickBuffers(Host.Work);
    Host.Step = OffsetStep::Pick;
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(PickCursor);
    return;
  }
  // A copy of the record is kept as the base of the offset, so later changes to the pick list do
  // not affect it.
  OffsetCmd.Picked = plain;
  OffsetCmd.Picked.Attr.Tag = 0;
  OffsetCmd.PickedIndex = i;
  // An empty anchor differs from that of a real copy, so the next mouse move shows the preview.
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  Host.Step = OffsetStep::Place;
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(PlaceCursor);
}

// Places the element and returns to the pick step. A move deletes the picked element and appends
// its offset version; a copy only appends, and prepares the repeat.
void TOffsetCommand::CommitOffset(const TPoint2D& Cursor) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TCadRec copy;
  // If no offset can be made at this point, nothing has been changed yet and the placement goes
  // on.
  if (!OffsetCopyFor(Cursor, copy)) return;
  d.SetXorPreview(1, XorMode::Hide);
  bool asCopy = Host.Main.OpeSubMode != MoveMode;
  if (asCopy) ++d.Ids.LastGroupId;
  const std::int32_t picked = OffsetCmd.PickedIndex;
  if (!asCopy) {
    // A move that cannot be made is announced and made as a copy; the picked element
    // then stays where it is.
    if (!PickMovable(Host.Work) || picked < 1 || picked > d.Elements.Count()) {
      CadMessageDlg("多角形の一辺、又はグループ・ブロック内要素は複線移動が出来ないため\r\nコピーしました。", mtWarning,
                    {mbOK});
      asCopy = true;
    } else if (LayerLocked(d, d.Elements[picked])) {
      CadMessageDlg("ロックされている要素は複線移動出来ないため\r\nコピーしました。", mtWarning, {mbOK});
      asCopy = true;
    }
  }
  Host.Main.InputPointCount = 0;
  Host.WorkLists().InvalidateWorkList1();
  if (!asCopy) {
    // The old record is copied out first: after the deletion its place is still needed for
    // redrawing, and the index no longer points to it.
    const TCadRec old = d.Elements[picked];
    // All marks are cleared before this one element is marked, so the deletion by selection takes
    // nothing else with it.
    d.ClearSelectFlags();
    d.Elements[picked].Attr.Tag = -1;
    d.RemoveSelectedBlockRecs();
    d.DeleteSelection();
    RedrawRecord(d, old);
  }
  if (asCopy) {
    // A copy becomes an element in its own right, with a new number and no group or block. A moved
    // element skips this and keeps its number.
    copy.Handle = std::uint32_t(++d.Ids.LastEntityId);
    copy.Attr.Group = 0;
    copy.Attr.GroupL = 0;
    copy.OwnerBHandle = 0;
  }
  // Both switches apply to moves as well as copies: the element takes the current layer or line
  // style instead of the picked one's. A style that does not fit into 16 bits is ignored.
  if (Host.Selection().ControlCheckedByName("CHB_WRay")) copy.Attr.Layer = d.InpData.Layer;
  if (Host.Selection().ControlCheckedByName("CHB_WStyle") && d.InpData.LStyle >= 0 && d.InpData.LStyle <= 65535)
    copy.Attr.LStyle = std::uint16_t(d.InpData.LStyle);
  copy.Attr.Tag = 0;
  copy.Attr.SrcIndex = 0;
  d.Elements.Append(copy);
  d.InvalidateElementIndex();
  if (asCopy) {
    OffsetCmd.Last = copy;
    // The change is signed: from radius 10 to 15 it is 5, so repeats give 20 and 25; from 10 to 7
    // it is -3 and they shrink.
    OffsetCmd.RadiusChange = IsCurve(copy) ? copy.R - OffsetCmd.Picked.R : 0;
    OffsetCmd.NewRadius = IsCurve(copy) ? copy.R : 0;
    d.RepReady = true;
    if (TShineSpeedButton* rep = RepButton(Host)) rep->setEnabled(true);
    TPoint2D step{0, 0};
    // The step typed for pasting has priority if it is switched on. Otherwise a line repeats by
    // the shift of its start point: from (0, 0) to (0, 5) the step is (0, 5). Curves repeat by
    // RadiusChange and do not use the step.
    if (Host.SI_Select2_SW_Pos && Host.SI_Select2_SW_Pos->StateOn()) {
      step = {Host.Main.PastePosX * Host.WriteAreaRatio(), Host.Main.PastePosY * Host.WriteAreaRatio()};
    } else if (copy.Kind == CadKind::Line) {
      step = {copy.X1 - OffsetCmd.Picked.X1, copy.Y1 - OffsetCmd.Picked.Y1};
    }
    d.RepStepX = step.X, d.RepStepY = step.Y;
    d.RepOffsetX = d.RepOffsetY = 0;
    d.RepAngle = 0;
    d.RepScale = 1.0;
    Host.Main.OpeRatio = 1.0;
  }
  RedrawRecord(d, copy);
  EmptyPickBuffers(Host.Work);
  OffsetCmd.PickedIndex = 0;
  Host.Preview().SetDrawCursor(PickCursor);
  Host.Step = OffsetStep::Pick;
  Host.ShowPrompt();
  Host.Work.DragRect = {0, EmptyAnchor};
  d.DrawSelectedAsNormal();
  d.DeselectAndRedraw();
  Host.Work.HitList.fill(0);
  // Saved once, after both the removal and the appending, so that a move is undone as one step.
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
}

// Adds one more copy beyond the last one placed, not beyond the picked element. It needs no pick
// and may also run while another placement is going on.
void TOffsetCommand::RepeatOffset() {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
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
    // The whole line is shifted by the stored step, so its length and direction stay the same.
    ShiftRec(next, d.RepStepX, d.RepStepY);
  }
  d.SetXorPreview(1, XorMode::Hide);
  ++d.Ids.LastGroupId;
  next.Handle = std::uint32_t(++d.Ids.LastEntityId);
  UpdateExtents(next);
  next.Attr.Tag = 0;
  d.Elements.Append(next);
  d.InvalidateElementIndex();
  // The new copy becomes the base of the next repeat, which keeps the spacing even.
  OffsetCmd.Last = next;
  OffsetCmd.NewRadius = IsCurve(next) ? next.R : 0;
  RedrawRecord(d, next);
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  // The preview was hidden while the list changed; it comes back only if an element is still being
  // placed.
  if (Host.Step == OffsetStep::Place) d.SetXorPreview(1, XorMode::Show);
}

// Takes the preview down while the command's state still exists, gives the borrowed distance
// controls back to their form, and resets the shared state last.
void TOffsetCommand::QoiDoubleTrackFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  Host.Panels().FocusDummy();
  Host.CurrentDrawing->PickedSegments.clear();
  Host.Panels().ReturnControls(DistanceForm, {"GE_Pnl_Dist"});
  Host.ResetCommandState();
}
