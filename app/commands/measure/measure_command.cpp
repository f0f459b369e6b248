// The measure command: a chain of distances, one circle's circumference, the angle
// between two rays, coordinates from an origin, a polygon's area and centroid, or one
// circle's area. The measured path waits in the main window's pending list, drawn over
// the drawing in the pending look, and never becomes part of the drawing; the results
// are recomputed from it after every change (ShowMeasureResult).
#include "app/commands/measure/measure_command.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/measure/measure_results.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/command_work.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"

namespace {

constexpr int MeasureCursor = 23;
constexpr int MeasureTag = 52;  // the Tag of the measure command's item and mode button
constexpr int MeasureForm = 18;
constexpr int MeasureTextBarHeight = 81;
const char* const MeasureButtons[] = {"SB_Measure1", "SB_Measure2", "SB_Measure3", "SB_Measure4"};
// Key events carry the key code added to OpeEvent::Key; 16 and 27 are the Windows virtual-key
// codes of Shift and Esc.
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16;
constexpr std::int32_t EscKey = OpeEvent::Key + 27;
// The angle's first ray is drawn as a line this long, so that it runs across any view.
constexpr double FarRay = 88888888888.0;
constexpr double RadToDeg = 180.0 / M_PI;
// The smallest row counts of the result grid. Stepping back drops rows down to these and no
// further.
constexpr std::int32_t HeaderRows = 2, PolygonRows = 4;

TXorShape Segment(double X1, double Y1, double X2, double Y2) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, X1, Y1, 0, X2, Y2, 0, 0, 0);
  return s;
}

// The distance kind measures on the sheet; the others keep their points in the write
// area, so that coordinates are relative to its origin.
std::uint8_t PathArea(const TFCadMDI& D, std::uint8_t Kind) {
  if (Kind == MeasureKind::Distance) return 0;
  // The area number has to fit one byte: cast directly, 300 would turn into area 44, so anything
  // outside 0 to 255 falls back to area 0.
  return D.WriteArea >= 0 && D.WriteArea < 256 ? std::uint8_t(D.WriteArea) : 0;
}

// Empties the texts but keeps the row. Cells that were never created are skipped, as item() gives
// null for them.
void BlankRow(QTableWidget* Grid, int Row) {
  if (!Grid || Row < 0 || Row >= Grid->rowCount()) return;
  for (int c = 0; c < 4 && c < Grid->columnCount(); ++c)
    if (QTableWidgetItem* it = Grid->item(Row, c)) it->setText(QString());
}

// Drops the last row unless that would leave fewer than Keep: with Keep 2, three rows become two
// and two stay two.
void DropGridRow(QTableWidget* Grid, int Keep) {
  if (Grid && Grid->rowCount() > Keep) Grid->setRowCount(Grid->rowCount() - 1);
}

void SetDownOn(TFCadSubPanel* Panel, const char* Name, bool Down) {
  if (!Panel) return;
  if (auto* b = Panel->Get<TShineSpeedButton>(Name)) b->SetDown(Down);
}

// The main window's own measuring button (its measuring palette's), never the panel
// button of the same name that the measuring panel lends to the command bars.
TShineSpeedButton* MainMeasureButton(TMainLink& Main, const char* Name) {
  return Main.PaletteButton(Name);
}

// Switches the constraints off but leaves their values, which is why the init sets FixedAngle to 0
// separately.
void ClearInputSwitches(TMainLink& Main) {
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
}

using G = std::vector<TPromptGuide>;

const G& MeasurePointGuides() {
  static const G g = {
      {MeasureStep::First, "測定始点をマウスで指示してください"},
      {MeasureStep::Next, "次の点をマウスで指示してください"},
  };
  return g;
}

const G& PickCircleGuides() {
  static const G g = {{kAnyStep, "円要素をマウスで指示してください"}};
  return g;
}

}  // namespace

const TPromptRows& MeasurePrompts() {
  using V = TPromptVariant;
  static const TPromptRows rows = {
      {OpeSlot::Measure, V::MeasureKind, MeasureKind::Distance, "距離測定", MeasurePointGuides()},
      {OpeSlot::Measure, V::MeasureKind, MeasureKind::Circle, "単独円測定", PickCircleGuides()},
      {OpeSlot::Measure, V::MeasureKind, MeasureKind::Angle, "角度測定",
       {{MeasureStep::First, "原点をマウスで指示してください"},
        {MeasureStep::Next, "基準点をマウスで指示してください"},
        {MeasureStep::AnglePointGuide, "角度点をマウスで指示してください"}}},
      {OpeSlot::Measure, V::MeasureKind, MeasureKind::Coordinate, "座標測定",
       {{MeasureStep::First, "原点をマウスで指示してください"}, {MeasureStep::Next, "座標点をマウスで指示してください"}}},
      {OpeSlot::Measure, V::MeasureKind, MeasureKind::Polygon, "多角形面積測定", MeasurePointGuides()},
      {OpeSlot::Measure, V::MeasureKind, MeasureKind::CircleArea, "円面積測定", PickCircleGuides()},
  };
  return rows;
}

void TMeasureCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::Measure)) {
    item->OnInit = [this](TQopeItem&) { QoiMeasureInit(); };
    item->OnInput = [this](TQopeItem&) { QoiMeasureInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiMeasureFinal(); };
  }
  // These hooks let code outside the slot item restart a measurement or refresh its results; they
  // are set even when the slot has no item.
  Host.StartMeasure = [this] { StartMeasure(); };
  Host.ShowMeasureResult = [this] { ShowMeasureResult(); };
  Host.SB_MeasureInpTextClick = [this] { SB_MeasureInpTextClick(); };
  Host.SB_MeasureInpListClick = [this] { SB_MeasureInpListClick(); };
}

bool TMeasureCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  // False tells the caller that the tag belongs to another command; no panel has been touched
  // then.
  if (Tag != MeasureTag) return false;
  const TPanelView s18(Host, MeasureForm);
  if (auto* unit = qobject_cast<QComboBox*>(s18["CB_MeasureUnit"]))
    unit->setCurrentIndex(MeasureUnitRowOf(Host.Main.MeasureUnitFactor));
  s18.Show({"GE_Pnl_Keta", "GE_Pnl_Measure2"});
  if (QWidget* m = s18["GE_Pnl_Measure"]) m->resize(797, m->height()), m->show();
  Host.Panels().EnableTextTypeCombo(true);
  return true;
}

// Prepares panels and input state, settles which kind is measured, sets the buttons to match and
// hands over to StartMeasure, which empties the path and begins at the first step.
void TMeasureCommand::QoiMeasureInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  d.InpData.FillPtn = 0;
  Host.Panels().AttachMeasurePanel();
  Host.Panels().AttachTextPanel();
  Host.Panels().LoadTextStyleToPanel();
  Host.Panels().AttachFillPanel();
  Host.Panels().ApplyEditDecimals();
  if (QWidget* box = Host.Panels().CB_TextBox.data()) {
    box->show();
    box->raise();
    QPalette p = box->palette();
    // Without a group argument setColor writes all colour groups, so the box keeps its active
    // background when the window is inactive or the box disabled.
    p.setColor(QPalette::Base, box->palette().color(QPalette::Active, QPalette::Base));
    box->setPalette(p);
    box->setEnabled(true);
  }
  if (main.TB_SubMText) main.TB_SubMText->setFixedHeight(MeasureTextBarHeight);
  if (auto* rich = dynamic_cast<TSRichEdit*>(Host.PanelControl(0, "CB_MTextBox"))) rich->SetText("");
  main.PlacingText.clear();
  // A fresh measurement: no latch, no fixed angle, the shared arc shape a plain circle.
  main.ShiftLatch = false;
  main.InputConstraints.FixedAngle = 0;
  main.OpeAngle = 0;
  MeasureState.AngleResult = 0;
  if (auto* angle = qobject_cast<QComboBox*>(Host.PanelControl(8, "SI_Text_CB_TKkdFix")))
    angle->setEditText(QStringLiteral("0"));
  Host.ArcSlant = 0;
  Host.ArcRatio = 1.0;
  ClearInputSwitches(main);
  if (TFCadSubPanel* measure = Host.SubPanel(MeasureForm))
    if (auto* keta = measure->Get<QSpinBox>("GE_EB_Keta")) keta->setValue(Host.MeasureKeta);
  main.InputPointCount = 0;
  if (main.SG_M) main.SG_M->setRowCount(HeaderRows);
  std::uint8_t& kind = main.MeasureKind;
  // Kinds 1 to 5 are kept. With 0 or a value out of range, the remembered kind is taken if
  // KeepSubCommand is on, otherwise 0: a remembered 4 starts as 4 or as 0. The reference writes
  // the choice back to the main window.
  if (kind < 1 || kind > 5) {
    kind = DrawingSettings.KeepSubCommand && RememberedMeasureKind != 0 ? RememberedMeasureKind : 0;
    for (const char* b : MeasureButtons)
      if (TShineSpeedButton* button = MainMeasureButton(main, b)) button->setEnabled(true);
  }
  RememberedMeasureKind = kind;
  if (main.MenuPickCount != 0)
    for (const char* b : MeasureButtons)
      if (TShineSpeedButton* button = MainMeasureButton(main, b)) button->setEnabled(true);
  // The panel's kind button and its single-circle switch, and the main window's
  // button of the kind disabled.
  static const struct {
    // Index into MeasureButtons. Kinds 0 and 1 share button 0, kinds 4 and 5 share button 3, and
    // the circle switch tells each pair apart; kinds 2 and 3 leave that switch alone.
    int Button;
    int Circle;  // 1 pressed, 0 released, -1 unchanged
  } byKind[6] = {{0, 0}, {0, 1}, {1, -1}, {2, -1}, {3, 0}, {3, 1}};
  const auto& k = byKind[kind <= 5 ? kind : 0];
  TFCadSubPanel* panel = Host.SubPanel(MeasureForm);
  for (int i = 0; i < 4; ++i) SetDownOn(panel, MeasureButtons[i], i == k.Button);
  if (k.Circle >= 0) SetDownOn(panel, "SB_MeasureInpEn", k.Circle == 1);
  if (TShineSpeedButton* off = MainMeasureButton(main, MeasureButtons[k.Button])) off->setEnabled(false);
  main.OpeType = OpeSlot::Measure;
  // Comes after the kind is settled, since the grid header and the prompt depend on it.
  StartMeasure();
  d.ShowCurrentColor(main.IsLineColorOpe());
}

// Begins again with the current kind. It is reached from the init and through the Host hook, so it
// resets path, grid, drag state and constraints itself and does not rely on the init having done
// so.
void TMeasureCommand::StartMeasure() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  Host.Main.InputPointCount = 0;
  if (Host.Main.SG_M) Host.Main.SG_M->setRowCount(HeaderRows);
  Host.Main.InputPoints.Clear();
  d.LeftDragging = false;
  d.DragStartUsed = false;
  Host.Main.FixedValueOn = false;
  Host.Main.InputConstraints.FixedDistanceOn = false;
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Main.InputConstraints.AngleStepOn = false;
  Host.Preview().SetDrawCursor(MeasureCursor);
  Host.Work.BasePoint = Host.Work.EndPoint = TPoint2D{};
  Host.FirstPoint = TPoint2D{};
  MeasureState.Radius = 0;
  Host.StartDrawingCommand(OpeSlot::Measure, MeasureStep::First);
  d.SetXorPreview(1, XorMode::Hide);
  if (d.DrawArea) d.DrawArea->Repaint();
  // The header goes first because writing it blanks the rows below, which would wipe results
  // already shown.
  WriteMeasureHeader();
  ShowMeasureResult();
}

void TMeasureCommand::WriteMeasureHeader() {
  QTableWidget* grid = Host.Main.SG_M;
  if (!grid) return;
  for (int r = 1; r < grid->rowCount(); ++r) BlankRow(grid, r);
  const std::vector<std::string> header = MeasureHeader(Host.Main.MeasureKind);
  // Rows added here hold no items yet, so blanking the old rows beforehand is enough. The header
  // list must supply a text for each of the four columns.
  if (Host.Main.MeasureKind == MeasureKind::Polygon) grid->setRowCount(PolygonRows);
  for (int c = 0; c < 4 && c < grid->columnCount(); ++c) SetMeasureCell(0, c, header[std::size_t(c)]);
}

void TMeasureCommand::QoiMeasureFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Main.InputPointCount = 0;
  // The path is emptied before the repaint below, so that it is not drawn over the drawing once
  // more.
  Host.Main.InputPoints.Clear();
  if (Host.Main.SG_M) Host.Main.SG_M->setRowCount(HeaderRows);
  d.SetXorPreview(1, XorMode::Hide);
  if (d.DrawArea) d.DrawArea->Repaint();
  ShowMeasureList(false);
  Host.Main.OpeType = 0;
  d.ShowCurrentColor(true);
  Host.Panels().DetachMeasurePanel();
  Host.Panels().DetachTextPanel();
  Host.Panels().DetachFillPanel();
}

void TMeasureCommand::QoiMeasureInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::int32_t event = d.Input.Event;
  const std::uint8_t kind = Host.Main.MeasureKind;
  // The circle kinds need an element under the cursor and search for arcs and circles; the others
  // need a point and follow the snap modes in SnapMask.
  const bool circles = kind == MeasureKind::Circle || kind == MeasureKind::CircleArea;
  const TCommandSnap snap = circles ? Host.SnapSearch(SnapBit(cStArc) | SnapBit(cStCircle), false)
                                    : Host.SnapSearch(Host.Main.SnapMask, true);
  // Runs ahead of the switch, so it sees clicks and keys as well as moves.
  FollowMeasureTextPoint(snap);
  switch (event) {
    case 0:
    case OpeEvent::Shift: MeasurePreview(snap); return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: MeasureAccept(snap); return;
    case OpeEvent::Right:
    case EscKey: MeasureStepBack(); return;
    case ShiftKey:
      // The angle step is measured from the base point, which exists once the first click has led
      // to Next.
      if (Host.Step == MeasureStep::Next) Host.Main.LatchShiftAngleStep();
      return;
    default: return;
  }
}

void TMeasureCommand::MeasurePreview(const TCommandSnap& Snap) {
  Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
  Host.ShowPrompt();
  // From the base point to the snapped cursor. At step First the band is built but not shown, as
  // no base point has been given yet.
  const TXorShape band = Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, Snap.X, Snap.Y);
  if (Host.Step == MeasureStep::Text || Host.Step == MeasureStep::Table) {
    Host.Preview().PreviewRubberLine(band);
    return;
  }
  const std::uint8_t kind = Host.Main.MeasureKind;
  if (Host.Step == MeasureStep::Next && kind != MeasureKind::Circle && kind != MeasureKind::CircleArea) {
    Host.Preview().PreviewRubberLine(band);
  } else if (Host.Step == MeasureStep::Third && kind == MeasureKind::Angle) {
    const TPoint2D& v = Host.Work.BasePoint;
    // Worked out anew on each move: the arc is centred on the vertex, runs from the fixed first
    // ray to the cursor's direction and passes through the cursor, its radius being the distance
    // to it.
    MeasureState.Ray2 = double(GetLineAngle(v.X, v.Y, Snap.X, Snap.Y));
    MeasureState.Radius = double(DistPointToPoint(v.X, v.Y, Snap.X, Snap.Y));
    // Two equal directions enclose no angle, so no arc is drawn for them.
    if (MeasureState.Ray1 != MeasureState.Ray2) {
      TXorShape arc;
      SetXorShape(kXorShapeArc, arc, v.X, v.Y, 0, MeasureState.Radius, 0, 1.0, MeasureState.Ray1, MeasureState.Ray2);
      Host.Preview().PreviewRubberPair(arc, band);
    }
  }
}

void TMeasureCommand::AppendMeasureRecord(const TPoint2D& From, const TPoint2D& To) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // The count moves on with the append; callers then read InputPointCount as the number of the new
  // record.
  AppendPendingSegment(Host.Main.InputPoints, Host.Main.InputPointCount, From, To, PathArea(d, Host.Main.MeasureKind),
                       DrawingSettings.LineEndSizeScaleFixed, d.Areas);
}

// What the record just added or taken back changed on the screen: itself and, for the
// polygon, the dotted closing edge before and after.
void TMeasureCommand::RedrawMeasureRecord(std::int32_t Index) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Index < 1 || Index > Host.Main.InputPoints.Count()) return;
  Host.DrawNewRecords(Index, Index, Host.Main.InputPoints);
  if (Host.Main.MeasureKind != MeasureKind::Polygon) return;
  // When a record was taken back the count is already lower than Index, but the vertex that went
  // is still needed for the old closing edge: record 3 taken back gives Index 3, count 2, and the
  // chain is read up to 3.
  const TAry_Point2D chain = ChainVertices(Host.Main.InputPoints, std::max(Index, Host.Main.InputPointCount), false, d.Areas);
  if (chain.size() < 2) return;
  TRect2D r = EmptyRect2D();
  // With vertices A, B, C, adding D replaces the closing edge C-A by D-A, and taking D back
  // reverses that. The box round A, C and D covers both edges.
  const TPoint2D pts[] = {chain.front(), chain[chain.size() - 2], chain.back()};
  BoxFromPoints(3, TAry_Point2D(std::begin(pts), std::end(pts)), r);
  if (!IsEmptyRect2D(r)) d.InvalidateRecBox(r.MinX, r.MinY, r.MaxX, r.MaxY, 45);
}

// The step decides first, then the kind: a click while a text or table is being placed puts it
// down, whatever is measured. Otherwise the first click sets the base point and later ones add a
// segment or complete the angle.
void TMeasureCommand::MeasureAccept(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Step == MeasureStep::Text || Host.Step == MeasureStep::Table) {
    PlaceMeasureText(Snap);
    return;
  }
  const std::uint8_t kind = Host.Main.MeasureKind;
  const TPoint2D p{Snap.X, Snap.Y};
  // A point snapped on a damaged element has no place to be measured from.
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
    Beep();
    return;
  }
  if (kind == MeasureKind::Circle || kind == MeasureKind::CircleArea) {
    // The circle kinds stay at step First, so each click can pick another circle. A click that
    // hits nothing leaves the shown result standing.
    if (Host.Step != MeasureStep::First) return;
    Host.Work.HitList = Snap.HitList;
    if (Snap.HitList[0] > 0) ShowMeasureResult();
    return;
  }
  if (Host.Step == MeasureStep::First) {
    Host.Work.BasePoint = p;
    Host.FirstPoint = p;
    Host.Work.HitList = Snap.HitList;
    Host.PreviewShape = TXorShape();
    Host.Step = MeasureStep::Next;
    if (kind == MeasureKind::Polygon) ShowMeasureResult();
    Host.ShowPrompt();
    return;
  }
  if (kind == MeasureKind::Angle) {
    MeasureAngleStep(Snap);
    return;
  }
  // Distance, coordinate and polygon: a further point.
  Host.Work.EndPoint = p;
  // A segment without length is refused; the base point stays, so the next click tries again from
  // the same place.
  if (IsEqualTol(DistPointToPoint(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, p.X, p.Y), 0, LibEpsilon)) {
    Beep();
    return;
  }
  Host.Work.HitList = Snap.HitList;
  d.SetXorPreview(1, XorMode::Hide);
  AppendMeasureRecord(Host.Work.BasePoint, p);
  // The grid starts with one free result row, so outside the polygon the first segment needs no
  // new one: two rows after one segment, three after two. The polygon's rows are fixed ones, and
  // it adds a row from the first segment on.
  if (kind == MeasureKind::Polygon || Host.Main.InputPointCount > 1)
    if (Host.Main.SG_M) Host.Main.SG_M->setRowCount(Host.Main.SG_M->rowCount() + 1);
  ShowMeasureResult();
  RedrawMeasureRecord(Host.Main.InputPointCount);
  // Distances and polygon edges form a chain, each starting where the last ended. Coordinates are
  // all taken from the origin, so there the base point stays, also when stepping back.
  if (kind != MeasureKind::Coordinate) Host.Work.BasePoint = p;
  Host.FirstPoint = Host.Work.BasePoint;
  Host.PreviewShape = TXorShape();
  Host.ShowPrompt();
}

// Called for the second and third clicks. The second fixes Ray1 and leaves a long construction ray
// in the pending list; the third fixes Ray2, gives the result and clears that ray.
void TMeasureCommand::MeasureAngleStep(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const TPoint2D& v = Host.Work.BasePoint;
  if (Host.Step == MeasureStep::Next) {
    Host.Work.EndPoint = {Snap.X, Snap.Y};
    // A point on the vertex gives the ray no direction, so it is refused before anything is stored
    // in Ray1.
    if (IsEqualTol(DistPointToPoint(v.X, v.Y, Snap.X, Snap.Y), 0, LibEpsilon)) {
      Beep();
      return;
    }
    Host.Work.HitList = Snap.HitList;
    MeasureState.Radius = double(DistPointToPoint(v.X, v.Y, Snap.X, Snap.Y));
    MeasureState.Ray1 = double(GetLineAngle(v.X, v.Y, Snap.X, Snap.Y));
    double fx = 0, fy = 0;
    PolarPoint(v.X, v.Y, MeasureState.Ray1, FarRay, fx, fy);
    d.SetXorPreview(1, XorMode::Hide);
    AppendMeasureRecord(v, {fx, fy});
    RedrawMeasureRecord(Host.Main.InputPointCount);
    Host.PreviewShape = TXorShape();
    Host.Step = MeasureStep::Third;
    Host.ShowPrompt();
    return;
  }
  // The third point completes the angle; the construction ray goes.
  MeasureState.Ray2 = double(GetLineAngle(v.X, v.Y, Snap.X, Snap.Y));
  // The rays are kept in radians and passed on in degrees: Pi / 6 goes in as 30.
  MeasureState.AngleResult = TurnAngle(MeasureState.Ray1 * RadToDeg, MeasureState.Ray2 * RadToDeg);
  d.SetXorPreview(1, XorMode::Hide);
  ShowMeasureResult();
  const std::int32_t n = Host.Main.InputPointCount;
  // The count drops to zero first, so the ray no longer counts as pending when its place is
  // redrawn. The records are cleared after the loop, because RedrawMeasureRecord ignores an index
  // past the end of the list.
  Host.Main.InputPointCount = 0;
  for (std::int32_t i = 1; i <= n; ++i) RedrawMeasureRecord(i);
  Host.Main.InputPoints.Clear();
  Host.Work.PreviewHidden = false;
  Host.CursorShape = Host.PreviewShape = Host.PreviewShape2 = TXorShape();
  MeasureState.Radius = 0;
  Host.Step = MeasureStep::First;
  Host.ShowPrompt();
}

// Takes back one click. A placement under way is cancelled; the circle kinds and step First have
// nothing to take back. The angle goes from Third to Next to First, the chains lose their last
// segment.
void TMeasureCommand::MeasureStepBack() {
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Step == MeasureStep::Text || Host.Step == MeasureStep::Table) {
    CancelMeasurePlacement();
    return;
  }
  const std::uint8_t kind = Host.Main.MeasureKind;
  if (kind == MeasureKind::Circle || kind == MeasureKind::CircleArea || Host.Step == MeasureStep::First) return;
  QTableWidget* grid = Host.Main.SG_M;
  if (kind == MeasureKind::Angle) {
    d.SetXorPreview(1, XorMode::Hide);
    if (Host.Step == MeasureStep::Third && Host.Main.InputPointCount > 0) {
      // Keeps the old number while the count is lowered; the record itself is still in the list,
      // so its place can be redrawn.
      const std::int32_t last = Host.Main.InputPointCount--;
      RedrawMeasureRecord(last);
      Host.Step = MeasureStep::Next;
    } else {
      Host.Main.InputPointCount = 0;
      Host.Step = MeasureStep::First;
    }
    Host.PreviewShape = Host.PreviewShape2 = TXorShape();
    Host.ShowPrompt();
    ShowMeasureResult();
    return;
  }
  d.SetXorPreview(1, XorMode::Hide);
  // Read before the drop below lowers it, as both the grid rows and the redraw need the number of
  // the record that goes.
  const std::int32_t n = Host.Main.InputPointCount;
  if (n > 0) {
    // Blanked first because the row may survive: with one distance the grid is already at its
    // minimum of two rows, and row 1 would keep the old text. The polygon also clears row n + 2,
    // so rows 2 and 4 for record 2.
    BlankRow(grid, n);
    if (kind == MeasureKind::Polygon) BlankRow(grid, n + 2);
  }
  TPoint2D end = Host.Work.BasePoint;
  const bool taken = DropLastPendingSegment(Host.Main.InputPoints, Host.Main.InputPointCount, d.Areas, end);
  if (taken) RedrawMeasureRecord(n);
  if (kind == MeasureKind::Polygon) {
    DropGridRow(grid, PolygonRows);
    // Back at the fixed rows, the values in row 1 are emptied while its first column stays.
    if (grid && grid->rowCount() == PolygonRows)
      for (int c = 1; c < 4; ++c) SetMeasureCell(1, c, "");
  } else {
    DropGridRow(grid, HeaderRows);
  }
  Host.PreviewShape = TXorShape();
  // No segment was left, only the first point, so that point is given up and the next click sets a
  // new one.
  if (!taken) {
    Host.Main.InputPointCount = 0;
    Host.Step = MeasureStep::First;
    Host.ShowPrompt();
  } else if (kind != MeasureKind::Coordinate) {
    // The chain's end (or its first point) is where the next segment starts.
    Host.Work.BasePoint = end;
    Host.FirstPoint = end;
  }
  // Comes last, so the results are computed from the shortened path and written into the rows that
  // remain.
  ShowMeasureResult();
}

