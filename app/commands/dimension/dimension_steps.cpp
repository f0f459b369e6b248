/*
 * Runs the steps of the dimension command from cursor moves and clicks. DimSnapSearch finds the
 * point for the current step, DimMove marks it and rebuilds the preview, and DimClick stores
 * points and picks in DimWork() and the host's work and moves H.Step on. The last click of a
 * measuring kind goes through CommitDimension, which builds the records with the same builders the
 * preview uses. DimStepBack undoes one step. Main.SubMode chooses the kind throughout, and a
 * current drawing must exist before a move, click or step back.
 */
#include "app/commands/dimension/dimension_steps.h"

#include "app/commands/dimension/dimension_command.h"
#include "app/commands/dimension/dimension_state.h"

#include <QComboBox>
#include <cmath>
#include <string>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/host_corner_joins.h"
#include "app/commands/work/pick_marks.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/dimension/dimension_geometry.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/edit_picks.h"
#include "app/commands/work/work_lists.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_switch.h"
#include "components/view/qpaint_box.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/dimensions/dimension_builders.h"
#include "model/dimensions/dimension_detail.h"
#include "model/geometry/env_geometry.h"
#include "platform/beep.h"

using namespace DimSub;

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double CentreMarkLength = 5.0;
constexpr double MinDimLineOffset = 0.1;  // nearer the measured points the preview shows the line alone
const TSnapSet LineAndCurve = SnapBit(cStLine) | SnapBit(cStBez);
const TSnapSet ArcAndCircle = SnapBit(cStArc) | SnapBit(cStCircle);
// The points accepted for the start and end of an arc length, once its circle is picked.
const TSnapSet OnCircleSnaps = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cStCenRP) | SnapBit(cStMidP) |
                               SnapBit(cStPCon) | SnapBit(cStVP_Abs);

TPoint2D At(const TCommandSnap& S) { return {S.X, S.Y}; }
double Dist(const TPoint2D& A, const TPoint2D& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }
// In radians, from -Pi to Pi. Two equal points give 0 and no error, so a cursor exactly on the
// centre still has a direction.
double Dir(const TPoint2D& From, const TPoint2D& To) { return std::atan2(To.Y - From.Y, To.X - From.X); }
TPoint2D Polar(const TPoint2D& C, double A, double R) { return {C.X + R * std::cos(A), C.Y + R * std::sin(A)}; }
TPoint2D Plus(const TPoint2D& A, const TPoint2D& B) { return {A.X + B.X, A.Y + B.Y}; }

TXorShape SegmentShape(const TPoint2D& A, const TPoint2D& B) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, A.X, A.Y, 0, B.X, B.Y, 0, 0, 0);
  return s;
}
TXorShape ArcShape(const TPoint2D& C, double R, double SA, double EA) {
  TXorShape s;
  SetXorShape(kXorShapeArc, s, C.X, C.Y, 0, R, 0, 1, SA, EA);
  return s;
}

// The steps that want an element under the cursor and not a point: both lines of an angle, and the
// circle or arc of the kinds from RadiusDim to CentreMark. DimMove follows the hit element there.
bool PickStep(std::uint8_t Sub, std::uint8_t Step) {
  return (Sub == AngleDim && Step <= DimStep::LineB) || (Sub >= RadiusDim && Sub <= CentreMark && Step == DimStep::Circle);
}

// Dereferences CurrentDrawing without a test, so callers need an open drawing.
TFCadMDI& Drawing(TFCadSub& H) { return *H.CurrentDrawing; }
void HidePreview(TFCadSub& H) { Drawing(H).SetXorPreview(1, XorMode::Hide); }

// The factor of the measuring panel's unit (1, 0.1 or 0.001).
double GetMeasureUnitFactor(const TFCadSub& H) {
  // Without the measuring panel or its combo box the factor of row 0 is used.
  const auto* combo = qobject_cast<const QComboBox*>(H.PanelControl(18, "CB_MeasureUnit"));
  return MeasureUnitFactorOfRow(combo ? combo->currentIndex() : 0);
}

// The value a sheet length shows in the write area with the measuring unit, and the
// item's value (the sheet length over the area scale); false for a scale that measures
// nothing.
bool MeasuredValues(const TFCadSub& H, double Length, double& Value, double& ItemValue) {
  double scale = 1;
  std::int32_t den = 1;
  WriteAreaScale(H, scale, den);
  // The two results differ only in the unit factor. With length 50, scale 1, den 100 and factor
  // 0.001 the value is 5 and the item value 5000. When the first fails the second is not worked
  // out.
  return DimensionValue(Length, scale, den, GetMeasureUnitFactor(H), Value) &&
         DimensionValue(Length, scale, den, 1.0, ItemValue);
}

// --- Geometry of the steps at the point P ---

TLine2D LinearLineAt(TFCadSub& H, const TPoint2D& P) {
  // For Length the orientation found is stored back, so a cursor diagonal to the points' box keeps
  // the side it had on the move before. The typed distance counts for the aligned line only.
  TDimWork& w = DimWork();
  if (H.Main.SubMode == Length) {
    w.DimOrient = OrthoOrientation(w.Point1, w.Point2, P, w.DimOrient);
    return OrthoDimLine(w.Point1, w.Point2, P, w.DimOrient);
  }
  return AlignedDimLine(w.Point1, w.Point2, P, H.Main.FixedValueOn, H.Main.FixedValue);
}

// Radius and diameter: the directions, the circle points and the dimension line for
// the cursor P, and the text point for a text Text wide.
TLine2D SingleLineAt(TFCadSub& H, const TPoint2D& P, double TextWidth) {
  // Overwrites both angles and Point1, Point2 and Point4 of the shared work on every call, so a
  // move and the final click each leave values for their own cursor position. With centre (0, 0),
  // radius 10 and cursor (20, 0), Point2 is (10, 0); a diameter line starts opposite, at (-10, 0),
  // and is 20 long.
  TDimWork& w = DimWork();
  w.Angle1 = Dir(w.Point3, P);
  w.Angle2 = w.Angle1 - Pi;
  w.Point1 = P;
  w.Point2 = Polar(w.Point3, w.Angle1, w.Radius);
  TLine2D line{w.Point3, w.Point2};
  if (H.Main.SubMode == DiameterDim) {
    w.Point1 = Polar(w.Point3, w.Angle2, w.Radius);
    line = {w.Point1, w.Point2};
  }
  w.Point4 = RadiusTextPlace(w.Point3, w.Radius, P, w.Point2, TextWidth).Text;
  return line;
}

// With a typed distance the cursor only chooses the side: for radius 50 and distance 10, a cursor
// 53 from the centre gives 60 and one at 30 gives 40. A cursor exactly on the arc counts as
// outside.
double ArcRadiusAt(const TFCadSub& H, const TPoint2D& P) {
  const TDimWork& w = DimWork();
  const double d = Dist(w.Point3, P);
  if (!H.Main.FixedValueOn) return d;
  return d >= w.Radius ? w.Radius + H.Main.FixedValue : w.Radius - H.Main.FixedValue;
}

// Without a fixed extension it spans the gap between the picked arc and the dimension arc, on
// either side: radius 50 with R at 60 or at 40 gives 10.
double ArcExtension(const TDimWork& W, double R) {
  double f = 0;
  return DimExtensionFixed(f) ? f : std::fabs(R - W.Radius);
}

// The arc length of the picked circle between the two angles, as a sheet length.
double PickedArcLength(const TDimWork& W) { return W.Radius * 2 * Pi * CcwSweepDeg(W.Angle1, W.Angle2) / 360; }

// Taken from the picked radius and not from the drawn line, so the cursor position cannot change
// the value.
double SingleLength(const TFCadSub& H) { return H.Main.SubMode == DiameterDim ? 2 * DimWork().Radius : DimWork().Radius; }

// --- The preview ---

// When the dimension line or the text point changed (or the preview is not on the
// screen): hidden, the new shape and the dimension built for the preview stored, shown.
void ShowDimPreview(TFCadSub& H, const TXorShape& Shape, const TDimBuilder& Build, const TDimText& Text) {
  TDimWork& w = DimWork();
  // The text point is compared as well as the shape: on a radius, moving the cursor along the same
  // ray leaves the line as it is but can move the text.
  if (Shape == H.PreviewShape && w.Point4.X == w.PreviewTextPoint.X && w.Point4.Y == w.PreviewTextPoint.Y &&
      H.XorShown)
    return;
  // Hidden while the old records are still there, since the exclusive-or drawing is removed by
  // drawing the same thing again. Replacing them first would leave remains on the screen.
  HidePreview(H);
  H.PreviewShape = Shape;
  w.PreviewTextPoint = w.Point4;
  w.PreviewRecs.Clear();
  w.PreviewPool.Clear();
  // With no builder the count stays 0; DrawDimensionPreview then reports nothing drawn, and the
  // plain rubber band of Shape appears instead.
  w.PreviewCount = 0;
  if (Build) {
    // A throwaway id and group 0, so the preview uses up none of the drawing's own numbers.
    std::uint32_t id = 0;
    TDimTarget to{w.PreviewRecs, w.PreviewPool, id, 0};
    Build(to, Text);
    w.PreviewCount = w.PreviewRecs.Count();
  }
  Drawing(H).SetXorPreview(1, XorMode::Show);
}

// Chooses shape, builder and text by kind and step; a step without a branch leaves the preview
// alone. The builders run inside ShowDimPreview, before this returns, and get the cursor-dependent
// values by copy.
void UpdateDimPreview(TFCadSub& H, const TCommandSnap& Snap) {
  TDimWork& w = DimWork();
  const std::uint8_t sub = H.Main.SubMode;
  const TPoint2D p = At(Snap);
  double v = 0, item = 0;
  if ((sub == Parallel || sub == Length) && H.Step == DimStep::EndPoint) {
    ShowDimPreview(H, SegmentShape(w.Point1, p), nullptr, {});
  } else if ((sub == Parallel || sub == Length) && H.Step == DimStep::LinePosition) {
    const TLine2D line = LinearLineAt(H, p);
    TDimBuilder build;
    // The dimension line runs parallel to the measured one for the aligned kind, so one end is
    // enough to test. At 0.05 away the builder stays empty and just the line is shown; at 5 the
    // whole dimension is.
    const bool apart = DistPointToLine(line.P1.X, line.P1.Y, w.Point1.X, w.Point1.Y, w.Point2.X, w.Point2.Y) >
                       MinDimLineOffset;
    if (apart && MeasuredValues(H, Dist(line.P1, line.P2), v, item))
      build = [&H, line, p, item](TDimTarget& To, const TDimText& T) {
        BuildLinearDim(H, To, T, line, DimWork().Point1, DimWork().Point2, p, item);
      };
    ShowDimPreview(H, SegmentShape(line.P1, line.P2), build, MakeDimText(v, sub - 23));
  } else if (sub == AngleDim && H.Step == DimStep::AnglePosition) {
    // The arc passes through the cursor, whose distance from the vertex is the radius; the sweep
    // depends only on the two lines and stays the same while the cursor moves.
    const double r = Dist(w.Point3, p), sweep = CcwSweepDeg(w.Angle1, w.Angle2);
    ShowDimPreview(
        H, ArcShape(w.Point3, r, w.Angle1, w.Angle2),
        [&H, r, sweep](TDimTarget& To, const TDimText& T) { BuildAngleDim(H, To, T, r, sweep); },
        MakeDimText(sweep, 3));
  } else if ((sub == RadiusDim || sub == DiameterDim) && H.Step == DimStep::RadiusPosition) {
    TDimBuilder build;
    const bool ok = MeasuredValues(H, SingleLength(H), v, item);
    // The text is made before the line, because its width decides where SingleLineAt puts the text
    // point.
    const TDimText text = MakeDimText(v, sub - 23);
    const TLine2D line = SingleLineAt(H, p, DimTextWidth(H, text));
    if (ok)
      build = [&H, line, item, sub](TDimTarget& To, const TDimText& T) {
        BuildSingleDim(H, To, T, sub == RadiusDim, line, item);
      };
    ShowDimPreview(H, SegmentShape(line.P1, line.P2), build, text);
  } else if (sub == ArcLength && (H.Step == DimStep::ArcEnd || H.Step == DimStep::ArcPosition)) {
    // Until the end is clicked the end angle follows the cursor, so the length shown changes with
    // each move.
    if (H.Step == DimStep::ArcEnd) w.Angle2 = Dir(w.Point3, p);
    // A typed distance counts only at the last step; before it the arc runs through the cursor
    // itself.
    const double r = H.Step == DimStep::ArcEnd ? Dist(w.Point3, p) : ArcRadiusAt(H, p);
    TDimBuilder build;
    if (MeasuredValues(H, PickedArcLength(w), v, item))
      build = [&H, r, item](TDimTarget& To, const TDimText& T) {
        BuildArcLengthDim(H, To, T, r, ArcExtension(DimWork(), r), item);
      };
    ShowDimPreview(H, ArcShape(w.Point3, r, w.Angle1, w.Angle2), build, MakeDimText(v, 6));
  }
}

// --- Picks ---

// The picked element kept as pick N; false when it cannot be kept.
bool TakePick(TFCadSub& H, int N, const TCommandSnap& Snap) {
  // The first entry of the hit list is below 1 when no element was hit.
  if (Snap.HitList[0] < 1) return false;
  return KeepMarkedPick(H, N, Snap);
}

// The centre (on the sheet) and radius of the picked circle or arc; false when the
// first picked record is neither.
bool PickedCircle(TFCadSub& H, TPoint2D& Centre, double& Radius) {
  // Pick 1 is kept in row 0, and its records count from 1, so rows[0][1] is the first picked
  // record.
  const TAry_CadRec_D2& rows = H.Work.PickRows[0];
  if (rows.empty() || rows[0].Count() < 1) return false;
  const TCadRec& r = rows[0][1];
  if (r.Kind != CadKind::Circle && r.Kind != CadKind::Arc) return false;
  if (!std::isfinite(r.CX) || !std::isfinite(r.CY) || !std::isfinite(r.R)) return false;
  // The record's centre is relative to its write area; adding the area's origin gives the sheet
  // position that can be compared with the cursor.
  Centre = Plus(AreaOriginOf(Drawing(H), r.Attr.ParentNo), {r.CX, r.CY});
  Radius = std::fabs(r.R);
  return true;
}

// Pick of the circle or arc of sub-modes 27..30; false (step unchanged) without one.
bool TakeCircle(TFCadSub& H, const TCommandSnap& Snap) {
  // Centre and radius reach the shared work only when the pick is a usable circle or arc, so a
  // failed pick cannot leave half of a new one there.
  HidePreview(H);
  if (!TakePick(H, 1, Snap)) return false;
  TPoint2D c;
  double r = 0;
  if (!PickedCircle(H, c, r)) {
    // TakePick has already kept the element by now, so one of the wrong kind must be let go again
    // before the step can be repeated.
    DropDimPicks(H);
    return false;
  }
  H.Work.HitList = Snap.HitList;
  DimWork().Point3 = c;
  DimWork().Radius = r;
  return true;
}

// After a build (or a cancelled dialog) of a kind that picks: the picks go, step 0.
void EndPickedDimension(TFCadSub& H) {
  // The preview is hidden first, while the shape and the count still describe what is on the
  // screen; clearing them earlier would make the removal draw something else.
  HidePreview(H);
  DropDimPicks(H);
  H.PreviewShape = TXorShape();
  DimWork().PreviewCount = 0;
  H.Preview().SetDrawCursor(PickCursor);
  H.Step = DimStep::First;
  H.RefreshLayerGrid();
  H.ShowPrompt();
}

// --- Clicks by sub-mode ---

void LinearClick(TFCadSub& H, const TCommandSnap& Snap) {
  TDimWork& w = DimWork();
  const std::uint8_t sub = H.Main.SubMode;
  // A second point within the tolerance of the first has no direction to measure along: it is
  // refused with a beep, and the step stays for another click.
  if (H.Step == DimStep::EndPoint) {
    HidePreview(H);
    if (IsEqualTol(Dist(w.Point1, At(Snap)), 0.0, CoordTolerance)) {
      Beep();
      return;
    }
    w.Point2 = At(Snap);
    H.Work.HitList2 = Snap.HitList;
    H.PreviewShape = TXorShape();
    H.Preview().SetDrawCursor(PositionCursor);
    H.Step = DimStep::LinePosition;
    H.ShowPrompt();
    // Only the aligned kind takes a typed distance. The other one starts from orientation 1
    // (above), so a first cursor position diagonal to the box already has a side to keep.
    if (sub == Parallel) ShowDistancePanel(H, true);
    else w.DimOrient = 1;
    return;
  }
  if (H.Step != DimStep::LinePosition) return;
  HidePreview(H);
  H.Preview().SetDrawCursor(FirstPointCursor);
  // The position click is kept because BuildLinearDim needs it beside the line and the two
  // measured points.
  w.Point3 = At(Snap);
  const TLine2D line = LinearLineAt(H, w.Point3);
  double v = 0, item = 0;
  // A scale that measures nothing gives a beep and no records, yet the command still goes back to
  // the first point below.
  if (!MeasuredValues(H, Dist(line.P1, line.P2), v, item)) {
    Beep();
  } else {
    CommitDimension(H, sub - 23, v, true, [&H, line, item](TDimTarget& To, const TDimText& T) {
      BuildLinearDim(H, To, T, line, DimWork().Point1, DimWork().Point2, DimWork().Point3, item);
    });
  }
  H.PreviewShape = TXorShape();
  DimWork().PreviewCount = 0;
  H.Step = DimStep::StartPoint;
  H.ShowPrompt();
  // Comes after the line is worked out: hiding the panel clears FixedValueOn, and the typed
  // distance would be lost if this ran earlier.
  ShowDistancePanel(H, false);
}

void AngleClick(TFCadSub& H, const TCommandSnap& Snap) {
  TFCadMDI& d = Drawing(H);
  TDimWork& w = DimWork();
  if (H.Step == DimStep::LineA) {
    // The raw cursor position replaces the snapped point DimClick stored; together with the raw
    // position of the second click it goes to DimLineIntersect.
    w.Point1 = {d.Input.CurX, d.Input.CurY};
    HidePreview(H);
    if (!TakePick(H, 1, Snap)) return;
    H.Work.HitList = Snap.HitList;
    H.Step = DimStep::LineB;
    H.ShowPrompt();
    H.Preview().SetDrawCursor(SecondPickCursor);
    return;
  }
  if (H.Step == DimStep::LineB) {
    // Entry 3 belongs to the angle kind (sub-mode 26 - 23); its kept texts are loaded again before
    // the dimension is placed.
    CurSunpoDTL.FMoji = DimKeep().CadSunpoFMoji[3];
    CurSunpoDTL.RMoji = DimKeep().CadSunpoRMoji[3];
    // A second click on the spot of the first is refused, and the step goes on waiting for line B.
    if (IsEqualTol(Dist(w.Point1, At(Snap)), 0.0, CoordTolerance)) {
      Beep();
      return;
    }
    if (Snap.HitList[0] < 1) return;
    HidePreview(H);
    if (!TakePick(H, 2, Snap)) return;
    w.HitRec2 = Snap.HitList;
    const std::uint8_t areaA = PickArea(H, 1), areaB = PickArea(H, 2);
    const TPoint2D o = AreaOriginOf(d, areaA), ob = AreaOriginOf(d, areaB);
    const TLine2D a = d.PickedSegments[0];
    // B in A's area, so that the lines meet where they meet on the sheet.
    const TLine2D b{{d.PickedSegments[1].P1.X + ob.X - o.X, d.PickedSegments[1].P1.Y + ob.Y - o.Y},
                    {d.PickedSegments[1].P2.X + ob.X - o.X, d.PickedSegments[1].P2.Y + ob.Y - o.Y}};
    double vx = 0, vy = 0;
    // Lines without a usable crossing have no vertex, so there is no angle to dimension. The step
    // stays at line B and the first pick is kept.
    if (IntersectLines(vx, vy, a.P1.X, a.P1.Y, a.P2.X, a.P2.Y, b.P1.X, b.P1.Y, b.P2.X, b.P2.Y) == -1 ||
        !std::isfinite(vx) || !std::isfinite(vy)) {
      Beep();
      H.WorkLists().InvalidateWorkLists();
      return;
    }
    const TPoint2D raw{d.Input.CurX, d.Input.CurY};
    TLine2D partA, partB;
    // Everything passed in is in area A's coordinates, so the resulting points, like the vertex,
    // get A's origin o added to become sheet positions, those of line B included.
    DimLineIntersect(H, areaA, a, b, w.Point1.X, w.Point1.Y, raw.X, raw.Y, partA, partB);
    w.Point1 = Plus(o, partA.P2);
    w.Point2 = Plus(o, partB.P2);
    w.Point3 = Plus(o, {vx, vy});
    // Takes the first end of the line unless it lies within 1 of the point found on it, and the
    // other end then. For a line from (0, 0) to (50, 0) and a found point (0.5, 0) the distance is
    // 0.5, so (50, 0) is taken.
    w.Point4 = Plus(o, Dist(a.P1, partA.P2) > 1 ? a.P1 : a.P2);
    w.Point5 = Plus(o, Dist(b.P1, partB.P2) > 1 ? b.P1 : b.P2);
    H.Step = DimStep::AnglePosition;
    H.ShowPrompt();
    H.Preview().SetDrawCursor(AnglePlaceCursor);
    // The sweep runs counter-clockwise from Angle1 to Angle2, so their order matters: 0 and 90
    // degrees give 90, exchanged they give 270.
    w.Angle1 = Dir(w.Point3, w.Point1);
    w.Angle2 = Dir(w.Point3, w.Point2);
    H.WorkLists().InvalidateWorkLists();
    return;
  }
  if (H.Step != DimStep::AnglePosition) return;
  HidePreview(H);
  const double r = Dist(w.Point3, At(Snap)), sweep = CcwSweepDeg(w.Angle1, w.Angle2);
  // A radius or sweep that is not finite builds nothing; the picks are dropped in either case and
  // the command returns to its first step.
  if (std::isfinite(r) && std::isfinite(sweep))
    CommitDimension(H, 3, sweep, true,
                    [&H, r, sweep](TDimTarget& To, const TDimText& T) { BuildAngleDim(H, To, T, r, sweep); });
  else
    Beep();
  EndPickedDimension(H);
}

void SingleClick(TFCadSub& H, const TCommandSnap& Snap) {
  TDimWork& w = DimWork();
  const std::uint8_t sub = H.Main.SubMode;
  if (H.Step == DimStep::Circle) {
    // A miss or an element of another kind leaves the step unchanged, so the user can click again.
    if (!TakeCircle(H, Snap)) return;
    // Starting values from the pick point; SingleLineAt replaces them at the next cursor move.
    w.Point1 = At(Snap);
    w.Angle1 = Dir(w.Point3, w.Point1);
    w.Angle2 = w.Angle1 - Pi;
    w.Point2 = Polar(w.Point3, w.Angle1, w.Radius);
    if (sub == DiameterDim) w.Point1 = Polar(w.Point3, w.Angle2, w.Radius);
    if (Drawing(H).DrawArea) Drawing(H).DrawArea->update();
    H.Step = DimStep::RadiusPosition;
    H.ShowPrompt();
    H.Preview().SetDrawCursor(SecondPickCursor);
    return;
  }
  if (H.Step != DimStep::RadiusPosition) return;
  HidePreview(H);
  double v = 0, item = 0;
  if (MeasuredValues(H, SingleLength(H), v, item)) {
    // The line is worked out again for the click itself, so the result does not depend on the last
    // move having reached the same point.
    const TLine2D line = SingleLineAt(H, At(Snap), DimTextWidth(H, MakeDimText(v, sub - 23)));
    // The false means a cancelled detail dialog saves no undo step for a radius or diameter,
    // unlike the other measuring kinds.
    CommitDimension(H, sub - 23, v, false, [&H, line, item, sub](TDimTarget& To, const TDimText& T) {
      BuildSingleDim(H, To, T, sub == RadiusDim, line, item);
    });
  } else {
    Beep();
  }
  EndPickedDimension(H);
}

void ArcLengthClick(TFCadSub& H, const TCommandSnap& Snap) {
  TDimWork& w = DimWork();
  switch (H.Step) {
    case DimStep::Circle:
      if (!TakeCircle(H, Snap)) return;
      if (Drawing(H).DrawArea) Drawing(H).DrawArea->update();
      H.Step = DimStep::ArcStart;
      H.ShowPrompt();
      H.Preview().SetDrawCursor(SecondPointCursor);
      return;
    case DimStep::ArcStart:
      HidePreview(H);
      w.Point1 = At(Snap);
      // Equal angles give a sweep of 0, so the arc starts with no length and opens as the cursor
      // moves.
      w.Angle1 = w.Angle2 = Dir(w.Point3, w.Point1);
      H.Step = DimStep::ArcEnd;
      if (Drawing(H).DrawArea) Drawing(H).DrawArea->update();
      H.ShowPrompt();
      H.Preview().SetDrawCursor(PositionCursor);
      return;
    case DimStep::ArcEnd:
      HidePreview(H);
      w.Point2 = At(Snap);
      // The length is measured counter-clockwise from start to end. From 350 to 10 degrees the
      // sweep is 20, which on radius 50 is about 17.45; clicked the other way round it is 340
      // degrees.
      w.Angle2 = Dir(w.Point3, w.Point2);
      H.Step = DimStep::ArcPosition;
      H.Preview().SetDrawCursor(ArcPlaceCursor);
      H.ShowPrompt();
      // From here the typed distance may set the arc's radius; EndPickedDimension does not hide
      // the panel, the next first click does.
      ShowDistancePanel(H, true);
      return;
    case DimStep::ArcPosition: {
      HidePreview(H);
      const double r = ArcRadiusAt(H, At(Snap));
      double v = 0, item = 0;
      if (std::isfinite(r) && MeasuredValues(H, PickedArcLength(w), v, item))
        CommitDimension(H, 6, v, true, [&H, r, item](TDimTarget& To, const TDimText& T) {
          BuildArcLengthDim(H, To, T, r, ArcExtension(DimWork(), r), item);
        });
      else
        Beep();
      EndPickedDimension(H);
      return;
    }
    default: return;
  }
}

// Needs one click and no position step: the mark is built straight into the drawing, without the
// detail dialog. A miss also ends in the reset below.
void CentreMarkClick(TFCadSub& H, const TCommandSnap& Snap) {
  TFCadMDI& d = Drawing(H);
  if (TakeCircle(H, Snap)) {
    CurSunpoDTL.SunPtn = 1;
    ++d.Ids.LastGroupId;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    std::int32_t added = 0;
    // Taken before building: records count from 1, so the new ones run from the old count plus 1
    // to the new count, and just these are drawn.
    const std::int32_t first = d.Elements.Count() + 1;
    TCadAttr attr = H.InputAttrBlock();
    attr.GeAttr1 = DimPart::Command;
    BuildCircleCentreMark(true, id, d.Ids.LastGroupId, added, d.Areas, d.Elements, attr, DimWork().Point3.X,
                          DimWork().Point3.Y, CentreMarkLength);
    // The builder counts on in the unsigned copy; without writing it back the next element would
    // get ids already in use.
    d.Ids.LastEntityId = std::int32_t(id);
    if (added > 0) H.DrawNewRecords(first, d.Elements.Count(), d.Elements);
    d.OpeUndo.Save();
  }
  EndPickedDimension(H);
}
}  // namespace

namespace {
TCommandSnap SearchOfStep(TFCadSub& H) {
  const std::uint8_t sub = H.Main.SubMode, step = H.Step;
  const bool typed = H.Main.FixedValueOn;
  const TSnapSet mask = H.Main.SnapMask;
  H.Work.BasePoint = DimWork().Point1;
  // With a typed distance the snap mask is empty, because the cursor then only tells the side and
  // snapping to a point would add nothing.
  if (IsLinearSub(sub)) return typed ? H.SnapSearch(0, true, 0) : H.SnapSearch(mask, true);
  // While the two lines are picked only lines and curves are searched; placing the arc goes back
  // to the user's own snap mask.
  if (sub == AngleDim) return H.SnapSearch(step <= DimStep::LineB ? LineAndCurve : mask, false);
  // A kind that places nothing gets an empty result, which DimSnapSearch fills with the cursor
  // position.
  if (sub < RadiusDim || sub > CentreMark) return {};
  if (step == DimStep::Circle) return H.SnapSearch(ArcAndCircle, false);
  if (step == DimStep::ArcPosition) return typed ? H.SnapSearch(0, true, 0) : H.SnapSearch(mask, true);
  return H.SnapSearch(sub == ArcLength ? OnCircleSnaps : mask, true);
}
}  // namespace

TCommandSnap DimSnapSearch(TFCadSub& H) {
  TCommandSnap snap = SearchOfStep(H);
  // Where nothing snaps, the point is the cursor's own.
  if (!snap.Snapped() && H.CurrentDrawing) {
    snap.X = H.CurrentDrawing->Input.CurX;
    snap.Y = H.CurrentDrawing->Input.CurY;
  }
  return snap;
}

void DimMove(TFCadSub& H, const TCommandSnap& Snap) {
  const TXorShape mark = H.Preview().CursorCircleAt(Snap.X, Snap.Y);
  // At a pick step the element under the cursor is followed; at the other steps only the point is
  // marked.
  if (PickStep(H.Main.SubMode, H.Step)) H.Preview().PreviewFollowHit(mark, Snap, 0);
  else H.Preview().PreviewCursorMark(mark, Snap);
  H.ShowPrompt();
  UpdateDimPreview(H, Snap);
}

void DimClick(TFCadSub& H, const TCommandSnap& Snap) {
  const std::uint8_t sub = H.Main.SubMode;
  // The first click clears what is left of the dimension before. The two linear kinds are done
  // with it here; the others go on with the same click into their own handler, which takes it as
  // their first pick.
  if (H.Step == DimStep::First) {
    ShowDistancePanel(H, false);
    HidePreview(H);
    DimWork().Point1 = At(Snap);
    H.Work.HitList = Snap.HitList;
    H.PreviewShape = TXorShape();
    DimWork().PreviewCount = 0;
    if (sub == Parallel || sub == Length) {
      H.Preview().SetDrawCursor(SecondPointCursor);
      H.Step = DimStep::EndPoint;
      H.ShowPrompt();
      return;
    }
  }
  switch (sub) {
    case Parallel:
    case Length: LinearClick(H, Snap); return;
    case AngleDim: AngleClick(H, Snap); return;
    case RadiusDim:
    case DiameterDim: SingleClick(H, Snap); return;
    case ArcLength: ArcLengthClick(H, Snap); return;
    case CentreMark: CentreMarkClick(H, Snap); return;
    default: return;  // the batch kind places nothing
  }
}

void DimStepBack(TFCadSub& H) {
  TFCadMDI& d = Drawing(H);
  const std::uint8_t sub = H.Main.SubMode;
  switch (H.Step) {
    case DimStep::Second:
      // The linear kinds hold only points at this step, while the others have an element picked
      // that must be released.
      if (IsLinearSub(sub)) H.Preview().SetDrawCursor(FirstPointCursor);
      else DropDimPicks(H), H.Preview().SetDrawCursor(PickCursor);
      HidePreview(H);
      H.Step = DimStep::First;
      break;
    case DimStep::Third:
      HidePreview(H);
      if (sub == AngleDim) {
        // Clears the highlight of both lines, which is why line A is marked again below.
        d.ClearSelectFlags();
        H.WorkLists().InvalidateWorkList2();
        H.Work.PickCounts[1][0] = 0;
        DimWork().HitRec2.fill(0);
        // Line A stays picked and highlighted for another line B.
        const std::int32_t a = H.Work.HitList[0];
        // The hit list holds an element number counted from 1; it is checked against the current
        // count before the record is touched.
        if (a >= 1 && a <= d.Elements.Count()) d.Elements[a].Attr.Tag = 1;
        H.WorkLists().InvalidateWorkList1();
        H.Preview().SetDrawCursor(SecondPickCursor);
      } else {
        H.Preview().SetDrawCursor(SecondPointCursor);
      }
      H.Step = DimStep::Second;
      break;
    case DimStep::Fourth:
      HidePreview(H);
      // The cursor that the click on the arc's start had set for choosing its end.
      H.Preview().SetDrawCursor(PositionCursor);
      H.Step = DimStep::Third;
      break;
    // At the first step there is nothing to take back, so the return also skips the clean-up
    // shared by the other cases.
    default: return;
  }
  H.PreviewShape = TXorShape();
  DimWork().PreviewCount = 0;
  H.ShowPrompt();
  // Also switches the typed distance off; the click that leads forward to the placing step shows
  // the panel and turns it on again.
  ShowDistancePanel(H, false);
}

// A pick is recorded in several places, and all of those here are emptied together so that no
// later step finds a remnant: the highlight, the work lists and pick buffers, the hit lists and
// the snap hits.
void DropDimPicks(TFCadSub& H) {
  TFCadMDI& d = Drawing(H);
  d.ClearSelectFlags();
  H.WorkLists().InvalidateWorkLists();
  EmptyPickBuffers(H.Work);
  H.Work.HitList.fill(0);
  H.Work.HitList2.fill(0);
  H.Work.PreviewHits.fill(0);
  DimWork().HitRec2.fill(0);
  H.SnapHits.Clear();
}

void ShowDistancePanel(TFCadSub& H, bool Show) {
  if (QWidget* group = H.PanelControl(15, "GE_Pnl_SunDist")) {
    group->setVisible(Show);
    if (Show) H.SettleCommandBars();
  }
  auto* sw = dynamic_cast<TRxSwitch*>(H.PanelControl(15, "SW_SunDist"));
  // Hiding the panel suspends the typed distance without moving its switch, so showing it again
  // brings back the earlier setting. If the form or its switch is not there, the flag is false.
  H.Main.FixedValueOn = Show && sw && sw->StateOn();
}

// N is the sub-mode less 23 and picks the kind's kept texts. The result is true only if records
// were added, so both a cancelled dialog and a builder that adds nothing give false.
bool CommitDimension(TFCadSub& H, int N, double Value, bool UndoOnCancel, const TDimBuilder& Build) {
  TFCadMDI& d = Drawing(H);
  HidePreview(H);
  const TDimText text = MakeDimText(Value, N);
  // Filled before the dialog opens, so that it shows the number and texts about to be written and
  // edits them in place.
  CurSunpoDTL.SunNum = text.Value;
  CurSunpoDTL.FMoji = text.Prefix;
  CurSunpoDTL.RMoji = text.Suffix;
  bool ok = true;
  if (DimKeep().DetailDialogOn) {
    ok = ExecDimDetailDialog(0, 1, CurSunpoDTL);
    if (ok && d.DrawArea) d.DrawArea->update();
  }
  std::int32_t added = 0;
  // The count before building; the new records are drawn from the one after it.
  const std::int32_t first = d.Elements.Count() + 1;
  if (ok) {
    CurSunpoDTL.SunPtn = 1;
    ++d.Ids.LastGroupId;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    TDimTarget to{d.Elements, d.Pool, id, d.Ids.LastGroupId};
    // The texts come from CurSunpoDTL and not from the local text, since the dialog may have
    // changed them.
    Build(to, {CurSunpoDTL.SunNum, CurSunpoDTL.FMoji, CurSunpoDTL.RMoji});
    d.Ids.LastEntityId = std::int32_t(id);
    added = to.Added;
    // What was used, edits included, becomes the kept prefix and suffix of this kind; a cancelled
    // dialog does not get here.
    DimKeep().CadSunpoFMoji[std::size_t(N)] = CurSunpoDTL.FMoji;
    DimKeep().CadSunpoRMoji[std::size_t(N)] = CurSunpoDTL.RMoji;
  }
  if (added > 0) H.DrawNewRecords(first, d.Elements.Count(), d.Elements);
  // With UndoOnCancel an undo step is saved even when the dialog was cancelled and nothing was
  // built.
  if (ok || UndoOnCancel) {
    d.OpeUndo.Save();
    H.RefreshLayerGrid();
  }
  return ok && added > 0;
}
