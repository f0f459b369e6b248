// The curve command: Bezier curves anchor by anchor with dragged handles, natural
// splines through clicked points, B-splines of clicked control points and freehand
// strokes smoothed into a spline, open or closed; each becomes one run of curve
// vertices in one undo generation.
#include "app/commands/curve/curve_command.h"

#include <QMenu>
#include <QCursor>
#include <QTableWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/draw_at_once.h"
#include "app/commands/curve/curve_geometry.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/radio_grid.h"
#include "components/controls/shine_speed_button.h"
#include "app/window/render/element_renderer.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace {

// The free functions below get only the host and reach the command's working state (Curve) through
// this lookup.
TCurveCommand& Family(TFCadSub& H) { return H.Command<TCurveCommand>(); }

constexpr int CurveSlot = OpeSlot::Curve;
constexpr int FirstPointCursor = 13;
constexpr int CurveTag = 4;  // the Tag of the curve command's item and mode button
constexpr int AnchorMargin = 10;
// Spacing for the freehand resampling, in screen pixels: FinishFreehandCurve converts lengths with
// the paint box's scale before they are compared.
constexpr int ResamplePixels = 15;
constexpr double MinSampleDistance = 1.0;

// Compares each axis on its own within LibEpsilon, so points that snapping brought together count
// as one in spite of rounding.
bool Same(double AX, double AY, double BX, double BY) {
  return IsEqualTol(AX, BX, LibEpsilon) && IsEqualTol(AY, BY, LibEpsilon);
}
bool Same(const TPoint2D& A, const TPoint2D& B) { return Same(A.X, A.Y, B.X, B.Y); }

// Reads the box anew on each call, so the answer can change between two points of the same curve.
// CHB_CCloseClick brings the entered points into line when it does.
bool Closed(const TFCadSub& H) { return ControlChecked(H.PanelControl(13, "CHB_CClose")); }

// Vertex records hold coordinates relative to their area. This origin is added to get back to the
// coordinates that clicks and previews use.
TPoint2D WriteOrigin(const TFCadMDI& D) {
  TPoint2D o;
  AreaOrigin(D.WriteArea, o.X, o.Y, D.Areas);
  return o;
}

// The attributes of a curve's vertices: the input settings with the fill form's
// opacity and the drawing's group counter; Mark -1 .. -22 while entered, 0 committed.
TCadAttr CurveAttr(TFCadSub& H, std::int32_t Mark, bool Gradient) {
  TCadAttr a = H.InputAttrBlock();
  // Keeps the opacity within 1 to 100: a form value of 0 becomes 1, one of 130 becomes 100.
  a.Alpha = std::uint8_t(std::clamp(H.Panels().GetFillAlpha(), 1, 100));
  // Reads the counter without raising it, so a commit must raise LastGroupId before it calls this.
  a.Group = H.CurrentDrawing->Ids.LastGroupId;
  a.FillBG = Gradient;
  a.Tag = Mark;
  return a;
}

void SetMeasureRows(TMainLink& Main) {
  if (Main.SG_M) Main.SG_M->setRowCount(2);
}

// H mirrored through the anchor A: the incoming handle of a smooth anchor.
TPoint2D Mirrored(const TPoint2D& A, const TPoint2D& H) {
  // Goes from A the same distance as H but in the opposite direction. For A (10, 10) and H (13,
  // 14) the distance is 5 and the result is (7, 6).
  TPoint2D m;
  PolarPoint(A.X, A.Y, GetLineAngle(A.X, A.Y, H.X, H.Y) - M_PI, DistPointToPoint(A.X, A.Y, H.X, H.Y), m.X, m.Y);
  return m;
}

// With A equal to B the segment has no length; SplineInput uses such a shape to remember where the
// preview was last drawn.
TXorShape SegmentShape(const TPoint2D& A, const TPoint2D& B) {
  TXorShape s;
  s.Kind = kXorShapeSegment;
  s.V1 = A.X, s.V2 = A.Y, s.V4 = B.X, s.V5 = B.Y;
  return s;
}

void EnableCurveButtons(TMainLink& Main, bool On) {
  for (int k = 1; k <= 4; ++k)
    if (TShineSpeedButton* b = Main.FindModeButton("SB_Curve_" + std::to_string(k))) b->setEnabled(On);
}

// The rubber handle line and the Bezier segment from the last anchor to the one being
// placed (its handle end H).
void ShowDraggedHandle(TFCadSub& H, const TPoint2D& Out, bool DropClosing) {
  // BasePoint is the anchor fixed when the button went down, and Out is where the cursor is now.
  // The anchor's incoming handle is Out mirrored through it; without any drag both handles lie on
  // the anchor. The Bezier segment runs from the last stored anchor and its outgoing handle to the
  // new incoming handle and BasePoint.
  TMainLink& m = H.Main;
  TCurveWork& c = Family(H).Curve;
  const TPoint2D base = H.Work.BasePoint;
  c.HandleOut = Out;
  c.HandleIn = Same(Out, base) ? Out : Mirrored(base, Out);
  const TXorShape band = SegmentShape(c.HandleOut, c.HandleIn);
  TXorShape seg;
  seg.Kind = kXorShapeBezier;
  if (m.InputPointCount >= 1) {
    // A last anchor lying on the first one has closed the curve. Going on means taking it off
    // again, so that the new segment starts from the anchor before it.
    if (DropClosing && m.InputPointCount > 1 && m.InputPoints[m.InputPointCount].PointFlag == VertexFlag::LastOnFirst)
      --m.InputPointCount;
    const TCadRec& last = m.InputPoints[m.InputPointCount];
    // The stored anchors are relative to the area while BasePoint and the handles are not, so the
    // origin is added to the stored ones only.
    const TPoint2D o = WriteOrigin(*H.CurrentDrawing);
    seg.V1 = last.X + o.X, seg.V2 = last.Y + o.Y, seg.V3 = last.OutX + o.X, seg.V4 = last.OutY + o.Y;
    seg.V5 = c.HandleIn.X, seg.V6 = c.HandleIn.Y, seg.V7 = base.X, seg.V8 = base.Y;
  }
  H.Preview().PreviewRubberPair(band, seg);
}

void StartBezierAnchor(TFCadSub& H, const TCommandSnap& Snap) {
  // Only the anchor is fixed here. Its handle is known when the drag ends, and the Drag step marks
  // the time in between.
  H.Work.BasePoint = {Snap.X, Snap.Y};
  H.Work.HitList = Snap.HitList;
  H.Step = CurveStep::Drag;
  H.ShowPrompt();
}

void AddBezierAnchor(TFCadSub& H, const TCommandSnap& Snap) {
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& m = H.Main;
  TAry_CadRec& list = m.InputPoints;
  // The first anchor opens a new entity id, which the later anchors of the same curve share.
  if (m.InputPointCount == 0) ++d.Ids.LastEntityId;
  // BasePoint holds the anchor itself; the snapped point passed in is the end of its outgoing
  // handle.
  const TPoint2D base = H.Work.BasePoint, out{Snap.X, Snap.Y};
  const TPoint2D in = Same(out, base) ? out : Mirrored(base, out);
  if (m.InputPointCount > 1 && list[m.InputPointCount].PointFlag == VertexFlag::LastOnFirst) --m.InputPointCount;
  // Taking an anchor back lowers only the count and leaves its record in the list. The list is cut
  // to the count here, because the new record is appended at its end and the count is then read
  // from its length.
  list.SetLength(m.InputPointCount);
  const std::uint8_t flag = m.InputPointCount == 0 ? VertexFlag::First : VertexFlag::LastOpen;
  // The former last anchor becomes an inner one. A single anchor is left alone, since it must keep
  // its First flag.
  if (m.InputPointCount > 1) list[m.InputPointCount].PointFlag = VertexFlag::Middle;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  AddCurveVertexRec(false, id, flag, base.X, base.Y, in.X, in.Y, out.X, out.Y, CurveAttr(H, CurveMarkLast, false),
                    list, d.Areas);
  const std::int32_t n = m.InputPointCount = list.Count();
  // A closed curve ends in one of two ways: the last anchor lies on the first, or a closing
  // segment still has to run between them.
  if (Closed(H) && n > 1)
    list[n].PointFlag = Same(list[n].X, list[n].Y, list[1].X, list[1].Y) ? VertexFlag::LastOnFirst : VertexFlag::LastClosed;
  // The anchors whose marks change, and the region that shows them.
  TRect2D box = EmptyRect2D();
  auto unite = [&](const TCadRec& r) {
    const TPoint2D o = WriteOrigin(d);
    for (const TPoint2D& p : {TPoint2D{r.X, r.Y}, TPoint2D{r.InX, r.InY}, TPoint2D{r.OutX, r.OutY}})
      UniteRect(box, TRect2D{p.X + o.X, p.Y + o.Y, p.X + o.X, p.Y + o.Y});
  };
  unite(list[n]);
  // The marks move along by one. With five anchors, number 5 is the last, 4 starts the last
  // segment and 3 becomes a plain vertex; if a closing segment is needed, 2 is marked and redrawn
  // as well.
  if (n >= 2) list[n - 1].Attr.Tag = CurveMarkLastSegment, unite(list[n - 1]);
  if (n >= 3) list[n - 2].Attr.Tag = CurveMarkVertex, unite(list[n - 2]);
  if (n >= 4 && list[n].PointFlag == VertexFlag::LastClosed) list[n - 3].Attr.Tag = CurveMarkVertex, unite(list[n - 3]);
  UpdatePolylineExtents(list[n].Attr.ParentNo, 5, true, true, list, id);
  m.RepaintMark = 1;
  H.Preview().PreviewCursorMark(H.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
  // Only the box round the changed anchors and their handles is redrawn, widened by the margin.
  if (!IsEmptyRect2D(box)) d.InvalidateRecBox(box.MinX, box.MinY, box.MaxX, box.MaxY, AnchorMargin);
  H.ShowPrompt();
  H.Step = CurveStep::Anchor;
}

// A click sets an anchor without handles. A drag sets the anchor where the button went down and
// its handle where it is released: the first move starts the anchor, later moves show the rubber
// shapes, and the drag's end event stores it.
void BezierInput(TFCadSub& H, const TCommandSnap& Snap) {
  TFCadMDI& d = *H.CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  switch (e) {
    case cIeNone:
    case cIeShift: {
      if (!H.Main.RepaintMark) H.Preview().PreviewCursorMark(H.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
      H.ShowPrompt();
      if (!d.LeftDragging) return;
      if (!d.DragStartUsed) {
        if (d.DrawArea) d.DrawArea->JWZoomOn = d.DrawArea->JWZoom2On = false;
        // The anchor belongs where the drag began, so that point is snapped separately; Snap
        // already holds the cursor's present place.
        const TCommandSnap start =
            H.SnapSearchAt(d.Input.DragStartX, d.Input.DragStartY, H.Work.BasePoint, H.Main.SnapMask, true);
        if (H.Step == CurveStep::Anchor) {
          StartBezierAnchor(H, start);
          d.DragStartUsed = true;
        }
      }
      if (H.Step == CurveStep::Drag) ShowDraggedHandle(H, {Snap.X, Snap.Y}, true);
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (H.Step != CurveStep::Anchor) return;
      StartBezierAnchor(H, Snap);
      // The handle end is the anchor itself, so both handles fall on it and the curve leaves it
      // without a smooth bend.
      ShowDraggedHandle(H, {Snap.X, Snap.Y}, false);
      AddBezierAnchor(H, Snap);
      return;
    case cIeLeft | cIeDrag:
    case cIeLeft | cIeDrag | cIeShift: {
      if (d.DrawArea) d.DrawArea->JWZoomOn = d.DrawArea->JWZoom2On = true;
      H.ShowPrompt();
      const TCommandSnap end = H.SnapSearchAt(d.Input.CurX, d.Input.CurY, H.Work.BasePoint, H.Main.SnapMask, true);
      // Stores the anchor only if a move had started one. In the Anchor step the end of a drag
      // adds nothing.
      if (H.Step == CurveStep::Drag) AddBezierAnchor(H, end);
      return;
    }
    default: return;
  }
}

// The point list carries one extra point that follows the cursor. A move overwrites it, rebuilds
// the curve and publishes the records for the preview; a click fixes it and makes room for the
// next one.
void SplineInput(TFCadSub& H, const TCommandSnap& Snap) {
  TFCadMDI& d = *H.CurrentDrawing;
  TCurveWork& c = Family(H).Curve;
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift: {
      H.Preview().PreviewCursorMark(H.Preview().CursorCircleAt(Snap.X, Snap.Y), Snap);
      if (c.PointCount >= 1) {
        // In an open curve the moving point is the last one. In a closed one the last is the copy
        // of the first, so the moving point is the one before: index 2 in A, B, cursor, A.
        const std::int32_t slot = Closed(H) ? c.PointCount - 2 : c.PointCount - 1;
        if (slot >= 0) c.Points[std::size_t(slot)] = {Snap.X, Snap.Y};
        // False, because the closing point is already in the list; appending it on each move would
        // make the list grow.
        if (H.Main.OpeSubMode == CurveMode::Natural) Family(H).BuildThroughCurve(false, c.VertexCount, c.Vertices);
        else Family(H).BuildControlCurve(false, c.VertexCount, c.Vertices);
        const TXorShape at = SegmentShape({Snap.X, Snap.Y}, {Snap.X, Snap.Y});
        // Records are published only when the snapped point has changed. The old preview is hidden
        // while the records it was drawn from are still in place, and only then are they replaced.
        if (at != H.PreviewShape) {
          d.SetXorPreview(1, XorMode::Hide);
          H.PreviewShape = at;
          H.Main.CurveRecs = c.Vertices;
          H.Main.CurveRecCount = c.VertexCount;
          d.SetXorPreview(1, XorMode::Show);
        }
      }
      H.ShowPrompt();
      return;
    }
    case cIeLeft:
    case cIeLeft | cIeShift: Family(H).AddCurvePoint(Snap.X, Snap.Y); return;
    default: return;
  }
}

void DrawStrokeSegment(TFCadMDI& D, const TCadRec& R) {
  if (!DrawRecordAtOnce(D, R)) return;
  double ox = 0, oy = 0;
  AreaOrigin(R.Attr.ParentNo, ox, oy, D.Areas);
  // The record is relative to its area, so the origin is added before the box is shown. Minimum
  // and maximum make the box valid for strokes in any direction.
  const TRect2D b{std::min(R.X1, R.X2) + ox, std::min(R.Y1, R.Y2) + oy, std::max(R.X1, R.X2) + ox, std::max(R.Y1, R.Y2) + oy};
  ShowWorldBoxAtOnce(D, b, 4);
}

// One sample of a freehand drag: at least 1.0 from the one before, at most the
// stroke's limit (a beep, once, and the rest of the drag adds nothing).
void FreehandSample(TFCadSub& H) {
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& m = H.Main;
  TCurveWork& c = Family(H).Curve;
  if (d.DrawArea) d.DrawArea->JWZoomOn = d.DrawArea->JWZoom2On = false;
  TPoint2D p{d.Input.CurX, d.Input.CurY};
  if (c.PointCount == 0) {
    H.Step = CurveStep::Drag;
    c.Vertices.SetLength(0);
    c.Vertices.Reserve(MaxFreehandSamples);
    // The list gets its full length at once and VertexCount tells how much of it is in use, so its
    // length says nothing about the stroke during a drag.
    c.Vertices.SetLength(MaxFreehandSamples);
    c.VertexCount = 0;
    c.Points.resize(MaxFreehandSamples);
    c.StrokeFull = false;
    m.InputPoints.SetLength(0);
    m.InputPoints.Reserve(MaxFreehandSamples);
    m.InputPointCount = 0;
    // The first event stores the place where the button went down. Segments begin with the second
    // sample, when there are two points to join.
    p = {d.Input.DragStartX, d.Input.DragStartY};
  } else {
    const TPoint2D& last = c.Points[std::size_t(c.PointCount - 1)];
    if (DistPointToPoint(last.X, last.Y, p.X, p.Y) < MinSampleDistance) return;
    if (c.PointCount >= MaxFreehandSamples) {
      if (!c.StrokeFull) Beep();
      c.StrokeFull = true;
      return;
    }
  }
  if (c.PointCount > 0) {
    const bool closed = Closed(H);
    TCadAttr attr = CurveAttr(H, CurveMarkVertex, false);
    attr.Alpha = 100;
    const TPoint2D from = c.Points[std::size_t(c.PointCount - 1)], first = c.Points[0];
    const std::uint8_t fix = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    // The closing segment of the previous sample is given up, so that the new segment takes its
    // place and a new closing one follows. After three closed samples the list holds p0-p1, p1-p2
    // and p2-p0; the fourth overwrites the last of these.
    if (closed && c.PointCount > 1) --c.VertexCount;
    const std::int32_t firstChanged = c.VertexCount + 1;
    AddCurveRec(false, id, fix, from.X, from.Y, p.X, p.Y, 0, 0, 0, 0, attr, c.VertexCount, c.Vertices, d.Areas);
    if (closed) AddCurveRec(false, id, fix, p.X, p.Y, first.X, first.Y, 0, 0, 0, 0, attr, c.VertexCount, c.Vertices, d.Areas);
    // The pending list holds the stroke's segments (the closing one excepted, which the
    // rubber line shows), so that a repaint draws the stroke; the new segment is drawn
    // at once, so that a long stroke is not drawn again whole on every sample.
    const std::int32_t segments = closed ? c.VertexCount - 1 : c.VertexCount;
    m.InputPoints.SetLength(segments);
    for (std::int32_t i = firstChanged; i <= segments; ++i) m.InputPoints[i] = c.Vertices[i];
    m.InputPointCount = segments;
    d.SetXorPreview(1, XorMode::Hide);
    // Drawn between hiding and showing the preview, so the lasting segment does not mix with the
    // rubber line.
    DrawStrokeSegment(d, c.Vertices[firstChanged]);
    H.PreviewShape = closed ? SegmentShape(p, first) : SegmentShape(p, p);
    d.SetXorPreview(1, XorMode::Show);
    H.ShowPrompt();
  }
  // Stored last, since the code above still needs the previous sample at PointCount - 1. The limit
  // test keeps the index inside the buffer.
  c.Points[std::size_t(c.PointCount++)] = p;
}

// Works on drags alone: moves with the button down collect samples and the drag's end turns them
// into a curve. A plain click has no case here and adds nothing.
void FreehandInput(TFCadSub& H) {
  TFCadMDI& d = *H.CurrentDrawing;
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      if (d.LeftDragging && !d.DragStartUsed) FreehandSample(H);
      return;
    case cIeLeft | cIeDrag:
    case cIeLeft | cIeDrag | cIeShift:
      if (d.DrawArea) d.DrawArea->JWZoomOn = d.DrawArea->JWZoom2On = true;
      Family(H).FinishFreehandCurve();
      Family(H).Curve.VertexCount = 0;
      H.Main.InputPointCount = 0;
      Family(H).Curve.PointCount = 0;
      H.Step = CurveStep::Anchor;
      H.ShowPrompt();
      return;
    default: return;
  }
}

void EmptyCurveLists(TFCadSub& H) {
  TMainLink& m = H.Main;
  m.InputPointCount = 0;
  m.InputPoints.SetLength(0);
  m.CurveRecCount = 0;
  m.CurveRecs.SetLength(0);
  Family(H).Curve.Clear();
}

// Appends the vertex records Recs[1 .. Count] (area coordinates) to the drawing as one
// run of the new entity id; the number appended.
std::int32_t AppendVertices(TFCadSub& H, const TAry_CadRec& Recs, std::int32_t Count, const TCadAttr& Attr) {
  // Attr replaces the attributes the pending records carried, so their negative entry marks do not
  // reach the drawing. Each record's own area gives the origin, because the builder takes
  // coordinates that are not relative to an area.
  TFCadMDI& d = *H.CurrentDrawing;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  std::int32_t added = 0;
  for (std::int32_t i = 1; i <= Count && i <= Recs.Count(); ++i) {
    const TCadRec& r = Recs[i];
    double ox = 0, oy = 0;
    AreaOrigin(r.Attr.ParentNo, ox, oy, d.Areas);
    AddCurveVertexRec(false, id, r.PointFlag, r.X + ox, r.Y + oy, r.InX + ox, r.InY + oy, r.OutX + ox, r.OutY + oy,
                      Attr, d.Elements, d.Areas);
    ++added;
  }
  return added;
}

// The end of a commit: the run's box, the buffers emptied, one undo generation.
void FinishCommit(TFCadSub& H, std::int32_t Added) {
  TFCadMDI& d = *H.CurrentDrawing;
  if (Added > 0) {
    // The run was just appended, so the drawing's last element belongs to it and leads to the
    // whole run. With nothing appended the extents are left alone.
    TCadRec& last = d.Elements[d.Elements.Count()];
    UpdateRunExtentsAt(last.Attr.ParentNo, 5, true, true, d.Elements, d.Elements.Count());
  }
  EmptyCurveLists(H);
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  H.RefreshLayerGrid();
  H.Step = CurveStep::Anchor;
  d.RepaintViews();
}

}  // namespace

const TPromptRows& CurvePrompts() {
  const TPromptVariant row = TPromptVariant::CurveRow;
  static const TPromptRows rows = {
      {CurveSlot, row, 0, "ベジェ曲線",
       {{kAnyStep, "【左ドラッグ：曲線制御点を入力】【左クリック：直線接続制御点を入力】【右クリック：確定/ｷｬﾝｾﾙ】"}}},
      {CurveSlot, row, 1, "自然ｽﾌﾟﾗｲﾝ曲線",
       {{kAnyStep, "左クリックで曲線上の通過点を指示してください。【右クリック：確定/ｷｬﾝｾﾙ】"}}},
      {CurveSlot, row, 2, "Ｂｽﾌﾟﾗｲﾝ曲線",
       {{kAnyStep, "左クリックでB-ｽﾌﾟﾗｲﾝ曲線の制御点を指示してください。【右クリック：確定/ｷｬﾝｾﾙ】"}}},
      {CurveSlot, row, 3, "手書き線", {{kAnyStep, "マウスをドラッグしてフリーハンドで線を記入してください。"}}},
  };
  return rows;
}

// Clears what an earlier command left behind, settles which of the four kinds runs and sets the
// panel to match. The sub mode is stored before the grid row is set, so that if the grid reports
// the row back, CurveRowChosen finds that kind already running and returns.
void TCurveCommand::QoiCurveInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Main.OpeType = CurveSlot;
  Host.Panels().AttachFillPanel();
  Host.Panels().ApplyEditDecimals();
  TInputConstraints& k = Host.Main.InputConstraints;
  k.AngleStep = 0.0, k.FixedAngle = 0.0, k.AngleStepOn = false, k.FixedAngleOn = false;
  EmptyCurveLists(Host);
  SetMeasureRows(Host.Main);
  Host.ArcSlant = 0.0, Host.ArcRatio = 1.0, Host.ArcStartAngle = 0.0, Host.ArcEndAngle = 2 * M_PI;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  d.DragStartUsed = false;
  Host.Preview().SetDrawCursor(FirstPointCursor);
  std::uint8_t sub = Host.Main.OpeSubMode;
  if (sub < CurveMode::Bezier || sub > CurveMode::Freehand) {
    // With nothing remembered yet the Bezier curve starts, so that input is never ignored.
    const std::uint8_t kept = Curve.RememberedMode;
    sub = DrawingSettings.KeepSubCommand && kept >= CurveMode::Bezier && kept <= CurveMode::Freehand ? kept
                                                                                                   : CurveMode::Bezier;
    EnableCurveButtons(Host.Main, true);
  }
  Host.Main.OpeSubMode = sub;
  // Commit and final go by this copy, because OpeSubMode can already belong to the next command by
  // then.
  Curve.RememberedMode = sub;
  if (Host.Main.SubModePreset != 0) EnableCurveButtons(Host.Main, true);
  // Row 0 is the Bezier curve and row 3 the freehand line, the same numbers as the prompt rows;
  // the mode buttons count from 1.
  Host.CurveRow = sub - CurveMode::Bezier;
  if (auto* grid = dynamic_cast<TRadioGrid*>(Host.PanelControl(13, "SG_Curve"))) grid->SetRow(Host.CurveRow);
  // The running kind's button is switched off while the command runs, so it cannot be started
  // again from there.
  if (TShineSpeedButton* own = Host.Main.FindModeButton("SB_Curve_" + std::to_string(Host.CurveRow + 1))) own->setEnabled(false);
  Host.StartDrawingCommand(CurveSlot);
  if (QWidget* ok = Host.PanelControl(13, "SB_CurveOk")) ok->hide();
  Host.Main.ContinuousOn = false;
  d.ShowCurrentColor(Host.Main.IsLineColorOpe());
}

// Freehand goes its own way before the snap search, since its samples follow the raw cursor. For
// the other kinds the menu and commit events are sorted out first, so that a right click, double
// click or Enter never adds a point.
void TCurveCommand::QoiCurveInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  const std::uint8_t sub = Host.Main.OpeSubMode;
  if (sub == CurveMode::Freehand) {
    FreehandInput(Host);
    return;
  }
  if (sub < CurveMode::Bezier || sub > CurveMode::BSpline) return;
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask, true);
  const std::int32_t e = d.Input.Event;
  if (e == cIeRight || e == (cIeRight | cIeShift) || e == cKeyEsc) {
    if (PM_Curve) PM_Curve->popup(QCursor::pos());
    return;
  }
  if (e == (cIeLeft | cIeDouble) || e == cKeyEnter) {
    CommitCurve();
    return;
  }
  if (sub == CurveMode::Bezier) BezierInput(Host, snap);
  else SplineInput(Host, snap);
}

void TCurveCommand::QoiCurveFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // A menu may already have set the next command's variant: the kind is the one kept.
  if ((Host.Main.InputPointCount > 0 && Curve.RememberedMode == CurveMode::Bezier) || Host.Main.CurveRecCount > 0) {
    if (CadMessageDlg("入力中の曲線を確定しますか？", mtConfirmation, mbYesNo, 0, &d) == mrYes) CommitCurve();
  }
  // Empties the lists when the answer was no; after a commit they are already empty.
  EmptyCurveLists(Host);
  SetMeasureRows(Host.Main);
  d.SetXorPreview(1, XorMode::Hide);
  // If the command changes in the middle of a drag, no end event comes here, so the drag is ended
  // by hand.
  d.LeftDragging = false;
  if (d.DrawArea) d.DrawArea->JWZoomOn = true;
  Host.Main.FixedValueOn = false;
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Main.InputConstraints.FixedAngle = 0.0;
  d.RepaintViews();
  if (QWidget* dummy = Host.PanelControl(0, "EB_FocusDumy")) dummy->setFocus();
  Host.Panels().DetachFillPanel();
}

// Turns the entered points into curve vertices in Recs and their number in Count: closing point if
// asked for, doubled point dropped, natural spline as Bezier segments, smooth join for a closed
// curve. With fewer than two points Count and Recs stay as they are.
void TCurveCommand::BuildThroughCurve(bool AppendClose, std::int32_t& Count, TAry_CadRec& Recs) {
  TCurveWork& c = Curve;
  std::int32_t n = c.PointCount;
  if (n < 2 || !Host.CurrentDrawing) {
    Host.Step = CurveStep::Drag;
    return;
  }
  const bool closed = Closed(Host);
  if (AppendClose && closed) {
    // The closing copy of the first point needs a slot of its own behind the points in use.
    if (c.Points.size() < std::size_t(n + 1)) c.Points.resize(std::size_t(n + 1));
    c.Points[std::size_t(n)] = c.Points[0];
    c.PointCount = ++n;
  }
  const std::int32_t all = n;
  for (std::int32_t i = 1; i < all; ++i)
    if (Same(c.Points[std::size_t(i - 1)], c.Points[std::size_t(i)])) {
      n = all - 1;
      c.Points[std::size_t(all - 2)] = c.Points[std::size_t(all - 1)];
    }
  c.Params.resize(std::max<std::size_t>(c.Params.size(), std::size_t(all)));
  c.BezierCount = n > 1 ? NaturalSplineBezier(c.Points, n, c.BezierPoints) : 0;
  // The natural spline treats both ends as free, which would leave a corner where a closed curve
  // meets itself.
  if (n > 1 && closed && all >= 3) {
    const TAry_Point2D& p = c.Points;
    // After a doubled point was dropped the closing point stands in the last two slots, so its
    // neighbour is one further back. In P, Q, P, P the join is at index 2 and the point before it
    // is Q.
    const bool twice = Same(p[std::size_t(all - 1)], p[std::size_t(all - 2)]);
    const TPoint2D& before = twice ? p[std::size_t(all - 3)] : p[std::size_t(all - 2)];
    const TPoint2D& at = twice ? p[std::size_t(all - 2)] : p[std::size_t(all - 1)];
    TPoint2D out, in;
    ClosingJoinHandles(before, at, p[1], out, in);
    // Replaces the first segment's outgoing handle and the last segment's incoming one, the two
    // that meet at the joint.
    c.BezierPoints[1] = out;
    c.BezierPoints[std::size_t(c.BezierCount - 2)] = in;
  }
  TFCadMDI& d = *Host.CurrentDrawing;
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  Count = EmitCurveVertices(c.BezierPoints, c.BezierCount, closed, CurveAttr(Host, CurveMarkVertex, false), id, Recs,
                            d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  Host.Step = CurveStep::Drag;
}

// Prepares the points as BuildThroughCurve does, but treats them as control points that the curve
// need not pass through. The list must hold at least four different points: an open curve first
// appears after three clicks with the cursor as the fourth point.
void TCurveCommand::BuildControlCurve(bool AppendClose, std::int32_t& Count, TAry_CadRec& Recs) {
  TCurveWork& c = Curve;
  std::int32_t n = c.PointCount;
  if (n < 2 || !Host.CurrentDrawing) return;
  const bool closed = Closed(Host);
  if (AppendClose && closed) {
    if (c.Points.size() < std::size_t(n + 1)) c.Points.resize(std::size_t(n + 1));
    c.Points[std::size_t(n)] = c.Points[0];
    c.PointCount = ++n;
  }
  const std::int32_t all = n;
  for (std::int32_t i = 1; i < all; ++i)
    if (Same(c.Points[std::size_t(i - 1)], c.Points[std::size_t(i)])) {
      n = all - 1;
      c.Points[std::size_t(all - 2)] = c.Points[std::size_t(all - 1)];
    }
  // With fewer points Count and Recs are not touched, so callers keep whatever they held before.
  if (n >= 4) {
    c.BezierCount = ControlSplineBezier(c.Points, n, c.Params, c.BezierPoints);
    TFCadMDI& d = *Host.CurrentDrawing;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    Count = EmitCurveVertices(c.BezierPoints, c.BezierCount, closed, CurveAttr(Host, CurveMarkVertex, false), id,
                              Recs, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
  }
  Host.Step = CurveStep::Drag;
}

void TCurveCommand::AddCurvePoint(double X, double Y) {
  TCurveWork& c = Curve;
  // Room for the new point, the doubled first point and the closing copy: a first click on a
  // closed curve fills all three slots.
  const std::size_t need = std::size_t(c.PointCount) + 3;
  if (c.Points.size() < need) c.Points.resize(need);
  if (c.Params.size() < need) c.Params.resize(need);
  if (c.PointCount > 1 && Closed(Host)) {
    // In a closed curve the click settles the moving point in front of the closing one. The
    // rebuild then appends another closing copy, and the old one becomes the next moving point: A,
    // cursor, A turns into A, B, A, A.
    c.Points[std::size_t(c.PointCount - 2)] = {X, Y};
  } else {
    c.Points[std::size_t(c.PointCount++)] = {X, Y};
  }
  // The first click stores its point twice, so there is at once a second one to follow the cursor.
  if (c.PointCount == 1) {
    c.Points[1] = {X, Y};
    c.PointCount = 2;
  }
  // Freehand strokes also come through here while they are being finished and take the natural
  // spline, as their kind is not BSpline.
  if (Host.Main.OpeSubMode == CurveMode::BSpline) BuildControlCurve(true, c.VertexCount, c.Vertices);
  else BuildThroughCurve(true, c.VertexCount, c.Vertices);
}

void TCurveCommand::CommitCurve() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // Both counters go up first: CurveAttr reads the group and AppendVertices the entity id, so
  // raising them later would put the curve into the previous group and run.
  ++d.Ids.LastGroupId;
  ++d.Ids.LastEntityId;
  const TCadAttr attr = CurveAttr(Host, 0, Host.Panels().HasGradient());
  const std::int32_t added = Curve.RememberedMode == CurveMode::Bezier
                                 ? AppendVertices(Host, Host.Main.InputPoints, Host.Main.InputPointCount, attr)
                                 : AppendVertices(Host, Host.Main.CurveRecs, Host.Main.CurveRecCount, attr);
  // The preview shapes are emptied before FinishCommit repaints, so nothing of the rubber curve
  // comes back.
  Host.PreviewShape = TXorShape();
  Host.PreviewShape2 = TXorShape();
  FinishCommit(Host, added);
}

// Turns the sampled stroke into a spline: the segments are copied out, thinned to fewer points and
// fed one by one to AddCurvePoint as if they had been clicked. The result is appended directly
// from the working vertices, without going through CurveRecs.
void TCurveCommand::FinishFreehandCurve() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TCurveWork& c = Curve;
  ++d.Ids.LastGroupId;
  ++d.Ids.LastEntityId;
  // AddCurvePoint counts from here, so the raw samples must be out of the way before the thinned
  // points go in.
  c.PointCount = 0;
  const bool closed = Closed(Host);
  std::int32_t s = closed ? c.VertexCount - 1 : c.VertexCount;  // the closing segment is not resampled
  // The stroke is copied out first: the rebuilds below write the same vertex list.
  const TPoint2D o = WriteOrigin(d);
  TAry_Point2D starts, ends;
  for (std::int32_t j = 1; j <= s && j <= c.Vertices.Count(); ++j) {
    const TCadRec& r = c.Vertices[j];
    starts.push_back({r.X1 + o.X, r.Y1 + o.Y});
    ends.push_back({r.X2 + o.X, r.Y2 + o.Y});
  }
  s = std::int32_t(starts.size());
  TQPaintBox* box = d.DrawArea;
  // The spacing is compared in pixels, so the same stroke keeps more points when it is drawn
  // zoomed in. Without a paint box the length itself is rounded and used.
  const TAry_Point2D kept = ResampleStroke(starts, ends, s, closed, ResamplePixels, [box](double Len) {
    return box ? std::int32_t(std::lround(box->WorldToLocalLen(Len))) : std::int32_t(std::lround(Len));
  });
  c.VertexCount = 0;
  c.Vertices.SetLength(0);
  // Each call rebuilds the curve over all points so far, so after the last one the vertex list
  // holds the complete curve.
  for (const TPoint2D& p : kept) AddCurvePoint(p.X, p.Y);
  const std::int32_t added = AppendVertices(Host, c.Vertices, c.VertexCount, CurveAttr(Host, 0, Host.Panels().HasGradient()));
  FinishCommit(Host, added);
}

void TCurveCommand::PMK_Curve_OkClick() { CommitCurve(); }

// Takes back the last point. For a Bezier curve that is the last anchor, and the one before it
// inherits the role of the end. For the splines it is the last clicked point, whose slot then
// follows the cursor again.
void TCurveCommand::PMK_Curve_CancelClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& m = Host.Main;
  TCurveWork& c = Curve;
  const bool closed = Closed(Host);
  if (Host.Main.OpeSubMode == CurveMode::Bezier) {
    std::int32_t& a = m.InputPointCount;
    if (a > 0) {
      if (closed) {
        // The anchor before now ends the curve and is joined to the first by a closing segment; if
        // it is the only one left, it becomes First again just below.
        if (a > 1) m.InputPoints[a - 1].PointFlag = VertexFlag::LastClosed;
        --a;
        if (a == 1) m.InputPoints[1].PointFlag = VertexFlag::First;
      } else {
        if (a != 2) m.InputPoints[a - 1].PointFlag = m.InputPoints[a].PointFlag;
        --a;
      }
      if (a > 0) m.InputPoints[a].Attr.Tag = CurveMarkLast;
    }
  } else {
    std::int32_t& v = c.VertexCount;
    if (v > 0) {
      if (closed) {
        if (v > 3) {
          // The end vertex moves down over the one before it, so the shortened run still finishes
          // with its closing vertex.
          c.Vertices[v - 1] = c.Vertices[v];
          c.Vertices[v] = TCadRec();
          --v;
        } else {
          for (int k = 0; k < 3 && v > 0; ++k) c.Vertices[v--] = TCadRec();
        }
      } else {
        const TCadRec old = c.Vertices[v];
        --v;
        if (v > 1) c.Vertices[v] = old;
        else if (v >= 1) c.Vertices[v] = TCadRec();
      }
    }
    std::int32_t& n = c.PointCount;
    if (n > 1) {
      if (closed) {
        if (n > 3) {
          // The closing copy moves down one slot: A, B, cursor, A becomes A, B, A, and the next
          // move writes over B. An open list is just shortened, with the same effect.
          c.Points[std::size_t(n - 2)] = c.Points[std::size_t(n - 1)];
          --n;
        } else {
          c.Points[std::size_t(n - 1)] = c.Points[std::size_t(n - 2)] = TPoint2D();
          // Can give -1 when only two points were there; the check after the branches brings it
          // back to 0.
          n -= 3;
        }
      } else {
        --n;
        if (n <= 1) c.Points[std::size_t(n)] = TPoint2D();
      }
    }
    // A single point has no partner to follow the cursor, so entry starts again from nothing.
    if (n <= 1) n = 0;
    if (v <= 1) v = 0;
  }
  d.SetXorPreview(1, XorMode::Hide);
  d.RepaintViews();
  d.SetXorPreview(1, XorMode::Show);
}

void TCurveCommand::PMK_Curve_AllCancelClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Hidden while the lists still hold what was drawn. The entered points were never part of the
  // drawing's elements, so no undo generation is needed.
  d.SetXorPreview(1, XorMode::Hide);
  EmptyCurveLists(Host);
  SetMeasureRows(Host.Main);
  Host.PreviewShape = TXorShape();
  Host.PreviewShape2 = TXorShape();
  d.RepaintViews();
}

void TCurveCommand::CurveRowChosen(int Row) {
  if (Row < 0 || Row > 3 || Host.NoActiveDrawing()) return;
  // Only a choice while the curve command runs counts (the grid also moves when the
  // fill form is lent to other commands), and the kind running is not started again.
  if (Host.Main.OpeType != CurveSlot || Host.Main.OpeSubMode == CurveMode::Bezier + Row) return;
  Host.Main.OpeSubMode = std::uint8_t(CurveMode::Bezier + Row);
  Curve.RememberedMode = Host.Main.OpeSubMode;
  EnableCurveButtons(Host.Main, true);
  // The command starts again in the new kind; what was entered is dropped.
  EmptyCurveLists(Host);
  // Emptied beforehand, so if the restart ends the running command first, QoiCurveFinal finds no
  // pending curve to ask about.
  if (TShineSpeedButton* b = Host.CommandButton(CurveSlot)) {
    Host.Main.SubModePreset = 1;
    Host.Main.StartCommandVariant(b, Host.Main.OpeSubMode);
  }
}

void TCurveCommand::CHB_CCloseClick() {
  if (Host.NoActiveDrawing() || Host.Main.OpeType != CurveSlot) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // The box already shows its new state. The fill pattern can only be chosen for a closed curve,
  // so its control follows.
  const bool closed = Closed(Host);
  SetEditEnabledLook(Host.PanelControl(13, "CB_Ptn"), closed);
  if (QWidget* ptn = Host.PanelControl(13, "CB_Ptn")) ptn->setEnabled(closed);
  d.SetXorPreview(1, XorMode::Hide);
  TCurveWork& c = Curve;
  if (Host.Main.OpeSubMode == CurveMode::Bezier) {
    TAry_CadRec& list = Host.Main.InputPoints;
    const std::int32_t n = Host.Main.InputPointCount;
    // A single anchor keeps its First flag; from two on, only the last anchor's flag tells open
    // from closed.
    if (n > 1) {
      if (!closed) list[n].PointFlag = VertexFlag::LastOpen;
      else list[n].PointFlag = Same(list[n].X, list[n].Y, list[1].X, list[1].Y) ? VertexFlag::LastOnFirst : VertexFlag::LastClosed;
    }
  } else if ((Host.Main.OpeSubMode == CurveMode::Natural || Host.Main.OpeSubMode == CurveMode::BSpline) && c.PointCount >= 2) {
    // A, B, cursor, A goes back to A, B, cursor. When the box is ticked instead, the rebuild below
    // appends the closing point, and the moving point keeps its index either way.
    if (!closed && c.PointCount >= 3) --c.PointCount;  // the closing point goes
    if (Host.Main.OpeSubMode == CurveMode::Natural) BuildThroughCurve(closed, c.VertexCount, c.Vertices);
    else BuildControlCurve(closed, c.VertexCount, c.Vertices);
    // Published here as well, so that the change shows at once and a commit without another mouse
    // move takes the right shape.
    Host.Main.CurveRecs = c.Vertices;
    Host.Main.CurveRecCount = c.VertexCount;
  }
  d.RepaintViews();
  d.SetXorPreview(1, XorMode::Show);
}

void TCurveCommand::Bind() {
  if (TQopeItem* curve = Host.Item(CurveSlot)) {
    curve->OnInit = [this](TQopeItem&) { QoiCurveInit(); };
    curve->OnInput = [this](TQopeItem&) { QoiCurveInput(); };
    curve->OnFinal = [this](TQopeItem&) { QoiCurveFinal(); };
  }
  Host.CommitCurve = [this] { CommitCurve(); };
  Host.CurveRowChosen = [this](int Row) { CurveRowChosen(Row); };
  Host.CHB_CCloseClick = [this] { CHB_CCloseClick(); };
  // The host is the menu's Qt parent and deletes it.
  PM_Curve = new QMenu(&Host);
  PM_Curve->setObjectName(QStringLiteral("PM_Curve"));
  const std::pair<const char*, void (TCurveCommand::*)()> items[] = {
      {"確定", &TCurveCommand::PMK_Curve_OkClick},
      {"1点ｷｬﾝｾﾙ", &TCurveCommand::PMK_Curve_CancelClick},
      {"全点ｷｬﾝｾﾙ", &TCurveCommand::PMK_Curve_AllCancelClick}};
  // In the same order as the items above; the loop pairs them by position.
  const char* names[] = {"PMK_Curve_Ok", "PMK_Curve_Cancel", "PMK_Curve_AllCancel"};
  int k = 0;
  for (const auto& item : items) {
    QAction* a = PM_Curve->addAction(SjisToQString(item.first));
    a->setObjectName(QString::fromLatin1(names[k++]));
    const auto handler = item.second;
    // With the host as context object the connection ends when the host goes, so the captured
    // pointer is not used after that.
    QObject::connect(a, &QAction::triggered, &Host, [this, handler] { (this->*handler)(); });
  }
}

bool TCurveCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  // False tells the caller that these panels are not for this command; nothing has been changed by
  // then.
  if (Tag != CurveTag) return false;
  const TPanelView s13(Host, 13);
  s13.Show({"SG_Curve", "CHB_CClose", "SB_CurveOk"});
  // The same rule as in CHB_CCloseClick, applied here because the box may still be ticked from an
  // earlier use.
  SetEditEnabledLook(s13["CB_Ptn"], ControlChecked(s13["CHB_CClose"]));
  Host.Panels().ShowFillControls();
  if (Host.CurrentDrawing) Host.CurrentDrawing->InpData.FillPtn = 0;
  return true;
}

// The host's ways into the command for others: the fill form's curve grid, closing box
// and confirm button, and the benchmark's cancel.
