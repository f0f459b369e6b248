// What the selection family's commands share of their bars and the pick step: the pick
// step's start, the pick-mode, select all, none, invert, base-point and mirror buttons,
// the selection-dependent buttons, the cursors over the frame, the pruning of the
// selection and the input guard.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/edit_pick.h"
#include "app/commands/work/input_guard.h"
#include "app/commands/work/selection_buttons.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/selection_steps.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/selection/element_array_services.h"
#include "app/window/selection/selection_pruning.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/named_child.h"
#include "platform/program_check.h"

namespace {
// Indexed by pick mode: mode 1 takes cursor 0, mode 2 the line cursor, mode 3 the text cursor and
// mode 4 the dimension cursor. Entry 0 belongs to no mode; it only lets the mode number serve as
// the index.
constexpr int PickCursors[5] = {0, 0, SelectCursor::Line, SelectCursor::Text, SelectCursor::Dimension};

void Enable(QWidget* W, bool On) {
  if (W) W->setEnabled(On);
}

}  // namespace

TSelectionInput::TSelectionInput(TFCadSub& Host) : Host(Host) {}

// Buttons are looked up by name on panel 0, and the cast skips a name that is absent or belongs to
// another kind of control. The handlers capture this, so this object has to exist for as long as a
// button or the timer can fire.
void TSelectionInput::BindSelectionCommands() {
  auto click = [this](const char* Name, void (TSelectionInput::*Handler)()) {
    if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, Name)))
      b->OnClick = [this, Handler](TShineSpeedButton&) { (this->*Handler)(); };
  };
  click("SI_Select_SB_SelAll", &TSelectionInput::SI_Select_SB_SelAllClick);
  click("SI_Select_SB_SelOff", &TSelectionInput::SI_Select_SB_SelOffClick);
  click("SI_Select_SB_SelRev", &TSelectionInput::SI_Select_SB_SelRevClick);
  click("SI_Select_SB_KitenSel", &TSelectionInput::SI_Select_SB_KitenSelClick);
  click("SI_Select_SB_Rev", &TSelectionInput::SI_Select_SB_RevClick);
  for (int n = 1; n <= 4; ++n)
    if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, PickModeButtonName(n))))
      b->OnClick = [this, n](TShineSpeedButton&) { PickModeButtonClick(n); };
  // Both buttons act as toggles. StartSelectPick reads whether they are down, so they must be able
  // to go up again for the command to return to the plain pick step.
  for (const char* name : {"SI_Select_SB_KitenSel", "SI_Select_SB_Rev"})
    if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, name))) b->SetAllowAllUp(true);
  // The host is the timer's parent and the connection's context, so Qt deletes the timer and drops
  // the connection along with the host. The timer is only prepared here, not started.
  SelTimer = new QTimer(&Host);
  SelTimer->setInterval(500);
  QObject::connect(SelTimer, &QTimer::timeout, &Host, [this] { SelTimerTimer(); });
}

// Sets the state of the plain pick step first, then lets a pressed base-point or mirror button
// override cursor, drag drawing and step. The mirror button is tested last, so with both down the
// step is cStepMirror.
void TSelectionInput::StartSelectPick() {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  SetPickModeCursors();
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  Host.Sel.DragStartFlag = false;
  Host.PreviewShape = TXorShape();
  Host.Step = cStepPick;
  if (SelectionButtonDown(Host, "SI_Select_SB_KitenSel")) {
    Host.Preview().SetDrawCursor(SelectCursor::Point);
    if (d.DrawArea) d.DrawArea->QPDragDraw = false;
    // Parts save and block base have base-point steps of their own; for other commands the step is
    // 0, the same number as SelectStep::BasePoint.
    Host.Step = Host.Main.OpeType == OpeSlot::PartsSave ? cStepFileBase : Host.Main.OpeType == OpeSlot::BlockBase ? cStepBlockBase : 0;
  }
  if (SelectionButtonDown(Host, "SI_Select_SB_Rev")) {
    Host.Preview().SetDrawCursor(0);
    if (d.DrawArea) d.DrawArea->QPDragDraw = false;
    Host.Step = cStepMirror;
  }
}

// --- Buttons ---

void TSelectionInput::PickModeButtonClick(int Mode) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  EnableMainPickButtons(Host);
  TShineSpeedButton* b = SelectionButton(Host, PickModeButtonName(Mode));
  // A click that leaves the button up ends here, with the selection and the current sub-mode kept.
  if (!b || !b->Down()) return;
  if (TShineSpeedButton* m = MainPickButton(Host, Mode)) m->setEnabled(false);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  InvalidateSelectionFrame();
  d.SelExists = 0;
  Host.Main.OpeSubMode = std::uint8_t(Mode);
  // Drag drawing is on in mode 1 alone; modes 2 to 4 pick single elements by clicking.
  if (d.DrawArea) d.DrawArea->QPDragDraw = Mode == 1;
  SetPickModeCursors();
  // In the change command the content check box follows the mode: ticked for text picking, cleared
  // otherwise. TTextBulkChange reads this box to decide whether texts get new content.
  if (Host.Main.OpeType == OpeSlot::Change)
    if (QWidget* text = Host.PanelControl(8, "SC_Update_CHB_Text")) SetControlChecked(text, Mode == 3);
  if (Host.Main.TB_SubMText && (Mode == 2 || Mode == 4)) Host.Main.TB_SubMText->hide();
  if (Host.Main.TB_SubMText && Mode == 3 && Host.Main.OpeType == OpeSlot::Change) Host.Main.TB_SubMText->show();
  if (Mode == 4)
    if (auto* m = qobject_cast<QComboBox*>(Host.PanelControl(0, "SI_Select2_CB_MMode"))) m->setCurrentIndex(0);
  // SelExists was set to 0 above, so this call disables the buttons that need a selection.
  UpdateSelectionButtons();
}

namespace {
// The tail that select all, select none and invert share.
void SelectionButtonTail(TFCadSub& H, bool SubtractWriteOrigin) {
  TFCadMDI& d = *H.CurrentDrawing;
  H.Main.SelBounds = SelectedBounds(d);
  // The centre of the bounds: 10, 20, 50, 40 gives 30, 30. With a write area whose origin is 5, 5
  // the stored centre becomes 25, 25, relative to that area.
  double cx = (H.Main.SelBounds[0] + H.Main.SelBounds[2]) / 2, cy = (H.Main.SelBounds[1] + H.Main.SelBounds[3]) / 2;
  // Select none passes false: SelectedBounds returns zeros for an empty selection, and the centre
  // then stays at 0, 0 instead of becoming the negated area origin.
  if (SubtractWriteOrigin && d.WriteArea > 0) {
    double ox = 0, oy = 0;
    AreaOrigin(d.WriteArea, ox, oy, d.Areas);
    cx -= ox;
    cy -= oy;
  }
  H.Main.SelCenterX = cx;
  H.Main.SelCenterY = cy;
  // Has to be set before UpdateSelectionButtons, which reads SelExists and does not look at the
  // elements.
  d.SelExists = AnySelected(d) ? 1 : 0;
  H.Selection().UpdateSelectionButtons();
  H.Selection().InvalidateSelectionFrame();
}
}  // namespace

void TSelectionInput::SI_Select_SB_SelAllClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Marks the old frame's region while SelFrame still holds it; the shared tail marks the new
  // frame's region afterwards.
  InvalidateSelectionFrame();
  d.ClearSelectFlags();
  d.SelectLike(true, false, 0, 1);
  d.SelFrame = SelectedFrame(d, {1});
  d.SelMultiple = 1;
  d.SelSingleBox = 0;
  SelectionButtonTail(Host, true);
}

void TSelectionInput::SI_Select_SB_SelOffClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  InvalidateSelectionFrame();
  d.ClearAllSelection();
  d.SelSingleBox = d.SelMultiple = 0;
  SelectionButtonTail(Host, false);
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TSelectionInput::SI_Select_SB_SelRevClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  InvalidateSelectionFrame();
  d.InvertSelection(1, 0);
  // Needed before the shared tail sets it again, because the multiple-selection state below is
  // entered only if the inversion left something selected.
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (d.SelExists) {
    d.SelMultiple = 1;
    d.SelSingleBox = 0;
  }
  d.SelFrame = SelectedFrame(d, {1});
  SelectionButtonTail(Host, true);
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TSelectionInput::SI_Select_SB_KitenSelClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // A parts file needs its elements from one area, so a mixed selection is refused before the step
  // changes. A drawing with a single area needs no check.
  if (Host.Main.OpeType == OpeSlot::PartsSave && d.Areas.size() > 1 && !d.IsSelectionInOneArea()) {
    CadMessageDlg("同一エリアのデータを選択してください。", mtError, {mbOK});
    return;
  }
  Host.Main.ShowSnapButtons();
  StartSelectPick();
}

void TSelectionInput::SI_Select_SB_RevClick() {
  if (Host.NoActiveDrawing()) return;
  Host.Main.ShowSnapButtons();
  // Runs for both directions of the toggle: with the button down StartSelectPick enters the mirror
  // step, with it up the pick step or whatever the base-point button asks for.
  StartSelectPick();
}

// --- Selection-dependent controls ---

void TSelectionInput::UpdateSelectionButtons() {
  if (Host.NoActiveDrawing()) return;
  // Callers must bring SelExists up to date first; nothing is counted here.
  const bool on = Host.CurrentDrawing->SelExists != 0;
  Host.Main.EnableSelectionItems(on);
  for (const char* name : {"SC_Param_Ok", "SC_Select_SB_Copy", "SC_Select_SB_Cut", "SC_Select_SB_Delete",
                           "SI_Select_SB_Rev", "SI_Select_SB_Overlap", "SC_Select_SB_Del", "SC_Select_SB_SelOk"})
    Enable(Host.PanelControl(0, name), on);
  if (QAction* ok = PopupItem(PM_CP, "PMK_CP_Ok")) ok->setEnabled(on);
  const int ope = Host.Main.OpeType;
  // The text panel's confirm button follows the selection only in these four commands; in others
  // its state is left alone.
  if (ope == OpeSlot::MultiText || ope == OpeSlot::LeaderText || ope == OpeSlot::Change ||
      ope == OpeSlot::Measure) Enable(Host.PanelControl(8, "SC_Update_Ok"), on);
}

// Works on the stored SelFrame, so code replacing the frame calls it before and after the change
// to cover both regions. An empty frame draws nothing.
void TSelectionInput::InvalidateSelectionFrame() {
  if (Host.CurrentDrawing) InvalidateFrameBox(*Host.CurrentDrawing, Host.CurrentDrawing->SelFrame);
}

// --- Cursors ---

int TSelectionInput::PickModeCursor() const {
  // Tested from 4 down to 1, so the highest pressed mode wins, as in SetPickModeCursors. With no
  // button down the cursor over the drawing is returned unchanged.
  for (int n : {4, 3, 2, 1})
    if (SelectionButtonDown(Host, PickModeButtonName(n))) return PickCursors[n];
  return Host.CurrentDrawing && Host.CurrentDrawing->DrawArea ? WidgetCursorId(Host.CurrentDrawing->DrawArea) : 0;
}

bool TSelectionInput::IsPickCursor() const {
  // Without a drawing area there is no cursor to contradict the pick step, so the answer is true.
  if (!Host.CurrentDrawing || !Host.CurrentDrawing->DrawArea) return true;
  const int c = WidgetCursorId(Host.CurrentDrawing->DrawArea);
  return c == 0 || c == 12 || c == SelectCursor::Text || c == SelectCursor::Line || c == SelectCursor::Dimension;
}

void TSelectionInput::SetPickModeCursors() {
  if (!Host.CurrentDrawing || !Host.CurrentDrawing->DrawArea) return;
  // The last pressed button wins; the cursor is given once.
  int down = 0;
  // Runs upwards and keeps the last hit: with buttons 2 and 4 down, down ends as 4 and the
  // dimension cursor is set.
  for (int n = 1; n <= 4; ++n)
    if (SelectionButtonDown(Host, PickModeButtonName(n))) down = n;
  if (down != 0) Host.Preview().SetDrawCursor(PickCursors[down]);
}

// Returns a cursor id without setting it. The tests run in order and the first match decides; a
// kind that matches none gives back the cursor already shown.
int TSelectionInput::HandleCursor(std::uint8_t HandleKind, const TCadBox& Box) const {
  if (IsResizeGrip(HandleKind)) return ResizeGripCursor(HandleKind, Box);
  if (HandleKind == 9) return PickModeCursor();
  if (HandleKind == GripKind::BaseHandle) return SelectCursor::BaseHandle;
  if (IsRotationZone(HandleKind)) return SelectCursor::Rotate;
  return Host.CurrentDrawing && Host.CurrentDrawing->DrawArea ? WidgetCursorId(Host.CurrentDrawing->DrawArea) : 0;
}

// --- Pruning and the input guard ---

void TSelectionInput::PruneSelection() {
  if (Host.NoActiveDrawing()) return;
  const int ope = Host.Main.OpeType;
  if (ope != OpeSlot::Select && ope != OpeSlot::Move && ope != OpeSlot::Copy && ope != OpeSlot::Delete && ope != OpeSlot::Change) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // A false result ends the work here, leaving frame, flags and buttons as they were.
  if (!PruneSelectedRecs(d.Elements, d.DrawData, d.Areas, DrawingSettings.HiddenLayerUnselectable)) return;
  // The summary caches the selected indices. It must be dropped before SelectedFrame and
  // AnySelected read it, or they could still count the elements just pruned.
  d.SelectionSummary.Invalidate();
  InvalidateSelectionFrame();
  d.SelFrame = SelectedFrame(d, {});
  InvalidateSelectionFrame();
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (!d.SelExists) d.SelSingleBox = d.SelMultiple = 0;
  UpdateSelectionButtons();
}

// Gathers the running command's state into a plain record and leaves the decision to the free
// function of the same name. The leading :: is required, since the bare name would find this
// member instead.
bool TSelectionInput::RefuseWhileInputting(std::uint8_t Kind) {
  TInputState s;
  s.OpeType = Host.Main.OpeType;
  s.Step = Host.Step;
  s.InputPointCount = Host.Main.InputPointCount;
  s.CurvePointCount1 = Host.Main.CurvePointCount1;
  s.CurvePointCount2 = Host.Main.CurvePointCount2;
  s.SelExists = Host.CurrentDrawing && Host.CurrentDrawing->SelExists != 0;
  return ::RefuseWhileInputting(s, Kind);
}
