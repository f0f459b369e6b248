// The parametric stretch command (slot 34): a range catches elements (those caught at
// one end only are marked by that end), the range is confirmed, a base point is
// clicked, and the caught elements follow the cursor, stretched, until a click places
// them (one undo generation) or a right click puts them back unchanged.
//
// The caught elements are taken out of the drawing while they are dragged. What goes
// back on a cancel is the drawing as it was before they were taken, kept by the
// command itself: neither a refused copy nor an empty undo ring can lose them. The
// internal clipboard is never touched.
#include <QCursor>
#include <QMenu>
#include <QComboBox>

#include "app/commands/cad_sub.h"
#include "app/commands/paste/placement_geometry.h"
#include "app/panels/panel_values.h"
#include "app/window/operation_slot.h"
#include "foundation/system_helpers.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/select/select_services.h"
#include "app/commands/stretch/stretch_geometry.h"
#include "app/commands/stretch/stretch_work.h"
#include "app/commands/work/edit_picks.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/pick/pick_search.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/painting/world_drawing.h"
#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

namespace {
constexpr int StretchTag = 55, HatchTag = 50;
constexpr std::uint8_t CatchStep = 100, BaseStep = 101, DragStep = 105;
constexpr int CatchCursor = 12, BaseCursor = 10, DragCursor = 0;

bool Movable(const TCadRec& R, const TDrawData& D) {
  const int cls = R.Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors;
  return R.Attr.Tag != 0 && D.LayerStates[R.Attr.Layer] >= 2 && D.LayerStates[cls] >= 2;
}

void EnableNamed(TFCadSub& H, const char* Name, bool On) {
  if (QWidget* w = H.PanelControl(0, Name)) w->setEnabled(On);
}
}  // namespace

void TFCadSub::BindStretchAndEnvelope() {
  if (TQopeItem* item = Item(OpeSlot::Stretch)) {
    item->OnInit = [this](TQopeItem&) { QoiParamInit(); };
    item->OnInput = [this](TQopeItem&) { QoiParamInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiParamFinal(); };
  }
  if (auto* ok = dynamic_cast<TShineSpeedButton*>(PanelControl(0, "SC_Param_Ok"))) {
    ok->SetCaption("変形範囲確定");
    ok->setToolTip(SjisToQString("パラメトリック選択範囲の確定"));
    ok->OnClick = [this](TShineSpeedButton&) { SC_Param_OkClick(); };
  }
  if (auto* again = dynamic_cast<TShineSpeedButton*>(PanelControl(0, "SC_Param_ReSel"))) {
    again->SetCaption("再選択");
    again->setToolTip(SjisToQString("選択範囲を再選択"));
    again->OnClick = [this](TShineSpeedButton&) { SC_Param_ReSelClick(); };
  }
  // The movement constraint the paste and the stretch read (filled once, for both).
  if (auto* mode = qobject_cast<QComboBox*>(PanelControl(0, "SI_Select2_CB_MMode")); mode && mode->count() == 0) {
    for (const char* t : {"任意方向", "Ｘ 軸方向", "Ｙ 軸方向", "XY軸方向"}) mode->addItem(SjisToQString(t));
    mode->setCurrentIndex(0);
  }
  PM_Param = new QMenu(this);
  PM_Param->setObjectName(QStringLiteral("PM_Param"));
  QAction* ok = PM_Param->addAction(SjisToQString("変形範囲確定"));
  ok->setObjectName(QStringLiteral("PMK_ParamOk"));
  QObject::connect(ok, &QAction::triggered, this, [this] { PMK_ParamOkClick(); });
  QAction* cancel = PM_Param->addAction(SjisToQString("キャンセル"));
  cancel->setObjectName(QStringLiteral("PMK_ParamCancel"));
  QObject::connect(cancel, &QAction::triggered, this, [this] { PMK_ParamCancelClick(); });
  BindEnvelopeCommand();
}

TStretchWork& TFCadSub::StretchState() {
  if (!Stretch) Stretch = std::make_shared<TStretchWork>();
  return *Stretch;
}

void TFCadSub::QoiParamInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  Main.OpeSubMode = 0;
  Main.InputConstraints.AngleStepOn = false;
  Main.InputConstraints.FixedAngle = 0;
  if (QWidget* angle = PanelControl(0, "SI_Select2_CB_Angle")) SetControlText(angle, "0");
  if (QWidget* ratio = PanelControl(0, "SI_Select2_CB_Ratio")) SetControlText(ratio, "1");
  Main.OpeRatio = 1.0;
  Main.OpeType = OpeSlot::Stretch;
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  Step = CatchStep;
  SetDrawCursor(CatchCursor);
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  d.SelExists = 0;
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Work.DragRect = {EmptyAnchor, EmptyAnchor};
  TStretchWork& s = StretchState();
  s.Caught.Clear();
  s.Before.Clear();
  s.Placed.Clear();
  s.Taken = false;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Stretch)) ShowCommandPanels(*item);
  Main.ContinuousOn = false;
  EnableNamed(*this, "SC_Param_Ok", false);
  if (QAction* ok = PM_Param ? NamedChild<QAction>(*PM_Param, "PMK_ParamOk") : nullptr)
    ok->setEnabled(false);
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

// After a pick in the catch step: the frame, the base point at its centre, the buttons.
void TFCadSub::StretchPickDone() {
  TFCadMDI& d = *CurrentDrawing;
  d.SelFrame = SelectedFrame(d, {});
  Work.BasePoint = {d.SelFrame.BaseX, d.SelFrame.BaseY};
  d.SelExists = AnySelected(d) ? 1 : 0;
  UpdateSelectionButtons();
  if (PM_Param)
    if (QAction* ok = NamedChild<QAction>(*PM_Param, "PMK_ParamOk")) ok->setEnabled(d.SelExists != 0);
  InvalidateSelectionFrame();
}

void TFCadSub::StretchPick(bool Window, bool Shift) {
  TFCadMDI& d = *CurrentDrawing;
  if (!d.DrawArea) return;
  TQPaintBox& box = *d.DrawArea;
  box.JWZoomOn = true;
  InvalidateSelectionFrame();
  const bool outside = Window && ControlChecked(PanelControl(0, "SI_Select_CHB_SelRevRange"));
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
    q.X1 = q.X2 = d.Input.CurX;
    q.Y1 = q.Y2 = d.Input.CurY;
  }
  d.PickRecAt(q);
  d.SelectionSummary.Invalidate();
  StretchPickDone();
  box.update();
}

void TFCadSub::SC_Param_OkClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Main.OpeType != OpeSlot::Stretch || Step != CatchStep || !AnySelected(d)) return;
  Step = BaseStep;
  SetDrawCursor(BaseCursor);
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Stretch)) ShowCommandPanels(*item);
}

// The base point: the caught elements are taken out of the drawing and follow the cursor.
void TFCadSub::StretchTakeCaught(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  // The preview changes what it draws (the copies join it): hidden first.
  d.SetXorPreview(1, XorMode::Hide);
  ShowPrompt();
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  if (auto* kiten = dynamic_cast<TShineSpeedButton*>(PanelControl(0, "SI_Select_SB_KitenSel"))) kiten->SetDown(false);
  if (!d.IsSelectionInOneArea()) {
    // Refused before anything is taken: the selection stays for another range.
    CadMessageDlg("同一エリアのデータを選択してください。", mtError, {mbOK});
    StretchBackToCatch();
    return;
  }
  TStretchWork& s = StretchState();
  s.Caught.Clear();
  for (const TCadRec& r : d.Elements)
    if (Movable(r, d.DrawData)) s.Caught.Append(r);
  if (s.Caught.Count() == 0) {
    Beep();
    StretchBackToCatch();
    return;
  }
  s.Origin = AreaOriginOf(d, s.Caught[1].Attr.ParentNo);
  s.Before = d.Elements;
  d.Elements.RemoveIf([&](const TCadRec& r) { return Movable(r, d.DrawData); });
  s.Taken = true;
  s.Base = {Snap.X, Snap.Y};
  Work.BasePoint = s.Base;
  d.InvalidateElementIndex();
  InvalidateSelectionFrame();
  d.SelExists = 0;
  d.SelFrame = TCadBox{};
  d.SelFrame.BaseType = 5;
  Work.DragRect = s.Base;
  Step = DragStep;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Stretch)) ShowCommandPanels(*item);
  SetDrawCursor(DragCursor);
  if (d.DrawArea) d.DrawArea->Repaint();
  d.SetXorPreview(1, XorMode::Show);
}

void TFCadSub::StretchBackToCatch() {
  TFCadMDI& d = *CurrentDrawing;
  Step = CatchStep;
  SetDrawCursor(CatchCursor);
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Stretch)) ShowCommandPanels(*item);
}

// The caught elements back where they were, as the drawing was before they were taken.
void TFCadSub::StretchRestore() {
  TFCadMDI& d = *CurrentDrawing;
  TStretchWork& s = StretchState();
  d.SetXorPreview(1, XorMode::Hide);
  if (s.Taken) {
    d.Elements = s.Before;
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

TPoint2D TFCadSub::StretchOffset(const TPoint2D& To) const {
  const TStretchWork& s = *Stretch;
  TPlacementInput in;
  in.C = s.Base;
  in.P = To;
  if (const auto* m = qobject_cast<const QComboBox*>(PanelControl(0, "SI_Select2_CB_MMode")))
    in.MoveMode = std::max(0, m->currentIndex());
  return PlacementOffset(in);
}

void TFCadSub::StretchCommit(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  TStretchWork& s = StretchState();
  d.SetXorPreview(1, XorMode::Hide);
  StretchCopies(s.Caught, s.Placed, StretchOffset({Snap.X, Snap.Y}));
  const std::int32_t first = d.Elements.Count() + 1;
  d.Elements.ReserveMore(s.Placed.Count());
  for (const TCadRec& c : s.Placed) {
    TCadRec& r = d.Elements.Append(c);
    r.Attr.Tag = 0;
    r.Box.AreaNo = r.Attr.ParentNo;
    if (d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, d.Elements.Count());
  }
  (void)first;
  s.Taken = false;
  s.Caught.Clear();
  s.Before.Clear();
  s.Placed.Clear();
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  RefreshLayerGrid();
  d.ClearAllSelection();
  UpdateSelectionButtons();
  QoiParamInit();
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TFCadSub::QoiParamInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TCommandSnap snap = SnapSearch(Step == CatchStep ? TSnapSet(0) : TSnapSet(Main.SnapMask), true);
  const std::int32_t ev = d.Input.Event;
  switch (ev) {
    case 0:
    case 8:
    case 32:
    case 64:
      ShowPrompt();
      PreviewMarkWithHits(CursorCircleAt(snap.X, snap.Y), snap);
      PreviewAnchor({snap.X, snap.Y});
      return;
    case 1:
    case 9:
      if (Step == CatchStep) StretchPick(false, ev == 9 || (GetShiftStateNow() & ssShift));
      else if (Step == BaseStep) StretchTakeCaught(snap);
      else if (Step == DragStep) StretchCommit(snap);
      return;
    case 5:
    case 13:
      if (Step == CatchStep) StretchPick(true, ev == 13 || (GetShiftStateNow() & ssShift));
      return;
    case 3:
      if (Step == CatchStep) {
        if (PM_Param) PM_Param->popup(QCursor::pos());
      } else if (Step == BaseStep) {
        StretchBackToCatch();
      } else if (Step == DragStep) {
        StretchRestore();
        StretchBackToCatch();
      }
      return;
    default: return;
  }
}

void TFCadSub::SC_Param_ReSelClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  auto* button = dynamic_cast<TShineSpeedButton*>(PanelControl(0, "SC_Param_ReSel"));
  if (Main.OpeType == OpeSlot::Stretch) {
    if (button) button->setProperty("Tag", StretchTag);
    if (Step == DragStep) StretchRestore();
    QoiParamInit();
    if (d.DrawArea) d.DrawArea->Repaint();
    return;
  }
  // The hatch command's boundary pick starts over.
  Main.HcCount = 0;
  Main.InputPointCount = 0;
  if (button) button->setProperty("Tag", HatchTag);
  Main.OpeSubMode = 0;
  StartHatchPick();
  ShowPrompt();
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TFCadSub::PMK_ParamOkClick() {
  if (!NoActiveDrawing()) SC_Param_OkClick();
}

void TFCadSub::PMK_ParamCancelClick() {
  if (!NoActiveDrawing()) SC_Param_ReSelClick();
}

void TFCadSub::QoiParamFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.FixedAngle = 0;
  if (SI_Select2_SW_Pos) SI_Select2_SW_Pos->SetStateOn(false);
  if (Step == DragStep) {
    StretchRestore();
    Step = CatchStep;
    SetDrawCursor(CatchCursor);
    if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  }
  if (QWidget* focus = PanelControl(0, "EB_FocusDumy")) focus->setFocus();
  ResetCommandState();
}

void TFCadSub::DrawStretchPreview(TPreviewFrame& F) {
  if (!Stretch || !Stretch->Taken || Work.DragRectEmpty()) return;
  TStretchWork& s = *Stretch;
  StretchCopies(s.Caught, s.Placed, StretchOffset(Work.DragRect));
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  if (s.Placed.Count() < UISettings.XorLimit) {
    for (const TCadRec& c : s.Placed)
      F.Stage([&] { DrawCadRec(false, 0, false, c, F.Command.Source, F.Box, F.Canvas, nullptr, true); });
    return;
  }
  double b[4];
  StretchBounds(s.Placed, s.Origin, b);
  DrawRectW(F.Canvas, F.Box, b[0], b[1], b[2], b[3]);
}
