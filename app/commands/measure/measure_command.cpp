// The measure command: a chain of distances, one circle's circumference, the angle
// between two rays, coordinates from an origin, a polygon's area and centroid, or one
// circle's area. The measured path waits in the main window's pending list, drawn over
// the drawing in the pending look, and never becomes part of the drawing; the results
// are recomputed from it after every change (ShowMeasureResult).
#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/measure/measure_results.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/command_work.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"

namespace {

constexpr int MeasureCursor = 23;
namespace MStep {
constexpr std::uint8_t First = 0, Next = 1, Third = 2, Text = 77, Table = 79;
}
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16;
constexpr std::int32_t EscKey = OpeEvent::Key + 27;
// The angle's first ray is drawn as a line this long, so that it runs across any view.
constexpr double FarRay = 88888888888.0;
constexpr double RadToDeg = 180.0 / M_PI;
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
  return D.WriteArea >= 0 && D.WriteArea < 256 ? std::uint8_t(D.WriteArea) : 0;
}

void BlankRow(QTableWidget* Grid, int Row) {
  if (!Grid || Row < 0 || Row >= Grid->rowCount()) return;
  for (int c = 0; c < 4 && c < Grid->columnCount(); ++c)
    if (QTableWidgetItem* it = Grid->item(Row, c)) it->setText(QString());
}

void DropGridRow(QTableWidget* Grid, int Keep) {
  if (Grid && Grid->rowCount() > Keep) Grid->setRowCount(Grid->rowCount() - 1);
}

}  // namespace

void TFCadSub::BindMeasureCommand() {
  if (TQopeItem* item = Item(OpeSlot::Measure)) {
    item->OnInput = [this](TQopeItem&) { QoiMeasureInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiMeasureFinal(); };
  }
}

void TFCadSub::StartMeasure() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  Main.InputPointCount = 0;
  if (Main.SG_M) Main.SG_M->setRowCount(HeaderRows);
  Main.InputPoints.Clear();
  d.LeftDragging = false;
  d.DragStartUsed = false;
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedDistanceOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
  SetDrawCursor(MeasureCursor);
  Main.OpeType = OpeSlot::Measure;
  Work.PreviewHidden = false;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = PreviewShape = PreviewShape2 = TXorShape();
  Work.BasePoint = Work.EndPoint = TPoint2D{};
  FirstPoint = TPoint2D{};
  MeasureState.Radius = 0;
  Step = MStep::First;
  ShowPrompt();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Measure)) ShowCommandPanels(*item);
  d.SetXorPreview(1, XorMode::Hide);
  if (d.DrawArea) d.DrawArea->Repaint();
  WriteMeasureHeader();
  ShowMeasureResult();
}

void TFCadSub::WriteMeasureHeader() {
  QTableWidget* grid = Main.SG_M;
  if (!grid) return;
  for (int r = 1; r < grid->rowCount(); ++r) BlankRow(grid, r);
  const std::vector<std::string> header = MeasureHeader(Main.MeasureKind);
  if (Main.MeasureKind == MeasureKind::Polygon) grid->setRowCount(PolygonRows);
  for (int c = 0; c < 4 && c < grid->columnCount(); ++c) SetMeasureCell(0, c, header[std::size_t(c)]);
}

void TFCadSub::QoiMeasureFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Main.InputPointCount = 0;
  Main.InputPoints.Clear();
  if (Main.SG_M) Main.SG_M->setRowCount(HeaderRows);
  d.SetXorPreview(1, XorMode::Hide);
  if (d.DrawArea) d.DrawArea->Repaint();
  ShowMeasureList(false);
  Main.OpeType = 0;
  d.ShowCurrentColor(true);
  DetachMeasurePanel();
  DetachTextPanel();
  DetachFillPanel();
}

void TFCadSub::QoiMeasureInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::int32_t event = d.Input.Event;
  const std::uint8_t kind = Main.MeasureKind;
  const bool circles = kind == MeasureKind::Circle || kind == MeasureKind::CircleArea;
  const TCommandSnap snap = circles ? SnapSearch(SnapBit(cStArc) | SnapBit(cStCircle), false)
                                    : SnapSearch(Main.SnapMask, true);
  FollowMeasureTextPoint(snap);
  switch (event) {
    case 0:
    case OpeEvent::Shift: MeasurePreview(snap); return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: MeasureAccept(snap); return;
    case OpeEvent::Right:
    case EscKey: MeasureStepBack(); return;
    case ShiftKey:
      if (Step == MStep::Next && !Main.ShiftLatch) {
        Main.SavedAngleStep = Main.InputConstraints.AngleStep;
        Main.SavedAngleStepOn = Main.InputConstraints.AngleStepOn;
        Main.InputConstraints.AngleStep = 45.0;
        Main.InputConstraints.AngleStepOn = true;
        Main.ShiftLatch = true;
      }
      return;
    default: return;
  }
}

void TFCadSub::MeasurePreview(const TCommandSnap& Snap) {
  PreviewCursorMark(CursorCircleAt(Snap.X, Snap.Y), Snap);
  ShowPrompt();
  const TXorShape band = Segment(Work.BasePoint.X, Work.BasePoint.Y, Snap.X, Snap.Y);
  if (Step == MStep::Text || Step == MStep::Table) {
    PreviewRubberLine(band);
    return;
  }
  const std::uint8_t kind = Main.MeasureKind;
  if (Step == MStep::Next && kind != MeasureKind::Circle && kind != MeasureKind::CircleArea) {
    PreviewRubberLine(band);
  } else if (Step == MStep::Third && kind == MeasureKind::Angle) {
    const TPoint2D& v = Work.BasePoint;
    MeasureState.Ray2 = double(GetLineAngle(v.X, v.Y, Snap.X, Snap.Y));
    MeasureState.Radius = double(DistPointToPoint(v.X, v.Y, Snap.X, Snap.Y));
    if (MeasureState.Ray1 != MeasureState.Ray2) {
      TXorShape arc;
      SetXorShape(kXorShapeArc, arc, v.X, v.Y, 0, MeasureState.Radius, 0, 1.0, MeasureState.Ray1, MeasureState.Ray2);
      PreviewRubberPair(arc, band);
    }
  }
}

void TFCadSub::AppendMeasureRecord(const TPoint2D& From, const TPoint2D& To) {
  TFCadMDI& d = *CurrentDrawing;
  AppendPendingSegment(Main.InputPoints, Main.InputPointCount, From, To, PathArea(d, Main.MeasureKind),
                       DrawingSettings.LineEndSizeScaleFixed, d.Areas);
}

// What the record just added or taken back changed on the screen: itself and, for the
// polygon, the dotted closing edge before and after.
void TFCadSub::RedrawMeasureRecord(std::int32_t Index) {
  TFCadMDI& d = *CurrentDrawing;
  if (Index < 1 || Index > Main.InputPoints.Count()) return;
  DrawNewRecords(Index, Index, Main.InputPoints);
  if (Main.MeasureKind != MeasureKind::Polygon) return;
  const TAry_Point2D chain = ChainVertices(Main.InputPoints, std::max(Index, Main.InputPointCount), false, d.Areas);
  if (chain.size() < 2) return;
  TRect2D r = EmptyRect2D();
  const TPoint2D pts[] = {chain.front(), chain[chain.size() - 2], chain.back()};
  BoxFromPoints(3, TAry_Point2D(std::begin(pts), std::end(pts)), r);
  if (!IsEmptyRect2D(r)) d.InvalidateRecBox(r.MinX, r.MinY, r.MaxX, r.MaxY, 45);
}

void TFCadSub::MeasureAccept(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  if (Step == MStep::Text || Step == MStep::Table) {
    PlaceMeasureText(Snap);
    return;
  }
  const std::uint8_t kind = Main.MeasureKind;
  const TPoint2D p{Snap.X, Snap.Y};
  // A point snapped on a damaged element has no place to be measured from.
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
    Beep();
    return;
  }
  if (kind == MeasureKind::Circle || kind == MeasureKind::CircleArea) {
    if (Step != MStep::First) return;
    Work.HitList = Snap.HitList;
    if (Snap.HitList[0] > 0) ShowMeasureResult();
    return;
  }
  if (Step == MStep::First) {
    Work.BasePoint = p;
    FirstPoint = p;
    Work.HitList = Snap.HitList;
    PreviewShape = TXorShape();
    Step = MStep::Next;
    if (kind == MeasureKind::Polygon) ShowMeasureResult();
    ShowPrompt();
    return;
  }
  if (kind == MeasureKind::Angle) {
    MeasureAngleStep(Snap);
    return;
  }
  // Distance, coordinate and polygon: a further point.
  Work.EndPoint = p;
  if (IsEqualTol(DistPointToPoint(Work.BasePoint.X, Work.BasePoint.Y, p.X, p.Y), 0, LibEpsilon)) {
    Beep();
    return;
  }
  Work.HitList = Snap.HitList;
  d.SetXorPreview(1, XorMode::Hide);
  AppendMeasureRecord(Work.BasePoint, p);
  if (kind == MeasureKind::Polygon || Main.InputPointCount > 1)
    if (Main.SG_M) Main.SG_M->setRowCount(Main.SG_M->rowCount() + 1);
  ShowMeasureResult();
  RedrawMeasureRecord(Main.InputPointCount);
  if (kind != MeasureKind::Coordinate) Work.BasePoint = p;
  FirstPoint = Work.BasePoint;
  PreviewShape = TXorShape();
  ShowPrompt();
}

void TFCadSub::MeasureAngleStep(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  const TPoint2D& v = Work.BasePoint;
  if (Step == MStep::Next) {
    Work.EndPoint = {Snap.X, Snap.Y};
    if (IsEqualTol(DistPointToPoint(v.X, v.Y, Snap.X, Snap.Y), 0, LibEpsilon)) {
      Beep();
      return;
    }
    Work.HitList = Snap.HitList;
    MeasureState.Radius = double(DistPointToPoint(v.X, v.Y, Snap.X, Snap.Y));
    MeasureState.Ray1 = double(GetLineAngle(v.X, v.Y, Snap.X, Snap.Y));
    double fx = 0, fy = 0;
    PolarPoint(v.X, v.Y, MeasureState.Ray1, FarRay, fx, fy);
    d.SetXorPreview(1, XorMode::Hide);
    AppendMeasureRecord(v, {fx, fy});
    RedrawMeasureRecord(Main.InputPointCount);
    PreviewShape = TXorShape();
    Step = MStep::Third;
    ShowPrompt();
    return;
  }
  // The third point completes the angle; the construction ray goes.
  MeasureState.Ray2 = double(GetLineAngle(v.X, v.Y, Snap.X, Snap.Y));
  MeasureState.AngleResult = TurnAngle(MeasureState.Ray1 * RadToDeg, MeasureState.Ray2 * RadToDeg);
  d.SetXorPreview(1, XorMode::Hide);
  ShowMeasureResult();
  const std::int32_t n = Main.InputPointCount;
  Main.InputPointCount = 0;
  for (std::int32_t i = 1; i <= n; ++i) RedrawMeasureRecord(i);
  Main.InputPoints.Clear();
  Work.PreviewHidden = false;
  CursorShape = PreviewShape = PreviewShape2 = TXorShape();
  MeasureState.Radius = 0;
  Step = MStep::First;
  ShowPrompt();
}

void TFCadSub::MeasureStepBack() {
  TFCadMDI& d = *CurrentDrawing;
  if (Step == MStep::Text || Step == MStep::Table) {
    CancelMeasurePlacement();
    return;
  }
  const std::uint8_t kind = Main.MeasureKind;
  if (kind == MeasureKind::Circle || kind == MeasureKind::CircleArea || Step == MStep::First) return;
  QTableWidget* grid = Main.SG_M;
  if (kind == MeasureKind::Angle) {
    d.SetXorPreview(1, XorMode::Hide);
    if (Step == MStep::Third && Main.InputPointCount > 0) {
      const std::int32_t last = Main.InputPointCount--;
      RedrawMeasureRecord(last);
      Step = MStep::Next;
    } else {
      Main.InputPointCount = 0;
      Step = MStep::First;
    }
    PreviewShape = PreviewShape2 = TXorShape();
    ShowPrompt();
    ShowMeasureResult();
    return;
  }
  d.SetXorPreview(1, XorMode::Hide);
  const std::int32_t n = Main.InputPointCount;
  if (n > 0) {
    BlankRow(grid, n);
    if (kind == MeasureKind::Polygon) BlankRow(grid, n + 2);
  }
  TPoint2D end = Work.BasePoint;
  const bool taken = DropLastPendingSegment(Main.InputPoints, Main.InputPointCount, d.Areas, end);
  if (taken) RedrawMeasureRecord(n);
  if (kind == MeasureKind::Polygon) {
    DropGridRow(grid, PolygonRows);
    if (grid && grid->rowCount() == PolygonRows)
      for (int c = 1; c < 4; ++c) SetMeasureCell(1, c, "");
  } else {
    DropGridRow(grid, HeaderRows);
  }
  PreviewShape = TXorShape();
  if (!taken) {
    Main.InputPointCount = 0;
    Step = MStep::First;
    ShowPrompt();
  } else if (kind != MeasureKind::Coordinate) {
    // The chain's end (or its first point) is where the next segment starts.
    Work.BasePoint = end;
    FirstPoint = end;
  }
  ShowMeasureResult();
}
