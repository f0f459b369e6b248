// The snap search's phases: reset, the input constraint and its guide element, the two
// passes over the elements (through the element index when the drawing has one), the
// base-point pins, the element under the cursor as the fallback, and the grids.
#include "app/window/snap/snap_search_state.h"

#include <algorithm>
#include <cmath>

#include "app/window/selection/element_array_services.h"
#include "app/window/snap/element_index.h"
#include "app/window/snap/snap_shared.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"

namespace {

constexpr double Deg = 3.14159265358979323846 / 180.0;

// Folds the angle into 0 up to but not including 360: (0, -1) gives -90 and so 270. The second
// fold is for a tiny negative angle, which can round to exactly 360 when 360 is added.
double DegreesOf(double DX, double DY) {
  double a = std::atan2(DY, DX) / Deg;
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

}  // namespace

void FindSnapPoint(const TSnapDrawing& D, const TSnapQuery& Q, TSnapResult& R) {
  TSnapSearch(D, Q, R).Run();
}

// D, Q and R are held by reference and must outlive the search. Count is taken once, so the
// element array must not change size while it runs.
TSnapSearch::TSnapSearch(const TSnapDrawing& D, const TSnapQuery& Q, TSnapResult& R)
    : D(D), Q(Q), R(R), Cursor{Q.CursorX, Q.CursorY}, Count(D.Count()) {}

const TCadRec& TSnapSearch::Element(std::int32_t I) const {
  return (GuidePresent && I == GuideIndex()) ? Guide : (*D.Elements)[I];
}

// The range check keeps the guide's index, Count + 1, away from the array. The guide therefore
// never counts as selected, and a SelectedOnly search passes over it.
bool TSnapSearch::ElementSelected(std::int32_t I) const {
  return I >= 1 && I <= Count && (*D.Elements)[I].Attr.Tag == 1;
}

// The index serves only if it was built for the present element array. Otherwise NearAll is set
// and Near keeps its old content, so readers must test NearAll first.
void TSnapSearch::FindNear(double Margin) {
  NearAll = !(D.Index && D.Elements && D.Index->BuiltFor(*D.Elements));
  if (!NearAll) D.Index->Query(Cursor.X, Cursor.Y, Margin, Near);
}

// Visits the near elements from the highest index down to Low, the guide first.
template <class F>
void TSnapSearch::ForNearDescending(std::int32_t Low, F&& Visit) {
  if (GuidePresent && GuideIndex() >= Low && !Visit(GuideIndex())) return;
  if (NearAll) {
    for (std::int32_t i = Count; i >= Low; --i)
      if (!Visit(i)) return;
    return;
  }
  // Near is ascending, so the reverse walk can stop at the first index below Low.
  for (auto it = Near.rbegin(); it != Near.rend() && *it >= Low; ++it)
    if (!Visit(*it)) return;
}

void TSnapSearch::Reset() {
  R.Kind = cStNone;
  R.X = Cursor.X;
  R.Y = Cursor.Y;
  R.HitCount = 0;
  // Q.Capacity is a highest index, hence the one extra entry; Hits[0] exists even for a capacity
  // of 0 or less.
  R.Hits.assign(std::size_t(std::max(Q.Capacity, 1)) + 1, 0);
  R.HitRecs.clear();
  R.HitRecCounts.assign(1, 0);
  Cands.clear();
  InsideElem = 0;
  InsideKind = cStNone;
  GuideActive = GuidePresent = false;
  // The pick distance is in pixels: 30 at 0.5 world units per pixel gives a radius of 15.
  Tol = (D.DrawData ? D.DrawData->GridRec.PickDistance : 30) * Q.PixelSize;
  Px10 = D.View->LocalToWorldLen(10);
}

void TSnapSearch::Run() {
  Reset();
  // This must precede the passes, since they visit the guide it makes. It moves only R.X and R.Y;
  // Cursor stays put, so distances are still measured from the real cursor.
  if (ConstraintGate()) ApplyConstraint();
  // One index query serves every pass: nothing farther than the snap radius from the
  // cursor can be found by them.
  FindNear(Tol);
  RunPass1();
  // Elements below the one that holds the cursor are left out of pass 2 and the pins: with
  // InsideElem 7 of 10, only 10 down to 7 are visited.
  FirstElem = InsideElem != 0 ? InsideElem : 1;
  const bool elementSnap = D.DrawData && D.DrawData->GridRec.Kind == 1;
  Best = Tol;
  if (elementSnap) {
    RunPass2();
    ChooseCandidates();
  }
  if (InSnapSet(Q.Kinds, cStPinXY)) PinBasePoints();
  // Used only when neither a candidate nor a pin was found. It puts the point back on the raw
  // cursor, dropping a constrained one, and returns before the grids are tried.
  if (R.Kind == cStNone && InsideElem != 0) {
    R.Kind = InsideKind;
    R.HitCount = 1;
    R.Hits[0] = InsideElem;
    R.X = Cursor.X;
    R.Y = Cursor.Y;
    return;
  }
  TryGrids();
}

void TSnapSearch::CollectOnly() {
  Reset();
  FindNear(Tol);
  RunPass1();
  FirstElem = InsideElem != 0 ? InsideElem : 1;
  Best = Tol;
  RunPass2();
}

bool TSnapSearch::ConstraintGate() const {
  using namespace OpeSlot;
  const std::uint8_t ope = D.OpeType, sub = D.SubMode, step = Q.Step;
  bool gate = ((ope == Select || ope == DirectSelect) && step == 101) || (ope == Rect && sub == 23 && step != 0) ||
              (ope == Line && step == 3) || (ope == CentreLine && step >= 2) || (ope == LeaderText && step == 2);
  if (!gate) {
    gate = ope != Rect && ope != Fillet && ope != Corner && ope != Hatch && step != 20 &&
           step == (ope == CentreLine ? 3 : 1) && !(ope == Trim && sub == 21) && !(ope == Circle && sub == 10) &&
           !(ope == Dimension && sub == 27);
  }
  const TInputConstraints& c = D.Constraints;
  // An admitted step is not enough; a constraint must be on too. With cStPCon alone the point
  // stays at the cursor, but a guide is still laid through it.
  return gate && (InSnapSet(Q.Kinds, cStPCon) || c.FixedDistanceOn || c.FixedAngleOn || c.AngleStepOn);
}

// Works in polar form about the previous point: the constraints settle the angle a in degrees and
// the length len, which are turned back into R.X and R.Y at the end.
void TSnapSearch::ApplyConstraint() {
  const TInputConstraints& c = D.Constraints;
  const TPoint2D p0{Q.PrevX, Q.PrevY};
  double a = DegreesOf(Cursor.X - p0.X, Cursor.Y - p0.Y);
  const double toCursor = DistPointToPoint(p0.X, p0.Y, Cursor.X, Cursor.Y);
  bool fixedLength = c.FixedDistanceOn;
  double len = fixedLength ? c.FixedDistance : toCursor;
  if (c.FixedAngleOn) {
    const double f = c.FixedAngle;
    GuideActive = true;
    // The two far points span the perpendicular to the fixed angle through p0. The cursor's
    // distance from it is its projection on the fixed direction: for angle 0 and a cursor at (3,
    // 4) from p0, len is 3.
    const double x1 = p0.X + 99999 * std::cos((f + 90) * Deg), y1 = p0.Y + 99999 * std::sin((f + 90) * Deg);
    const double x2 = p0.X + 99999 * std::cos((f - 90) * Deg), y2 = p0.Y + 99999 * std::sin((f - 90) * Deg);
    if (!fixedLength) len = DistPointToSegment(x1, y1, x2, y2, Cursor.X, Cursor.Y);
    // Picks the side of p0 the cursor is on. For f = 0, a = 170 gives t = -350, then 10, so the
    // direction turns to 180; a = 300 gives -480, which needs both folds to reach 240, and f
    // stays.
    double t = f - 180 - a;
    if (t < 0) t += 360;
    if (t < 0) t += 360;
    a = ((t >= 0 && t <= 90) || (t >= 270 && t <= 360)) ? f + 180 : f;
  } else {
    // A circle in sub mode 8 takes its length from the cursor even with a fixed distance on.
    // Clearing fixedLength also keeps the area scale below from being applied to it.
    if (!fixedLength || (D.OpeType == OpeSlot::Circle && D.SubMode == 8)) {
      fixedLength = false;
      len = toCursor;
    }
    if (c.AngleStepOn) {
      GuideActive = true;
      // A step of 0 counts as 360, which avoids the division by zero. With a step of 45, a = 100
      // gives 2.22, rounds to 2 and becomes 90.
      const double s = c.AngleStep == 0 ? 360 : c.AngleStep;
      a = s * double(RoundHalfUp(a / s));
    }
  }
  // Only an entered distance is scaled by the write area; a length measured from the cursor is in
  // sheet units already. At 1/50 a distance of 1000 becomes 20.
  if (fixedLength && D.Areas && D.WriteArea >= 0 && std::size_t(D.WriteArea) < D.Areas->size()) {
    const TCadCutArea& area = (*D.Areas)[std::size_t(D.WriteArea)];
    if (area.ScaleDen != 0) len = len * area.Scale / area.ScaleDen;
  }
  R.X = p0.X + len * std::cos(a * Deg);
  R.Y = p0.Y + len * std::sin(a * Deg);
  MakeGuide(a);
  using namespace OpeSlot;
  const std::uint8_t ope = D.OpeType;
  if (ope != Select && ope != Trim && ope != LineCut && ope != Division) {
    const double radius = (D.DrawData ? D.DrawData->GridRec.PickDistance : 30) * D.View->GetScale();
    // GuideActive is left set here, so code that reads Guide has to test GuidePresent as well.
    if (toCursor <= radius) GuidePresent = false;
  }
}

// The guide stays outside the drawing's array: it is our own record, complete in every
// field, and the passes and the choice reach it as the element after the last.
void TSnapSearch::MakeGuide(double Angle) {
  const bool working = Q.WorkingElement >= 1 && Q.WorkingElement <= Count;
  Guide = working ? (*D.Elements)[Q.WorkingElement] : TCadRec();
  Guide.Attr.Tag = 0;
  Guide.Attr.SrcIndex = 0;
  // Owner 0 makes RecOrigin treat the guide as a drawing element and add its area's origin.
  Guide.OwnerBHandle = 0;
  Guide.Attr.LStyle = LineStyle::Solid;
  if (working && Guide.Kind == CadKind::Arc) {
    // The guide of a working arc is its full circle, so points beyond the arc's ends can be met.
    // The extents have to follow the new angles.
    Guide.SA = 0;
    Guide.EA = 2 * 3.14159265358979323846;
    UpdateArcExtents(Guide);
  } else {
    const double far = D.View->LocalToWorldLen(1500);
    StartCadKind(Guide, CadKind::Line);  // nothing of a working element of another kind
    Guide.Attr.ParentNo = 0;  // drawn from the previous point, in sheet coordinates
    Guide.X1 = Q.PrevX;
    Guide.Y1 = Q.PrevY;
    Guide.X2 = Q.PrevX + far * std::cos(Angle * Deg);
    Guide.Y2 = Q.PrevY + far * std::sin(Angle * Deg);
    UpdateLineExtents(Guide);
  }
  GuidePresent = true;
}

void TSnapSearch::RunPass1() {
  const TInsertChain none;
  auto visit = [&](std::int32_t i) {
    if (Q.SelectedOnly && !ElementSelected(i)) return;
    InsideTest(Element(i), i, 0, none);
  };
  // Ascending order matters: InsideTest overwrites the earlier hit, so the topmost element must
  // come last.
  if (NearAll) {
    for (std::int32_t i = 1; i <= Count; ++i) visit(i);
  } else {
    for (std::int32_t i : Near) visit(i);
  }
  if (GuidePresent) visit(GuideIndex());
}

void TSnapSearch::RunPass2() {
  const TInsertChain none;
  ForNearDescending(FirstElem, [&](std::int32_t i) {
    CollectCandidates(Element(i), i, 0, none);
    return !Full();
  });
  // One element can add several candidates, so the list may overshoot before Full() ends the walk:
  // 19 plus 5 gives 24, cut to 20. The ones kept come from the highest indices.
  if (Cands.size() > MaxCandidates) Cands.resize(MaxCandidates);
}

void TSnapSearch::PinBasePoints() {
  // With the element snap off the best distance was never set; the pins then use the
  // snap radius rather than needing the cursor exactly on a base point.
  if (!NearAll && Best > Tol) FindNear(Best);
  ForNearDescending(FirstElem, [&](std::int32_t i) {
    const TCadRec& r = Element(i);
    const bool guide = GuidePresent && i == GuideIndex();
    if (!guide && !SnapLayerTest(D, r.Attr, r.Kind, Q.LayerMode)) return true;
    if (Q.SelectedOnly && !ElementSelected(i)) return true;
    const TPoint2D o = RecOrigin(D, r);
    const double bx = r.Box.BaseX + o.X, by = r.Box.BaseY + o.Y;
    const double d = DistPointToPoint(Cursor.X, Cursor.Y, bx, by);
    // A pin must be at least as near as the Best left so far. On a tie the later visit wins, so of
    // two pins equally far the one with the lower index is taken.
    if (d <= Best) {
      Best = d;
      R.Kind = cStPinXY;
      R.HitCount = 1;
      R.Hits[0] = i;
      // Records left by an earlier candidate hit are emptied, so that they are not read as part of
      // the pin.
      if (!R.HitRecs.empty()) R.HitRecs[0].clear();
      R.HitRecCounts[0] = 0;
      R.X = bx;
      R.Y = by;
    }
    return true;
  });
}

void TSnapSearch::TryGrids() {
  if ((D.OpeType == OpeSlot::Select || D.OpeType == OpeSlot::DirectSelect) && Q.Step == 100) return;
  if (!D.DrawData) return;
  const TGridRec& g = D.DrawData->GridRec;
  // Shape 0 is the dot grid, a grid like the others.
  if (g.Reserved != 0 || g.MainShown != 1 || !InSnapSet(Q.Kinds, cStGrid)) return;
  // The sub grid gets its turn only when the main grid cannot be shown or gives no point in reach.
  if (CanShowGrid(D, false) && TryGrid(false)) return;
  if (CanShowGrid(D, true) && g.SubShown == 1) TryGrid(true);
}

bool TSnapSearch::TryGrid(bool Sub) {
  const TGridRec& g = D.DrawData->GridRec;
  double bx = Sub ? g.SubBaseX : g.MainBaseX, by = Sub ? g.SubBaseY : g.MainBaseY;
  double px = Sub ? g.SubPitchX : g.MainPitchX, py = Sub ? g.SubPitchY : g.MainPitchY;
  const double angle = (Sub ? g.SubAngle : g.MainAngle) * Deg;
  // Base and pitch are scaled together so that the grid keeps its shape; the angle needs no
  // scaling.
  if (g.CoordSystem != 0) {
    const double ratio = BaseAreaRatio(D);
    bx *= ratio;
    by *= ratio;
    px *= ratio;
    py *= ratio;
  }
  const TPoint2D o = UISettings.GridOrigin != 0 ? TPoint2D{0, 0} : D.DrawData->Origin;
  const double gx = o.X + bx, gy = o.Y + by;
  double u = 0, v = 0, x = 0, y = 0;
  // Turning the cursor back by the grid angle about the grid base makes the grid lines parallel to
  // the axes, so X and Y can be stepped separately before the result is turned forward again.
  RotatePoint(Cursor.X, Cursor.Y, gx, gy, -angle, u, v);
  u = double(SnapToStep(u, gx, px));
  v = double(SnapToStep(v, gy, py));
  RotatePoint(u, v, gx, gy, angle, x, y);
  // A NaN would slip through the distance test below, because every comparison with it is false.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // The reach is three pixels less than the constant: 13 gives 10 pixels, and below 3 no point
  // qualifies.
  if (DistPointToPoint(Cursor.X, Cursor.Y, x, y) > (g.Constant - 3) * Q.PixelSize) return false;
  // Under an angle constraint a grid point counts only if it lies on the guide line.
  if (GuideActive && GuidePresent && SideOfLine(Guide.X1, Guide.Y1, Guide.X2, Guide.Y2, x, y) != 0) return false;
  R.Kind = cStGrid;
  R.X = x;
  R.Y = y;
  return true;
}
