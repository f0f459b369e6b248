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
#include "app/commands/work/edit_pick.h"
#include "app/commands/work/input_guard.h"
#include "app/commands/work/selection_buttons.h"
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
constexpr int PickCursors[5] = {0, 0, SelectCursor::Line, SelectCursor::Text, SelectCursor::Dimension};

void Enable(QWidget* W, bool On) {
  if (W) W->setEnabled(On);
}

}  // namespace

void TFCadSub::BindSelectionCommands() {
  auto click = [this](const char* Name, void (TFCadSub::*Handler)()) {
    if (auto* b = dynamic_cast<TShineSpeedButton*>(PanelControl(0, Name)))
      b->OnClick = [this, Handler](TShineSpeedButton&) { (this->*Handler)(); };
  };
  click("SI_Select_SB_SelAll", &TFCadSub::SI_Select_SB_SelAllClick);
  click("SI_Select_SB_SelOff", &TFCadSub::SI_Select_SB_SelOffClick);
  click("SI_Select_SB_SelRev", &TFCadSub::SI_Select_SB_SelRevClick);
  click("SI_Select_SB_KitenSel", &TFCadSub::SI_Select_SB_KitenSelClick);
  click("SI_Select_SB_Rev", &TFCadSub::SI_Select_SB_RevClick);
  for (int n = 1; n <= 4; ++n)
    if (auto* b = dynamic_cast<TShineSpeedButton*>(PanelControl(0, PickModeButtonName(n))))
      b->OnClick = [this, n](TShineSpeedButton&) { PickModeButtonClick(n); };
  for (const char* name : {"SI_Select_SB_KitenSel", "SI_Select_SB_Rev"})
    if (auto* b = dynamic_cast<TShineSpeedButton*>(PanelControl(0, name))) b->SetAllowAllUp(true);
  SelTimer = new QTimer(this);
  SelTimer->setInterval(500);
  QObject::connect(SelTimer, &QTimer::timeout, this, [this] { SelTimerTimer(); });
}

void TFCadSub::StartSelectPick() {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  SetPickModeCursors();
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  Sel.DragStartFlag = false;
  PreviewShape = TXorShape();
  Step = cStepPick;
  if (SelectionButtonDown(*this, "SI_Select_SB_KitenSel")) {
    SetDrawCursor(SelectCursor::Point);
    if (d.DrawArea) d.DrawArea->QPDragDraw = false;
    Step = Main.OpeType == OpeSlot::PartsSave ? cStepFileBase : Main.OpeType == OpeSlot::BlockBase ? cStepBlockBase : 0;
  }
  if (SelectionButtonDown(*this, "SI_Select_SB_Rev")) {
    SetDrawCursor(0);
    if (d.DrawArea) d.DrawArea->QPDragDraw = false;
    Step = cStepMirror;
  }
}

// --- Buttons ---

void TFCadSub::PickModeButtonClick(int Mode) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  EnableMainPickButtons(*this);
  TShineSpeedButton* b = SelectionButton(*this, PickModeButtonName(Mode));
  if (!b || !b->Down()) return;
  if (TShineSpeedButton* m = MainPickButton(*this, Mode)) m->setEnabled(false);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  InvalidateSelectionFrame();
  d.SelExists = 0;
  Main.OpeSubMode = std::uint8_t(Mode);
  if (d.DrawArea) d.DrawArea->QPDragDraw = Mode == 1;
  SetPickModeCursors();
  if (Main.OpeType == OpeSlot::Change)
    if (QWidget* text = PanelControl(8, "SC_Update_CHB_Text")) SetControlChecked(text, Mode == 3);
  if (Main.TB_SubMText && (Mode == 2 || Mode == 4)) Main.TB_SubMText->hide();
  if (Main.TB_SubMText && Mode == 3 && Main.OpeType == OpeSlot::Change) Main.TB_SubMText->show();
  if (Mode == 4)
    if (auto* m = qobject_cast<QComboBox*>(PanelControl(0, "SI_Select2_CB_MMode"))) m->setCurrentIndex(0);
  UpdateSelectionButtons();
}

namespace {
// The tail that select all, select none and invert share.
void SelectionButtonTail(TFCadSub& H, bool SubtractWriteOrigin) {
  TFCadMDI& d = *H.CurrentDrawing;
  H.Main.SelBounds = SelectedBounds(d);
  double cx = (H.Main.SelBounds[0] + H.Main.SelBounds[2]) / 2, cy = (H.Main.SelBounds[1] + H.Main.SelBounds[3]) / 2;
  if (SubtractWriteOrigin && d.WriteArea > 0) {
    double ox = 0, oy = 0;
    AreaOrigin(d.WriteArea, ox, oy, d.Areas);
    cx -= ox;
    cy -= oy;
  }
  H.Main.SelCenterX = cx;
  H.Main.SelCenterY = cy;
  d.SelExists = AnySelected(d) ? 1 : 0;
  H.UpdateSelectionButtons();
  H.InvalidateSelectionFrame();
}
}  // namespace

void TFCadSub::SI_Select_SB_SelAllClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  InvalidateSelectionFrame();
  d.ClearSelectFlags();
  d.SelectLike(true, false, 0, 1);
  d.SelFrame = SelectedFrame(d, {1});
  d.SelMultiple = 1;
  d.SelSingleBox = 0;
  SelectionButtonTail(*this, true);
}

void TFCadSub::SI_Select_SB_SelOffClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  InvalidateSelectionFrame();
  d.ClearAllSelection();
  d.SelSingleBox = d.SelMultiple = 0;
  SelectionButtonTail(*this, false);
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TFCadSub::SI_Select_SB_SelRevClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  InvalidateSelectionFrame();
  d.InvertSelection(1, 0);
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (d.SelExists) {
    d.SelMultiple = 1;
    d.SelSingleBox = 0;
  }
  d.SelFrame = SelectedFrame(d, {1});
  SelectionButtonTail(*this, true);
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TFCadSub::SI_Select_SB_KitenSelClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Main.OpeType == OpeSlot::PartsSave && d.Areas.size() > 1 && !d.IsSelectionInOneArea()) {
    CadMessageDlg("同一エリアのデータを選択してください。", mtError, {mbOK});
    return;
  }
  Main.ShowSnapButtons();
  StartSelectPick();
}

void TFCadSub::SI_Select_SB_RevClick() {
  if (NoActiveDrawing()) return;
  Main.ShowSnapButtons();
  StartSelectPick();
}

// --- Selection-dependent controls ---

void TFCadSub::UpdateSelectionButtons() {
  if (NoActiveDrawing()) return;
  const bool on = CurrentDrawing->SelExists != 0;
  Main.EnableSelectionItems(on);
  for (const char* name : {"SC_Param_Ok", "SC_Select_SB_Copy", "SC_Select_SB_Cut", "SC_Select_SB_Delete",
                           "SI_Select_SB_Rev", "SI_Select_SB_Overlap", "SC_Select_SB_Del", "SC_Select_SB_SelOk"})
    Enable(PanelControl(0, name), on);
  if (QAction* ok = PopupItem(PM_CP, "PMK_CP_Ok")) ok->setEnabled(on);
  const int ope = Main.OpeType;
  if (ope == OpeSlot::MultiText || ope == OpeSlot::LeaderText || ope == OpeSlot::Change ||
      ope == OpeSlot::Measure) Enable(PanelControl(8, "SC_Update_Ok"), on);
}

void TFCadSub::InvalidateSelectionFrame() {
  if (CurrentDrawing) InvalidateFrameBox(*CurrentDrawing, CurrentDrawing->SelFrame);
}

// --- Cursors ---

int TFCadSub::PickModeCursor() const {
  for (int n : {4, 3, 2, 1})
    if (SelectionButtonDown(*this, PickModeButtonName(n))) return PickCursors[n];
  return CurrentDrawing && CurrentDrawing->DrawArea ? WidgetCursorId(CurrentDrawing->DrawArea) : 0;
}

bool TFCadSub::IsPickCursor() const {
  if (!CurrentDrawing || !CurrentDrawing->DrawArea) return true;
  const int c = WidgetCursorId(CurrentDrawing->DrawArea);
  return c == 0 || c == 12 || c == SelectCursor::Text || c == SelectCursor::Line || c == SelectCursor::Dimension;
}

void TFCadSub::SetPickModeCursors() {
  if (!CurrentDrawing || !CurrentDrawing->DrawArea) return;
  // The last pressed button wins; the cursor is given once.
  int down = 0;
  for (int n = 1; n <= 4; ++n)
    if (SelectionButtonDown(*this, PickModeButtonName(n))) down = n;
  if (down != 0) SetDrawCursor(PickCursors[down]);
}

int TFCadSub::HandleCursor(std::uint8_t HandleKind, const TCadBox& Box) const {
  if (IsResizeGrip(HandleKind)) return ResizeGripCursor(HandleKind, Box);
  if (HandleKind == 9) return PickModeCursor();
  if (HandleKind == GripKind::BaseHandle) return SelectCursor::BaseHandle;
  if (IsRotationZone(HandleKind)) return SelectCursor::Rotate;
  return CurrentDrawing && CurrentDrawing->DrawArea ? WidgetCursorId(CurrentDrawing->DrawArea) : 0;
}

// --- Pruning and the input guard ---

void TFCadSub::PruneSelection() {
  if (NoActiveDrawing()) return;
  const int ope = Main.OpeType;
  if (ope != OpeSlot::Select && ope != OpeSlot::Move && ope != OpeSlot::Copy && ope != OpeSlot::Delete && ope != OpeSlot::Change) return;
  TFCadMDI& d = *CurrentDrawing;
  if (!PruneSelectedRecs(d.Elements, d.DrawData, d.Areas, DrawingSettings.HiddenLayerUnselectable)) return;
  d.SelectionSummary.Invalidate();
  InvalidateSelectionFrame();
  d.SelFrame = SelectedFrame(d, {});
  InvalidateSelectionFrame();
  d.SelExists = AnySelected(d) ? 1 : 0;
  if (!d.SelExists) d.SelSingleBox = d.SelMultiple = 0;
  UpdateSelectionButtons();
}

bool TFCadSub::RefuseWhileInputting(std::uint8_t Kind) {
  TInputState s;
  s.OpeType = Main.OpeType;
  s.Step = Step;
  s.InputPointCount = Main.InputPointCount;
  s.CurvePointCount1 = Main.CurvePointCount1;
  s.CurvePointCount2 = Main.CurvePointCount2;
  s.SelExists = CurrentDrawing && CurrentDrawing->SelExists != 0;
  return ::RefuseWhileInputting(s, Kind);
}
