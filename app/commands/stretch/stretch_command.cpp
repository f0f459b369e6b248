// The parametric stretch command (slot 34): a range catches elements (those caught at
// one end only are marked by that end), the range is confirmed, a base point is
// clicked, and the caught elements follow the cursor, stretched, until a click places
// them (one undo generation) or a right click puts them back unchanged.
//
// The caught elements are taken out of the drawing while they are dragged. What goes
// back on a cancel is the drawing as it was before they were taken, kept by the
// command itself: neither a refused copy nor an empty undo ring can lose them. The
// internal clipboard is never touched.
#include "app/commands/stretch/stretch_command.h"

#include <QComboBox>
#include <QCursor>
#include <QMenu>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/placement_geometry.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/stretch/stretch_geometry.h"
#include "app/commands/work/edit_picks.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/pick/pick_search.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/system_helpers.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/painting/world_drawing.h"
#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

namespace {
// Runs as a state machine on Host.Step, in which QoiParamInput sends each event to picking,
// taking, committing or stepping back. State carries the work between steps: Caught holds the
// records lifted out, Before the full element list from just before that, Placed the stretched
// copies, and Taken whether the drawing currently lacks the lifted records. Preview and commit
// both rebuild Placed from Caught. Once Taken is set, only StretchCommit and StretchRestore put
// elements back, so the Drag step has to be left through one of them.
constexpr int StretchTag = 55, HatchTag = 50;
constexpr int CatchCursor = 12, BaseCursor = 10, DragCursor = 0;

// A record counts when its Tag is set and both its layer and its class (texts or vectors) have a
// state of at least 2. The same test picks the records to copy and those to remove, so the two
// sets match.
bool Movable(const TCadRec& R, const TDrawData& D) {
  const int cls = R.Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors;
  return R.Attr.Tag != 0 && D.LayerStates[R.Attr.Layer] >= 2 && D.LayerStates[cls] >= 2;
}

// A control that is not found is passed over.
void EnableNamed(TFCadSub& H, const char* Name, bool On) {
  if (QWidget* w = H.PanelControl(0, Name)) w->setEnabled(On);
}
}  // namespace

const TPromptRows& StretchPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Stretch, TPromptVariant::None, 0, "ﾊﾟﾗﾒﾄﾘｯｸ変形",
       {{StretchStep::Catch, "変形範囲をマウス指示してください。[ﾄﾞﾗｯｸﾞ]:範囲選択,[SHIFT+ﾄﾞﾗｯｸﾞ]:追加,[SHIFT+ｸﾘｯｸ]:反転"},
        {StretchStep::Base, "変形基点をマウス指示してください。"},
        {StretchStep::DragGuide, "変形座標をマウス指示してください。"}}},
  };
  return rows;
}

void TStretchCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::Stretch)) {
    item->OnInit = [this](TQopeItem&) { QoiParamInit(); };
    item->OnInput = [this](TQopeItem&) { QoiParamInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiParamFinal(); };
  }
  // Buttons are looked up by name, and one that is absent is simply left unbound.
  if (auto* ok = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SC_Param_Ok"))) {
    ok->SetCaption("変形範囲確定");
    ok->setToolTip(SjisToQString("パラメトリック選択範囲の確定"));
    ok->OnClick = [this](TShineSpeedButton&) { SC_Param_OkClick(); };
  }
  if (auto* again = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SC_Param_ReSel"))) {
    again->SetCaption("再選択");
    again->setToolTip(SjisToQString("選択範囲を再選択"));
    again->OnClick = [this](TShineSpeedButton&) { SC_Param_ReSelClick(); };
  }
  // Host is the parent, so Qt deletes the menu with it. The object names matter: the confirm entry
  // is found by its name whenever it is enabled or disabled.
  PM_Param = new QMenu(&Host);
  PM_Param->setObjectName(QStringLiteral("PM_Param"));
  QAction* ok = PM_Param->addAction(SjisToQString("変形範囲確定"));
  ok->setObjectName(QStringLiteral("PMK_ParamOk"));
  QObject::connect(ok, &QAction::triggered, &Host, [this] { PMK_ParamOkClick(); });
  QAction* cancel = PM_Param->addAction(SjisToQString("キャンセル"));
  cancel->setObjectName(QStringLiteral("PMK_ParamCancel"));
  QObject::connect(cancel, &QAction::triggered, &Host, [this] { PMK_ParamCancelClick(); });
}

// The controls shown depend on Host.Step, so a step change must be stored before the panels are
// shown again. The last branch serves Catch.
bool TStretchCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != StretchTag) return false;
  const TPanelView host(Host, 0);
  if (Host.Step == StretchStep::Base) {
    host.Show({"SC_Param_ReSel"});
  } else if (Host.Step == StretchStep::Drag) {
    host.Show({"SC_Param_ReSel", "SI_Select2_LB_1", "SI_Select2_LB_2", "SI_Select2_LB_5", "SI_Select2_BV_1",
               "SI_Select2_BV_2", "SI_Select2_BV_3", "SI_Select2_CB_MMode", "GE_Pnl_PosXY", "SI_Select2_CB_Ratio"});
    host.Show({"CHB_WRay", "CHB_WStyle"}, false);
  } else {
    host.Show({"SC_Param_Ok", "SI_Select_CHB_SelRevRange", "SI_Select_SB_KitenSel", "SI_Select_SB_SelAll",
               "SI_Select_SB_SelOff", "SI_Select_SB_SelRev", "SI_Select_BV_2", "SI_Select_BV_3"});
    host.Enable({"SI_Select_SB_KitenSel"}, true);
  }
  return true;
}

// Starts the range pick afresh, both for a new command and after a commit or a reselect. It
// empties State without putting anything back, so a caller in the Drag step must run
// StretchRestore first.
void TStretchCommand::QoiParamInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  Host.Panels().ApplyEditDecimals();
  main.OpeSubMode = 0;
  main.InputConstraints.AngleStepOn = false;
  main.InputConstraints.FixedAngle = 0;
  if (QWidget* angle = Host.PanelControl(0, "SI_Select2_CB_Angle")) SetControlText(angle, "0");
  if (QWidget* ratio = Host.PanelControl(0, "SI_Select2_CB_Ratio")) SetControlText(ratio, "1");
  main.OpeRatio = 1.0;
  // Dragging a range is on only in the Catch step; confirming the range turns it off.
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  Host.Preview().SetDrawCursor(CatchCursor);
  d.SelExists = 0;
  // An empty DragRect keeps DrawStretchPreview from drawing until a base point is set.
  Host.Work.DragRect = {EmptyAnchor, EmptyAnchor};
  State.Caught.Clear();
  State.Before.Clear();
  State.Placed.Clear();
  State.Taken = false;
  Host.StartDrawingCommand(OpeSlot::Stretch, StretchStep::Catch);
  main.ContinuousOn = false;
  // Nothing is caught yet, so the button and the menu entry for confirming both start disabled;
  // StretchPickDone updates them after each pick.
  EnableNamed(Host, "SC_Param_Ok", false);
  if (QAction* ok = PM_Param ? NamedChild<QAction>(*PM_Param, "PMK_ParamOk") : nullptr)
    ok->setEnabled(false);
  d.ShowCurrentColor(main.IsLineColorOpe());
}

// After a pick in the catch step: the frame, the base point at its centre, the buttons.
void TStretchCommand::StretchPickDone() {
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SelFrame = SelectedFrame(d, {});
  Host.Work.BasePoint = {d.SelFrame.BaseX, d.SelFrame.BaseY};
  // SelExists also drives the menu entry below, so a pick that leaves nothing selected disables
  // confirming again.
  d.SelExists = AnySelected(d) ? 1 : 0;
  Host.Selection().UpdateSelectionButtons();
  if (PM_Param)
    if (QAction* ok = NamedChild<QAction>(*PM_Param, "PMK_ParamOk")) ok->setEnabled(d.SelExists != 0);
  Host.Selection().InvalidateSelectionFrame();
}

// Window means a dragged range, otherwise the pick is a click at the cursor. Shift adds to the
// selection with a range and toggles with a click.
void TStretchCommand::StretchPick(bool Window, bool Shift) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (!d.DrawArea) return;
  TQPaintBox& box = *d.DrawArea;
  box.JWZoomOn = true;
  Host.Selection().InvalidateSelectionFrame();
  // The reverse-range box has an effect on dragged ranges only; a click ignores it.
  const bool outside = Window && ControlChecked(Host.PanelControl(0, "SI_Select_CHB_SelRevRange"));
  // A plain pick replaces the earlier selection. With Shift or a reversed range the selection is
  // kept and the pick works on top of it.
  if (!Shift && !outside) {
    d.DeselectAndRedraw();
    ClearSelectionOf(d);
  }
  TPickQuery q;
  q.StretchRoles = true;
  q.Window = Window;
  q.PixelSize = box.Scale();
  q.Kinds = PickKindsDefault;
  if (Window) {
    q.Mode = outside ? PickMode::Crossing : PickMode::Mark;
    q.X1 = d.Input.DragStartX, q.Y1 = d.Input.DragStartY;
    q.X2 = d.Input.DragEndX, q.Y2 = d.Input.DragEndY;
  } else {
    q.Mode = Shift ? PickMode::Toggle : PickMode::Mark;
    // A click is a query whose two corners coincide at the cursor.
    q.X1 = q.X2 = d.Input.CurX;
    q.Y1 = q.Y2 = d.Input.CurY;
  }
  d.PickRecAt(q);
  // The selection has just changed, so the kept summary is dropped before StretchPickDone works
  // out the frame.
  d.SelectionSummary.Invalidate();
  StretchPickDone();
  box.update();
}

void TStretchCommand::SC_Param_OkClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // The button and the menu both lead here, so the command, the step and a non-empty selection are
  // checked again rather than relying on the disabled controls.
  if (Host.Main.OpeType != OpeSlot::Stretch || Host.Step != StretchStep::Catch || !AnySelected(d)) return;
  Host.Step = StretchStep::Base;
  Host.Preview().SetDrawCursor(BaseCursor);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.ShowPrompt();
  Host.Panels().ShowCommandPanelsAgain(OpeSlot::Stretch);
}

// The base point: the caught elements are taken out of the drawing and follow the cursor.
void TStretchCommand::StretchTakeCaught(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // The preview changes what it draws (the copies join it): hidden first.
  d.SetXorPreview(1, XorMode::Hide);
  Host.ShowPrompt();
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  if (auto* kiten = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SI_Select_SB_KitenSel")))
    kiten->SetDown(false);
  // One area origin is used for all caught elements, so a selection across several areas cannot be
  // taken.
  if (!d.IsSelectionInOneArea()) {
    // Refused before anything is taken: the selection stays for another range.
    CadMessageDlg("同一エリアのデータを選択してください。", mtError, {mbOK});
    StretchBackToCatch();
    return;
  }
  TStretchWork& s = State;
  s.Caught.Clear();
  for (const TCadRec& r : d.Elements)
    if (Movable(r, d.DrawData)) s.Caught.Append(r);
  // Elements may be selected and still fail Movable, for instance when their layer state is below
  // 2. If none is left, the command returns to Catch with the drawing untouched.
  if (s.Caught.Count() == 0) {
    Beep();
    StretchBackToCatch();
    return;
  }
  // Lists count from 1, so this is the first caught record; the empty test above makes the access
  // valid.
  s.Origin = AreaOriginOf(d, s.Caught[1].Attr.ParentNo);
  // Must come before the removal: this copy is what a cancel puts back, and taken later it would
  // lack the caught elements.
  s.Before = d.Elements;
  d.Elements.RemoveIf([&](const TCadRec& r) { return Movable(r, d.DrawData); });
  s.Taken = true;
  s.Base = {Snap.X, Snap.Y};
  Host.Work.BasePoint = s.Base;
  // Removing records shifts the positions of those after them, so the element index no longer
  // fits.
  d.InvalidateElementIndex();
  Host.Selection().InvalidateSelectionFrame();
  d.SelExists = 0;
  d.SelFrame = TCadBox{};
  d.SelFrame.BaseType = 5;
  // Starting at the base point makes DragRect non-empty, so the preview can draw before the cursor
  // moves.
  Host.Work.DragRect = s.Base;
  Host.Step = StretchStep::Drag;
  Host.ShowPrompt();
  Host.Panels().ShowCommandPanelsAgain(OpeSlot::Stretch);
  Host.Preview().SetDrawCursor(DragCursor);
  if (d.DrawArea) d.DrawArea->Repaint();
  // Shown last, once the repaint has drawn the view without the taken elements.
  d.SetXorPreview(1, XorMode::Show);
}

// Changes only the step, cursor, guide and panels. The selection stays as it is, and elements
// taken out are not put back, so from Drag StretchRestore goes first.
void TStretchCommand::StretchBackToCatch() {
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Step = StretchStep::Catch;
  Host.Preview().SetDrawCursor(CatchCursor);
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  Host.ShowPrompt();
  Host.Panels().ShowCommandPanelsAgain(OpeSlot::Stretch);
}

// The caught elements back where they were, as the drawing was before they were taken.
void TStretchCommand::StretchRestore() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TStretchWork& s = State;
  // Hidden while State still holds the copies the preview is drawn from.
  d.SetXorPreview(1, XorMode::Hide);
  if (s.Taken) {
    // The whole list is assigned, so the caught elements also regain their old places in the
    // order. Without Taken the drawing is already complete and is left alone.
    d.Elements = s.Before;
    // The saved records still carry the marks of the pick; clearing them brings the elements back
    // unselected.
    for (TCadRec& r : d.Elements) r.Attr.Tag = 0;
    d.InvalidateElementIndex();
  }
  s.Taken = false;
  s.Caught.Clear();
  s.Before.Clear();
  s.Placed.Clear();
  d.SelExists = 0;
  if (d.DrawArea) d.DrawArea->Repaint();
}

// Preview and commit both get their offset here, so a placed element lands where the same point
// would have shown it. A move mode combo with no choice gives index -1, which is raised to 0.
TPoint2D TStretchCommand::StretchOffset(const TPoint2D& To) const {
  TPlacementInput in;
  in.C = State.Base;
  in.P = To;
  if (const auto* m = qobject_cast<const QComboBox*>(Host.PanelControl(0, "SI_Select2_CB_MMode")))
    in.MoveMode = std::max(0, m->currentIndex());
  return PlacementOffset(in);
}

void TStretchCommand::StretchCommit(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TStretchWork& s = State;
  d.SetXorPreview(1, XorMode::Hide);
  // Worked out again for the clicked, snapped point, so the result does not hang on the last
  // preview position.
  StretchCopies(s.Caught, s.Placed, StretchOffset({Snap.X, Snap.Y}));
  d.Elements.ReserveMore(s.Placed.Count());
  for (const TCadRec& c : s.Placed) {
    // Copies go to the end of the list: with 7 elements left after the taking, the first copy
    // becomes number 8. Placed elements therefore do not return to their old positions.
    TCadRec& r = d.Elements.Append(c);
    // The copy still has the mark from the pick, which would leave it selected.
    r.Attr.Tag = 0;
    r.Box.AreaNo = r.Attr.ParentNo;
    // The record just appended has the number Count(), and its extents have to follow its
    // stretched shape.
    if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, d.Elements.Count());
  }
  // The drawing is whole again, so a later StretchRestore must not bring Before back over it.
  s.Taken = false;
  s.Caught.Clear();
  s.Before.Clear();
  s.Placed.Clear();
  d.InvalidateElementIndex();
  // Saved only after all copies are in and the index is dropped, so the whole stretch is a single
  // undo step.
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  d.ClearAllSelection();
  Host.Selection().UpdateSelectionButtons();
  // The command stays active and waits for the next range.
  QoiParamInit();
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TStretchCommand::QoiParamInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::uint8_t step = Host.Step;
  // Snapping is off while catching; the base point and the target use the snaps switched on in
  // Main.
  const TCommandSnap snap =
      Host.SnapSearch(step == StretchStep::Catch ? TSnapSet(0) : TSnapSet(Host.Main.SnapMask), true);
  const std::int32_t ev = d.Input.Event;
  switch (ev) {
    case 0:
    case 8:
    case 32:
    case 64:
      Host.ShowPrompt();
      Host.Preview().PreviewMarkWithHits(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      Host.Preview().PreviewAnchor({snap.X, snap.Y});
      return;
    case 1:
    case 9:
      // Shift counts when the event code carries it or the key is down right now, so event 1 with
      // Shift held toggles like event 9.
      if (step == StretchStep::Catch) StretchPick(false, ev == 9 || (GetShiftStateNow() & ssShift));
      else if (step == StretchStep::Base) StretchTakeCaught(snap);
      else if (step == StretchStep::Drag) StretchCommit(snap);
      return;
    case 5:
    case 13:
      if (step == StretchStep::Catch) StretchPick(true, ev == 13 || (GetShiftStateNow() & ssShift));
      return;
    case 3:
      // A right click goes back one stage: Catch opens the menu, Base returns to the range with
      // its selection kept, and Drag first puts the elements back.
      if (step == StretchStep::Catch) {
        if (PM_Param) PM_Param->popup(QCursor::pos());
      } else if (step == StretchStep::Base) {
        StretchBackToCatch();
      } else if (step == StretchStep::Drag) {
        StretchRestore();
        StretchBackToCatch();
      }
      return;
    default: return;
  }
}

void TStretchCommand::SC_Param_ReSelClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  auto* button = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SC_Param_ReSel"));
  // The reselect button also serves the hatch command, so the running command decides what starts
  // over, and the button's Tag property is set to match.
  if (main.OpeType == OpeSlot::Stretch) {
    if (button) button->setProperty("Tag", StretchTag);
    // Has to run before QoiParamInit, which clears Before and Taken; in the other order the taken
    // elements would be lost from the drawing.
    if (Host.Step == StretchStep::Drag) StretchRestore();
    QoiParamInit();
    if (d.DrawArea) d.DrawArea->Repaint();
    return;
  }
  // The hatch command's boundary pick starts over.
  main.HcCount = 0;
  main.InputPointCount = 0;
  if (button) button->setProperty("Tag", HatchTag);
  main.OpeSubMode = 0;
  Host.StartHatchPick();
  Host.ShowPrompt();
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TStretchCommand::PMK_ParamOkClick() {
  if (!Host.NoActiveDrawing()) SC_Param_OkClick();
}

// Cancelling from the menu acts as the reselect button does: the range starts over and the command
// stays active.
void TStretchCommand::PMK_ParamCancelClick() {
  if (!Host.NoActiveDrawing()) SC_Param_ReSelClick();
}

void TStretchCommand::QoiParamFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  d.SetXorPreview(1, XorMode::Hide);
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  main.FixedValueOn = false;
  main.InputConstraints.FixedAngleOn = false;
  main.InputConstraints.FixedAngle = 0;
  if (Host.SI_Select2_SW_Pos) Host.SI_Select2_SW_Pos->SetStateOn(false);
  // Leaving in the middle of a drag counts as a cancel. Otherwise the next command would find a
  // drawing without the taken elements.
  if (Host.Step == StretchStep::Drag) {
    StretchRestore();
    Host.Step = StretchStep::Catch;
    Host.Preview().SetDrawCursor(CatchCursor);
    if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  }
  if (QWidget* focus = Host.PanelControl(0, "EB_FocusDumy")) focus->setFocus();
  Host.ResetCommandState();
}

// Handles just the dragged-elements stage while the stretch runs. The true return means the stage
// was taken, even if there was nothing to draw yet.
bool TStretchCommand::DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t) {
  if (Stage != TPreviewStage::DraggedElements || Host.Main.OpeType != OpeSlot::Stretch) return false;
  DrawStretchPreview(F);
  return true;
}

void TStretchCommand::DrawStretchPreview(TPreviewFrame& F) {
  if (!State.Taken || Host.Work.DragRectEmpty()) return;
  TStretchWork& s = State;
  // Each redraw stretches the untouched Caught records, so offsets do not add up: after 5 and then
  // 8 the copies stand at 8, not 13.
  StretchCopies(s.Caught, s.Placed, StretchOffset(Host.Work.DragRect));
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  // Drawing many elements at each cursor move is slow, so from XorLimit upwards only their
  // bounding rectangle is drawn. With a limit of 100, 99 copies are drawn in full and 100 as a
  // rectangle.
  if (s.Placed.Count() < UISettings.XorLimit) {
    for (const TCadRec& c : s.Placed)
      F.Stage([&] { DrawCadRec(false, 0, false, c, F.Command.Source, F.Box, F.Canvas, nullptr, true); });
    return;
  }
  double b[4];
  StretchBounds(s.Placed, s.Origin, b);
  DrawRectW(F.Canvas, F.Box, b[0], b[1], b[2], b[3]);
}
