// The envelope finds its merge partners, crossing lines and end neighbours through a
// grid and a sort by slope; it must give exactly what the pair-by-pair procedure gives
// (kept here as the reference), bit for bit, on named cases and on many random ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/envelope.h"

namespace kvtest::envelope_candidates_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// ---------------------------------------------------------------- reference

namespace reference {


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


// The envelope as it compared every pair of segments.
void EnvelopeEveryPair(const TList_Line3D& Lines, const TList_Point3D& Frame, TList_Line3D& Output) {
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
}

}  // namespace reference

// ---------------------------------------------------------------- comparison

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

bool SamePoint(const TPoint3D& A, const TPoint3D& B) {
  return SameBits(A.X, B.X) && SameBits(A.Y, B.Y) && SameBits(A.Z, B.Z);
}

::testing::AssertionResult SameAsReference(const TList_Line3D& Lines, const TList_Point3D& Frame) {
  TList_Line3D got, want;
  EnvelopeSegments(Lines, Frame, got);
  reference::EnvelopeEveryPair(Lines, Frame, want);
  if (got.Count() != want.Count())
    return ::testing::AssertionFailure() << got.Count() << " segments, the reference gives " << want.Count();
  for (int i = 0; i < got.Count(); ++i) {
    const TLine3D& g = got.Line(i);
    const TLine3D& w = want.Line(i);
    if (!SamePoint(g.P1, w.P1) || !SamePoint(g.P2, w.P2) || got.Tag(i) != want.Tag(i))
      return ::testing::AssertionFailure() << "segment " << i << ": (" << g.P1.X << ", " << g.P1.Y << ") - ("
                                           << g.P2.X << ", " << g.P2.Y << "), the reference (" << w.P1.X << ", "
                                           << w.P1.Y << ") - (" << w.P2.X << ", " << w.P2.Y << ")";
  }
  return ::testing::AssertionSuccess();
}

void MakeFrame(TList_Point3D& Frame, const std::vector<TPoint2D>& Corners) {
  Frame.Clear();
  for (const TPoint2D& c : Corners) Frame.AddPoint(0, c.X, c.Y, 0);
  Frame.AddPoint(0, Corners.front().X, Corners.front().Y, 0);
}

const std::vector<TPoint2D> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<TPoint2D> kUShape = {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
const std::vector<TPoint2D> kSlanted = {{1, -1}, {11, 1.5}, {9.5, 10.5}, {4, 8}, {-0.5, 10}};

struct TSeg {
  double X1, Y1, X2, Y2;
};

TList_Line3D& Fill(TList_Line3D& L, const std::vector<TSeg>& Segs) {
  L.Clear();
  for (const TSeg& s : Segs) L.AddLine(s.X1, s.Y1, 0, s.X2, s.Y2, 0, 0);
  return L;
}

TEST(EnvelopeCandidatesTest, MatchesThePairByPairProcedureOnNamedCases) {
  const std::vector<std::vector<TSeg>> cases = {
      // A room outline drawn with overshoots, a wall drawn in two collinear pieces.
      {{-2, 1, 12, 1}, {1, -2, 1, 12}, {-2, 9, 5, 9}, {6, 9, 12, 9}, {9, -2, 9, 12}, {3, 1, 3, 9}},
      // Three verticals by two horizontals, an inner piece between them.
      {{1.42, -1, 1.42, 11}, {1.51, -1, 1.51, 11}, {3.67, 0.5, 3.67, 9.5}, {-1, 1.05, 11, 1.05}, {-1, 3.33, 11, 3.33}},
      // Collinear pieces running both ways, one of them just off the line, and one
      // whose direction lies across the 0 / 180 degree fold.
      {{2, 5, 3, 5}, {8, 5, 7, 5}, {4, 5.00001, 5, 5.00001}, {5, 5 + 1e-12, 6, 5 - 1e-12}, {1, 2, 9, 2}},
      // Slopes 1e-8 apart and further: parallel in one case, crossing in the other.
      {{1, 1, 9, 1 + 8 * 0.5}, {1, 2, 9, 2 + 8 * (0.5 + 0.5e-8)}, {1, 3, 9, 3 + 8 * (0.5 + 3e-8)}, {5, -1, 5, 11}},
      // Ends meeting within the epsilon, a zero-length segment, a vertical pair.
      {{2, 2, 5, 2}, {5 + 1e-9, 2, 5, 6}, {5, 6, 5, 6}, {2, 2, 2, 6 + 1e-9}, {2, 6, 5, 6}, {8, -1, 8, 11}},
      // Short parallel strokes only, as the benchmark draws them.
      {{2, 2, 4, 2}, {5, 2.001, 7, 2.001}, {2, 4, 4, 4}, {5, 4.001, 7, 4.001}},
  };
  TList_Point3D frame;
  TList_Line3D lines;
  for (const auto* corners : {&kSquare, &kUShape, &kSlanted}) {
    MakeFrame(frame, *corners);
    for (std::size_t c = 0; c < cases.size(); ++c)
      EXPECT_TRUE(SameAsReference(Fill(lines, cases[c]), frame)) << "case " << c;
  }
}

// Segments of one kind of drawing: on a lattice (shared ends, collinear runs, many
// parallels), in any direction, nearly parallel, nearly collinear, or across the fold.
void RandomLines(std::mt19937& Rng, int Kind, TList_Line3D& L) {
  std::uniform_int_distribution<int> lattice(-2, 12), count(2, 28), pick(0, 3);
  std::uniform_real_distribution<double> unit(0, 1);
  L.Clear();
  const int n = count(Rng);
  for (int i = 0; i < n; ++i) {
    double x1 = lattice(Rng), y1 = lattice(Rng), x2 = lattice(Rng), y2 = lattice(Rng);
    switch (Kind) {
      case 0:  // lattice, mostly along the axes
        if (pick(Rng) != 0) (pick(Rng) % 2 ? x2 : y2) = (pick(Rng) % 2 ? x1 : y1);
        break;
      case 1:  // any direction
        x1 = -2 + 14 * unit(Rng), y1 = -2 + 14 * unit(Rng), x2 = -2 + 14 * unit(Rng), y2 = -2 + 14 * unit(Rng);
        break;
      case 2: {  // slopes near 0.5, some within the epsilon of each other
        const double m = 0.5 + (pick(Rng) - 1.5) * 1e-8 * unit(Rng) * 2;
        x1 = -2 + 4 * unit(Rng), x2 = x1 + 2 + 8 * unit(Rng), y1 = -2 + 14 * unit(Rng), y2 = y1 + m * (x2 - x1);
        break;
      }
      case 3: {  // pieces of a few lines, a little off them, either way round
        const double y = 1 + 2 * (pick(Rng) % 3) + (pick(Rng) == 0 ? 1e-5 * unit(Rng) : 0);
        x1 = -2 + 14 * unit(Rng), x2 = -2 + 14 * unit(Rng), y1 = y, y2 = y + (pick(Rng) == 0 ? 1e-9 : 0);
        if (pick(Rng) == 0) std::swap(x1, y1), std::swap(x2, y2);
        break;
      }
      default: {  // nearly horizontal either way, directions folding at 0 and 180 degrees
        const double tilt = (unit(Rng) - 0.5) * 4e-7;
        x1 = -2 + 14 * unit(Rng), x2 = -2 + 14 * unit(Rng), y1 = 5 + (pick(Rng) % 2) * 1e-6, y2 = y1 + tilt;
        break;
      }
    }
    L.AddLine(x1, y1, 0, x2, y2, 0, 0);
  }
}

TEST(EnvelopeCandidatesTest, MatchesThePairByPairProcedureOnRandomCases) {
  std::mt19937 rng(20261217);
  TList_Point3D frame;
  TList_Line3D lines;
  for (int round = 0; round < 400; ++round) {
    const int kind = round % 5;
    MakeFrame(frame, round % 3 == 0 ? kSquare : round % 3 == 1 ? kUShape : kSlanted);
    RandomLines(rng, kind, lines);
    ASSERT_TRUE(SameAsReference(lines, frame)) << "round " << round << ", kind " << kind;
  }
}

}  // namespace

}  // namespace kvtest::envelope_candidates_test
