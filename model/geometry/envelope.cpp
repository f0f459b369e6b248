#include "model/geometry/envelope.h"

#include <cmath>
#include <stdexcept>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"

namespace {

constexpr std::int32_t Marked = 1;
// Collinear lines merge however far apart they lie.
constexpr double UnlimitedGap = 4294967294.0;

const double Eps = static_cast<double>(LibEpsilon);

bool CrossesInPlan(const TLine3D& S, const TPoint3D& A, const TPoint3D& B, double& X, double& Y) {
  return IntersectLines(X, Y, S.P1.X, S.P1.Y, S.P2.X, S.P2.Y, A.X, A.Y, B.X, B.Y) == 3;
}

std::uint8_t FrameClass(const TList_Point3D& Frame, double X, double Y) {
  return PointInPolygonXY(Frame, Frame.Count() - 1, X, Y);
}

bool CrossesFrame(const TLine3D& S, const TList_Point3D& Frame) {
  for (int i = 0; i + 1 < Frame.Count(); ++i) {
    double x = 0, y = 0;
    if (CrossesInPlan(S, Frame.Point(i), Frame.Point(i + 1), x, y)) return true;
  }
  return false;
}

void FlattenToPlan(TList_Line3D& W) {
  for (int i = 0; i < W.Count(); ++i) {
    W.Line(i).P1.Z = 0;
    W.Line(i).P2.Z = 0;
  }
}

// Step 2: collinear segments become one, whatever the gap between them.
void MergeCollinear(TList_Line3D& W) {
  for (int b = W.Count() - 1; b >= 0; --b) {
    for (int a = b - 1; a >= 0; --a) {
      TPoint3D r1, r2;
      if (MergeCollinearSegments(W.Line(a).P1, W.Line(a).P2, W.Line(b).P1, W.Line(b).P2, true, UnlimitedGap, Eps,
                                 r1, r2)) {
        W.Line(a) = {r1, r2};
        W.Delete(b);
        break;
      }
    }
  }
}

// Step 3: a segment that runs out of the frame and back in between two of its frame
// crossings is cut in the middle of each such outside stretch.
void BreakAtFrame(TList_Line3D& W, const TList_Point3D& Frame, TList_Point3D& P) {
  for (int s = W.Count() - 1; s >= 0; --s) {
    const TLine3D seg = W.Line(s);
    P.Clear();
    P.AddPoint(0, seg.P1.X, seg.P1.Y, seg.P1.Z);
    P.AddPoint(0, seg.P2.X, seg.P2.Y, seg.P2.Z);
    for (int i = 0; i + 1 < Frame.Count(); ++i) {
      double x = 0, y = 0;
      if (CrossesInPlan(seg, Frame.Point(i), Frame.Point(i + 1), x, y)) P.AddPoint(0, x, y, 0);
    }
    P.SortAlongDirection(true, seg.P2.X - seg.P1.X, seg.P2.Y - seg.P1.Y, 0);
    if (P.Count() <= 3) continue;

    W.Delete(s);
    TPoint3D c = P.Point(0);
    for (int k = 1; k <= P.Count() - 3; ++k) {
      const TPoint3D mid = {(P.Point(k).X + P.Point(k + 1).X) / 2, (P.Point(k).Y + P.Point(k + 1).Y) / 2, 0};
      if (FrameClass(Frame, mid.X, mid.Y) == PolygonOutside) {
        W.AddLineP(c, mid, 0);
        c = mid;
      }
    }
    const TPoint3D& last = P.Point(P.Count() - 1);
    if (!SamePointXY(c, last, Eps)) W.AddLineP(c, last, 0);
  }
}

// Step 4: an end inside the frame moves to the outermost crossing, on the frame's side,
// of its line with the others' lines (extending a short end, trimming an overshoot).
void ExtendEndsInsideFrame(const TList_Line3D& W, const TList_Point3D& Frame, TList_Point3D& P,
                           TList_Line3D& Output) {
  for (int s = 0; s < W.Count(); ++s) {
    const TLine3D& seg = W.Line(s);
    P.Clear();
    for (int t = 0; t < W.Count(); ++t) {
      if (t == s) continue;
      const TLine3D& other = W.Line(t);
      double x = 0, y = 0;
      if (IntersectLines(x, y, seg.P1.X, seg.P1.Y, seg.P2.X, seg.P2.Y, other.P1.X, other.P1.Y, other.P2.X,
                         other.P2.Y) != -1 &&
          FrameClass(Frame, x, y) != PolygonOutside)
        P.AddPoint(0, x, y, 0);
    }
    P.SortAlongDirection(true, seg.P2.X - seg.P1.X, seg.P2.Y - seg.P1.Y, 0);
    if (P.Count() == 0) continue;
    const TPoint3D start = FrameClass(Frame, seg.P1.X, seg.P1.Y) == PolygonInside ? P.Point(0) : seg.P1;
    const TPoint3D end = FrameClass(Frame, seg.P2.X, seg.P2.Y) == PolygonInside ? P.Point(P.Count() - 1) : seg.P2;
    // Both ends on the one crossing would leave no length: keep the segment then.
    if (SamePointXY(start, end, Eps)) continue;
    TLine3D& out = Output.Line(s);
    out.P1.X = start.X;
    out.P1.Y = start.Y;
    out.P2.X = end.X;
    out.P2.Y = end.Y;
  }
}

int Neighbours(const TList_Line3D& L, int I, bool AtStart, int& Kept) {
  int others = 0;
  return CountEndNeighbours(L, I, AtStart, others, Kept);
}

// A dangling piece hanging off exactly one marked piece continues it.
bool ContinuesOneMarked(const TList_Line3D& L, int I) {
  for (bool atStart : {true, false}) {
    int others = 0, kept = 0;
    CountEndNeighbours(L, I, atStart, others, kept);
    if (kept == 1 && others == 0) return true;
  }
  return false;
}

// Step 6: which pieces of the cut segments form the outline.
void ChoosePieces(TList_Line3D& Out, const TList_Point3D& Frame) {
  const int n0 = Out.Count();
  for (int i = 0; i < n0; ++i)
    if (CrossesFrame(Out.Line(i), Frame)) Out.SetTag(i, Marked);

  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < Out.Count(); ++i) {
      if (Out.Tag(i) != Marked && ContinuesOneMarked(Out, i)) {
        Out.SetTag(i, Marked);
        changed = true;
      }
    }
  }

  // A piece between two marked pieces at one end lies inside the outline.
  for (int i = Out.Count() - 1; i >= 0; --i) {
    if (Out.Tag(i) == Marked) continue;
    int keptStart = 0, keptEnd = 0;
    Neighbours(Out, i, true, keptStart);
    Neighbours(Out, i, false, keptEnd);
    if (keptStart == 2 || keptEnd == 2) Out.Delete(i);
  }

  for (int i = 0; i < Out.Count(); ++i) {
    if (Out.Tag(i) == Marked) continue;
    int kept = 0;
    const int a = Neighbours(Out, i, true, kept);
    const int b = Neighbours(Out, i, false, kept);
    if (a < 2 || b < 2 || (a == 2 && b == 2)) Out.SetTag(i, Marked);
  }

  for (int i = 0; i < Out.Count(); ++i) {
    if (Out.Tag(i) == Marked) continue;
    int keptStart = 0, keptEnd = 0;
    Neighbours(Out, i, true, keptStart);
    Neighbours(Out, i, false, keptEnd);
    if (keptStart == 1 && keptEnd == 1) Out.SetTag(i, Marked);
  }
}

}  // namespace

bool SamePointXY(const TPoint3D& A, const TPoint3D& B, double Tol) {
  return IsEqualTol(A.X, B.X, Tol) && IsEqualTol(A.Y, B.Y, Tol);
}

std::uint8_t PointInPolygonXY(const TPoint3D* Points, std::size_t Count, int High, double X, double Y) {
  if (High < 1) return PolygonOutside;
  if (static_cast<std::size_t>(High) >= Count) throw std::range_error("PointInPolygonXY: High beyond the points");
  // The polygon is taken in plan as it is read, so no copy (and no buffer that a long
  // frame could overrun) is needed.
  const TPoint3D t = {X, Y, 0};
  Extended sum = 0;
  for (int i = 1; i <= High; ++i) {
    TPoint3D u, v, cross;
    DirectionVector3D(t, {Points[i - 1].X, Points[i - 1].Y, 0}, u);
    DirectionVector3D(t, {Points[i].X, Points[i].Y, 0}, v);
    Extended c = DotProduct3D(u, v);
    if (IsGreaterEqualTol(c, 1, LibEpsilon)) c = 1;
    else if (IsLessEqualTol(c, -1, LibEpsilon)) c = -1;
    Extended a = std::acos(c);
    CrossProduct3D(u, v, cross);
    if (cross.Z < 0) a = -a;  // the cross product points against the plan normal (0, 0, 1)
    const Extended degrees = NormalizeAngle(a) * 180 / PiExt;
    // An edge seen at 180 degrees has the point on it: it adds nothing.
    if (std::fabs(degrees) < 180) sum += degrees;
  }
  const std::int64_t r = RoundHalfUp(sum);
  switch (r < 0 ? -r : r) {
    case 0: return PolygonOutside;
    case 180: return PolygonOnBoundary;
    case 360: return PolygonInside;
    default: return PolygonUndecided;
  }
}

std::uint8_t PointInPolygonXY(const TList_Point3D& Points, int High, double X, double Y) {
  return PointInPolygonXY(Points.Points(), static_cast<std::size_t>(Points.Count()), High, X, Y);
}

int CountEndNeighbours(const TList_Line3D& Lines, int Index, bool AtStart, int& Others, int& Kept) {
  Others = 0;
  Kept = 0;
  const TLine3D& s = Lines.Line(Index);
  const TPoint3D& p = AtStart ? s.P1 : s.P2;
  for (int j = 0; j < Lines.Count(); ++j) {
    if (j == Index) continue;
    const TLine3D& t = Lines.Line(j);
    if (SamePointXY(p, t.P1, Eps) || SamePointXY(p, t.P2, Eps)) {
      if (Lines.Tag(j) == Marked) ++Kept;
      else ++Others;
    }
  }
  return Others + Kept;
}

bool EnvelopeSegments(const TList_Line3D& Lines, const TList_Point3D& Frame, TList_Line3D& Output) {
  TList_Line3D w;
  w.Assign(Lines);
  FlattenToPlan(w);
  TList_Point3D p;

  MergeCollinear(w);
  BreakAtFrame(w, Frame, p);
  Output.Assign(w);
  ExtendEndsInsideFrame(w, Frame, p, Output);

  Output.SplitAtIntersections();
  for (int i = 0; i < Output.Count(); ++i) Output.SetTag(i, 0);
  ChoosePieces(Output, Frame);

  for (int i = Output.Count() - 1; i >= 0; --i)
    if (Output.Tag(i) != Marked) Output.Delete(i);
  Output.MergeOverlapping(false);
  return true;
}
