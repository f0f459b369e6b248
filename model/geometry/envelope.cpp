#include "model/geometry/envelope.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/box_grid.h"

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

// Drops the entries marked in Drop and keeps the order of the rest, in one pass where
// deleting them one by one would move the list's tail each time.
void KeepOnly(TList_Line3D& W, const std::vector<bool>& Drop) {
  std::vector<TLine3D> lines;
  std::vector<std::int32_t> tags;
  for (int i = 0; i < W.Count(); ++i) {
    if (Drop[static_cast<std::size_t>(i)]) continue;
    lines.push_back(W.Line(i));
    tags.push_back(W.Tag(i));
  }
  W.Clear();
  if (!lines.empty()) W.AddLines(lines, tags);
}

// Where a segment lies as a line: its direction folded into [0, pi) and its signed
// distance from the origin along the normal of that direction, both with the reach
// within which a segment that merges with it must lie. Two segments that merge run
// within 1e-8 in each coordinate of their unit directions (so their angles differ by
// less than 2e-8) and the midpoint of one lies within 1e-4 of the other's line (the
// test's rounding adds at most 1e-7 of the midpoints' distance from the origin); the
// reaches below hold both with room to spare. A segment of no direction is kept apart
// (listed everywhere).
constexpr double AngleReach = 1e-6;
constexpr double HalfTurn = 3.14159265358979323846;

struct TLineKey {
  bool Apart = true;
  double Angle = 0, Offset = 0, Reach = 0;
};

TLineKey LineKey(const TLine3D& S) {
  TLineKey k;
  const double dx = S.P2.X - S.P1.X, dy = S.P2.Y - S.P1.Y;
  const double mx = (S.P1.X + S.P2.X) / 2, my = (S.P1.Y + S.P2.Y) / 2;
  if (!(std::hypot(dx, dy) >= 1e-7) || !std::isfinite(mx) || !std::isfinite(my)) return k;
  double a = std::atan2(dy, dx);
  if (a < 0) a += HalfTurn;
  if (a >= HalfTurn) a -= HalfTurn;
  k.Apart = false;
  k.Angle = a;
  k.Offset = -std::sin(a) * mx + std::cos(a) * my;
  k.Reach = 1e-3 + 1e-6 * (std::fabs(mx) + std::fabs(my));
  return k;
}

// Step 2: collinear segments become one, whatever the gap between them. From the last
// segment down, each merges into the last earlier segment it lies along; the earlier
// ones are found in a grid over (angle, offset) instead of trying every one.
void MergeCollinear(TList_Line3D& W) {
  const int n = W.Count();
  if (n < 2) return;
  std::vector<TLineKey> keys(static_cast<std::size_t>(n));
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int i = 0; i < n; ++i) {
    keys[i] = LineKey(W.Line(i));
    if (keys[i].Apart) continue;
    lo = std::min(lo, keys[i].Offset);
    hi = std::max(hi, keys[i].Offset);
  }
  // Angles scaled to about the offsets' spread, so that the grid's square cells suit both.
  const double scale = hi >= lo ? (hi - lo + 1) / HalfTurn : 1;
  auto box = [&](const TLineKey& K, double Turn) {
    if (K.Apart) return TGridBox{{HUGE_VAL, HUGE_VAL}, {HUGE_VAL, HUGE_VAL}};
    const double a = (K.Angle + Turn) * scale, o = Turn == 0 ? K.Offset : -K.Offset;
    return TGridBox{{a - AngleReach * scale, o - K.Reach}, {a + AngleReach * scale, o + K.Reach}};
  };
  std::vector<TGridBox> boxes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) boxes[i] = box(keys[i], 0);
  TBoxGrid grid(boxes);

  std::vector<bool> gone(static_cast<std::size_t>(n), false);
  std::vector<int> seenBy(static_cast<std::size_t>(n), -1), near;
  for (int b = n - 1; b >= 0; --b) {
    const TLineKey kb = LineKey(W.Line(b));
    near.clear();
    auto take = [&](std::int32_t a) {
      if (a >= b || seenBy[a] == b) return;
      seenBy[a] = b;
      near.push_back(a);
    };
    grid.ForEachNear(box(kb, 0), take);
    // A direction near 0 is the same as one near pi, the other way round.
    if (!kb.Apart && kb.Angle < AngleReach) grid.ForEachNear(box(kb, HalfTurn), take);
    if (!kb.Apart && kb.Angle > HalfTurn - AngleReach) grid.ForEachNear(box(kb, -HalfTurn), take);
    std::sort(near.begin(), near.end(), [](int x, int y) { return x > y; });
    for (int a : near) {
      TPoint3D r1, r2;
      if (MergeCollinearSegments(W.Line(a).P1, W.Line(a).P2, W.Line(b).P1, W.Line(b).P2, true, UnlimitedGap, Eps,
                                 r1, r2)) {
        W.Line(a) = {r1, r2};
        grid.Add(a, box(LineKey(W.Line(a)), 0));
        gone[b] = true;
        break;
      }
    }
  }
  KeepOnly(W, gone);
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

// The lines whose crossing with another line the extension looks for, grouped by the
// rule of IntersectLines: a line is vertical when its ends' X agree within the library
// epsilon, and two lines are parallel (no crossing) when both are vertical or when
// their slopes differ by less than the epsilon. The others (a slope that is not a
// finite number is parallel to nothing) cross every line.
class TSlopeGroups {
 public:
  explicit TSlopeGroups(const TList_Line3D& W) : FSlope(static_cast<std::size_t>(W.Count())) {
    FKind.resize(static_cast<std::size_t>(W.Count()));
    for (int i = 0; i < W.Count(); ++i) {
      const TLine3D& s = W.Line(i);
      const Extended x1 = s.P1.X, y1 = s.P1.Y, x2 = s.P2.X, y2 = s.P2.Y;
      if (IsEqualTol(x1, x2, LibEpsilon)) {
        FKind[i] = Vertical;
        FVertical.push_back(i);
        continue;
      }
      FSlope[i] = (y2 - y1) / (x2 - x1);
      if (std::isfinite(FSlope[i])) {
        FKind[i] = Sloped;
        FSloped.push_back(i);
      } else {
        FKind[i] = Unordered;
        FUnordered.push_back(i);
      }
    }
    std::sort(FSloped.begin(), FSloped.end(), [&](int a, int b) {
      return FSlope[a] < FSlope[b] || (FSlope[a] == FSlope[b] && a < b);
    });
    FPlace.resize(FSlope.size());
    for (std::size_t k = 0; k < FSloped.size(); ++k) FPlace[FSloped[k]] = static_cast<int>(k);
  }

  // The lines not parallel to line S, in ascending order.
  void Crossing(int S, std::vector<int>& Out) const {
    Out.clear();
    auto addAll = [&Out](const std::vector<int>& V) { Out.insert(Out.end(), V.begin(), V.end()); };
    addAll(FUnordered);
    if (FKind[S] != Vertical) addAll(FVertical);
    if (FKind[S] == Sloped) {
      // The slopes within the epsilon of S's form one run around it in the sorted order.
      const Extended m = FSlope[S];
      const auto at = FSloped.begin() + FPlace[S];
      const auto first = std::partition_point(FSloped.begin(), at, [&](int t) { return !IsEqualTol(FSlope[t], m, LibEpsilon); });
      const auto last = std::partition_point(at, FSloped.end(), [&](int t) { return IsEqualTol(FSlope[t], m, LibEpsilon); });
      Out.insert(Out.end(), FSloped.begin(), first);
      Out.insert(Out.end(), last, FSloped.end());
    } else {
      addAll(FSloped);
    }
    if (FKind[S] == Unordered) addAll(FVertical);
    std::sort(Out.begin(), Out.end());
    Out.erase(std::remove(Out.begin(), Out.end(), S), Out.end());
  }

 private:
  enum TKind : std::uint8_t { Vertical, Sloped, Unordered };
  std::vector<Extended> FSlope;
  std::vector<TKind> FKind;
  std::vector<int> FVertical, FSloped, FUnordered, FPlace;
};

// Step 4: an end inside the frame moves to the outermost crossing, on the frame's side,
// of its line with the others' lines (extending a short end, trimming an overshoot).
// Only lines not parallel to it can cross its line; the crossings are taken in the
// order of the lines, which decides which of two nearly equal crossings the sort keeps.
void ExtendEndsInsideFrame(const TList_Line3D& W, const TList_Point3D& Frame, TList_Point3D& P,
                           TList_Line3D& Output) {
  const TSlopeGroups groups(W);
  std::vector<int> others;
  for (int s = 0; s < W.Count(); ++s) {
    const TLine3D& seg = W.Line(s);
    P.Clear();
    groups.Crossing(s, others);
    for (int t : others) {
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

// The segments' end points in a grid, to count the segments meeting an end without
// comparing every pair; segments taken out no longer count.
class TEndNeighbours {
 public:
  explicit TEndNeighbours(const TList_Line3D& L)
      : FLines(L), FGone(static_cast<std::size_t>(L.Count()), false), FSeenBy(FGone.size(), -1), FGrid(EndBoxes(L)) {}

  void Remove(int I) { FGone[static_cast<std::size_t>(I)] = true; }
  bool Removed(int I) const { return FGone[static_cast<std::size_t>(I)]; }

  // As CountEndNeighbours over the segments not removed.
  int Count(int I, bool AtStart, int& Kept) {
    int others = 0;
    Kept = 0;
    const TLine3D& s = FLines.Line(I);
    const TPoint3D& p = AtStart ? s.P1 : s.P2;
    ++FStamp;
    FGrid.ForEachNear(PointBox(p), [&](std::int32_t item) {
      const int j = item / 2;
      if (j == I || FGone[static_cast<std::size_t>(j)] || FSeenBy[static_cast<std::size_t>(j)] == FStamp) return;
      const TLine3D& t = FLines.Line(j);
      if (!SamePointXY(p, t.P1, Eps) && !SamePointXY(p, t.P2, Eps)) return;
      FSeenBy[static_cast<std::size_t>(j)] = FStamp;
      if (FLines.Tag(j) == Marked) ++Kept;
      else ++others;
    });
    return others + Kept;
  }

 private:
  // A point's box, wider than the epsilon of SamePointXY by more than the rounding of
  // its bounds, so that two points that count as the same have boxes that meet.
  static TGridBox PointBox(const TPoint3D& P) {
    const double rx = Eps + 1e-15 * std::fabs(P.X), ry = Eps + 1e-15 * std::fabs(P.Y);
    return {{P.X - rx, P.Y - ry}, {P.X + rx, P.Y + ry}};
  }
  static std::vector<TGridBox> EndBoxes(const TList_Line3D& L) {
    std::vector<TGridBox> boxes;
    boxes.reserve(static_cast<std::size_t>(2 * L.Count()));
    for (int i = 0; i < L.Count(); ++i) {
      boxes.push_back(PointBox(L.Line(i).P1));
      boxes.push_back(PointBox(L.Line(i).P2));
    }
    return boxes;
  }

  const TList_Line3D& FLines;
  std::vector<bool> FGone;
  std::vector<int> FSeenBy;
  int FStamp = 0;
  TBoxGrid FGrid;
};

// A dangling piece hanging off exactly one marked piece continues it.
bool ContinuesOneMarked(TEndNeighbours& Ends, int I) {
  for (bool atStart : {true, false}) {
    int kept = 0;
    const int all = Ends.Count(I, atStart, kept);
    if (kept == 1 && all == 1) return true;
  }
  return false;
}

// Step 6: which pieces of the cut segments form the outline. Pieces found inside the
// outline are marked in Dropped; the others keep their tag Marked when they belong to it.
void ChoosePieces(TList_Line3D& Out, const TList_Point3D& Frame, std::vector<bool>& Dropped) {
  const int n = Out.Count();
  for (int i = 0; i < n; ++i)
    if (CrossesFrame(Out.Line(i), Frame)) Out.SetTag(i, Marked);
  TEndNeighbours ends(Out);

  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < n; ++i) {
      if (Out.Tag(i) != Marked && ContinuesOneMarked(ends, i)) {
        Out.SetTag(i, Marked);
        changed = true;
      }
    }
  }

  // A piece between two marked pieces at one end lies inside the outline.
  for (int i = n - 1; i >= 0; --i) {
    if (Out.Tag(i) == Marked) continue;
    int keptStart = 0, keptEnd = 0;
    ends.Count(i, true, keptStart);
    ends.Count(i, false, keptEnd);
    if (keptStart == 2 || keptEnd == 2) ends.Remove(i);
  }

  for (int i = 0; i < n; ++i) {
    if (ends.Removed(i) || Out.Tag(i) == Marked) continue;
    int kept = 0;
    const int a = ends.Count(i, true, kept);
    const int b = ends.Count(i, false, kept);
    if (a < 2 || b < 2 || (a == 2 && b == 2)) Out.SetTag(i, Marked);
  }

  for (int i = 0; i < n; ++i) {
    if (ends.Removed(i) || Out.Tag(i) == Marked) continue;
    int keptStart = 0, keptEnd = 0;
    ends.Count(i, true, keptStart);
    ends.Count(i, false, keptEnd);
    if (keptStart == 1 && keptEnd == 1) Out.SetTag(i, Marked);
  }
  Dropped.assign(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) Dropped[static_cast<std::size_t>(i)] = ends.Removed(i);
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
  std::vector<bool> dropped;
  ChoosePieces(Output, Frame, dropped);
  for (int i = 0; i < Output.Count(); ++i)
    if (Output.Tag(i) != Marked) dropped[static_cast<std::size_t>(i)] = true;
  KeepOnly(Output, dropped);
  Output.MergeOverlapping(false);
  return true;
}
