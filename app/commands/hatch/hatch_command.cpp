// The hatch command's boundary: lines, arcs and polyline segments picked one after the
// other counter-clockwise, each joined to the one before at their junction, closed by
// picking the first element again; or one circle. The boundary lives in the main
// window's boundary list, which the drawing window paints and the hatch panel's
// generator fills.
#include "app/commands/hatch/hatch_command.h"

#include <QWidget>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/element_compare.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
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

constexpr int HatchForm = 10;
constexpr int HatchTag = 50;  // the Tag of the hatch command's item and mode button
constexpr int PickCursor = 18, SecondPickCursor = 19, BasePointCursor = 10;
constexpr std::uint16_t FirstBoundaryStyle = 21, BoundaryStyle = 20;
constexpr double BoundaryBoxMark = 99999.0;
constexpr int BoundaryMargin = 45;

// Init lends and Final gives back by these two lists. A control added to the form's bars has to be
// named in one of them, and in ShowPanels as well to become visible.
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

// Null without the panel or the control; PickStep then treats the button as not pressed.
TShineSpeedButton* BasePointButton(const TFCadSub& H) {
  return dynamic_cast<TShineSpeedButton*>(H.PanelControl(HatchForm, "SI_HC_SB_Kiten"));
}

// --- The junction geometry ---

struct TSource {
  // Other means that there is no usable geometry; TraceHatchBoundary changes nothing for such a
  // pair.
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
    // A vertex marked as the first of its run, or one whose neighbour before it has another
    // Handle, has no segment and stays Other.
    s.Kind = TSource::Line;
    s.S = {Src[J - 1].X + ox, Src[J - 1].Y + oy};
    s.E = {r.X + ox, r.Y + oy};
  } else if (r.Kind == CadKind::Arc) {
    s.Kind = TSource::Arc;
    s.CX = r.CX + ox, s.CY = r.CY + oy, s.R = r.R, s.SA = r.SA, s.EA = r.EA, s.Slant = r.Slant;
    // A stored ratio of 0 is read as 1, a true circle.
    s.Ratio = r.FlatRatio == 0 ? 1 : r.FlatRatio;
  }
  return s;
}

// The point 1/K of the way from A to B: from (0,0) to (100,0) with K = 50 it is (2,0).
TPoint2D TowardsBy(const TPoint2D& A, const TPoint2D& B, double K) {
  TPoint2D p;
  PolarPoint(A.X, A.Y, GetLineAngle(A.X, A.Y, B.X, B.Y), DistPointToPoint(A.X, A.Y, B.X, B.Y) / K, p.X, p.Y);
  return p;
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return double(DistPointToPoint(A.X, A.Y, B.X, B.Y)); }

// Divides L at X and keeps the part nearer R. For (0,0) to (10,0) with X at (4,0) and R at (1,2)
// the distances are 2 and 3.6, so (0,0) to (4,0) stays. An X beyond an end can lengthen the line
// instead. TieToStart decides equal distances: the start part when true, the end part when false.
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
// Boundary lines run from the junction with the element before to the junction with the next one;
// this and OrientToStartAt restore that direction after a trim. ReferenceOfLast and the arc case
// of TraceHatchBoundary read the ends by it.
void OrientToEndAt(TCadRec& L, const TPoint2D& X) {
  if (Dist(X, {L.X1, L.Y1}) <= Dist(X, {L.X2, L.Y2})) SwapEnds(L);
}
void OrientToStartAt(TCadRec& L, const TPoint2D& X) {
  if (Dist(X, {L.X1, L.Y1}) >= Dist(X, {L.X2, L.Y2})) SwapEnds(L);
}

double AngleOn(const TSource& A, const TPoint2D& X) { return double(GetLineAngle(A.CX, A.CY, X.X, X.Y)); }

void TrimArc(TCadRec& A, const TSource& Src, double T, const TPoint2D& R) {
  const double r = std::fabs(Src.R);
  // The distances to the piece before T and to the piece after it; the farther piece is dropped by
  // moving its end to T. An arc from 0 to 180 degrees divided at 90 with R near 170 becomes 90 to
  // 180.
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
  // When T falls on the end that is kept, both angles would be equal; the arc is then written as a
  // full turn.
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
  // A line can cross the ellipse twice, and each side asks for one of the two crossings. X is left
  // alone when neither counts.
  for (const std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
    Extended x = 0, y = 0;
    // The ratio goes in times 100: 0.5 as 50.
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

// Indices outside the list are passed over, so callers may give n - 1 without a test when n is 1.
// The limit is the list's length and not HcCount, so a record that has just left the boundary
// could still be measured.
void UniteBoundary(TFCadSub& H, TRect2D& Region, std::initializer_list<std::int32_t> Indices) {
  for (const std::int32_t i : Indices)
    if (i >= 1 && i <= H.Main.HcRecs.Count()) UniteRect(Region, BoundaryBox(H.Main.HcRecs[i]));
}

// Here HcCount is the limit, so the extents of a repeated element have to be updated before the
// count is lowered.
void UpdateBoundaryExtents(TFCadSub& H, std::initializer_list<std::int32_t> Indices) {
  TFCadMDI& d = *H.CurrentDrawing;
  for (const std::int32_t i : Indices)
    if (i >= 1 && i <= H.Main.HcCount && d.DrawArea) UpdateRecExtents(*d.DrawArea, d.Pool, H.Main.HcRecs, i);
}

// A repeated first element closes a boundary of three or more elements, or of two when
// one is an arc (two lines, or one line twice, enclose nothing).
bool Encloses(const TAry_CadRec& Recs, std::int32_t Count) {
  // Count leaves out the repeated element. A line, an arc and the line again give a Count of 2,
  // and the arc in second place lets it close.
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

}  // namespace

// The boundary list empty, as the command starts.
void THatchCommand::ForgetBoundary() {
  Host.Main.HcCount = 0;
  // The elements count from 1; entry 0 only fills the place.
  Host.Main.HcIdx.assign(1, 0);
  Host.Main.HcRecs.SetLength(0);
  State.SourceRecs.SetLength(0);
  State.PickPoints.clear();
}

void THatchCommand::EnableOk(bool On) {
  // The state is kept even when the panel has no such button.
  State.OkEnabled = On;
  if (QWidget* w = Host.PanelControl(HatchForm, "SC_HC_Ok")) w->setEnabled(On);
}

void THatchCommand::EnableAuto() {
  State.AutoEnabled = Host.Main.HcCount >= 2;
  if (QWidget* w = Host.PanelControl(HatchForm, "SC_HC_Auto")) w->setEnabled(State.AutoEnabled);
}

// Appends the picked record (the first of the pick's first row) to the boundary.
void THatchCommand::AddBoundaryElement(const TCadRec& Picked, std::int32_t ElementIndex) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& m = Host.Main;
  // The count goes up first and the lists are then cut or stretched to it. Records left over after
  // a step back are overwritten this way.
  const std::int32_t n = ++m.HcCount;
  if (m.HcIdx.size() < std::size_t(n + 1)) m.HcIdx.resize(std::size_t(n + 1), 0);
  m.HcIdx[std::size_t(n)] = ElementIndex;
  double ox = 0, oy = 0;
  AreaOrigin(Picked.Attr.ParentNo, ox, oy, d.Areas);
  TCadRec r;
  r.Kind = Picked.Kind;
  if (Picked.Kind == CadKind::Line) {
    // The area's origin is added, so the boundary is held in sheet coordinates: with the origin at
    // (100,50) a start of (5,5) becomes (105,55). Elements of different areas can then meet.
    r.X1 = Picked.X1 + ox, r.Y1 = Picked.Y1 + oy, r.X2 = Picked.X2 + ox, r.Y2 = Picked.Y2 + oy;
    r.Attr.Tag = 1;
  } else if (Picked.Kind == CadKind::Circle || Picked.Kind == CadKind::Arc) {
    r.CX = Picked.CX + ox, r.CY = Picked.CY + oy, r.R = Picked.R, r.SA = Picked.SA, r.EA = Picked.EA;
    r.Slant = Picked.Slant, r.FlatRatio = Picked.FlatRatio;
    r.Attr.Tag = 1;
  } else if (Picked.Kind == CadKind::Vertex) {
    // The boundary takes one segment of a polyline, as a plain line. The segment comes from
    // PickedSegments, which the caller has to fill before this call.
    const TLine2D seg = d.PickedSegments.empty() ? TLine2D{} : d.PickedSegments[0];
    r.Kind = CadKind::Line;
    r.X1 = seg.P1.X + ox, r.Y1 = seg.P1.Y + oy, r.X2 = seg.P2.X + ox, r.Y2 = seg.P2.Y + oy;
    r.Attr.Tag = 1;
  }
  r.Box.Width = r.Box.Height = BoundaryBoxMark;
  m.HcRecs.SetLength(n);
  m.HcRecs[n] = r;
  // A second copy that is never trimmed. HcRecs is shortened at each junction, while the crossings
  // are always worked out from the full geometry kept here; without it an element cut at one end
  // could lose the crossing for the other.
  State.SourceRecs.SetLength(n);
  State.SourceRecs[n] = r;
}

void THatchCommand::PickBoundaryElement(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& m = Host.Main;
  Host.Work.HitList = Snap.HitList;
  const std::int32_t index = Snap.HitList[0];
  // A click that hits no element changes nothing in the boundary.
  if (index <= 0 || index > d.Elements.Count()) return;
  const TKeptPick kept = KeepPickRows(Host.Work, 1, Snap.HitRowCount(), Snap.Hits.RecSets, Snap.Hits.RecCounts);
  if (!kept.Kept) return;
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  // Stored before AddBoundaryElement, which reads it for a vertex.
  d.PickedSegments[0] = kept.Segment;
  const TCadRec& picked = Host.Work.PickRows[0][0][1];  // the pick buffer stays as it is below
  const TPoint2D cursor{d.Input.CurX, d.Input.CurY};
  if (picked.Kind == CadKind::Line || picked.Kind == CadKind::Arc || picked.Kind == CadKind::Vertex) {
    TRect2D region = EmptyRect2D();
    if (m.HcCount == 0) {
      // Kept as the reference for the next pick: it tells which side of the junction this element
      // keeps.
      Host.Work.BasePoint = cursor;
      State.PickPoints.assign(1, cursor);
      AddBoundaryElement(picked, index);
      m.HcArea = picked.Attr.ParentNo;
      m.HcRecs[1].Attr.LStyle = FirstBoundaryStyle;
      UniteBoundary(Host, region, {1});
      RedrawBoundary(d, region);
      Host.Preview().SetDrawCursor(SecondPickCursor);
      return;
    }
    AddBoundaryElement(picked, index);
    const std::int32_t n = m.HcCount;
    m.HcRecs[n].Attr.LStyle = BoundaryStyle;
    State.PickPoints.resize(std::size_t(n));
    State.PickPoints[std::size_t(n - 1)] = cursor;
    // Taken before and after the trim, so that the stretches cut away are erased as well.
    UniteBoundary(Host, region, {n - 1, n});
    const TPoint2D prev = Host.Work.BasePoint;
    TraceHatchBoundary(n - 1, n, n - 1, n, m.HcRecs, State.SourceRecs, prev.X, prev.Y, cursor.X, cursor.Y);
    UpdateBoundaryExtents(Host, {n - 1, n});
    UniteBoundary(Host, region, {n - 1, n});
    // A repeated first element is appended and traced like any other, and only then recognised.
    // The untrimmed sources are compared, as the first record may already have lost an end.
    if (SameGeometryOf(State.SourceRecs[1], State.SourceRecs[n])) {
      if (Encloses(m.HcRecs, n - 1)) {
        UniteBoundary(Host, region, {1});
        // Closing joins the last real element to the first. With three lines picked and the first
        // one again, n is 4: record 3 is traced with record 1, and the count goes back to 3.
        TraceHatchBoundary(n - 1, 1, n - 1, 1, m.HcRecs, State.SourceRecs, prev.X, prev.Y, cursor.X, cursor.Y);
        UpdateBoundaryExtents(Host, {n - 1, n, 1});
        UniteBoundary(Host, region, {n - 1, 1});
        m.HcCount = n - 1;
        EnableOk(true);
      } else {
        // Nothing enclosed yet: the repeated element is not taken.
        m.HcCount = n - 1;
        EnableOk(false);
        Beep();
      }
    } else {
      // Any further element leaves the boundary open, so it has to be closed again before OK.
      EnableOk(false);
    }
    RedrawBoundary(d, region);
    EnableAuto();
    Host.Work.BasePoint = cursor;
    return;
  }
  // A circle is a whole boundary in itself. It is taken only as the first element and confirmed at
  // once, without the OK button.
  if (d.Elements[index].Kind == CadKind::Circle && m.HcCount == 0) {
    d.SetXorPreview(1, XorMode::Hide);
    Host.Work.BasePoint = cursor;
    State.PickPoints.assign(1, cursor);
    AddBoundaryElement(d.Elements[index], index);
    m.HcArea = d.Elements[index].Attr.ParentNo;
    m.HcRecs[1].Attr.LStyle = BoundaryStyle;
    RedrawBoundary(d, BoundaryBox(m.HcRecs[1]));
    ConfirmHatchBoundary();
  }
}

void THatchCommand::StepBackBoundary() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& m = Host.Main;
  if (m.HcCount > 0) {
    EnableOk(false);
    TRect2D region = EmptyRect2D();
    // Measured before the count drops; the element before is included because its junction was
    // with the one that goes.
    UniteBoundary(Host, region, {m.HcCount, m.HcCount - 1});
    --m.HcCount;
    RedrawBoundary(d, region);
    // The removed element's click no longer fits as a reference, so a point on the element that is
    // now last takes its place. For the first element its own click is still stored.
    if (m.HcCount > 1) Host.Work.BasePoint = ReferenceOfLast(Host);
    else if (m.HcCount == 1 && !State.PickPoints.empty()) Host.Work.BasePoint = State.PickPoints[0];
    if (m.HcCount == 0) Host.Preview().SetDrawCursor(PickCursor);
  }
  EnableAuto();
}


std::uint8_t THatchCommand::PickStep() const {
  // The pressed base point button comes before the confirmed state. A base point can therefore be
  // picked with the boundary confirmed, and once the button is up the command is back in
  // Confirmed.
  if (TShineSpeedButton* base = BasePointButton(Host); base && base->Down()) return HatchStep::BasePoint;
  return Host.Main.OpeSubMode == HatchConfirmedSubMode ? HatchStep::Confirmed : HatchStep::Pick;
}


const TPromptRows& HatchPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Hatch, TPromptVariant::None, 0, "ハッチング",
       {{HatchStep::BasePoint, "ハッチング枠を反時計回りに指示してください。"},
        {HatchStep::Pick, "ハッチング枠を反時計回りに指示してください。【最初の要素をもう一度指示：枠を閉じる／Esc：枠を取消】"},
        {HatchStep::Confirmed, "ハッチングパターンを選択し実行ボタンをおしてください。"}}},
  };
  return rows;
}

void THatchCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Hatch);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiHatchInit(); };
  item->OnInput = [this](TQopeItem&) { QoiHatchInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiHatchFinal(); };
  // The host gets these two calls so that the pick can be started and the boundary confirmed from
  // outside this class. They hold this command's pointer and must not outlive it.
  Host.StartHatchPick = [this] { StartHatchPick(); };
  Host.ConfirmHatchBoundary = [this] { ConfirmHatchBoundary(); };
}

bool THatchCommand::ShowPanels(int Tag, int& BarWidth) {
  (void)BarWidth;
  if (Tag != HatchTag) return false;
  const TPanelView host(Host, 0), hatch(Host, HatchForm);
  if (Host.Main.OpeSubMode == HatchConfirmedSubMode) {
    host.Show({"SC_Param_ReSel"});
    hatch.Show({"SI_HC_LB1", "SI_HC_LB2", "SI_HC_LB3", "SI_HC_LB4", "SI_HC_LB5", "SI_HC_LB6", "SI_HC_LB7",
                "SI_HC_LB8", "SI_HC_LB9", "SI_HC_LB10", "SI_HC_BV1", "SI_HC_BV2", "SI_HC_BV3", "SI_HC_BV4",
                "SI_HC_BV5", "SI_HC_BV6", "SI_HC_SB_Ok", "SI_HC_SB_Kiten", "SI_HC_CB_Kkd", "SI_HC_PMH_Kkd",
                "SI_HC_EB_Pitch", "SI_HC_PMH_Pitch", "SI_HC_CB_Ptn", "SI_HC_EB_YPitch", "SI_HC_PMH_YPitch",
                "SI_HC_EB_YokoL", "SI_HC_EB_TateL", "SI_HC_PMH_TateL"});
  } else {
    hatch.Show({"SC_HC_Ok", "SC_HC_Auto"});
    // Both buttons appear disabled, so callers that show the panels again set the buttons' state
    // afterwards.
    hatch.Enable({"SC_HC_Ok", "SC_HC_Auto"}, false);
  }
  return true;
}

void THatchCommand::StartHatchPick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // The preview is off while its shapes and hits are emptied, and goes on again at the end with
  // the new step's cursor.
  d.SetXorPreview(1, XorMode::Hide);
  Host.Preview().SetDrawCursor(PickCursor);
  Host.Main.OpeType = OpeSlot::Hatch;
  if (d.DrawArea) d.DrawArea->QPDragDraw = true;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  Host.PreviewShape = TXorShape();
  Host.CursorShape = TXorShape();
  Host.Work.PreviewHits.fill(0);
  Host.SnapHits.Clear();
  // The step is derived and not passed in, so the base point button and the sub mode have to be
  // set before this call.
  Host.Step = PickStep();
  if (Host.Step == HatchStep::BasePoint) {
    Host.Preview().SetDrawCursor(BasePointCursor);
    if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  }
  d.SetXorPreview(1, XorMode::Show);
}

void THatchCommand::ConfirmHatchBoundary() {
  if (Host.NoActiveDrawing()) return;
  Host.Step = HatchStep::Confirmed;
  // Set before the panels are shown, because ShowPanels chooses its controls by the sub mode;
  // PickStep reads it too and finds its way back here.
  Host.Main.OpeSubMode = HatchConfirmedSubMode;
  Host.Panels().ShowCommandPanelsAgain(OpeSlot::Hatch);
  Host.ShowPrompt();
}

void THatchCommand::QoiHatchInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  main.OpeType = OpeSlot::Hatch;
  Host.Panels().EnsureSubPanel(HatchForm);
  Host.Panels().LendControls(HatchForm, CommandBarControls, main.Pnl_SubCmd);
  Host.Panels().LendControls(HatchForm, InputBarControls(), main.pnl_SubInp);
  d.PickedSegments.assign(3, TLine2D{});
  Host.Panels().ApplyEditDecimals();
  EnableOk(false);
  // The boundary is emptied before EnableAuto, which goes by its count.
  ForgetBoundary();
  main.OpeSubMode = 0;
  EnableAuto();
  StartHatchPick();
  // The pick's cursor and drag drawing are set; the common start begins in the pick's step.
  Host.StartCommand(OpeSlot::Hatch, PickStep());
  d.ShowCurrentColor(main.IsLineColorOpe());
}

void THatchCommand::QoiHatchInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  if (d.Input.View != 1) return;
  // A copy from the start of the event: the handlers below change Host.Step, and the choice has to
  // follow the step in which the click was made.
  const std::uint8_t step = Host.Step;
  const TSnapSet picks = SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStBez);
  TSnapSet mask = main.SnapMask;
  // Circles are offered only while the boundary is empty, matching the test in
  // PickBoundaryElement. The base point step keeps the main window's own snap mask.
  if (step == HatchStep::Pick && main.HcCount == 0) mask = picks | SnapBit(cStCircle);
  else if (step == HatchStep::Pick || step == HatchStep::Confirmed) mask = picks;
  // Kept from one input event to the next, so that its lists keep their room.
  static TCommandSnap snap;
  SnapSearchInto(Host, snap, mask, true);
  switch (d.Input.Event) {
    case cIeNone:
    case cIeShift:
      Host.Preview().PreviewFollowHit(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap, HatchStep::BasePoint,
                            TPreviewHost::THitTest::WholeList);
      Host.ShowPrompt();
      return;
    case cIeLeft:
    case cIeLeft | cIeShift:
      if (step == HatchStep::BasePoint) {
        main.HcBase[0] = snap.X;
        main.HcBase[1] = snap.Y;
        // Raised before StartHatchPick, which derives the step from the button; the other way
        // round the command would stay in the base point step.
        if (TShineSpeedButton* base = BasePointButton(Host)) base->SetDown(false);
        StartHatchPick();
        d.RepaintViews();
      } else if (step == HatchStep::Pick) {
        PickBoundaryElement(snap);
      }
      return;
    case cIeRight:
    case cIeRight | cIeShift:
      // Gives up the base point pick; HcBase keeps its earlier value.
      if (step == HatchStep::BasePoint) {
        if (TShineSpeedButton* base = BasePointButton(Host)) base->SetDown(false);
        StartHatchPick();
      } else if (step == HatchStep::Pick) {
        StepBackBoundary();
      } else if (step == HatchStep::Confirmed) {
        // Goes back from Confirmed to the pick with the boundary kept. Auto is offered again from
        // two elements on, but OK stays off until the boundary is closed again.
        main.OpeSubMode = 0;
        StartHatchPick();
        Host.ShowPrompt();
        Host.Panels().ShowCommandPanelsAgain(OpeSlot::Hatch);
        EnableOk(false);
        EnableAuto();
      }
      return;
    case cKeyEsc:
      if (step == HatchStep::BasePoint) {
        if (TShineSpeedButton* base = BasePointButton(Host)) base->SetDown(false);
        StartHatchPick();
      } else {
        // Esc drops the whole boundary, while the right button takes back one element at a time.
        DropHatchBoundary();
      }
      return;
    default: return;
  }
}

void THatchCommand::DropHatchBoundary() {
  if (Host.NoActiveDrawing() || Host.Main.OpeType != OpeSlot::Hatch) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Read before StartHatchPick sets a new step; it tells whether the bars show the pattern
  // controls and have to be changed back.
  const bool confirmed = Host.Step == HatchStep::Confirmed;
  d.SetXorPreview(1, XorMode::Hide);
  ForgetBoundary();
  // Cleared before StartHatchPick, or PickStep would answer Confirmed for an empty boundary.
  Host.Main.OpeSubMode = 0;
  StartHatchPick();
  if (confirmed) Host.Panels().ShowCommandPanelsAgain(OpeSlot::Hatch);
  EnableOk(false);
  EnableAuto();
  Host.ShowPrompt();
  d.RepaintViews();
}

void THatchCommand::QoiHatchFinal() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Emptied before the repaint, so that the views are drawn without it.
  ForgetBoundary();
  d.RepaintViews();
  // The lent controls go back to their form before the form is freed.
  Host.Panels().GiveBack(HatchForm, CommandBarControls);
  Host.Panels().GiveBack(HatchForm, InputBarControls());
  Host.Panels().FreeSubPanel(HatchForm);
  Host.ResetCommandState();
}

// Trims Recs[I1] and Recs[I2] at their junction, using the untrimmed geometry of Src[J1] and
// Src[J2]. Prev chooses the side of the earlier element that stays, Cur that of the later one.
// Lines (0,0)-(10,0) and (8,-2)-(8,6) with picks at (2,0) and (8,4) meet at (8,0) and become
// (0,0)-(8,0) and (8,0)-(8,6). Both records stay as they are when no crossing is found.
void THatchCommand::TraceHatchBoundary(std::int32_t I1, std::int32_t I2, std::int32_t J1, std::int32_t J2,
                                       TAry_CadRec& Recs, const TAry_CadRec& Src, double PrevX, double PrevY,
                                       double CurX, double CurY) {
  if (!Host.CurrentDrawing || I1 < 1 || I2 < 1 || I1 > Recs.Count() || I2 > Recs.Count()) return;
  const TAry_CadCutArea& areas = Host.CurrentDrawing->Areas;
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
    // From the second element on, the reference moves close to the new pick: from a pick at (0,0)
    // to one at (100,0) it is (98,0). The crossing near the new click is then taken.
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
      // The point where the element before ends: a line's second end, or an arc's start-angle
      // point.
      const TPoint2D joint = before.Kind == CadKind::Arc ? PointAtAngle(before, before.SA) : TPoint2D{before.X2, before.Y2};
      const TPoint2D start = PointAtAngle(e, e.SA);
      const bool fromStart = IsEqualTol(start.X, joint.X, LibEpsilon) && IsEqualTol(start.Y, joint.Y, LibEpsilon);
      // The piece to keep is the one that hangs on the element before, whichever part was clicked.
      // A reference 1/100 of the way from the crossing to that piece's middle makes TrimArc choose
      // it.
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
      // Two arcs can meet twice; the crossing nearer the new pick becomes the junction, and on
      // equal distances the second one.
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
    // The junction is one point, but each arc is divided at the angle seen from its own centre.
    TrimArc(e, a, t, prev);
    TrimArc(l, b, AngleOn(b, x), cur);
  }
}
