// The rectangle and polygon command: rectangles by two corners or of a fixed size at a
// base point (turned by the command angle, squared with Shift), regular polygons from
// their centre or one side, and free polygons clicked vertex by vertex; committed as
// one closed polyline when the fill form's "P" box is ticked, else as one line per
// side. The area-add command shares the two-corner rectangle.
#include "app/commands/rect/rect_command.h"

#include <QMenu>
#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/rect/polygon_geometry.h"
#include "app/commands/work/command_angle.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/work/pending_chain_popups.h"
#include "app/panels/panel_values.h"
#include "app/panels/size_panel.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_switch.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/geometry/env_geometry.h"
#include "platform/beep.h"
#include "platform/cursors.h"

namespace {
// The two values must stay consecutive: the sub mode minus SubRect is the row of the shape list (0
// rectangle, 1 polygon), and PolyRowChosen adds the row back.
constexpr std::uint8_t SubRect = 22, SubPolygon = 23;
constexpr int RectTag = 2;  // the Tag of the rectangle command's item and mode button
constexpr int FirstCursor = 13, NextCursor = 14, AreaFirstCursor = 30, AreaNextCursor = 31;
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EscKey = OpeEvent::Key + 27;
constexpr std::int32_t F2Key = OpeEvent::Key + 113, F3Key = OpeEvent::Key + 114;
// The flag CommitOutline puts on a closed polyline: 3 when the first vertex is stored once, 4 when
// it is stored again at the end.
constexpr std::uint8_t RunClosedOnce = 3, RunClosedRepeat = 4;
constexpr double DegToRad = M_PI / 180.0;

TXorShape Segment(double X1, double Y1, double X2, double Y2) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, X1, Y1, 0, X2, Y2, 0, 0, 0);
  return s;
}

// The preview's arc shape of a polygon: in mode 2 the circle the polygon is drawn
// about, else the circle through its vertices; byte 0 the corner count.
TXorShape PolygonShape(const TRegularPolygon& G, int Mode) {
  // Undoes the widening done by PolygonFromCentre: a hexagon in mode 2 with a vertex radius of
  // 11.547 shows the circle of radius 10 that the cursor lies on.
  const double r = Mode == 2 ? G.Radius * std::cos(M_PI / G.Corners) : G.Radius;
  TXorShape s;
  SetXorShape(kXorShapeArc, s, G.Centre.X, G.Centre.Y, 0, r, 0, 1, G.StartAngle, G.StartAngle + 2 * M_PI);
  // The count fits in the byte because PolygonCornerCount lets nothing above 255 through.
  s.Flag = std::uint8_t(G.Corners);
  return s;
}

// The whole event value is compared, so a left click with Ctrl or Alt held is not taken as a click
// here.
bool IsLeft(std::int32_t E) { return E == OpeEvent::Left || E == (OpeEvent::Left | OpeEvent::Shift); }
bool IsMove(std::int32_t E) { return E == 0 || E == OpeEvent::Shift; }

// A sheet point in the write area's model units on the point-entry form's edits.
void ShowOnPointRow(TFCadSub& Host, const char* EditX, const char* EditY, const TPoint2D* P) {
  double ox = 0, oy = 0;
  const TFCadMDI& d = *Host.CurrentDrawing;
  AreaOrigin(d.WriteArea, ox, oy, d.Areas);
  // Sheet lengths divided by the ratio give real lengths: with the origin at 100 and a ratio of
  // 0.01, a sheet X of 150 shows as 5000. A null point writes 0 into both edits.
  const double ratio = Host.WriteAreaRatio();
  SetControlValue(Host.PanelControl(4, EditX), P ? (P->X - ox) / ratio : 0.0);
  SetControlValue(Host.PanelControl(4, EditY), P ? (P->Y - oy) / ratio : 0.0);
}

void ClearPointRows(TFCadSub& Host) {
  ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", nullptr);
  ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
}

// The fixed width and height of the size form (real lengths), kept in the main window
// for the preview.
void ReadFixedSize(TFCadSub& Host) {
  TMainLink& m = Host.Main;
  // A control that does not exist leaves the size read before in place.
  if (QWidget* w = Host.PanelControl(7, "SI_Size_EB_X")) m.PastePosX = ControlValue(w, m.PastePosX);
  if (QWidget* h = Host.PanelControl(7, "SI_Size_EB_Y")) m.PastePosY = ControlValue(h, m.PastePosY);
}

// The command angle the preview turns the rectangle by: the fixed angle when it is on.
void ShareAngleWithPreview(TMainLink& M) {
  // QoiRectInput calls this before it handles an event, so a switch or angle changed in the panel
  // reaches the preview with the next mouse move.
  M.RectRotateOn = M.InputConstraints.FixedAngleOn;
  M.OpeAngle = M.InputConstraints.FixedAngle;
}

void ToggleControl(TFCadSub& Host, int Form, const char* Name) {
  if (QWidget* w = Host.PanelControl(Form, Name)) SetControlChecked(w, !ControlChecked(w));
}
}  // namespace

const TPromptRows& RectPrompts() {
  using S = TPromptCond;
  // The order of guides within one step matters: the one for FixedOn must stand before the plain
  // first-point guide, which has no condition and would otherwise win each time.
  static const TPromptRows rows = {
      {OpeSlot::Rect, TPromptVariant::PolyRow, 0, "矩形入力",
       {{RectStep::FirstPoint, "記入位置をマウスで指示してください", S::FixedOn},
        {RectStep::FirstPoint, "始点をマウスで指示してください"},
        {RectStep::SecondPoint, "終点をマウスで指示してください"},
        {RectStep::AngleReference, "角度基準線をマウスで指示してください"}}},
      {OpeSlot::Rect, TPromptVariant::PolyRow, 1, "多角形入力",
       {{RectStep::FirstPoint, "多角形の中心点をマウスで指示してください", S::PolyMode12},
        {RectStep::FirstPoint, "多角形の入力開始点をマウスで指示してください", S::PolyMode3},
        {RectStep::FirstPoint, "多角形の入力点をマウスで指示してください 【右クリック：確定/ｷｬﾝｾﾙ】", S::PolyMode4},
        {RectStep::SecondPoint, "多角形の頂点をマウスで指示してください", S::PolyMode1},
        {RectStep::SecondPoint, "多角形の外接円上の点をマウスで指示してください", S::PolyMode2},
        {RectStep::SecondPoint, "多角形の入力終了点（辺長）をマウスで指示してください", S::PolyMode3},
        {RectStep::SecondPoint, "多角形の入力点をマウスで指示してください 【右クリック：確定/ｷｬﾝｾﾙ】", S::PolyMode4}}},
  };
  return rows;
}

// The handlers set here hold a pointer to this command, so it must live as long as the host can
// still call them.
void TRectCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Rect);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiRectInit(); };
  item->OnInput = [this](TQopeItem&) { QoiRectInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiRectFinal(); };
  // The area-add command takes its two corners with the rectangle input, which hands
  // them on through AddAreaHook.
  if (TQopeItem* add = Host.Item(OpeSlot::AreaAdd)) add->OnInput = [this](TQopeItem&) { QoiRectInput(); };
  Host.PolyRowChosen = [this](int Row) { PolyRowChosen(Row); };
  // Points typed into the entry form go straight to RectangleInput, without the snap search and
  // the angle sharing that QoiRectInput does for mouse and key events.
  Host.PointEntry().RectangleInput = [this](const TCommandSnap& Snap) { RectangleInput(Snap); };
}

bool TRectCommand::ShowPanels(int Tag, int& BarWidth) {
  // False tells the caller that the tag belongs to another command. For the own tag, BarWidth is
  // set only in the two known sub modes and otherwise keeps its value.
  if (Tag != RectTag) return false;
  TMainLink& main = Host.Main;
  const TPanelView s01(Host, 1), s02(Host, 2), s04(Host, 4), s07(Host, 7), s13(Host, 13);
  SetControlChecked(s13["CHB_MakePolygon"], main.MakePolygon);
  s13.Show({"CHB_MakePolygon", "SG_Poly", "LB_Poly1"});
  SetControlText(s13["LB_Poly3"], "角数");
  SetEditEnabledLook(s13["CB_Ptn"], main.MakePolygon);
  Host.Panels().ShowFillControls();
  if (main.OpeSubMode == SubRect) {
    BarWidth = 498;
    s02.Enable({"GE_CB_KkdFix"}, false);
    s02.Enable({"GE_SW_KkdFix", "GE_LB_KkdFix01"}, true);
    SetControlText(s04["LB_Zz1"], "始点");
    s04.Show({"GE_pnl_Zz1", "GE_pnl_Zz2"});
    s13.Show({"SI_Rect_BV_2"});
    s07.Show({"GE_Pnl_SizeXY"});
    s07.Rerun("SI_Rect_SW_Size");
    s02.Show({"GE_Pnl_Angle", "SI_KKD_H", "SI_KKD_V"});
    s13.Show({"SB_Poly_Ok"}, false);
    s02.Show({"GE_CB_SnapAng", "GE_SW_SnapAng", "GE_SB_SnapAng", "GE_LB_SnapAng", "GE_LB_SnapAng01", "SB_PMH_Stp1"},
             false);
  } else if (main.OpeSubMode == SubPolygon) {
    BarWidth = 548;
    s07.Show({"SB_RectKiten"}, false);
    // The cast gives null when the control is missing or of another type, and the switch is then
    // left alone.
    if (auto* sw = dynamic_cast<TRxSwitch*>(s07["SI_Rect_SW_Size"])) sw->SetStateOn(false);
    SetControlText(s13["LB_Poly3"], "角数");
    s01.ShowAt("GE_Pnl_Dist", 88);
    s02.Show({"GE_Pnl_Angle"});
    s13.Show({"SB_PolyMode", "SB_PolyPos", "CB_PolySu", "LB_Poly3"});
    // Each time the polygon panels are shown the mode returns to 1 (centre and vertex), whatever
    // mode the drawing had before.
    if (Host.CurrentDrawing) Host.CurrentDrawing->InpData.PolygonMode = 1;
    Host.Panels().FillCornerCounts();
  }
  return true;
}

// Prepares the panels, the work lists and the sub mode for a new run. What is lent or attached
// here is handed back in QoiRectFinal, so a control added to one list must be added to the other.
void TRectCommand::QoiRectInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.InpData.FillPtn = 0;
  // The forms must exist before the lines below can lend their controls to the command bar.
  for (int form : {1, 2, 4, 7}) Host.Panels().EnsureSubPanel(form);
  Host.Panels().LendControls(1, {"GE_Pnl_Dist"}, Host.Main.pnl_SubInp);
  Host.Panels().LendControls(2, {"GE_Pnl_Angle"}, Host.Main.pnl_SubInp);
  Host.Panels().LendControls(7, {"GE_Pnl_SizeXY"}, Host.Main.pnl_SubInp);
  Host.Panels().LendControls(7, {"SB_RectKiten"}, Host.Main.Pnl_SubCmd);
  Host.Panels().LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Host.Main.Pnl_SubInp2);
  Host.Panels().AttachFillPanel();
  Host.Panels().AttachMeasurePanel();
  Host.ResetWorkLists();
  Host.Panels().ApplyEditDecimals();
  ReadFixedSize(Host);
  // The size remembered from the last rectangle command (its edits keep the size in
  // use in step).
  if (QWidget* w = Host.PanelControl(7, "SI_Size_EB_X")) SetControlValue(w, Host.Main.RectSizeW);
  if (QWidget* h = Host.PanelControl(7, "SI_Size_EB_Y")) SetControlValue(h, Host.Main.RectSizeH);
  d.PickedSegments.assign(3, TLine2D{});
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  Host.Main.OpeType = OpeSlot::Rect;
  Host.Preview().SetDrawCursor(FirstCursor);
  // A sub mode that is already valid is kept. Otherwise the polygon comes back only if the setting
  // keeps sub commands and the polygon row was in use last; in the other cases the rectangle is
  // chosen.
  if (Host.Main.OpeSubMode != SubRect && Host.Main.OpeSubMode != SubPolygon)
    Host.Main.OpeSubMode = DrawingSettings.KeepSubCommand && Host.PolyRow == 1 ? SubPolygon : SubRect;
  Host.PolyRow = Host.Main.OpeSubMode - SubRect;
  // Values outside their range, such as 0 in a fresh drawing record, fall back to the first
  // choice, since the input code branches on the mode and base numbers.
  if (d.InpData.PolygonMode < 1 || d.InpData.PolygonMode > 4) d.InpData.PolygonMode = 1;
  if (d.InpData.PolygonBase < 1 || d.InpData.PolygonBase > 2) d.InpData.PolygonBase = 1;
  if (d.InpData.RectBase < 1 || d.InpData.RectBase > 9) d.InpData.RectBase = 1;
  Host.StartDrawingCommand(OpeSlot::Rect);
  // QoiRectFinal clears this flag, so it is read from the switch again; without the control it
  // keeps the value it has.
  if (QWidget* sw = Host.PanelControl(7, "SI_Rect_SW_Size")) Host.Main.FixedValueOn = ControlChecked(sw);
  Host.Main.ContinuousOn = false;
  Host.CurrentDrawing->ShowCurrentColor(Host.Main.IsLineColorOpe());
}

// Changes between rectangle and polygon while the command runs; a row other than 0 or 1 is
// ignored. A half-entered figure is dropped and input starts again at the first point.
void TRectCommand::PolyRowChosen(int Row) {
  if (Host.NoActiveDrawing() || (Row != 0 && Row != 1)) return;
  // The old rubber figure must be hidden while PreviewShape and PreviewShape2 still describe it;
  // once they are cleared it could no longer be removed.
  Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  Host.PreviewShape = Host.PreviewShape2 = TXorShape();
  Host.Main.OpeSubMode = std::uint8_t(SubRect + Row);
  Host.PolyRow = Row;
  Host.Panels().ShowCommandPanelsAgain(OpeSlot::Rect);
  Host.Step = RectStep::FirstPoint;
  Host.Preview().SetDrawCursor(FirstCursor);
  Host.ShowPrompt();
}

void TRectCommand::QoiRectInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  ShareAngleWithPreview(Host.Main);
  // Area add uses the two-corner rectangle whatever sub mode was left behind by the rectangle
  // command.
  const bool areaAdd = Host.Main.OpeType == OpeSlot::AreaAdd;
  if (areaAdd || Host.Main.OpeSubMode == SubRect) {
    // While the angle reference is being picked, only lines and Beziers can be hit, because the
    // step needs an element to take a direction from and not just a point.
    const TSnapSet mask = Host.Step == RectStep::AngleReference ? (SnapBit(cStLine) | SnapBit(cStBez)) : Host.Main.SnapMask;
    RectangleInput(Host.SnapSearch(mask, true));
    return;
  }
  if (d.InpData.PolygonMode == 4) {
    // Past the second-point step no snap is searched and an empty result is handed on.
    FreePolygonInput(Host.Step <= RectStep::SecondPoint ? Host.SnapSearch(Host.Main.SnapMask, true) : TCommandSnap{});
    return;
  }
  PolygonInput(Host.SnapSearch(Host.Main.SnapMask, true));
}

// Handles one event of the rectangle, for this command and for area add. The first-point step
// takes either the first corner or, with a fixed size, the whole rectangle; the second-point step
// takes the opposite corner.
void TRectCommand::RectangleInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const bool areaAdd = Host.Main.OpeType == OpeSlot::AreaAdd;
  // Area add has no fixed size, so a switch left on does not affect it.
  const bool fixed = Host.Main.FixedValueOn && !areaAdd;
  if ((e == ShiftKey || e == (OpeEvent::Shift | OpeEvent::Ctrl) ||
       e == (OpeEvent::Shift | OpeEvent::Ctrl | OpeEvent::Alt)) &&
      !Host.Main.ShiftLatch) {
    // The latch keeps repeated Shift key events from coming in here again. The segment itself has
    // not changed, so it is passed on once more to let the preview show the squared form without a
    // mouse move.
    Host.Main.ShiftLatch = true;
    Host.Preview().PreviewRubberLine(Host.PreviewShape, true);
  }
  if (IsMove(e)) {
    Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
    Host.ShowPrompt();
    // With a fixed size the segment has no length: it only carries the base point, which the click
    // below reads back from V1 and V2.
    if (fixed) Host.Preview().PreviewRubberLine(Segment(Snap.X, Snap.Y, Snap.X, Snap.Y));
    else if (Host.Step == RectStep::SecondPoint)
      Host.Preview().PreviewRubberLine(Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, Snap.X, Snap.Y));
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::FirstPoint && !fixed) {
    // The first corner is kept as the base point, and the second row of the entry form is opened
    // so that the opposite corner can also be typed.
    Host.Work.BasePoint = {Snap.X, Snap.Y};
    if (!areaAdd) {
      ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &Host.Work.BasePoint);
      ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
      Host.Zz2EnableChange(true);
    }
    Host.Work.HitList = Snap.HitList;
    Host.PreviewShape = TXorShape();
    Host.Step = RectStep::SecondPoint;
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(areaAdd ? AreaNextCursor : NextCursor);
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::FirstPoint) {
    // A fixed-size rectangle placed at once by its base point, turned by the fixed
    // angle whether or not its switch is on.
    double bx = Snap.X, by = Snap.Y;
    // The base point comes from the preview when there is one, so the rectangle lands where it was
    // last shown even if the click's own snap differs.
    if (Host.PreviewShape.Kind == kXorShapeSegment) bx = Host.PreviewShape.V1, by = Host.PreviewShape.V2;
    ReadFixedSize(Host);
    const double ratio = Host.WriteAreaRatio();
    TPoint2D c[5];
    // The size is held in real lengths and scaled to the sheet here: a width of 2000 at a ratio of
    // 0.01 gives 20. This function takes the angle in radians.
    if (!RectOriginFromBase(d.InpData.RectBase, c, bx, by, Host.Main.PastePosX * ratio, Host.Main.PastePosY * ratio,
                            Host.Main.InputConstraints.FixedAngle * DegToRad)) {
      Beep();  // a width or height of 0 makes no rectangle
      return;
    }
    d.SetXorPreview(1, XorMode::Hide);
    // The step stays at the first point, so the next click places another rectangle of the same
    // size.
    CommitOutline(TAry_Point2D(std::begin(c), std::end(c)), RunClosedRepeat, true);
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::SecondPoint) {
    TPoint2D end{Snap.X, Snap.Y};
    const bool turned = Host.Main.InputConstraints.FixedAngleOn;
    // Squaring moves the end point before the corners are computed, so the checks, the stored end
    // point and the drawn outline all use the squared corner.
    if (Host.Main.ShiftLatch)
      SquareRectEnd(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, end.X, end.Y,
                    turned && !IsNearZero(Host.Main.InputConstraints.FixedAngle), Host.Main.InputConstraints.FixedAngle);
    // This angle stays in degrees for CalcRectCornersOf, unlike the radians handed to
    // RectOriginFromBase above.
    const double angle = turned ? Host.Main.InputConstraints.FixedAngle : 0.0;
    TPoint2D c[5];
    CalcRectCornersOf(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, end.X, end.Y, c, angle, false, 0, 0);
    // A rectangle without area (a zero diagonal, or a squared drag straight along one
    // side) is refused: it would be two lines on top of each other.
    const double w = std::hypot(c[1].X - c[0].X, c[1].Y - c[0].Y), h = std::hypot(c[2].X - c[1].X, c[2].Y - c[1].Y);
    if (IsEqualTol(DistPointToPoint(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, end.X, end.Y), 0, CoordTolerance) ||
        (Host.Main.ShiftLatch && (w < CoordTolerance || h < CoordTolerance))) {
      // The step and the first corner are left as they are, so the user can simply click another
      // second corner.
      Beep();
      return;
    }
    Host.Work.EndPoint = end;
    Host.Work.HitList = Snap.HitList;
    if (!areaAdd) {
      Host.Zz1EnableChange(true);
      Host.Zz2EnableChange(false);
      ClearPointRows(Host);
    }
    d.SetXorPreview(1, XorMode::Hide);
    // Area add hands on the two diagonal corners and not the outline in c. It does not pass
    // through CommitOutline, so it updates the view and saves the undo state itself.
    if (areaAdd) {
      if (Host.AddAreaHook) Host.AddAreaHook(Host.Work.BasePoint, Host.Work.EndPoint);
      if (d.DrawArea) d.DrawArea->update();
      d.OpeUndo.Save();
      Host.RefreshLayerGrid();
    } else {
      CommitOutline(TAry_Point2D(std::begin(c), std::end(c)), RunClosedRepeat, true);
    }
    Host.PreviewShape = TXorShape();
    // In continuous input the clicked point becomes the next first corner and the step stays at
    // the second point, so each further click completes another rectangle.
    if (Host.Main.ContinuousOn) {
      Host.Work.BasePoint = {Snap.X, Snap.Y};
      Host.Preview().SetDrawCursor(areaAdd ? AreaNextCursor : NextCursor);
    } else {
      Host.Step = RectStep::FirstPoint;
      Host.Preview().SetDrawCursor(areaAdd ? AreaFirstCursor : FirstCursor);
    }
    Host.ShowPrompt();
    return;
  }
  // Right click and Esc go back one step: a started rectangle is dropped, and at the first point
  // with a fixed size the menu for the base point opens instead.
  if (e == OpeEvent::Right || e == EscKey) {
    if (Host.Step == RectStep::SecondPoint) {
      d.SetXorPreview(1, XorMode::Hide);
      Host.PreviewShape = TXorShape();
      Host.Preview().SetDrawCursor(areaAdd ? AreaFirstCursor : FirstCursor);
      Host.Zz1EnableChange(true);
      Host.Zz2EnableChange(false);
      Host.Step = RectStep::FirstPoint;
      Host.ShowPrompt();
    } else if (Host.Step == RectStep::FirstPoint && fixed) {
      // The cast gives null for a missing form or one of another type, so the menu is opened only
      // when both the form and the menu exist.
      if (auto* size = dynamic_cast<TFCadSubS07*>(Host.SubPanel(7)); size && size->PM_RectKiten)
        size->PM_RectKiten->popup(QCursor::pos());
    }
    return;
  }
  // The keys flip the same switches the user can click: F2 the fixed size, F3 the fixed angle.
  if (e == F2Key) ToggleControl(Host, 7, "SI_Rect_SW_Size");
  else if (e == F3Key) ToggleControl(Host, 2, "GE_SW_KkdFix");
}

// Handles one event of the regular polygon in modes 1 to 3. The first click sets the centre, or
// vertex 0 in mode 3, and the second gives the radius or the side.
void TRectCommand::PolygonInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const int mode = d.InpData.PolygonMode;
  // While Shift is latched the direction moves in steps of 45 degrees. The latch test also
  // protects the saved values: a repeated key event would otherwise store 45 over the user's own
  // step.
  if (Host.Step == RectStep::SecondPoint && e == ShiftKey && !Host.Main.ShiftLatch) {
    TInputConstraints& c = Host.Main.InputConstraints;
    Host.Main.SavedAngleStep = c.AngleStep;
    Host.Main.SavedAngleStepOn = c.AngleStepOn;
    c.AngleStep = 45;
    c.AngleStepOn = true;
    Host.Main.ShiftLatch = true;
  }
  const QWidget* count = Host.PanelControl(13, "CB_PolySu");
  // Without the count control the text kept in PolygonCornerText is used. A text that gives no
  // valid count makes n 0, which stops the preview and makes the second click beep.
  const std::int32_t n = PolygonCornerCount(count ? ControlText(count) : PolygonCornerText);
  // The point of step 1: at the fixed radius or side length when that is on.
  auto pointOf = [&]() {
    TPoint2D p{Snap.X, Snap.Y};
    if (Host.Main.FixedValueOn) {
      // The cursor then gives only the direction: from (0,0) towards (3,4) with a fixed distance
      // of 1000 and a ratio of 0.01, the point is (6,8), at distance 10. A cursor exactly on the
      // base point counts as direction 0, to the right.
      const double dir = std::atan2(p.Y - Host.Work.BasePoint.Y, p.X - Host.Work.BasePoint.X);
      PolarPoint(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, dir, Host.Main.InputConstraints.FixedDistance * Host.WriteAreaRatio(), p.X,
                 p.Y);
    }
    return p;
  };
  // The base point is vertex 0 in mode 3 and the centre in the others. Preview and commit both
  // build the polygon here, so what is drawn matches what was shown.
  auto polygonTo = [&](const TPoint2D& P) {
    return mode == 3 ? PolygonFromSide(n, Host.Work.BasePoint, P)
                     : PolygonFromCentre(mode, d.InpData.PolygonBase == 2, n, Host.Work.BasePoint, P);
  };
  if (IsMove(e)) {
    Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
    Host.ShowPrompt();
    if (Host.Step == RectStep::SecondPoint && n >= 3) {
      const TPoint2D p = pointOf();
      // Two shapes are shown together: the polygon with its circle data, and the line from the
      // base point to the cursor point.
      Host.Preview().PreviewRubberPair(PolygonShape(polygonTo(p), mode),
                                       Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, p.X, p.Y));
    }
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::FirstPoint) {
    Host.Work.BasePoint = {Snap.X, Snap.Y};
    ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &Host.Work.BasePoint);
    Host.Work.HitList = Snap.HitList;
    Host.PreviewShape = TXorShape();
    Host.PreviewShape2 = TXorShape();
    Host.Preview().SetDrawCursor(NextCursor);
    Host.Step = RectStep::SecondPoint;
    Host.ShowPrompt();
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::SecondPoint) {
    const TPoint2D p = pointOf();
    // Measured to the point after the fixed distance was applied, so a fixed distance of 0 is
    // refused just like a click on the base point.
    const double r = DistPointToPoint(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, p.X, p.Y);
    if (n < 3 || IsEqualTol(r, 0, CoordTolerance)) {
      Beep();  // no corner count, or a polygon without size
      return;
    }
    Host.Work.EndPoint = p;
    Host.Work.HitList = Snap.HitList;
    // The distance as entered: the side length in mode 3 and, in mode 2, the distance to the
    // middle of a side, not to a vertex.
    PolygonRadius = r;
    d.SetXorPreview(1, XorMode::Hide);
    // Modes 1 and 2 close without repeating vertex 0, mode 3 repeats it.
    CommitOutline(PolygonVertices(polygonTo(p)), mode == 3 ? RunClosedRepeat : RunClosedOnce, mode == 3);
    Host.PreviewShape = TXorShape();
    Host.PreviewShape2 = TXorShape();
    Host.Step = RectStep::FirstPoint;
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(FirstCursor);
    return;
  }
  // Only a started polygon is dropped; at the first point these events do nothing here.
  if ((e == OpeEvent::Right || e == EscKey) && Host.Step == RectStep::SecondPoint) {
    d.SetXorPreview(1, XorMode::Hide);
    Host.PreviewShape = TXorShape();
    Host.PreviewShape2 = TXorShape();
    Host.Step = RectStep::FirstPoint;
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(FirstCursor);
    return;
  }
  // F2 flips the fixed distance. F3 flips the fixed angle, but has no effect in mode 3.
  if (e == F2Key) ToggleControl(Host, 1, "SI_Line_SW_Dist");
  else if (e == F3Key && mode != 3) ToggleControl(Host, 2, "GE_SW_KkdFix");
}

// Collects a free polygon side by side in the main window's InputPoints. Nothing reaches the
// drawing's elements here; the chain waits for the popup opened by a right click, or for the
// question in QoiRectFinal.
void TRectCommand::FreePolygonInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  if (IsMove(e)) {
    Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
    Host.ShowPrompt();
    if (Host.Step == RectStep::SecondPoint)
      Host.Preview().PreviewRubberLine(Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, Snap.X, Snap.Y));
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::FirstPoint) {
    Host.Work.BasePoint = {Snap.X, Snap.Y};
    Host.Work.HitList = Snap.HitList;
    Host.PreviewShape = TXorShape();
    Host.Step = RectStep::SecondPoint;
    Host.ShowMeasureResult();
    Host.ShowPrompt();
    return;
  }
  if (IsLeft(e) && Host.Step == RectStep::SecondPoint) {
    const TPoint2D end{Snap.X, Snap.Y};
    // A side without length, or one more than the chain may hold, is refused, and the chain stays
    // as it was.
    if (IsEqualTol(DistPointToPoint(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, end.X, end.Y), 0, CoordTolerance) ||
        !ChainTakesAnotherPoint(Host.Main.InputPointCount, true)) {
      Beep();
      return;
    }
    Host.Work.HitList = Snap.HitList;
    d.SetXorPreview(1, XorMode::Hide);
    // The area number must fit in one byte: 300 becomes 0 rather than being cut to 44, and a
    // negative number becomes 0 too.
    const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
    AppendPendingSegment(Host.Main.InputPoints, Host.Main.InputPointCount, Host.Work.BasePoint, end, area, 0, d.Areas);
    if (Host.Main.SG_M) Host.Main.SG_M->setRowCount(Host.Main.SG_M->rowCount() + 1);
    Host.ShowMeasureResult();
    // First and last are both the current count, so only the side just added is drawn and not the
    // whole chain.
    Host.DrawNewRecords(Host.Main.InputPointCount, Host.Main.InputPointCount, Host.Main.InputPoints);
    // The end of this side starts the next one, which keeps the chain connected.
    Host.Work.BasePoint = end;
    Host.PreviewShape = TXorShape();
    Host.ShowPrompt();
    return;
  }
  // Only the right button opens the menu, in either step. The call does not wait for a choice, so
  // the menu's own handlers finish or cancel the chain.
  if (QMenu* popup = Host.ChainPopups().PM_OC; e == OpeEvent::Right && popup) popup->popup(QCursor::pos());
}

// Writes a finished outline into the drawing, as one polyline or as separate lines. Pts must end
// with its first point again in both cases; RepeatFirst only says whether a polyline stores that
// last point.
void TRectCommand::CommitOutline(const TAry_Point2D& Pts, std::uint8_t LastFlag, bool RepeatFirst) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // This also covers the empty list PolygonVertices returns for fewer than 3 corners.
  if (Pts.size() < 3) return;
  TCadAttr attr = Host.InputAttrBlock();
  attr.Alpha = std::uint8_t(Host.Panels().GetFillAlpha());
  // The number of the first record about to be added, counted from 1. It must be taken before the
  // builders run, because CommitDrawnElement uses it to find the new records.
  const std::int32_t first = d.Elements.Count() + 1;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  // The fill form's "P" box when the form is there, else the switch it is shown from.
  const QWidget* closed = Host.PanelControl(13, "CHB_MakePolygon");
  if (closed ? ControlChecked(closed) : Host.Main.MakePolygon) {
    // The polyline takes a group number of its own; separate lines use none up and keep the group
    // from the attribute block.
    ++d.Ids.LastGroupId;
    attr.Group = d.Ids.LastGroupId;
    attr.FillBG = Host.Panels().HasGradient();
    // The index of the last point to store. A rectangle has 5 points and repeats the first, giving
    // 4; a hexagon in mode 1 has 7 points and leaves the repeated one out, giving 5.
    const std::int32_t last = std::int32_t(Pts.size()) - (RepeatFirst ? 1 : 2);
    AddPolylineRec(true, id, LastFlag, Pts, last, attr, d.Elements, d.Areas);
  } else {
    const std::uint8_t scaleFix = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
    // Each pair of neighbours makes one line, so 5 points give 4 sides. The repeated first point
    // supplies the closing side, which is why RepeatFirst plays no part here.
    for (std::size_t j = 0; j + 1 < Pts.size(); ++j)
      AddLineRec(true, id, scaleFix, Pts[j].X, Pts[j].Y, Pts[j + 1].X, Pts[j + 1].Y, 0, 0, 0, 0, attr, d.Elements,
                 d.Areas);
  }
  // The builders work on the local copy, so the number is written back for later elements to
  // continue from it.
  d.Ids.LastEntityId = std::int32_t(id);
  Host.CommitDrawnElement(first);
}

// Ends the command: the user is first asked about an unfinished free polygon, then the chain, the
// preview and the angle are cleared and the panels go back.
void TRectCommand::QoiRectFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  // The polygon being entered is committed before anything is cleared, so it keeps its points.
  if (d.InpData.PolygonMode == 4 && main.InputPointCount > 0 &&
      CadMessageDlg("入力中の多角形を確定しますか？", mtConfirmation, mbYesNo, 0, &d) == mrYes)
    Host.PMK_OC_OkClick();
  // These lines also discard the chain when the user answers no, so the next command does not find
  // leftover sides.
  main.InputPointCount = 0;
  if (main.SG_M) main.SG_M->setRowCount(2);
  main.InputPoints.Clear();
  d.SetXorPreview(1, 0);
  ClearCommandAngle(main);
  if (d.DrawArea) d.DrawArea->update();
  d.PickedSegments.clear();
  Host.Panels().FocusDummy();
  // From here on the controls lent in QoiRectInit return to their own forms, each under the number
  // of the form it came from.
  Host.Panels().ReturnControls(1, {"GE_Pnl_Dist"});
  Host.Panels().ReturnControls(2, {"GE_Pnl_Angle"});
  Host.Panels().ReturnControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  Host.Panels().ReturnControls(7, {"GE_Pnl_SizeXY", "SB_RectKiten"});
  Host.Panels().DetachFillPanel();
  Host.Panels().DetachMeasurePanel();
  main.FixedValueOn = false;
  Host.ResetCommandState();
}
