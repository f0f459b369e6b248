// The paste command (slot 3): its start and finish, the paste panel's factor, angle,
// constraint and typed-position controls, the placement steps of the selection
// family's input handler (following the cursor, placing, repeating, ending), the
// base-point and mirror steps, and the return to the command that started the paste.
#include "app/commands/paste/paste_command.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_steps.h"
#include "app/commands/work/placement_offset.h"
#include "app/commands/paste/placement_append.h"
#include "app/commands/work/placement_geometry.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/selection/element_array_services.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/block_content.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_mirror.h"
#include "model/environment/main_settings.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"
#include "platform/clipboard_formats.h"
#include "platform/codepage.h"
#include "platform/named_child.h"
#include "foundation/system_helpers.h"
#include "platform/cursors.h"

namespace {
constexpr std::uint8_t DimensionPickMode = 4;
constexpr int PasteTag = 101;
constexpr double DegToRad = M_PI / 180.0;
// The dimension placement's "no value yet" for its point and its radius.
constexpr double NoPreviewValue = -88888888.0, NoPreviewScale = -8888888.0;

// The commands that can lead into a dimension placement. The paste slot is not among them, so
// DimensionPlacing is false while OpeType is Paste.
bool SelectFamilySlot(std::uint8_t Ope) {
  return Ope == OpeSlot::Select || Ope == OpeSlot::DirectSelect || Ope == OpeSlot::Move || Ope == OpeSlot::Copy || Ope == OpeSlot::Delete ||
         Ope == OpeSlot::Change || Ope == OpeSlot::PartsSave || Ope == OpeSlot::BlockBase;
}
// The first element of the set is a circle or arc (an arc or angle dimension).
bool RoundFirst(const TAry_CadRec& Recs) {
  // The record arrays count from 1, and an empty set is not round.
  return Recs.Count() > 0 && (Recs[1].Kind == CadKind::Circle || Recs[1].Kind == CadKind::Arc);
}

// Takes the six codes that PlacementStepInput accepts as a click for the base point and the mirror
// line, and the same six raised by 4 (1 and 5, 9 and 13, and so on).
bool IsPlaceClick(std::int32_t E) {
  return E == 1 || E == 9 || E == 33 || E == 41 || E == 65 || E == 97 || E == 5 || E == 13 || E == 37 || E == 45 ||
         E == 69 || E == 101;
}
// The Alt key counts as a movement, so it too brings the preview to the current snap point.
bool IsMoveEvent(std::int32_t E) {
  return E == 0 || E == 8 || E == 32 || E == 40 || E == 64 || E == 72 || E == 96 || E == cKeyAlt;
}

bool Checked(const TFCadSub& H, const char* Name) {
  const QWidget* w = H.PanelControl(0, Name);
  return w && ControlChecked(w);
}

TPoint2D WriteOrigin(const TFCadMDI& D) {
  TPoint2D o;
  // A negative write area is read as area 0.
  AreaOrigin(D.WriteArea >= 0 ? D.WriteArea : 0, o.X, o.Y, D.Areas);
  return o;
}

// A new movement constraint or reading of the typed position: the drawing is painted
// again, and with it the preview of the copies as the new setting places them.
void SI_Select2_CB_MModeChange(TFCadSub& H) {
  TFCadMDI* d = H.CurrentDrawing;
  if (!d || !d->DrawArea) return;
  // The preview counts as shown through the repaint, which would leave it out: it is
  // taken down first and drawn again at the new place.
  d->SetXorPreview(1, XorMode::Hide);
  d->DrawArea->Repaint();
  d->SetXorPreview(1, XorMode::Show);
}

void ClickModeButton(TFCadSub& H, const char* Name) {
  if (TShineSpeedButton* b = H.Main.FindModeButton(Name)) {
    // The button is put down before the click, so whatever the click runs already finds it down. A
    // name without a button does nothing.
    b->SetDown(true);
    b->Click();
  }
}
}  // namespace

// --- Binding ---

void TPasteCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::Paste)) {
    item->OnInit = [this](TQopeItem&) { QoiSelect2Init(); };
    item->OnFinal = [this](TQopeItem&) { QoiSelect2Final(); };
    item->OnInput = [this](TQopeItem&) { Host.Selection().QoiSelectInput(); };
  }
  if (auto* ratio = qobject_cast<QComboBox*>(Host.PanelControl(0, "SI_Select2_CB_Ratio"))) {
    // The list is filled only while it is empty, so binding again does not double the entries.
    if (ratio->count() == 0)
      for (const char* t : {"0.1", "0.5", "1", "2", "5", "10", "50", "100"}) ratio->addItem(QString::fromLatin1(t));
    ratio->setEditText(QStringLiteral("1"));
    // A ratio can be chosen from the list or typed, hence the two signals. If both arrive for one
    // entry, the second finds the ratio unchanged and SI_Select2_CB_RatioChange returns early.
    QObject::connect(ratio, &QComboBox::activated, &Host, [this] { SI_Select2_CB_RatioChange(); });
    if (QLineEdit* e = ratio->lineEdit())
      QObject::connect(e, &QLineEdit::editingFinished, &Host, [this] { SI_Select2_CB_RatioChange(); });
  }
  if (auto* angle = qobject_cast<QComboBox*>(Host.PanelControl(0, "SI_Select2_CB_Angle")))
    QObject::connect(angle, &QComboBox::currentTextChanged, &Host, [this](const QString& T) {
      bool ok = false;
      const double a = T.toDouble(&ok);
      // Text that is no number gives 0. The finite check is needed as well, because Qt reads "nan"
      // and "inf" as valid doubles.
      Host.Main.OpeAngle = ok && std::isfinite(a) ? a : 0.0;
      if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->update();
    });
  if (auto* mode = qobject_cast<QComboBox*>(Host.PanelControl(0, "SI_Select2_CB_MMode"))) {
    if (mode->count() == 0)
      for (const char* t : {"任意方向", "Ｘ 軸方向", "Ｙ 軸方向", "XY軸方向"}) mode->addItem(SjisToQString(t));
    // Connected after the list is filled: the first item added to an empty combo box changes its
    // index and would otherwise run the handler during the binding.
    QObject::connect(mode, &QComboBox::currentIndexChanged, &Host, [this] { SI_Select2_CB_MModeChange(Host); });
  }
  // The reading of the typed position sits beside the position edits.
  if (QWidget* pos = Host.PanelControl(0, "GE_Pnl_PosXY")) {
    auto* abs = FindNamedChild<QComboBox>(*pos, "CB_InpPosABS");  // made at the first binding
    if (!abs) {
      abs = new QComboBox(pos);
      abs->setObjectName(QStringLiteral("CB_InpPosABS"));
      for (const char* t : {"相対座標", "絶対座標", "ｶｰｿﾙ+ｵﾌｾｯﾄ"}) abs->addItem(SjisToQString(t));
      // The box is placed by the old minimum width, so the panel may be widened only afterwards.
      // From a width of 200 the box covers 202 to 298 and the panel grows to 300.
      abs->setGeometry(pos->minimumWidth() + 2, 0, 96, 22);
      pos->setMinimumSize(pos->minimumWidth() + 100, 22);
      abs->setEnabled(false);
      QObject::connect(abs, &QComboBox::currentIndexChanged, &Host, [this] { SI_Select2_CB_MModeChange(Host); });
    }
  }
  // The base-point and mirror buttons stay down until their click is taken.
  int group = 61;
  for (const char* name : {"SI_Select_SB_KitenSel", "SI_Select_SB_Rev"})
    if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, name))) {
      // Each button found gets a group number of its own, counting from 61, and with all-up
      // allowed it can be released without another one going down.
      b->SetGroupIndex(group++);
      b->SetAllowAllUp(true);
    }
  // The paste entries of the selection family's popup.
  if (Host.Selection().PM_CP && !FindNamedChild<QAction>(*Host.Selection().PM_CP, "PMK_CP_GraPaste")) {  // added at the first binding
    QAction* paste = Host.Selection().PM_CP->addAction(SjisToQString("貼り付け(&P)"));
    paste->setObjectName(QStringLiteral("PMK_CP_Paste"));
    QObject::connect(paste, &QAction::triggered, &Host, [this] {
      if (Host.NoActiveDrawing()) return;
      // The popup entry triggers the main window's own menu item, so both take the same path.
      if (QAction* a = Host.Main.EditMenuItem("PMK_ComPaste")) a->trigger();
    });
    QAction* gra = Host.Selection().PM_CP->addAction(SjisToQString("クリップボードから貼り付け"));
    gra->setObjectName(QStringLiteral("PMK_CP_GraPaste"));
    QObject::connect(gra, &QAction::triggered, &Host, [this] {
      if (QAction* a = Host.Main.EditMenuItem("PMK_ComGraPaste")) a->trigger();
    });
    // The clipboard can change between two openings of the popup, so the entry is enabled or
    // disabled each time the popup is about to show.
    QObject::connect(Host.Selection().PM_CP, &QMenu::aboutToShow, &Host, [gra] { gra->setEnabled(ClipboardHasPicture()); });
  }
  if (auto* rep = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SB_Rep"))) {
    rep->SetCaption("連続複写");
    rep->setToolTip(SjisToQString("連続複写処理実行 [Enterキー]"));
    rep->OnClick = [this](TShineSpeedButton&) { Host.Selection().SB_RepClick(); };
  }
}

const TPromptRows& PastePrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Paste, TPromptVariant::None, 0, "要素貼り付け", SelectionGuides()},
  };
  return rows;
}

bool TPasteCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  // False tells the caller that the tag belongs to another command and that nothing was touched.
  if (Tag != PasteTag) return false;
  TMainLink& main = Host.Main;
  if (main.SB_Mode101) main.SB_Mode101->show();
  const TPanelView host(Host, 0);
  host.Show({"SC_Select_BV_1", "SC_Select_BV_2"});
  // The repeat button is shown only for a paste that came from the copy command.
  host.Show({"SB_Rep"}, Host.Selection().SelectOpe == OpeSlot::Copy);
  host.Show({"SC_Select_SB_Copy", "SC_Select_SB_Cut", "SC_Select_SB_Delete", "SI_Select2_LB_1", "SI_Select2_LB_2",
             "SI_Select2_LB_3", "SI_Select2_LB_4", "SI_Select2_LB_5", "SI_Select2_BV_1", "SI_Select2_BV_2",
             "SI_Select2_BV_3", "SI_Select2_CB_MMode", "GE_Pnl_PosXY", "CHB_WRay", "CHB_WStyle",
             "SI_Select2_CB_Ratio", "SI_Select2_CB_Angle", "SB_PMH_RotKkd"});
  // The typed position starts off, and its switch's handler runs for that state.
  if (TRxSwitch* pos = Host.SI_Select2_SW_Pos) {
    pos->SetStateOn(false);
    if (pos->StateOn() && pos->OnOn) pos->OnOn(*pos);
    if (!pos->StateOn() && pos->OnOff) pos->OnOff(*pos);
  }
  return true;
}

// The selection input's share of the paste (the selection family reaches it through the
// host's selection input).
bool TSelectionInput::PlacementStepInput(const TCommandSnap& Snap) {
  return Host.Command<TPasteCommand>().PlacementStepInput(Snap);
}

void TSelectionInput::StartDimensionPlacement() { Host.Command<TPasteCommand>().StartDimensionPlacement(); }

// --- Start and finish ---

void TPasteCommand::QoiSelect2Init() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // These entries would change the selection or the copied set during the placement.
  // QoiSelect2Final enables them again.
  for (const char* name : {"PMK_Sel_Copy", "PMK_Sel_Cut", "PMK_Sel_Del", "PMK_Sel_SelProp"})
    if (QAction* a = Host.Main.EditMenuItem(name)) a->setEnabled(false);
  for (const char* name : {"SC_Select_SB_Copy", "SC_Select_SB_Cut", "SC_Select_SB_Delete", "SI_Select_SB_Rev",
                           "SI_Select_SB_Overlap"})
    if (QWidget* w = Host.PanelControl(0, name)) w->setEnabled(false);
  // The paste goes on from the selection command that started it (its work lists and
  // double-click rule stay): the placement is its next step.
  Host.Step = SelectStep::Place;
  Host.ShowPrompt();
  Host.Panels().ShowCommandPanelsAgain(OpeSlot::Paste);
  TClipSets& s = Host.Main.ClipSets;
  // A paste from the menus places the copied set by the base point it was copied at
  // (already converted to the write area's scale when the set was prepared).
  if (s.PlacePending) {
    // Without a pending set the reference stays as the starting command left it, for example the
    // point that BasePointClick stored.
    Host.Main.SelCenterX = s.PlaceBaseX;
    Host.Main.SelCenterY = s.PlaceBaseY;
  }
  // The area number is kept in a byte. Values outside 1 to 255 become 0 instead of wrapping, as
  // 257 would wrap to 1.
  const std::uint8_t area = std::uint8_t(d.WriteArea > 0 && d.WriteArea < 256 ? d.WriteArea : 0);
  for (TCadRec& r : s.PlaceRecs) {
    // The element and its box must name the same area, since origins are looked up by either
    // number.
    r.Attr.ParentNo = area;
    r.Box.AreaNo = area;
  }
  Host.Main.SetEditButtons(false);
  const TPoint2D o = WriteOrigin(d);
  // The reference is stored relative to the write area while the cursor comes in drawing
  // coordinates, so the origin is added. The preview point thus starts on the reference itself
  // until the first movement.
  Host.Sel.PreviewPoint = {Host.Main.SelCenterX + o.X, Host.Main.SelCenterY + o.Y};
  Host.Main.ShiftLatch = false;
  if (d.DrawArea) {
    d.DrawArea->QPDragDraw = false;
    SetWidgetCursor(d.DrawArea, SelectCursor::Point);
  }
  Host.ShowPrompt();
}

// Undoes what QoiSelect2Init switched over. The three paste flags are cleared here, so that a
// later paste started from a command is not taken for one from the menu or for one that replaces
// its sources.
void TPasteCommand::QoiSelect2Final() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Main.PasteViaMenu = false;
  Host.Main.ClipSets.PlacePending = false;
  Host.Selection().PasteReplacesSource = false;
  d.SetXorPreview(1, XorMode::Hide);
  d.SelFrame = SelectedFrame(d, {});
  d.MousePressed = false;
  if (d.DrawArea) {
    d.DrawArea->JWZoomOn = true;
    d.DrawArea->QPDragDraw = true;
  }
  // The movement constraint lasts for one paste only; the next one starts with the first entry,
  // free movement.
  if (auto* mode = qobject_cast<QComboBox*>(Host.PanelControl(0, "SI_Select2_CB_MMode"))) mode->setCurrentIndex(0);
  for (const char* name : {"PMK_Sel_Copy", "PMK_Sel_Cut", "PMK_Sel_Del", "PMK_Sel_SelProp"})
    if (QAction* a = Host.Main.EditMenuItem(name)) a->setEnabled(true);
  Host.Main.SetEditButtons(true);
}

// --- The paste panel ---

void TPasteCommand::SI_Select2_CB_RatioChange() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  QWidget* combo = Host.PanelControl(0, "SI_Select2_CB_Ratio");
  // The old ratio is a divisor below, so 0 is replaced by 1 first.
  if (Host.Main.OpeRatio == 0) Host.Main.OpeRatio = 1.0;
  const double old = Host.Main.OpeRatio;
  bool valid = false;
  const double now = PasteRatioFromText(ControlText(combo), valid);
  if (!valid && combo) SetControlText(combo, "1");
  Host.Main.OpeRatio = now;
  if (now == old) return;
  // The copies grow about the reference point, which stays under the cursor.
  const TPoint2D c{Host.Main.SelCenterX, Host.Main.SelCenterY};
  // The records to be placed already carry the old ratio, so only the change is applied to them:
  // going from 2 to 5 scales by 2.5.
  const double f = now / old;
  ScalePlacementRecs(Host.Main.ClipSets.PlaceRecs, f, c, DrawingSettings.TextFollowsScale);
  d.SetXorPreview(1, XorMode::Hide);
  d.SetXorPreview(1, XorMode::Show);
  if (d.DrawArea) d.DrawArea->update();
}

// The offset is measured from the reference point, brought from the write area's coordinates to
// those of the cursor.
TPoint2D TPasteCommand::PlacementOffsetNow() const {
  const TPoint2D o = WriteOrigin(*Host.CurrentDrawing);
  return PlacementOffsetFrom(Host, {Host.Main.SelCenterX + o.X, Host.Main.SelCenterY + o.Y});
}

bool TPasteCommand::DimensionPlacing() const {
  return Host.Step == SelectStep::DimensionPlace && Host.Main.OpeSubMode == DimensionPickMode && SelectFamilySlot(Host.Main.OpeType);
}

// StartDimensionPlacement sets both values to "none yet". A round dimension has a place once its
// radius is positive, a linear one once its point has left the start value.
bool TPasteCommand::DimensionPlacementShown() const {
  const TClipSets& s = Host.Main.ClipSets;
  if (s.PlaceRecCount() == 0) return false;
  return RoundFirst(s.PlaceRecs) ? Host.Sel.PreviewScale > 0 : Host.Sel.PreviewPoint.X != NoPreviewValue;
}

// Follows the cursor with the first record of the set as the guide. That is a distance for a round
// dimension (centre 100,100 and cursor 130,140 give a radius of 50) and a point from
// DimensionOffsetPoint for a linear one. CommitPlacement relies on the result, so a click runs
// through here as well.
void TPasteCommand::DimensionPlacementMove(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const TClipSets& s = Host.Main.ClipSets;
  if (s.PlaceRecCount() == 0) return;
  const TCadRec& e = s.PlaceRecs[1];
  TPoint2D o;
  AreaOrigin(e.Attr.ParentNo, o.X, o.Y, d.Areas);
  const TPoint2D cursor{Snap.X, Snap.Y};
  // Work on copies, so that the early returns leave the shown preview and its values in agreement.
  TPoint2D point = Host.Sel.PreviewPoint;
  double scale = Host.Sel.PreviewScale;
  if (RoundFirst(s.PlaceRecs)) {
    // An arc or angle dimension follows the cursor's distance from its centre.
    scale = std::hypot(cursor.X - (e.CX + o.X), cursor.Y - (e.CY + o.Y));
    point = cursor;
  } else if (!DimensionOffsetPoint({e.X1 + o.X, e.Y1 + o.Y}, {e.X2 + o.X, e.Y2 + o.Y}, cursor, point)) {
    return;  // a dimension line of no length shows nothing
  }
  if (point.X == Host.Sel.PreviewPoint.X && point.Y == Host.Sel.PreviewPoint.Y && scale == Host.Sel.PreviewScale) return;
  // The old preview is taken down while the old point and scale still hold; only then do they
  // change.
  d.SetXorPreview(1, XorMode::Hide);
  Host.Sel.PreviewPoint = point;
  Host.Sel.PreviewScale = scale;
  d.SetXorPreview(1, XorMode::Show);
}

// Needs a current drawing and at least one record in the set, because the first record is read
// without a check.
void TPasteCommand::StartDimensionPlacement() {
  TFCadMDI& d = *Host.CurrentDrawing;
  const TClipSets& s = Host.Main.ClipSets;
  const TCadRec& e = s.PlaceRecs[1];
  // The reference is the dimension's own line start (or centre), so that the offset of
  // a linear dimension is the normal move of its line.
  TPoint2D o, w = WriteOrigin(d);
  AreaOrigin(e.Attr.ParentNo, o.X, o.Y, d.Areas);
  const bool round = RoundFirst(s.PlaceRecs);
  // The element's origin is added and the write area's taken off, because PlacementOffsetNow adds
  // the latter again. A start of 10 in an area at 500 with the write area at 200 is stored as 310,
  // which leads back to 510.
  Host.Main.SelCenterX = (round ? e.CX : e.X1) + o.X - w.X;
  Host.Main.SelCenterY = (round ? e.CY : e.Y1) + o.Y - w.Y;
  // With these start values nothing is drawn, and nothing can be committed, until a movement or
  // the click itself gives a place.
  Host.Sel.PreviewPoint = {NoPreviewValue, NoPreviewValue};
  Host.Sel.PreviewScale = NoPreviewScale;
  Host.Step = SelectStep::DimensionPlace;
}

// Fills DragCopyRecs from the placed set without changing that set. The preview and
// CommitPlacement both call it, so what is committed follows the same rules as what was shown. The
// offset is kept in PlacementOffsetUsed for the repeat step.
void TPasteCommand::BuildPlacementCopies() {
  const TClipSets& s = Host.Main.ClipSets;
  const bool round = RoundFirst(s.PlaceRecs);
  if (round && DimensionPlacing()) {
    // Arc and angle dimensions are placed at another radius about their centre.
    const TCadRec& e = s.PlaceRecs[1];
    // Before a radius has been picked, the dimension keeps its own, taken without its sign.
    const double radius = Host.Sel.PreviewScale > 0 ? Host.Sel.PreviewScale : std::fabs(e.R);
    CircularPlacementCopies(s.PlaceRecs, Host.Sel.DragCopyRecs, {e.CX, e.CY}, radius, Host.Main.OpeAngle * DegToRad);
    // Such copies change their radius but stay about their centre, so there is no step for a
    // repeat.
    PlacementOffsetUsed = {0, 0};
    return;
  }
  // For these two kinds of measure, a set that begins with a circle or arc stays where it is and
  // only the angle is applied.
  const bool still = round && (Host.Main.MeasureKind == 1 || Host.Main.MeasureKind == 5);
  const TPoint2D offset = still ? TPoint2D{0, 0} : PlacementOffsetNow();
  TransformPlacementCopies(s.PlaceRecs, Host.Sel.DragCopyRecs, {Host.Main.SelCenterX, Host.Main.SelCenterY},
                           Host.Main.OpeAngle * DegToRad, offset);
  PlacementOffsetUsed = offset;
}

bool TPasteCommand::TypedRelativePosition() const {
  if (!(Host.SI_Select2_SW_Pos && Host.SI_Select2_SW_Pos->StateOn())) return false;
  const QWidget* pos = Host.PanelControl(0, "GE_Pnl_PosXY");
  const auto* c = pos ? NamedChild<QComboBox>(*pos, "CB_InpPosABS") : nullptr;
  // Without the combo box the typed position is read as relative.
  return !c || c->currentIndex() == PlacePosMode::Relative;
}

// --- The placement steps of the input handler ---

bool TPasteCommand::PlacementStepInput(const TCommandSnap& Snap) {
  // The result tells the caller whether the event was used up. Both placing steps use up every
  // event, even one that PastePlacementInput ignores.
  if (Host.Step == SelectStep::Place || Host.Step == SelectStep::DimensionPlace) {
    PastePlacementInput(Snap);
    return true;
  }
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t ev = d.Input.Event;
  const bool click = ev == 1 || ev == 9 || ev == 33 || ev == 41 || ev == 65 || ev == 97;
  if (Host.Step == SelectStep::BasePoint || Host.Step == SelectStep::FileBase || Host.Step == SelectStep::BlockBase) {
    // In the plain base-point step a click does nothing when the selection command itself is
    // running, unless a block base point is asked for. The click still counts as used.
    if (click && (Host.Selection().SelectOpe != OpeSlot::Select || Host.Main.OpeType == OpeSlot::BlockBase || Host.Step != SelectStep::BasePoint)) BasePointClick(Snap);
    // Movements are handed back to the caller; all other events end here, so no other handling
    // sees a click or key of this step.
    return IsMoveEvent(ev) ? false : true;
  }
  if (Host.Step == SelectStep::Mirror) {
    if (click) MirrorClick(Snap);
    return IsMoveEvent(ev) ? false : true;
  }
  return false;
}

void TPasteCommand::PastePlacementInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t ev = d.Input.Event;
  // The dimension step has to be sorted out before the general movement case, which would set the
  // preview point to the bare cursor.
  if (IsMoveEvent(ev) && Host.Step == SelectStep::DimensionPlace) return DimensionPlacementMove(Snap);
  if (IsMoveEvent(ev)) {
    const TPoint2D p{Snap.X, Snap.Y};
    if (p.X != Host.Sel.PreviewPoint.X || p.Y != Host.Sel.PreviewPoint.Y) {
      d.SetXorPreview(1, XorMode::Hide);
      Host.Sel.PreviewPoint = p;
      d.SetXorPreview(1, XorMode::Show);
    }
    return;
  }
  if (ev == cKeyShift) {
    // The latch lets only the first Shift event redraw the preview; the repeats of a held key
    // change nothing. QoiSelect2Init clears the latch.
    if (!Host.Main.ShiftLatch) {
      d.SetXorPreview(1, XorMode::Hide);
      Host.Sel.PreviewPoint = {Snap.X, Snap.Y};
      Host.Main.ShiftLatch = true;
      d.SetXorPreview(1, XorMode::Show);
    }
    return;
  }
  if (ev == cKeyF2 && Host.Step == SelectStep::Place) {
    if (Host.SI_Select2_SW_Pos) Host.SI_Select2_SW_Pos->SetStateOn(!Host.SI_Select2_SW_Pos->StateOn());
    return;
  }
  if (ev == cKeyEnter) {
    // Enter repeats only while the button is enabled: BasePointClick disables it, and the first
    // committed placement enables it.
    if (auto* rep = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SB_Rep")); rep && rep->isEnabled())
      Host.Selection().SB_RepClick();
    return;
  }
  // Both the right button and Esc leave without placing anything. Only Esc also runs SelectLike
  // and works out the selection box again, and it does so before ReturnFromPaste reads the
  // selection.
  if (ev == cIeRight || ev == cKeyEsc) {
    d.DrawSelectedAsNormal();
    d.SetXorPreview(1, XorMode::Hide);
    if (ev == cKeyEsc) {
      d.SelectLike(true, true, 1, 0);
      d.CalcSelectionBox();
    }
    Host.Main.SetEditButtons(true);
    Host.Main.PasteViaMenu = false;
    ReturnFromPaste();
    return;
  }
  if (IsPlaceClick(ev)) {
    if (Host.Step == SelectStep::DimensionPlace) {
      // The dimension goes where the preview for the click puts it; without a place
      // (a dimension line of no length) nothing is committed.
      DimensionPlacementMove(Snap);
      // The move has just tried to find a place for this click; if there is still none, the step
      // simply goes on.
      if (!DimensionPlacementShown()) return;
    } else {
      // The click's own point is taken, so the placement does not depend on a movement having come
      // first.
      Host.Sel.PreviewPoint = {Snap.X, Snap.Y};
    }
    CommitPlacement();
  }
}

// Builds the copies once more and brings them into the drawing in one of two ways: appended as new
// elements, or written over the elements they came from. Then it prepares the repeat values, saves
// one undo generation and either stays in the placement or returns to the starting command.
void TPasteCommand::CommitPlacement() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TClipSets& s = Host.Main.ClipSets;
  TSelectionInput& input = Host.Selection();
  d.SetXorPreview(1, XorMode::Hide);
  BuildPlacementCopies();
  // Copies are appended for the copy command and for a paste that started from selecting or
  // deleting, unless it is to replace its source. What is left, a move for example, overwrites the
  // sources.
  const bool append = (Host.Step == SelectStep::DimensionPlace && Host.Main.OpeType == OpeSlot::Copy) ||
                      (Host.Step == SelectStep::Place && input.SelectOpe == OpeSlot::Copy) ||
                      (!input.PasteReplacesSource && Host.Step == SelectStep::Place && Host.Main.OpeType == OpeSlot::Paste &&
                       (input.SelectOpe == OpeSlot::Select || input.SelectOpe == OpeSlot::DirectSelect || input.SelectOpe == OpeSlot::Copy ||
                        input.SelectOpe == OpeSlot::Delete));
  const bool typedRelative = TypedRelativePosition();
  input.InvalidateSelectionFrame();
  if (append) {
    // With a typed relative position the selection passes from the old elements to the new copies,
    // which get value 1 below, because the next step is copied from them.
    if (typedRelative)
      for (TCadRec& r : d.Elements)
        if (r.Attr.Tag == 1) r.Attr.Tag = 0;
    TPlacementTarget t{d.Elements, d.Pool, d.Blocks, d.BlockRecs, d.Pictures, d.DrawData, d.Ids,
                       std::uint8_t(d.WriteArea > 0 && d.WriteArea < 256 ? d.WriteArea : 0)};
    TPlacementOptions opt;
    opt.MarkValue = typedRelative ? 1 : 2;
    if (Checked(Host, "CHB_WRay")) opt.Layer = d.InpData.Layer;
    if (Checked(Host, "CHB_WStyle")) opt.LineType = d.InpData.LStyle;
    // Appending may bring new line patterns into the drawing; the combo boxes are filled again
    // only when the count has changed.
    const std::int32_t styles = d.DrawData.LinePatCount;
    AppendPlacementCopies(Host.Sel.DragCopyRecs, s, t, opt);
    if (d.DrawData.LinePatCount != styles) d.FillLineStyleCombos();
  } else {
    for (TCadRec& c : Host.Sel.DragCopyRecs) {
      // SrcIndex is the 1-based place of the source in the drawing. A copy without a valid source
      // is left out, since there is nothing for it to replace.
      const std::int32_t src = c.Attr.SrcIndex;
      if (src < 1 || src > d.Elements.Count()) continue;
      // The element keeps its selection mark after the move, and its link to the source is cleared
      // before it is stored.
      c.Attr.Tag = 1;
      c.Attr.SrcIndex = 0;
      if (Checked(Host, "CHB_WRay")) c.Attr.Layer = d.InpData.Layer;
      if (Checked(Host, "CHB_WStyle")) c.Attr.LStyle = std::uint16_t(d.InpData.LStyle);
      d.Elements[src] = c;
    }
  }
  d.InvalidateElementIndex();
  d.RepReady = true;
  if (QWidget* rep = Host.PanelControl(0, "SB_Rep")) rep->setEnabled(true);
  // A typed step is converted with the write area's ratio; otherwise the step is the offset by
  // which the copies were really moved.
  const TPoint2D step = typedRelative ? TPoint2D{Host.Main.PastePosX * Host.WriteAreaRatio(), Host.Main.PastePosY * Host.WriteAreaRatio()}
                                      : PlacementOffsetUsed;
  // The offset starts at one full step because that copy now exists. SB_RepClick adds the step
  // before it copies, so its first copy lands two steps from the source.
  d.RepStepX = d.RepOffsetX = step.X;
  d.RepStepY = d.RepOffsetY = step.Y;
  d.RepAngle += Host.Main.OpeAngle;
  if (Host.Main.OpeRatio == 0) Host.Main.OpeRatio = 1.0;
  // The factor is set and not added up, so several placements in a row do not raise it; the angle
  // above does add up.
  d.RepScale = Host.Main.OpeRatio;
  // The copies placed with value 2 end unselected; what keeps value 1 stays selected.
  d.SelFrame = SelectedFrame(d, {1});
  for (TCadRec& r : d.Elements)
    if (r.Attr.Tag == 2) r.Attr.Tag = 0;
  d.SelectionSummary.Invalidate();
  // Saved after the marks are cleared, so the undo generation does not hold the temporary value 2.
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  if (d.DrawArea) {
    d.DrawArea->Invalidate();
    d.DrawArea->update();
  }
  // The placement goes on for the copy command, and for a selection only when it was dragged as a
  // copy or pasted from the menu. A dimension placement ends after one, as its OpeType is not
  // Paste.
  const bool goOn = Host.Main.OpeType == OpeSlot::Paste &&
                    (input.SelectOpe == OpeSlot::Copy || ((input.SelectOpe == OpeSlot::Select || input.SelectOpe == OpeSlot::DirectSelect) &&
                                               (Host.Sel.DragMode == DragMode::Copy || Host.Main.PasteViaMenu)));
  // The flag holds for one placement. It is cleared only now because the choice between appending
  // and replacing needed it.
  input.PasteReplacesSource = false;
  if (!goOn) {
    ReturnFromPaste();
    Host.Main.SetEditButtons(true);
    return;
  }
  if (typedRelative) {
    // The next placement goes one typed step further from the copies just made.
    Host.Main.SelCenterX += step.X;
    Host.Main.SelCenterY += step.Y;
    // The copies just made become the new source. The repeat offset therefore starts from 0 again:
    // with a step of 100 the next press lands 100 beyond them, not 200.
    d.CopySelection(false, false);
    d.RepOffsetX = d.RepOffsetY = 0;
  }
  d.SelExists = AnySelected(d) ? 1 : 0;
  d.SetXorPreview(1, XorMode::Show);
}

// Leads back to the command named by SelectOpe by pressing its mode button, which starts that
// command anew. The step and the selection state have to be right before that, because the
// restarted command goes on from them.
void TPasteCommand::ReturnFromPaste() {
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Step = SelectStep::BasePoint;
  Host.ShowPrompt();
  d.SelExists = d.HasSelection() ? 1 : 0;
  Host.Selection().UpdateSelectionButtons();
  switch (Host.Selection().SelectOpe) {
    case OpeSlot::Move:
      // A preset other than 0 marks the restart as a return; the parts save, for one, then keeps
      // the pick mode in use.
      Host.Main.SubModePreset = 2;
      ClickModeButton(Host, "SB_Mode20");
      break;
    case OpeSlot::Copy:
      Host.Main.SubModePreset = 2;
      ClickModeButton(Host, "SB_Mode21");
      break;
    case OpeSlot::Delete: ClickModeButton(Host, "SB_Mode22"); break;
    case OpeSlot::PartsSave:
      // The export menu's parts item starts the parts save again; the save button's
      // own click would save the drawing.
      Host.Main.SubModePreset = 2;
      if (QAction* a = Host.Main.EditMenuItem("KVPOUT")) a->trigger();
      break;
    default:
      // Back in plain selection, whatever is still selected is treated as a multiple selection
      // with a frame of its own, so the single-box state is dropped.
      d.SelExists = d.SelMultiple = d.HasSelection() ? 1 : 0;
      d.SelSingleBox = 0;
      if (d.SelExists) d.SelFrame = SelectedFrame(d, {});
      ClickModeButton(Host, "SB_Mode99");
      break;
  }
}

// --- The base-point and mirror steps ---

void TPasteCommand::BasePointClick(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // The old frame is dropped before the selection is read, so that the base point is stored
  // against the present selection.
  Host.Selection().InvalidateSelectionFrame();
  const std::vector<std::int32_t>& sel = SelectedIndices(d);
  TPoint2D o;
  AreaOrigin(d.SelFrame.AreaNo, o.X, o.Y, d.Areas);
  // A single box belongs to the area of its one element, so that area's origin replaces the
  // frame's. The base point is also stored in the element itself.
  if (d.SelSingleBox && !sel.empty()) {
    TCadRec& r = d.Elements[sel.front()];
    AreaOrigin(r.Attr.ParentNo, o.X, o.Y, d.Areas);
    r.Box.BaseX = Snap.X - o.X;
    r.Box.BaseY = Snap.Y - o.Y;
  }
  // Base points are kept relative to the area: a snap at 700 in an area whose origin is 500 is
  // stored as 200.
  d.SelFrame.BaseX = Snap.X - o.X;
  d.SelFrame.BaseY = Snap.Y - o.Y;
  Host.Main.SelCenterX = Snap.X - o.X;
  Host.Main.SelCenterY = Snap.Y - o.Y;
  d.RepReady = false;
  if (QWidget* rep = Host.PanelControl(0, "SB_Rep")) rep->setEnabled(false);
  // A new base point ends the old series of repeats. The button stays disabled until
  // CommitPlacement has a new step to offer.
  d.RepOffsetX = d.RepOffsetY = d.RepStepX = d.RepStepY = d.RepAngle = d.RepScale = 0;
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SI_Select_SB_KitenSel"))) b->SetDown(false);
  Host.Selection().StartSelectPick();
  switch (Host.Main.OpeType) {
    case OpeSlot::Move:
      // A move replaces its sources, so the untouched drawing must be in the undo list first or
      // there would be no state to go back to.
      if (d.OpeUndo.Count() == 0) d.OpeUndo.Save();
      if (!d.CopySelection(false, true)) return;
      Host.StoreClipAreaScale();
      // Set again after CopySelection, so that the clicked point is the reference whatever that
      // call left there.
      Host.Main.SelCenterX = Snap.X - o.X;
      Host.Main.SelCenterY = Snap.Y - o.Y;
      Host.Main.StartPasteMode();
      break;
    case OpeSlot::Copy:
      if (!d.CopySelection(false, true)) return;
      Host.StoreClipAreaScale();
      Host.ClearClipMarks();
      Host.Main.SelCenterX = Snap.X - o.X;
      Host.Main.SelCenterY = Snap.Y - o.Y;
      Host.Main.StartPasteMode();
      break;
    case OpeSlot::PartsSave:
      // The selection is written as a parts file whose origin is the clicked point.
      Host.Main.ExportSelectedParts(Host.Main.SelCenterX, Host.Main.SelCenterY);
      // The parts save ends its round here with nothing selected, ready for the next pick.
      d.DrawSelectedAsNormal();
      d.ClearSelectFlags();
      break;
    case OpeSlot::BlockBase:
      // The type is changed before the hook runs, so the hook already finds the selection command.
      // It receives the point in drawing coordinates, not relative to an area.
      Host.Main.OpeType = OpeSlot::Select;
      if (Host.Selection().OnBlockBasePoint) Host.Selection().OnBlockBasePoint(Snap.X, Snap.Y);
      break;
    default: break;
  }
  d.SetXorPreview(1, XorMode::Hide);
}

// Mirrors the selected elements about the clicked line or curve segment: the copy command appends
// mirrored copies, every other command turns the elements over in place. A click that hits no line
// drops the whole selection and goes back to picking.
void TPasteCommand::MirrorClick(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SI_Select_SB_Rev"))) b->SetDown(false);
  const std::int32_t hit = Snap.HitList[0];
  // The hit is a 1-based index, and its range is tested before the element is read.
  const bool onLine = Snap.Kind != cStNone && hit >= 1 && hit <= d.Elements.Count() &&
                      (d.Elements[hit].Kind == CadKind::Line || d.Elements[hit].Kind == CadKind::Vertex);
  if (!onLine) {
    d.ShowCursorMsg("反転基準線が選択されていません！");
    for (TCadRec& r : d.Elements) r.Attr.Tag = 0;
    for (TCadRec& r : d.BlockRecs) r.Attr.Tag = 0;
    d.SelectionSummary.Invalidate();
    d.SelExists = 0;
    Host.Selection().StartSelectPick();
    Host.Selection().UpdateSelectionButtons();
    if (d.DrawArea) d.DrawArea->update();
    return;
  }
  TCadRec& line = d.Elements[hit];
  // The axis itself must not be mirrored along with the rest, even if it was selected.
  line.Attr.Tag = 0;
  TPoint2D lo;
  AreaOrigin(line.Attr.ParentNo, lo.X, lo.Y, d.Areas);
  // The axis is held in drawing coordinates because the elements may lie in areas with other
  // origins. Each element's own origin is taken off again when it is mirrored.
  TPoint2D a{line.X1 + lo.X, line.Y1 + lo.Y}, b{line.X2 + lo.X, line.Y2 + lo.Y};
  if (line.Kind == CadKind::Vertex) {
    // A curve segment: the vertex and the one before it in its run.
    a = {line.X + lo.X, line.Y + lo.Y};
    // The first vertex of a run has none before it; the axis is then the horizontal through that
    // vertex.
    b = hit > 1 && d.Elements[hit - 1].Handle == line.Handle
            ? TPoint2D{d.Elements[hit - 1].X + lo.X, d.Elements[hit - 1].Y + lo.Y}
            : TPoint2D{a.X + 1, a.Y};
  }
  // The direction in degrees: from 0,0 to 10,10 it is 45.
  const double angle = std::atan2(b.Y - a.Y, b.X - a.X) / DegToRad;
  const bool copy = Host.Main.OpeType == OpeSlot::Copy;
  // MirrorRec counts on in these local copies, which are written back after the loop. A negative
  // counter is raised to 0 first, since it would turn into a huge unsigned number.
  std::uint32_t nextId = std::uint32_t(std::max(0, d.Ids.LastEntityId));
  std::uint32_t nextPic = std::uint32_t(std::max(0, d.Ids.LastPictureId));
  std::int32_t nextGroup = d.Ids.LastGroupId;
  // Mirrored copies are appended to the same array, so the old count keeps the loop on the
  // originals.
  const std::int32_t n = d.Elements.Count();
  for (std::int32_t i = 1; i <= n; ++i) {
    TCadRec& r = d.Elements[i];
    if (r.Attr.Tag != 1) continue;
    TPoint2D o;
    AreaOrigin(r.Attr.ParentNo, o.X, o.Y, d.Areas);
    const std::int32_t before = d.Elements.Count();
    // The reference r must not be used after this call, because appending may move the array.
    MirrorRec(*d.DrawArea, !copy, i, angle, a.X - o.X, a.Y - o.Y, o.X, o.Y, nextId, nextGroup, d.Elements, d.Pictures,
              nextPic, d.Pool, d.Areas);
    // Nothing more is needed when the element was turned over in place or when no record was
    // added.
    if (!copy || d.Elements.Count() == before) continue;
    // The record just appended is the last one. It is left unselected, so the selection stays with
    // the originals.
    TCadRec& m = d.Elements[d.Elements.Count()];
    m.Attr.Tag = 0;
    // A mirrored group insert gets a definition of its own.
    if (m.Kind == CadKind::Insert) {
      const std::int32_t b = FindBlockIndex(d.Blocks, m.BHandle);
      std::uint32_t fresh = 0;
      if (b >= 0 && !d.Blocks[std::size_t(b)].External && d.ExpandBlockRecs(m.BHandle, fresh)) m.BHandle = fresh;
    }
  }
  // The ids used up have to be stored before anything else is created, or they would be given out
  // twice.
  d.Ids.LastEntityId = std::int32_t(nextId);
  d.Ids.LastPictureId = std::int32_t(nextPic);
  d.Ids.LastGroupId = nextGroup;
  d.InvalidateElementIndex();
  d.SelFrame = SelectedFrame(d, {});
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  // After a plain selection the mirrored elements stay selected; the other commands start again
  // with an empty selection.
  if (Host.Main.OpeType != OpeSlot::Select && Host.Main.OpeType != OpeSlot::DirectSelect) {
    for (TCadRec& r : d.Elements) r.Attr.Tag = 0;
    d.SelectionSummary.Invalidate();
  }
  if (d.DrawArea) d.DrawArea->update();
  Host.Selection().StartSelectPick();
  d.SelExists = d.HasSelection() ? 1 : 0;
  Host.Selection().UpdateSelectionButtons();
}

// --- The preview of the elements being placed ---

bool TPasteCommand::DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t) {
  // False leaves the stage to others. The paste draws only the dragged elements, and only during
  // its own placement or that of a dimension.
  if (Stage != TPreviewStage::DraggedElements) return false;
  if (!(F.Command.Step == cStepPlace && Host.Main.OpeType == OpeSlot::Paste) && !DimensionPlacing()) return false;
  DrawPastePlacement(F);
  return true;
}

void TPasteCommand::DrawPastePlacement(TPreviewFrame& F) {
  if (!Host.CurrentDrawing) return;
  if (DimensionPlacing() && !DimensionPlacementShown()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Built anew for each drawing, so the present cursor, angle and ratio are always the ones shown.
  BuildPlacementCopies();
  const TClipSets& s = Host.Main.ClipSets;
  TDrawCadSource src = F.Command.Source;
  // The block, picture and text numbers of the copies refer to the tables of the copied set.
  // Looked up in the drawing's own tables they could name something else, so the source is
  // switched over for this drawing.
  src.BlockRecs = &s.PlaceBlockRecs.Get();
  src.Blocks = &s.PlaceBlocks.Get();
  src.Pictures = &s.PlacePics.Get();
  src.Pool = &s.PlaceTexts.Get();
  SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SelectedColor), 1);
  F.Touched.Everything();
  const std::int32_t n = Host.Sel.DragCopyRecs.Count();
  PlacementDrawnCount = 0;
  // From the limit on, only the common frame is drawn, to keep the preview quick. With a limit of
  // 500, 499 copies are drawn one by one and 500 as a box.
  PlacementBoxOnly = n >= UISettings.XorLimit;
  if (!PlacementBoxOnly) {
    for (const TCadRec& c : Host.Sel.DragCopyRecs) {
      F.Stage([&] { DrawCadRec(false, 0, false, c, src, F.Box, F.Canvas, nullptr, true); });
      ++PlacementDrawnCount;
    }
    return;
  }
  double b[4] = {0, 0, 0, 0};
  CalcRecsExtents(true, F.Box, b, d.Areas, s.PlaceTexts, Host.Sel.DragCopyRecs, n);
  DrawRectW(F.Canvas, F.Box, b[0], b[1], b[2], b[3]);
}
