// The hatch command's boundary: lines, arcs and polyline segments picked one after the
// other counter-clockwise, each joined to the one before at their junction, closed by
// picking the first element again; or one circle. The boundary lives in the main
// window's boundary list, which the drawing window paints and the hatch panel's
// generator fills.
#include <QWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/snap_search_into.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/pending_redraw.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/env_geometry.h"
#include "model/geometry/rect2d.h"
#include "platform/beep.h"

namespace {

constexpr int PickCursor = 18, SecondPickCursor = 19, BasePointCursor = 10;
constexpr std::uint16_t FirstBoundaryStyle = 21, BoundaryStyle = 20;
constexpr double BoundaryBoxMark = 99999.0;
constexpr int BoundaryMargin = 45;

const std::vector<std::string> CommandBarControls = {"SC_HC_Ok", "SC_HC_Auto"};
std::vector<std::string> InputBarControls() {
  std::vector<std::string> names;
  for (int k = 1; k <= 10; ++k) names.push_back("SI_HC_LB" + std::to_string(k));
  for (int k = 1; k <= 6; ++k) names.push_back("SI_HC_BV" + std::to_string(k));
  for (const char* n : {"SI_HC_SB_Ok", "SI_HC_SB_Kiten", "SI_HC_CB_Kkd", "SI_HC_PMH_Kkd", "SI_HC_EB_Pitch",
                        "SI_HC_PMH_Pitch", "SI_HC_CB_Ptn", "SI_HC_EB_YPitch", "SI_HC_PMH_YPitch", "SI_HC_EB_YokoL",
                        "SI_HC_EB_TateL", "SI_HC_PMH_TateL"})
    names.emplace_back(n);
  return names;
}

// The boundary list empty, as the command starts.
void ForgetBoundary(TFCadSub& H) {
  H.Main.HcCount = 0;
  H.Main.HcIdx.assign(1, 0);
  H.Main.HcRecs.SetLength(0);
  H.Hatch.SourceRecs.SetLength(0);
  H.Hatch.PickPoints.clear();
}

void EnableOk(TFCadSub& H, bool On) {
  H.Hatch.OkEnabled = On;
  if (QWidget* w = H.PanelControl(10, "SC_HC_Ok")) w->setEnabled(On);
}
void EnableAuto(TFCadSub& H) {
  H.Hatch.AutoEnabled = H.Main.HcCount >= 2;
  if (QWidget* w = H.PanelControl(10, "SC_HC_Auto")) w->setEnabled(H.Hatch.AutoEnabled);
}

TShineSpeedButton* BasePointButton(const TFCadSub& H) {
  return dynamic_cast<TShineSpeedButton*>(H.PanelControl(10, "SI_HC_SB_Kiten"));
}

// --- The junction geometry ---

struct TSource {
  enum { Other, Line, Arc } Kind = Other;
  TPoint2D S, E;           // a line's ends
  double CX = 0, CY = 0, R = 0, SA = 0, EA = 0, Slant = 0, Ratio = 1;
};

// The source geometry of Src[J] on the sheet; a vertex stands for the segment from the
// vertex before it in its run.
TSource SourceOf(const TAry_CadRec& Src, std::int32_t J, const TAry_CadCutArea& Areas) {
  TSource s;
  if (J < 1 || J > Src.Count()) return s;
  const TCadRec& r = Src[J];
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, Areas);
  if (r.Kind == CadKind::Line) {
    s.Kind = TSource::Line;
    s.S = {r.X1 + ox, r.Y1 + oy};
    s.E = {r.X2 + ox, r.Y2 + oy};
  } else if (r.Kind == CadKind::Vertex && J >= 2 && Src[J - 1].Kind == CadKind::Vertex &&
             Src[J - 1].Handle == r.Handle && r.PointFlag != VertexFlag::First) {
    s.Kind = TSource::Line;
    s.S = {Src[J - 1].X + ox, Src[J - 1].Y + oy};
    s.E = {r.X + ox, r.Y + oy};
  } else if (r.Kind == CadKind::Arc) {
    s.Kind = TSource::Arc;
    s.CX = r.CX + ox, s.CY = r.CY + oy, s.R = r.R, s.SA = r.SA, s.EA = r.EA, s.Slant = r.Slant;
    s.Ratio = r.FlatRatio == 0 ? 1 : r.FlatRatio;
  }
  return s;
}

TPoint2D TowardsBy(const TPoint2D& A, const TPoint2D& B, double K) {
  TPoint2D p;
  PolarPoint(A.X, A.Y, GetLineAngle(A.X, A.Y, B.X, B.Y), DistPointToPoint(A.X, A.Y, B.X, B.Y) / K, p.X, p.Y);
  return p;
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return double(DistPointToPoint(A.X, A.Y, B.X, B.Y)); }

void TrimLine(TCadRec& L, const TPoint2D& X, const TPoint2D& R, bool TieToStart) {
  const double d1 = double(DistPointToSegment(L.X1, L.Y1, X.X, X.Y, R.X, R.Y));
  const double d2 = double(DistPointToSegment(X.X, X.Y, L.X2, L.Y2, R.X, R.Y));
  const bool keepStart = TieToStart ? IsLessEqualTol(d1, d2, LibEpsilon) : d1 < d2;
  if (keepStart) L.X2 = X.X, L.Y2 = X.Y;
  else L.X1 = X.X, L.Y1 = X.Y;
}

void SwapEnds(TCadRec& L) {
  std::swap(L.X1, L.X2);
  std::swap(L.Y1, L.Y2);
}
void OrientToEndAt(TCadRec& L, const TPoint2D& X) {
  if (Dist(X, {L.X1, L.Y1}) <= Dist(X, {L.X2, L.Y2})) SwapEnds(L);
}
void OrientToStartAt(TCadRec& L, const TPoint2D& X) {
  if (Dist(X, {L.X1, L.Y1}) >= Dist(X, {L.X2, L.Y2})) SwapEnds(L);
}

double AngleOn(const TSource& A, const TPoint2D& X) { return double(GetLineAngle(A.CX, A.CY, X.X, X.Y)); }

void TrimArc(TCadRec& A, const TSource& Src, double T, const TPoint2D& R) {
  const double r = std::fabs(Src.R);
  double u = double(DistPointToArc(Src.CX, Src.CY, r, A.SA, T, R.X, R.Y));
  double w = double(DistPointToArc(Src.CX, Src.CY, r, T, A.EA, R.X, R.Y));
  if (IsEqualTol(u, w, LibEpsilon)) {
    TPoint2D end, start;
    PolarPoint(Src.CX, Src.CY, Src.EA, r, end.X, end.Y);
    PolarPoint(Src.CX, Src.CY, Src.SA, r, start.X, start.Y);
    u = Dist(R, end);
    w = Dist(R, start);
  }
  double a0 = A.SA, a1 = A.EA;
  if (u >= w) a0 = T;
  else a1 = T;
  if (IsEqualTol(a0, a1, LibEpsilon)) {
    A.SA = 0;
    A.EA = 2 * M_PI;
    return;
  }
  A.SA = double(NormalizeAngle(a0));
  A.EA = double(NormalizeAngle(a1));
}

// The crossing of the infinite line with the arc's ellipse nearest to Ref (ties to the
// second side); false when neither lies on the arc.
bool LineArcCrossing(const TSource& Line, const TSource& Arc, const TPoint2D& Ref, TPoint2D& X) {
  double best = 2147483647.0;
  bool found = false;
  for (const std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
    Extended x = 0, y = 0;
    if (IntersectLineEllipseArcExt(side, x, y, Line.S.X, Line.S.Y, Line.E.X, Line.E.Y, Arc.CX, Arc.CY, std::fabs(Arc.R),
                                   Arc.Slant, Arc.Ratio * 100, Arc.SA, Arc.EA) < 1)
      continue;
    const TPoint2D p{double(x), double(y)};
    const double d = Dist(p, Ref);
    if (d <= best) best = d, X = p, found = true;
  }
  return found;
}

TPoint2D PointAtAngle(const TCadRec& A, double Angle) {
  TPoint2D p;
  PolarPoint(A.CX, A.CY, Angle, std::fabs(A.R), p.X, p.Y);
  return p;
}

TPoint2D MidOfPiece(const TCadRec& A, double From, double To) {
  TPoint2D m;
  ArcMidPoint(m.X, m.Y, A.CX, A.CY, std::fabs(A.R), A.Slant, A.FlatRatio == 0 ? 1 : A.FlatRatio, From, To);
  return m;
}

// The sheet box a boundary record covers (lines by their ends, arcs by their circle).
TRect2D BoundaryBox(const TCadRec& R) {
  if (R.Kind == CadKind::Line)
    return {std::min(R.X1, R.X2), std::min(R.Y1, R.Y2), std::max(R.X1, R.X2), std::max(R.Y1, R.Y2)};
  const double r = std::fabs(R.R);
  return {R.CX - r, R.CY - r, R.CX + r, R.CY + r};
}

// The boundary's changed region is drawn again from the drawing, boundary and marks
// included, when the drawing area is next painted: the pick itself draws nothing, and
// the boundary lands in its order among the drawing's marks (the origin mark over it).
// The preview is taken off and put back around that drawing, so the pick leaves it as
// it is.
void RedrawBoundary(TFCadMDI& D, const TRect2D& Region) {
  if (!IsEmptyRect2D(Region))
    RequestRecBoxRedraw(D, Region.MinX, Region.MinY, Region.MaxX, Region.MaxY, BoundaryMargin);
}

void UniteBoundary(TFCadSub& H, TRect2D& Region, std::initializer_list<std::int32_t> Indices) {
  for (const std::int32_t i : Indices)
    if (i >= 1 && i <= H.Main.HcRecs.Count()) UniteRect(Region, BoundaryBox(H.Main.HcRecs[i]));
}

void UpdateBoundaryExtents(TFCadSub& H, std::initializer_list<std::int32_t> Indices) {
  TFCadMDI& d = *H.CurrentDrawing;
  for (const std::int32_t i : Indices)
    if (i >= 1 && i <= H.Main.HcCount && d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, H.Main.HcRecs, i);
}

// Appends the picked record (the first of the pick's first row) to the boundary.
void AddBoundaryElement(TFCadSub& H, const TCadRec& Picked, std::int32_t ElementIndex) {
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& m = H.Main;
  const std::int32_t n = ++m.HcCount;
  if (m.HcIdx.size() < std::size_t(n + 1)) m.HcIdx.resize(std::size_t(n + 1), 0);
  m.HcIdx[std::size_t(n)] = ElementIndex;
  double ox = 0, oy = 0;
  AreaOrigin(Picked.Attr.ParentNo, ox, oy, d.Areas);
  TCadRec r;
  r.Kind = Picked.Kind;
  if (Picked.Kind == CadKind::Line) {
    r.X1 = Picked.X1 + ox, r.Y1 = Picked.Y1 + oy, r.X2 = Picked.X2 + ox, r.Y2 = Picked.Y2 + oy;
    r.Attr.Tag = 1;
  } else if (Picked.Kind == CadKind::Circle || Picked.Kind == CadKind::Arc) {
    r.CX = Picked.CX + ox, r.CY = Picked.CY + oy, r.R = Picked.R, r.SA = Picked.SA, r.EA = Picked.EA;
    r.Slant = Picked.Slant, r.FlatRatio = Picked.FlatRatio;
    r.Attr.Tag = 1;
  } else if (Picked.Kind == CadKind::Vertex) {
    const TLine2D seg = d.PickedSegments.empty() ? TLine2D{} : d.PickedSegments[0];
    r.Kind = CadKind::Line;
    r.X1 = seg.P1.X + ox, r.Y1 = seg.P1.Y + oy, r.X2 = seg.P2.X + ox, r.Y2 = seg.P2.Y + oy;
    r.Attr.Tag = 1;
  }
  r.Box.Width = r.Box.Height = BoundaryBoxMark;
  m.HcRecs.SetLength(n);
  m.HcRecs[n] = r;
  H.Hatch.SourceRecs.SetLength(n);
  H.Hatch.SourceRecs[n] = r;
}

// A repeated first element closes a boundary of three or more elements, or of two when
// one is an arc (two lines, or one line twice, enclose nothing).
bool Encloses(const TAry_CadRec& Recs, std::int32_t Count) {
  if (Count >= 3) return true;
  if (Count != 2) return false;
  return Recs[1].Kind == CadKind::Arc || Recs[2].Kind == CadKind::Arc;
}

// The reference point for trimming the boundary's last record at the next pick: the
// start of a line (its junction with the element before), an arc's start-angle point.
TPoint2D ReferenceOfLast(const TFCadSub& H) {
  const TCadRec& r = H.Main.HcRecs[H.Main.HcCount];
  if (r.Kind == CadKind::Line) return {r.X1, r.Y1};
  return PointAtAngle(r, r.SA);
}

void PickBoundaryElement(TFCadSub& H, const TCommandSnap& Snap) {
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& m = H.Main;
  H.Work.HitList = Snap.HitList;
  const std::int32_t index = Snap.HitList[0];
  if (index <= 0 || index > d.Elements.Count()) return;
  const TKeptPick kept = KeepPickRows(H.Work, 1, Snap.HitRowCount(), Snap.Hits.RecSets, Snap.Hits.RecCounts);
  if (!kept.Kept) return;
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  d.PickedSegments[0] = kept.Segment;
  const TCadRec& picked = H.Work.PickRows[0][0][1];  // the pick buffer stays as it is below
  const TPoint2D cursor{d.Input.CurX, d.Input.CurY};
  if (picked.Kind == CadKind::Line || picked.Kind == CadKind::Arc || picked.Kind == CadKind::Vertex) {
    TRect2D region = EmptyRect2D();
    if (m.HcCount == 0) {
      H.Work.BasePoint = cursor;
      H.Hatch.PickPoints.assign(1, cursor);
      AddBoundaryElement(H, picked, index);
      m.HcArea = picked.Attr.ParentNo;
      m.HcRecs[1].Attr.LStyle = FirstBoundaryStyle;
      UniteBoundary(H, region, {1});
      RedrawBoundary(d, region);
      H.SetDrawCursor(SecondPickCursor);
      return;
    }
    AddBoundaryElement(H, picked, index);
    const std::int32_t n = m.HcCount;
    m.HcRecs[n].Attr.LStyle = BoundaryStyle;
    H.Hatch.PickPoints.resize(std::size_t(n));
    H.Hatch.PickPoints[std::size_t(n - 1)] = cursor;
    UniteBoundary(H, region, {n - 1, n});
    const TPoint2D prev = H.Work.BasePoint;
    H.TraceHatchBoundary(n - 1, n, n - 1, n, m.HcRecs, H.Hatch.SourceRecs, prev.X, prev.Y, cursor.X, cursor.Y);
    UpdateBoundaryExtents(H, {n - 1, n});
    UniteBoundary(H, region, {n - 1, n});
    if (TFCadSub::SameGeometry(H.Hatch.SourceRecs[1], H.Hatch.SourceRecs[n])) {
      if (Encloses(m.HcRecs, n - 1)) {
        UniteBoundary(H, region, {1});
        H.TraceHatchBoundary(n - 1, 1, n - 1, 1, m.HcRecs, H.Hatch.SourceRecs, prev.X, prev.Y, cursor.X, cursor.Y);
        UpdateBoundaryExtents(H, {n - 1, n, 1});
        UniteBoundary(H, region, {n - 1, 1});
        m.HcCount = n - 1;
        EnableOk(H, true);
      } else {
        // Nothing enclosed yet: the repeated element is not taken.
        m.HcCount = n - 1;
        EnableOk(H, false);
        Beep();
      }
    } else {
      EnableOk(H, false);
    }
    RedrawBoundary(d, region);
    EnableAuto(H);
    H.Work.BasePoint = cursor;
    return;
  }
  if (d.Elements[index].Kind == CadKind::Circle && m.HcCount == 0) {
    d.SetXorPreview(1, XorMode::Hide);
    H.Work.BasePoint = cursor;
    H.Hatch.PickPoints.assign(1, cursor);
    AddBoundaryElement(H, d.Elements[index], index);
    m.HcArea = d.Elements[index].Attr.ParentNo;
    m.HcRecs[1].Attr.LStyle = BoundaryStyle;
    RedrawBoundary(d, BoundaryBox(m.HcRecs[1]));
    H.Step = HatchStep::Confirmed;
    m.OpeSubMode = HatchConfirmedSubMode;
    H.HideCommandPanels();
    if (TQopeItem* item = H.Item(OpeSlot::Hatch)) H.ShowCommandPanels(*item);
    H.ShowPrompt();
  }
}

void StepBackBoundary(TFCadSub& H) {
  TFCadMDI& d = *H.CurrentDrawing;
  TMainLink& m = H.Main;
  if (m.HcCount > 0) {
    EnableOk(H, false);
    TRect2D region = EmptyRect2D();
    UniteBoundary(H, region, {m.HcCount, m.HcCount - 1});
    --m.HcCount;
    RedrawBoundary(d, region);
    if (m.HcCount > 1) H.Work.BasePoint = ReferenceOfLast(H);
    else if (m.HcCount == 1 && !H.Hatch.PickPoints.empty()) H.Work.BasePoint = H.Hatch.PickPoints[0];
    if (m.HcCount == 0) H.SetDrawCursor(PickCursor);
  }
  EnableAuto(H);
}

}  // namespace

void TFCadSub::StartHatchPick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  SetDrawCursor(PickCursor);
  Main.OpeType = OpeSlot::Hatch;
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  PreviewShape = TXorShape();
  CursorShape = TXorShape();
  Work.PreviewHits.fill(0);
  SnapHits.Clear();
  Step = Main.OpeSubMode == HatchConfirmedSubMode ? HatchStep::Confirmed : HatchStep::Pick;
  if (TShineSpeedButton* base = BasePointButton(*this); base && base->Down()) {
    SetDrawCursor(BasePointCursor);
    if (d.DrawArea) d.DrawArea->QPDragDraw = false;
    Step = HatchStep::BasePoint;
  }
  d.SetXorPreview(1, XorMode::Show);
}

void TFCadSub::ConfirmHatchBoundary() {
  if (NoActiveDrawing()) return;
  Step = HatchStep::Confirmed;
  Main.OpeSubMode = HatchConfirmedSubMode;
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Hatch)) ShowCommandPanels(*item);
  ShowPrompt();
}

void TFCadSub::BindHatchCommand() {
  if (TQopeItem* hatch = Item(OpeSlot::Hatch)) {
    hatch->OnInit = [this](TQopeItem&) { QoiHatchInit(); };
    hatch->OnInput = [this](TQopeItem&) { QoiHatchInput(); };
    hatch->OnFinal = [this](TQopeItem&) { QoiHatchFinal(); };
  }
}

void TFCadSub::QoiHatchInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  Main.OpeType = OpeSlot::Hatch;
  EnsureSubPanel(10);
  LendControls(10, CommandBarControls, Main.Pnl_SubCmd);
  LendControls(10, InputBarControls(), Main.pnl_SubInp);
  ResetWorkLists();
  d.PickedSegments.assign(3, TLine2D{});
  ApplyEditDecimals();
  if (d.DrawArea) d.DrawArea->EnableDblClick = false;
  EnableOk(*this, false);
  ForgetBoundary(*this);
  Main.OpeSubMode = 0;
  EnableAuto(*this);
  StartHatchPick();
  HideCommandPanels();
  if (TQopeItem* item = Item(OpeSlot::Hatch)) ShowCommandPanels(*item);
  ShowPrompt();
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::QoiHatchInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const TSnapSet picks = SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStBez);
  TSnapSet mask = Main.SnapMask;
  if (Step == HatchStep::Pick && Main.HcCount == 0) mask = picks | SnapBit(cStCircle);
  else if (Step == HatchStep::Pick || Step == HatchStep::Confirmed) mask = picks;
  // Kept from one input event to the next, so that its lists keep their room.
  static TCommandSnap snap;
  SnapSearchInto(*this, snap, mask, true);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      PreviewFollowHit(CursorCircleAt(snap.X, snap.Y), snap, 0, THitTest::WholeList);
      ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (Step == HatchStep::BasePoint) {
        Main.HcBase[0] = snap.X;
        Main.HcBase[1] = snap.Y;
        if (TShineSpeedButton* base = BasePointButton(*this)) base->SetDown(false);
        StartHatchPick();
        d.RepaintViews();
      } else if (Step == HatchStep::Pick) {
        PickBoundaryElement(*this, snap);
      }
      return;
    case cIeRight:
    case cIeRight | cIeShift:
      if (Step == HatchStep::BasePoint) {
        if (TShineSpeedButton* base = BasePointButton(*this)) base->SetDown(false);
        StartHatchPick();
      } else if (Step == HatchStep::Pick) {
        StepBackBoundary(*this);
      } else if (Step == HatchStep::Confirmed) {
        Main.OpeSubMode = 0;
        StartHatchPick();
        ShowPrompt();
        HideCommandPanels();
        if (TQopeItem* item = Item(OpeSlot::Hatch)) ShowCommandPanels(*item);
        EnableOk(*this, false);
        EnableAuto(*this);
      }
      return;
    case cKeyEsc:
      if (Step == HatchStep::BasePoint) {
        if (TShineSpeedButton* base = BasePointButton(*this)) base->SetDown(false);
        StartHatchPick();
      } else {
        DropHatchBoundary();
      }
      return;
    default: return;
  }
}

void TFCadSub::DropHatchBoundary() {
  if (NoActiveDrawing() || Main.OpeType != OpeSlot::Hatch) return;
  TFCadMDI& d = *CurrentDrawing;
  const bool confirmed = Step == HatchStep::Confirmed;
  d.SetXorPreview(1, XorMode::Hide);
  ForgetBoundary(*this);
  Main.OpeSubMode = 0;
  StartHatchPick();
  if (confirmed) {
    HideCommandPanels();
    if (TQopeItem* item = Item(OpeSlot::Hatch)) ShowCommandPanels(*item);
  }
  EnableOk(*this, false);
  EnableAuto(*this);
  ShowPrompt();
  d.RepaintViews();
}

void TFCadSub::QoiHatchFinal() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  ForgetBoundary(*this);
  d.RepaintViews();
  GiveBack(10, CommandBarControls);
  GiveBack(10, InputBarControls());
  FreeSubPanel(10);
  ResetCommandState();
}

void TFCadSub::TraceHatchBoundary(std::int32_t I1, std::int32_t I2, std::int32_t J1, std::int32_t J2,
                                  TAry_CadRec& Recs, const TAry_CadRec& Src, double PrevX, double PrevY, double CurX,
                                  double CurY) {
  if (!CurrentDrawing || I1 < 1 || I2 < 1 || I1 > Recs.Count() || I2 > Recs.Count()) return;
  const TAry_CadCutArea& areas = CurrentDrawing->Areas;
  const TSource a = SourceOf(Src, J1, areas), b = SourceOf(Src, J2, areas);
  TCadRec& e = Recs[I1];
  TCadRec& l = Recs[I2];
  TPoint2D prev{PrevX, PrevY};
  const TPoint2D cur{CurX, CurY};
  TPoint2D x;
  if (a.Kind == TSource::Line && b.Kind == TSource::Line) {
    double px = 0, py = 0;
    if (IntersectLines(px, py, a.S.X, a.S.Y, a.E.X, a.E.Y, b.S.X, b.S.Y, b.E.X, b.E.Y) == -1) return;
    x = {px, py};
    TrimLine(e, x, prev, false);
    OrientToEndAt(e, x);
    TrimLine(l, x, cur, false);
    OrientToStartAt(l, x);
  } else if (a.Kind == TSource::Line && b.Kind == TSource::Arc) {
    if (I1 >= 2) prev = TowardsBy(cur, prev, 50);
    if (!LineArcCrossing(a, b, prev, x)) return;
    TrimLine(e, x, prev, true);
    OrientToEndAt(e, x);
    TrimArc(l, b, AngleOn(b, x), cur);
  } else if (a.Kind == TSource::Arc && b.Kind == TSource::Line) {
    if (!LineArcCrossing(b, a, cur, x)) return;
    const double t = AngleOn(a, x);
    if (I1 >= 2) {
      const TCadRec& before = Recs[I1 - 1];
      const TPoint2D joint = before.Kind == CadKind::Arc ? PointAtAngle(before, before.SA) : TPoint2D{before.X2, before.Y2};
      const TPoint2D start = PointAtAngle(e, e.SA);
      const bool fromStart = IsEqualTol(start.X, joint.X, LibEpsilon) && IsEqualTol(start.Y, joint.Y, LibEpsilon);
      const TPoint2D mid = fromStart ? MidOfPiece(e, e.SA, t) : MidOfPiece(e, t, e.EA);
      prev = TowardsBy(x, mid, 100);
    }
    TrimArc(e, a, t, prev);
    TrimLine(l, x, cur, false);
    OrientToStartAt(l, x);
  } else if (a.Kind == TSource::Arc && b.Kind == TSource::Arc) {
    double best = 2147483647.0;
    bool found = false;
    for (const std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
      Extended px = 0, py = 0;
      if (IntersectArcsExt(px, py, side, a.CX, a.CY, std::fabs(a.R), a.SA, a.EA, b.CX, b.CY, std::fabs(b.R), b.SA,
                           b.EA) < 0)
        continue;
      const TPoint2D p{double(px), double(py)};
      if (Dist(p, cur) <= best) best = Dist(p, cur), x = p, found = true;
    }
    if (!found) return;
    const double t = AngleOn(a, x);
    if (I1 >= 2) {
      const TCadRec& before = Recs[I1 - 1];
      const bool fromEnd = before.Kind == CadKind::Arc && !IsEqualTol(before.SA, e.SA, LibEpsilon);
      const TPoint2D mid = fromEnd ? MidOfPiece(e, t, e.EA) : MidOfPiece(e, e.SA, t);
      prev = TowardsBy(x, mid, 50);
    }
    TrimArc(e, a, t, prev);
    TrimArc(l, b, AngleOn(b, x), cur);
  }
}
