// The rectangle and polygon command: rectangles by two corners or of a fixed size at a
// base point (turned by the command angle, squared with Shift), regular polygons from
// their centre or one side, and free polygons clicked vertex by vertex; committed as
// one closed polyline when the fill form's "P" box is ticked, else as one line per
// side. The area-add command shares the two-corner rectangle.
#include <QMenu>
#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/rect/polygon_geometry.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/geometry/env_geometry.h"
#include "platform/beep.h"
#include "platform/cursors.h"

namespace {
constexpr std::uint8_t SubRect = 22, SubPolygon = 23;
constexpr int FirstCursor = 13, NextCursor = 14, AreaFirstCursor = 30, AreaNextCursor = 31;
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EscKey = OpeEvent::Key + 27;
constexpr std::int32_t F2Key = OpeEvent::Key + 113, F3Key = OpeEvent::Key + 114;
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
  const double r = Mode == 2 ? G.Radius * std::cos(M_PI / G.Corners) : G.Radius;
  TXorShape s;
  SetXorShape(kXorShapeArc, s, G.Centre.X, G.Centre.Y, 0, r, 0, 1, G.StartAngle, G.StartAngle + 2 * M_PI);
  s.Flag = std::uint8_t(G.Corners);
  return s;
}

bool IsLeft(std::int32_t E) { return E == OpeEvent::Left || E == (OpeEvent::Left | OpeEvent::Shift); }
bool IsMove(std::int32_t E) { return E == 0 || E == OpeEvent::Shift; }

// A sheet point in the write area's model units on the point-entry form's edits.
void ShowOnPointRow(TFCadSub& Host, const char* EditX, const char* EditY, const TPoint2D* P) {
  double ox = 0, oy = 0;
  const TFCadMDI& d = *Host.CurrentDrawing;
  AreaOrigin(d.WriteArea, ox, oy, d.Areas);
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
  if (QWidget* w = Host.PanelControl(7, "SI_Size_EB_X")) m.PastePosX = ControlValue(w, m.PastePosX);
  if (QWidget* h = Host.PanelControl(7, "SI_Size_EB_Y")) m.PastePosY = ControlValue(h, m.PastePosY);
}

// The command angle the preview turns the rectangle by: the fixed angle when it is on.
void ShareAngleWithPreview(TMainLink& M) {
  M.RectRotateOn = M.InputConstraints.FixedAngleOn;
  M.OpeAngle = M.InputConstraints.FixedAngle;
}

void ToggleControl(TFCadSub& Host, int Form, const char* Name) {
  if (QWidget* w = Host.PanelControl(Form, Name)) SetControlChecked(w, !ControlChecked(w));
}
}  // namespace

void TFCadSub::QoiRectInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.InpData.FillPtn = 0;
  for (int form : {1, 2, 4, 7}) EnsureSubPanel(form);
  LendControls(1, {"GE_Pnl_Dist"}, Main.pnl_SubInp);
  LendControls(2, {"GE_Pnl_Angle"}, Main.pnl_SubInp);
  LendControls(7, {"GE_Pnl_SizeXY"}, Main.pnl_SubInp);
  LendControls(7, {"SB_RectKiten"}, Main.Pnl_SubCmd);
  LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Main.Pnl_SubInp2);
  AttachFillPanel();
  AttachMeasurePanel();
  ResetWorkLists();
  ApplyEditDecimals();
  ReadFixedSize(*this);
  // The size remembered from the last rectangle command (its edits keep the size in
  // use in step).
  if (QWidget* w = PanelControl(7, "SI_Size_EB_X")) SetControlValue(w, Main.RectSizeW);
  if (QWidget* h = PanelControl(7, "SI_Size_EB_Y")) SetControlValue(h, Main.RectSizeH);
  d.PickedSegments.assign(3, TLine2D{});
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  Zz1EnableChange(true);
  Zz2EnableChange(false);
  Main.OpeType = OpeSlot::Rect;
  Step = 0;
  SetDrawCursor(FirstCursor);
  if (Main.OpeSubMode != SubRect && Main.OpeSubMode != SubPolygon)
    Main.OpeSubMode = DrawingSettings.KeepSubCommand && PolyRow == 1 ? SubPolygon : SubRect;
  PolyRow = Main.OpeSubMode - SubRect;
  if (d.InpData.PolygonMode < 1 || d.InpData.PolygonMode > 4) d.InpData.PolygonMode = 1;
  if (d.InpData.PolygonBase < 1 || d.InpData.PolygonBase > 2) d.InpData.PolygonBase = 1;
  if (d.InpData.RectBase < 1 || d.InpData.RectBase > 9) d.InpData.RectBase = 1;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  PreviewShape2 = TXorShape();
  CursorShape = TXorShape();
  Work.PreviewHidden = false;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Rect)) ShowCommandPanels(*item);
  if (QWidget* sw = PanelControl(7, "SI_Rect_SW_Size")) Main.FixedValueOn = ControlChecked(sw);
  Main.ContinuousOn = false;
  CurrentDrawing->ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::PolyRowChosen(int Row) {
  if (NoActiveDrawing() || (Row != 0 && Row != 1)) return;
  CurrentDrawing->SetXorPreview(1, XorMode::Hide);
  PreviewShape = PreviewShape2 = TXorShape();
  Main.OpeSubMode = std::uint8_t(SubRect + Row);
  PolyRow = Row;
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Rect)) ShowCommandPanels(*item);
  Step = 0;
  SetDrawCursor(FirstCursor);
  ShowPrompt();
}

void TFCadSub::QoiRectInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  ShareAngleWithPreview(Main);
  const bool areaAdd = Main.OpeType == OpeSlot::AreaAdd;
  if (areaAdd || Main.OpeSubMode == SubRect) {
    const TSnapSet mask = Step == 77 ? (SnapBit(cStLine) | SnapBit(cStBez)) : Main.SnapMask;
    RectangleInput(SnapSearch(mask, true));
    return;
  }
  if (d.InpData.PolygonMode == 4) {
    FreePolygonInput(Step <= 1 ? SnapSearch(Main.SnapMask, true) : TCommandSnap{});
    return;
  }
  PolygonInput(SnapSearch(Main.SnapMask, true));
}

void TFCadSub::RectangleInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const bool areaAdd = Main.OpeType == OpeSlot::AreaAdd;
  const bool fixed = Main.FixedValueOn && !areaAdd;
  if ((e == ShiftKey || e == (OpeEvent::Shift | OpeEvent::Ctrl) ||
       e == (OpeEvent::Shift | OpeEvent::Ctrl | OpeEvent::Alt)) &&
      !Main.ShiftLatch) {
    Main.ShiftLatch = true;
    PreviewRubberLine(PreviewShape, true);
  }
  if (IsMove(e)) {
    PreviewCursorMark(CursorCircleAt(Snap.X, Snap.Y), Snap);
    ShowPrompt();
    if (fixed) PreviewRubberLine(Segment(Snap.X, Snap.Y, Snap.X, Snap.Y));
    else if (Step == 1) PreviewRubberLine(Segment(Work.BasePoint.X, Work.BasePoint.Y, Snap.X, Snap.Y));
    return;
  }
  if (IsLeft(e) && Step == 0 && !fixed) {
    Work.BasePoint = {Snap.X, Snap.Y};
    if (!areaAdd) {
      ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &Work.BasePoint);
      ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
      Zz2EnableChange(true);
    }
    Work.HitList = Snap.HitList;
    PreviewShape = TXorShape();
    Step = 1;
    ShowPrompt();
    SetDrawCursor(areaAdd ? AreaNextCursor : NextCursor);
    return;
  }
  if (IsLeft(e) && Step == 0) {
    // A fixed-size rectangle placed at once by its base point, turned by the fixed
    // angle whether or not its switch is on.
    double bx = Snap.X, by = Snap.Y;
    if (PreviewShape.Kind == kXorShapeSegment) bx = PreviewShape.V1, by = PreviewShape.V2;
    ReadFixedSize(*this);
    const double ratio = WriteAreaRatio();
    TPoint2D c[5];
    if (!RectOriginFromBase(d.InpData.RectBase, c, bx, by, Main.PastePosX * ratio, Main.PastePosY * ratio,
                            Main.InputConstraints.FixedAngle * DegToRad)) {
      Beep();  // a width or height of 0 makes no rectangle
      return;
    }
    d.SetXorPreview(1, XorMode::Hide);
    CommitOutline(TAry_Point2D(std::begin(c), std::end(c)), RunClosedRepeat, true);
    return;
  }
  if (IsLeft(e) && Step == 1) {
    TPoint2D end{Snap.X, Snap.Y};
    const bool turned = Main.InputConstraints.FixedAngleOn;
    if (Main.ShiftLatch)
      SquareRectEnd(Work.BasePoint.X, Work.BasePoint.Y, end.X, end.Y,
                    turned && !IsNearZero(Main.InputConstraints.FixedAngle), Main.InputConstraints.FixedAngle);
    const double angle = turned ? Main.InputConstraints.FixedAngle : 0.0;
    TPoint2D c[5];
    CalcRectCornersOf(Work.BasePoint.X, Work.BasePoint.Y, end.X, end.Y, c, angle, false, 0, 0);
    // A rectangle without area (a zero diagonal, or a squared drag straight along one
    // side) is refused: it would be two lines on top of each other.
    const double w = std::hypot(c[1].X - c[0].X, c[1].Y - c[0].Y), h = std::hypot(c[2].X - c[1].X, c[2].Y - c[1].Y);
    if (IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, end.X, end.Y), 0, CoordTolerance) ||
        (Main.ShiftLatch && (w < CoordTolerance || h < CoordTolerance))) {
      Beep();
      return;
    }
    Work.EndPoint = end;
    Work.HitList = Snap.HitList;
    if (!areaAdd) {
      Zz1EnableChange(true);
      Zz2EnableChange(false);
      ClearPointRows(*this);
    }
    d.SetXorPreview(1, XorMode::Hide);
    if (areaAdd) {
      if (AddAreaHook) AddAreaHook(Work.BasePoint, Work.EndPoint);
      if (d.DrawArea) d.DrawArea->update();
      d.OpeUndo.Save();
      RefreshLayerGrid();
    } else {
      CommitOutline(TAry_Point2D(std::begin(c), std::end(c)), RunClosedRepeat, true);
    }
    PreviewShape = TXorShape();
    if (Main.ContinuousOn) {
      Work.BasePoint = {Snap.X, Snap.Y};
      SetDrawCursor(areaAdd ? AreaNextCursor : NextCursor);
    } else {
      Step = 0;
      SetDrawCursor(areaAdd ? AreaFirstCursor : FirstCursor);
    }
    ShowPrompt();
    return;
  }
  if (e == OpeEvent::Right || e == EscKey) {
    if (Step == 1) {
      d.SetXorPreview(1, XorMode::Hide);
      PreviewShape = TXorShape();
      SetDrawCursor(areaAdd ? AreaFirstCursor : FirstCursor);
      Zz1EnableChange(true);
      Zz2EnableChange(false);
      Step = 0;
      ShowPrompt();
    } else if (Step == 0 && fixed) {
      if (auto* menu = Main.MainWidget().findChild<QMenu*>(QStringLiteral("PM_RectKiten"))) menu->popup(QCursor::pos());
    }
    return;
  }
  if (e == F2Key) ToggleControl(*this, 7, "SI_Rect_SW_Size");
  else if (e == F3Key) ToggleControl(*this, 2, "GE_SW_KkdFix");
}

void TFCadSub::PolygonInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const int mode = d.InpData.PolygonMode;
  if (Step == 1 && e == ShiftKey && !Main.ShiftLatch) {
    TInputConstraints& c = Main.InputConstraints;
    Main.SavedAngleStep = c.AngleStep;
    Main.SavedAngleStepOn = c.AngleStepOn;
    c.AngleStep = 45;
    c.AngleStepOn = true;
    Main.ShiftLatch = true;
  }
  const QWidget* count = PanelControl(13, "CB_PolySu");
  const std::int32_t n = PolygonCornerCount(count ? ControlText(count) : PolygonCornerText);
  // The point of step 1: at the fixed radius or side length when that is on.
  auto pointOf = [&]() {
    TPoint2D p{Snap.X, Snap.Y};
    if (Main.FixedValueOn) {
      const double dir = std::atan2(p.Y - Work.BasePoint.Y, p.X - Work.BasePoint.X);
      PolarPoint(Work.BasePoint.X, Work.BasePoint.Y, dir, Main.InputConstraints.FixedDistance * WriteAreaRatio(), p.X,
                 p.Y);
    }
    return p;
  };
  auto polygonTo = [&](const TPoint2D& P) {
    return mode == 3 ? PolygonFromSide(n, Work.BasePoint, P)
                     : PolygonFromCentre(mode, d.InpData.PolygonBase == 2, n, Work.BasePoint, P);
  };
  if (IsMove(e)) {
    PreviewCursorMark(CursorCircleAt(Snap.X, Snap.Y), Snap);
    ShowPrompt();
    if (Step == 1 && n >= 3) {
      const TPoint2D p = pointOf();
      PreviewRubberPair(PolygonShape(polygonTo(p), mode), Segment(Work.BasePoint.X, Work.BasePoint.Y, p.X, p.Y));
    }
    return;
  }
  if (IsLeft(e) && Step == 0) {
    Work.BasePoint = {Snap.X, Snap.Y};
    ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &Work.BasePoint);
    Work.HitList = Snap.HitList;
    PreviewShape = TXorShape();
    PreviewShape2 = TXorShape();
    SetDrawCursor(NextCursor);
    Step = 1;
    ShowPrompt();
    return;
  }
  if (IsLeft(e) && Step == 1) {
    const TPoint2D p = pointOf();
    const double r = DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, p.X, p.Y);
    if (n < 3 || IsEqualTol(r, 0, CoordTolerance)) {
      Beep();  // no corner count, or a polygon without size
      return;
    }
    Work.EndPoint = p;
    Work.HitList = Snap.HitList;
    PolygonRadius = r;
    d.SetXorPreview(1, XorMode::Hide);
    // Modes 1 and 2 close without repeating vertex 0, mode 3 repeats it.
    CommitOutline(PolygonVertices(polygonTo(p)), mode == 3 ? RunClosedRepeat : RunClosedOnce, mode == 3);
    PreviewShape = TXorShape();
    PreviewShape2 = TXorShape();
    Step = 0;
    ShowPrompt();
    SetDrawCursor(FirstCursor);
    return;
  }
  if ((e == OpeEvent::Right || e == EscKey) && Step == 1) {
    d.SetXorPreview(1, XorMode::Hide);
    PreviewShape = TXorShape();
    PreviewShape2 = TXorShape();
    Step = 0;
    ShowPrompt();
    SetDrawCursor(FirstCursor);
    return;
  }
  if (e == F2Key) ToggleControl(*this, 1, "SI_Line_SW_Dist");
  else if (e == F3Key && mode != 3) ToggleControl(*this, 2, "GE_SW_KkdFix");
}

void TFCadSub::FreePolygonInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  if (IsMove(e)) {
    PreviewCursorMark(CursorCircleAt(Snap.X, Snap.Y), Snap);
    ShowPrompt();
    if (Step == 1) PreviewRubberLine(Segment(Work.BasePoint.X, Work.BasePoint.Y, Snap.X, Snap.Y));
    return;
  }
  if (IsLeft(e) && Step == 0) {
    Work.BasePoint = {Snap.X, Snap.Y};
    Work.HitList = Snap.HitList;
    PreviewShape = TXorShape();
    Step = 1;
    ShowMeasureResult();
    ShowPrompt();
    return;
  }
  if (IsLeft(e) && Step == 1) {
    const TPoint2D end{Snap.X, Snap.Y};
    if (IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, end.X, end.Y), 0, CoordTolerance) ||
        !ChainTakesAnotherPoint(Main.InputPointCount, true)) {
      Beep();
      return;
    }
    Work.HitList = Snap.HitList;
    d.SetXorPreview(1, XorMode::Hide);
    const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
    AppendPendingSegment(Main.InputPoints, Main.InputPointCount, Work.BasePoint, end, area, 0, d.Areas);
    if (Main.SG_M) Main.SG_M->setRowCount(Main.SG_M->rowCount() + 1);
    ShowMeasureResult();
    DrawNewRecords(Main.InputPointCount, Main.InputPointCount, Main.InputPoints);
    Work.BasePoint = end;
    PreviewShape = TXorShape();
    ShowPrompt();
    return;
  }
  if (e == OpeEvent::Right && PM_OC) PM_OC->popup(QCursor::pos());
}

void TFCadSub::CommitOutline(const TAry_Point2D& Pts, std::uint8_t LastFlag, bool RepeatFirst) {
  TFCadMDI& d = *CurrentDrawing;
  if (Pts.size() < 3) return;
  TCadAttr attr = InputAttrBlock();
  attr.Alpha = std::uint8_t(GetFillAlpha());
  const std::int32_t first = d.Elements.Count() + 1;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  // The fill form's "P" box when the form is there, else the switch it is shown from.
  const QWidget* closed = PanelControl(13, "CHB_MakePolygon");
  if (closed ? ControlChecked(closed) : Main.MakePolygon) {
    ++d.Ids.LastGroupId;
    attr.Group = d.Ids.LastGroupId;
    attr.FillBG = HasGradient();
    const std::int32_t last = std::int32_t(Pts.size()) - (RepeatFirst ? 1 : 2);
    AddPolylineRec(true, id, LastFlag, Pts, last, attr, d.Elements, d.Areas);
  } else {
    const std::uint8_t scaleFix = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
    for (std::size_t j = 0; j + 1 < Pts.size(); ++j)
      AddLineRec(true, id, scaleFix, Pts[j].X, Pts[j].Y, Pts[j + 1].X, Pts[j + 1].Y, 0, 0, 0, 0, attr, d.Elements,
                 d.Areas);
  }
  d.Ids.LastEntityId = std::int32_t(id);
  CommitDrawnElement(first);
}
