#include "model/geometry/triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <emmintrin.h>

namespace {

// One polygon vertex in the circular ring. Links are indices into the node table,
// which grows with the polygon, so no polygon size can overrun it.
struct TTriNode {
  double X = 0;
  double Y = 0;
  bool Ear = false;
  int Next = 0;
  int Prev = 0;
};

// The ring's edges (each named by the node it starts from) in a balanced tree of boxes
// over the input order, so that the test of a diagonal visits only the edges near it
// instead of walking the whole ring. Neighbouring edges of a polygon lie near each
// other, so the boxes of a subtree stay small. Each node holds two boxes: the union of
// its edges' boxes and the union of their reaches (see EdgeReach). Leaf boxes are
// exact up to their rounding outwards to single precision; an inner box is the union of
// its children's, kept up to date as ears are cut.
//
// The tree has exactly one leaf per node, leaf i at position Leaves + i, and the
// children of node k at 2k and 2k + 1: when the count is not a power of two, the
// leaves' order from left to right is the input order turned round by some places,
// so every subtree still holds neighbouring edges of the ring. The leaves then lie at
// two depths, one apart.
struct TEdgeTree {
  // A box in single precision as {lower X, lower Y, -upper X, -upper Y}, rounded
  // outwards. Single precision halves the tree, which keeps the tree of a large polygon
  // within the processor's caches; a box rounded outwards only makes a search look at a
  // few more edges, never at fewer. With the upper corner negated, the union of two
  // boxes is the lane-wise minimum and each test of a box is one lane-wise comparison
  // (a single vector instruction each).
  struct TStoredBox {
    float L[4];
  };
  struct TNodeBoxes {
    TStoredBox Box;
    TStoredBox Reach;
  };
  std::size_t Leaves = 0;        // the node count
  std::vector<TNodeBoxes> Tree;  // heap order: root 1, children 2k and 2k + 1, leaf i at Leaves + i
  std::vector<char> InRing;      // per node: its edge is still part of the ring
};

// A box in double precision, as the tests compute it.
struct TBox {
  double Lo[2];
  double Hi[2];
};

struct TTriState {
  std::vector<TTriNode> Nodes;  // the loaded polygon, in input order
  TEdgeTree Edges;
  int PointCount = 0;
  std::vector<TTriangle2D> Triangles;
  double Tol = 0;
};

TTriState& State() {
  thread_local TTriState state;  // a thread's own: fills are painted on several at once
  return state;
}

int Orientation(const TTriNode& A, const TTriNode& B, const TTriNode& C) {
  const Extended h = (Extended(B.X) - A.X) * (Extended(C.Y) - A.Y) -
                     (Extended(C.X) - A.X) * (Extended(B.Y) - A.Y);
  const Extended tol = State().Tol;
  if (h > tol) return 1;
  if (h < -tol) return -1;
  return 0;
}

bool Left(const TTriNode& A, const TTriNode& B, const TTriNode& C) { return Orientation(A, B, C) > 0; }
bool LeftOn(const TTriNode& A, const TTriNode& B, const TTriNode& C) { return Orientation(A, B, C) >= 0; }

// C on the segment AB, given that the orientation of A, B, C is 0; ends included.
bool WithinCollinear(const TTriNode& A, const TTriNode& B, const TTriNode& C) {
  if (A.X != B.X) return (A.X <= C.X && C.X <= B.X) || (A.X >= C.X && C.X >= B.X);
  return (A.Y <= C.Y && C.Y <= B.Y) || (A.Y >= C.Y && C.Y >= B.Y);
}

// Segments AB and CD touch: a proper crossing (all four corners strictly off the other
// segment's line, each pair on different sides), or an end point lying on the other
// segment. The four orientations are found once; this is the inner loop of every ear
// test.
bool Intersect(const TTriNode& A, const TTriNode& B, const TTriNode& C, const TTriNode& D) {
  const int abc = Orientation(A, B, C);
  const int abd = Orientation(A, B, D);
  const int cda = Orientation(C, D, A);
  const int cdb = Orientation(C, D, B);
  if (abc != 0 && abd != 0 && cda != 0 && cdb != 0) return abc != abd && cda != cdb;
  return (abc == 0 && WithinCollinear(A, B, C)) || (abd == 0 && WithinCollinear(A, B, D)) ||
         (cda == 0 && WithinCollinear(C, D, A)) || (cdb == 0 && WithinCollinear(C, D, B));
}

// Whether the segment from A towards B starts into the polygon's interior at A.
bool InCone(int A, int B) {
  const auto& n = State().Nodes;
  const TTriNode& a = n[A];
  const TTriNode& b = n[B];
  const TTriNode& a0 = n[a.Prev];
  const TTriNode& a1 = n[a.Next];
  if (LeftOn(a, a1, a0)) return Left(a, b, a0) && Left(b, a, a1);
  return !(LeftOn(a, b, a1) && LeftOn(b, a, a0));
}

constexpr TBox EmptyBox{{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};

TBox EdgeBox(const TTriNode& A, const TTriNode& B) {
  return {{std::min(A.X, B.X), std::min(A.Y, B.Y)}, {std::max(A.X, B.X), std::max(A.Y, B.Y)}};
}

// Where a point P can lie for Intersect's collinear test to place it on the edge AB
// (orientation 0 and WithinCollinear): within AB's range of X when A.X != B.X, and
// there within Tol / |dx| of AB's range of Y (the orientation tolerance is one of
// area); within AB's range of Y otherwise, and there within Tol / |dy| of A.X, or at
// any X when A and B coincide. The slack covers the rounding of the product.
TBox EdgeReach(const TTriNode& A, const TTriNode& B, double Tol) {
  TBox r = EdgeBox(A, B);
  const double dx = std::fabs(B.X - A.X), dy = std::fabs(B.Y - A.Y);
  const double slack = 1e-9 * (std::fabs(A.X) + std::fabs(A.Y) + std::fabs(B.X) + std::fabs(B.Y)) + 1e-300;
  for (int k = 0; k < 2; ++k) {
    r.Lo[k] -= slack;
    r.Hi[k] += slack;
  }
  if (A.X != B.X) {
    const double grow = Tol / dx * (1 + 1e-9);
    r.Lo[1] -= grow;
    r.Hi[1] += grow;
  } else if (dy > 0) {
    const double grow = Tol / dy * (1 + 1e-9);
    r.Lo[0] -= grow;
    r.Hi[0] += grow;
  } else {
    r.Lo[0] = -HUGE_VAL;
    r.Hi[0] = HUGE_VAL;
  }
  return r;
}

// Lane by lane: Mask ? A : B.
__m128i Select(__m128i Mask, __m128i A, __m128i B) {
  return _mm_or_si128(_mm_and_si128(Mask, A), _mm_andnot_si128(Mask, B));
}

// The box in single precision, each lane the nearest float at or below its value (the
// upper corner is stored negated, so every side rounds outwards). Without a branch per
// value, since which of them the conversion rounds up is a toss-up: the conversion
// rounds to nearest, a value beyond the single range going to the infinity on its side
// (a box with an infinite side is searched by every test, see NodeMayTouch) and not a
// number staying not a number; a lane it rounded up steps to the float below (the bits
// one down for a positive float, one up for a negative one, the smallest negative float
// for a zero), which takes an infinity from above to the largest finite float.
TEdgeTree::TStoredBox Stored(const TBox& B) {
  const __m128d v01 = _mm_set_pd(B.Lo[1], B.Lo[0]), v23 = _mm_set_pd(-B.Hi[1], -B.Hi[0]);
  const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(v01), _mm_cvtpd_ps(v23));
  const __m128d up01 = _mm_cmpgt_pd(_mm_cvtps_pd(f), v01);
  const __m128d up23 = _mm_cmpgt_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), v23);
  const __m128i up =
      _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(up01), _mm_castpd_ps(up23), _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128 zero = _mm_setzero_ps();
  const __m128i bits = _mm_castps_si128(f);
  const __m128i below = Select(_mm_castps_si128(_mm_cmpeq_ps(f, zero)),
                               _mm_castps_si128(_mm_set1_ps(-std::numeric_limits<float>::denorm_min())),
                               _mm_sub_epi32(_mm_add_epi32(bits, _mm_castps_si128(_mm_cmpgt_ps(f, zero))),
                                             _mm_castps_si128(_mm_cmplt_ps(f, zero))));
  TEdgeTree::TStoredBox r;
  _mm_storeu_ps(r.L, _mm_castsi128_ps(Select(up, below, bits)));
  return r;
}

// Lane by lane the lesser of P and Q, or not a number where either is one: a box
// with a side that is not a number meets every box on that side (see MayMeet), so the
// union must too, or a search would pass by an edge with an end that is not a number
// where the collinear test places the edge's other end on the diagonal.
__m128 Union(__m128 P, __m128 Q) { return _mm_or_ps(_mm_min_ps(P, Q), _mm_cmpunord_ps(P, Q)); }

TEdgeTree::TStoredBox Union(const TEdgeTree::TStoredBox& P, const TEdgeTree::TStoredBox& Q) {
  TEdgeTree::TStoredBox u;
  _mm_storeu_ps(u.L, Union(_mm_loadu_ps(P.L), _mm_loadu_ps(Q.L)));
  return u;
}

TEdgeTree::TNodeBoxes Union(const TEdgeTree::TNodeBoxes& P, const TEdgeTree::TNodeBoxes& Q) {
  return {Union(P.Box, Q.Box), Union(P.Reach, Q.Reach)};
}

TEdgeTree::TNodeBoxes LeafBoxes(int I) {
  const TTriState& s = State();
  if (!s.Edges.InRing[static_cast<std::size_t>(I)]) return {Stored(EmptyBox), Stored(EmptyBox)};
  const TTriNode& a = s.Nodes[static_cast<std::size_t>(I)];
  const TTriNode& b = s.Nodes[static_cast<std::size_t>(a.Next)];
  return {Stored(EdgeBox(a, b)), Stored(EdgeReach(a, b, s.Tol))};
}

// Leaf I takes the boxes of node I's current edge (empty once it left the ring) and
// the boxes above it follow, up to the first that the change leaves as it was: the
// ones above that one are unions of unchanged boxes.
void RefreshEdge(int I) {
  TEdgeTree& t = State().Edges;
  TEdgeTree::TNodeBoxes* tree = t.Tree.data();
  std::size_t k = t.Leaves + static_cast<std::size_t>(I);
  tree[k] = LeafBoxes(I);
  // The climb keeps the boxes of the node it comes from in registers, so that no level
  // waits on the store of the one below; each parent then takes the union with the
  // other child read from the tree.
  __m128 box = _mm_loadu_ps(tree[k].Box.L), reach = _mm_loadu_ps(tree[k].Reach.L);
  for (; k > 1; k /= 2) {
    const TEdgeTree::TNodeBoxes& other = tree[k ^ 1];
    TEdgeTree::TNodeBoxes& parent = tree[k / 2];
    box = Union(box, _mm_loadu_ps(other.Box.L));
    reach = Union(reach, _mm_loadu_ps(other.Reach.L));
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi32(_mm_castps_si128(box), _mm_castps_si128(_mm_loadu_ps(parent.Box.L))),
                      _mm_cmpeq_epi32(_mm_castps_si128(reach), _mm_castps_si128(_mm_loadu_ps(parent.Reach.L))));
    if (_mm_movemask_epi8(same) == 0xFFFF) return;  // the same bits: the boxes above stay as they are
    _mm_storeu_ps(parent.Box.L, box);
    _mm_storeu_ps(parent.Reach.L, reach);
  }
}

void BuildEdgeTree() {
  TTriState& s = State();
  TEdgeTree& t = s.Edges;
  t.Leaves = s.Nodes.size();
  t.Tree.resize(2 * t.Leaves);
  t.InRing.assign(s.Nodes.size(), 1);
  for (std::size_t i = 0; i < t.Leaves; ++i) t.Tree[t.Leaves + i] = LeafBoxes(static_cast<int>(i));
  for (std::size_t k = t.Leaves - 1; k >= 1; --k) t.Tree[k] = Union(t.Tree[2 * k], t.Tree[2 * k + 1]);
}

// The lane-wise bounds that a stored box must not pass to meet box B: B's upper
// corner, then its lower corner negated. A box meets B when no lane passes them (not a
// number passes none).
struct TMeetBounds {
  float L[4];
};

TMeetBounds MeetBounds(const TEdgeTree::TStoredBox& B) { return {{-B.L[2], -B.L[3], -B.L[0], -B.L[1]}}; }

bool MayMeet(const TEdgeTree::TStoredBox& P, const TMeetBounds& Q) {
  return _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(P.L), _mm_loadu_ps(Q.L))) == 0;
}

// A diagonal AB as the search of the tree meets it: the ends exact, and the ends and
// AB's reach also rounded outwards to single precision, so that most nodes are turned
// away by comparisons of single-precision values (each of which turns away only what
// the comparison of the exact values would).
struct TDiagonalQuery {
  const TTriNode& A;
  const TTriNode& B;
  double Tol;
  TMeetBounds Ends[2];  // A's and B's point, rounded outwards
  // AB's reach rounded outwards; everywhere when an end is not a number. It holds both
  // ends, so a node whose reach misses it neither holds an end nor meets AB's reach.
  TMeetBounds Reach;
  __m128d Origin;  // A
  __m128d DX, DY;  // B - A, each in both lanes
  double Size;     // |B.X - A.X| + |B.Y - A.Y|
};

TDiagonalQuery MakeQuery(const TTriNode& A, const TTriNode& B, double Tol) {
  const bool number = !(std::isnan(A.X) || std::isnan(A.Y) || std::isnan(B.X) || std::isnan(B.Y));
  const TEdgeTree::TStoredBox everywhere{{-HUGE_VALF, -HUGE_VALF, -HUGE_VALF, -HUGE_VALF}};
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  return {A,
          B,
          Tol,
          {MeetBounds(Stored({{A.X, A.Y}, {A.X, A.Y}})), MeetBounds(Stored({{B.X, B.Y}, {B.X, B.Y}}))},
          MeetBounds(number ? Stored(EdgeReach(A, B, Tol)) : everywhere),
          _mm_set_pd(A.Y, A.X),
          _mm_set1_pd(dx),
          _mm_set1_pd(dy),
          std::fabs(dx) + std::fabs(dy)};
}

// Whether an edge of a tree node could touch AB in Intersect's sense. Intersect answers
// true in three ways:
//  - a proper crossing: the crossing lies in both boxes, and the edge has ends on both
//    sides of AB's line;
//  - an end of the edge placed on AB by the collinear test: that end lies in AB's reach
//    and within the orientation tolerance of AB's line;
//  - A or B placed on the edge by the collinear test: it lies in the edge's reach.
// So a node whose boxes meet AB's reach with a point not beyond the tolerance on one
// side of AB's line, or whose reaches may hold A or B, is searched; any other is not.
// Comparisons are written so that a coordinate that is not a number searches the node,
// and so does an infinite side (its products make the limit infinite or not a number).
bool NodeMayTouch(const TEdgeTree::TNodeBoxes& Node, const TDiagonalQuery& Q) {
  if (!MayMeet(Node.Reach, Q.Reach)) return false;  // the one test of most nodes far away
  if (MayMeet(Node.Reach, Q.Ends[0]) || MayMeet(Node.Reach, Q.Ends[1])) return true;
  if (!MayMeet(Node.Box, Q.Reach)) return false;
  // The products in double, two corners at a time: their rounding, far below the
  // slack, cannot hide a corner that the orientation test (in extended precision) would
  // place on the line. The node is turned away only when all four corners lie beyond
  // the limit on one side, so a product or a limit that is not a number searches it.
  const __m128 box = _mm_loadu_ps(Node.Box.L);
  const __m128d negate = _mm_set1_pd(-0.0);
  const __m128d q0 = _mm_sub_pd(_mm_cvtps_pd(box), Q.Origin);  // lower corner - A
  const __m128d q1 = _mm_sub_pd(_mm_xor_pd(_mm_cvtps_pd(_mm_movehl_ps(box, box)), negate), Q.Origin);  // upper - A
  const __m128d qx = _mm_unpacklo_pd(q0, q1), qy = _mm_unpackhi_pd(q0, q1);
  const __m128d dxqy = _mm_mul_pd(Q.DX, qy), qxdy = _mm_mul_pd(qx, Q.DY);
  const __m128d h0 = _mm_sub_pd(dxqy, qxdy);                           // corners (x0, y0) and (x1, y1)
  const __m128d h1 = _mm_sub_pd(dxqy, _mm_shuffle_pd(qxdy, qxdy, 1));  // corners (x1, y0) and (x0, y1)
  const __m128d reach = _mm_max_pd(_mm_andnot_pd(negate, q0), _mm_andnot_pd(negate, q1));
  const double size = Q.Size * (_mm_cvtsd_f64(reach) + _mm_cvtsd_f64(_mm_unpackhi_pd(reach, reach)));
  const double limit = Q.Tol + 1e-12 * size + 1e-300;
  const __m128d above = _mm_set1_pd(limit), below = _mm_set1_pd(-limit);
  const int beyond = _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(h0, above), _mm_cmpgt_pd(h1, above))) |
                     _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(h0, below), _mm_cmplt_pd(h1, below))) << 2;
  return (beyond & 3) != 3 && (beyond & 12) != 12;
}

// No edge of the current ring, other than those at A or B, touches AB. The answer does
// not depend on the order the edges are looked at, so the tree is searched instead of
// the ring. The edges from A and from B never count, and the boxes above their leaves
// hold A or B, so every node on the paths from the two leaves up would pass its test:
// those nodes are not tested (leaving out a test only ever searches more). The search
// climbs both paths together, a level at a time, until they join, and searches each
// subtree hanging off them, nearest first; one far away costs one box test.
bool DiagonalFree(int A, int B) {
  const TTriState& s = State();
  const auto& n = s.Nodes;
  const TEdgeTree& t = s.Edges;
  const TDiagonalQuery query = MakeQuery(n[A], n[B], s.Tol);
  std::size_t pending[64];  // at most one per level below the subtree being searched, two at the deepest
  const auto subtreeTouches = [&](std::size_t Root) {
    // Most subtrees off the paths lie far away: their one box test comes first, without
    // a trip through the stack.
    if (!MayMeet(t.Tree[Root].Reach, query.Reach)) return false;
    int top = 0;
    pending[top++] = Root;
    while (top > 0) {
      const std::size_t k = pending[--top];
      if (!NodeMayTouch(t.Tree[k], query)) continue;
      if (k < t.Leaves) {
        pending[top++] = 2 * k;
        pending[top++] = 2 * k + 1;
        continue;
      }
      const int c = static_cast<int>(k - t.Leaves);
      if (!t.InRing[static_cast<std::size_t>(c)]) continue;
      const int c1 = n[c].Next;
      if (c != A && c1 != A && c != B && c1 != B && Intersect(n[A], n[B], n[c], n[c1])) return true;
    }
    return false;
  };
  std::size_t a = t.Leaves + static_cast<std::size_t>(A), b = t.Leaves + static_cast<std::size_t>(B);
  if (__builtin_clzll(a) != __builtin_clzll(b)) {  // one leaf a level deeper: its first step alone
    std::size_t& deeper = a > b ? a : b;
    if (subtreeTouches(deeper ^ 1)) return false;
    deeper /= 2;
  }
  for (; (a ^ b) > 1; a /= 2, b /= 2)  // two paths at one depth, until they are children of one node
    if (subtreeTouches(a ^ 1) || subtreeTouches(b ^ 1)) return false;
  for (a /= 2; a > 1; a /= 2)
    if (subtreeTouches(a ^ 1)) return false;
  return true;
}

bool Diagonal(int A, int B) { return InCone(A, B) && InCone(B, A) && DiagonalFree(A, B); }

void AppendTriangle(int A, int B, int C) {
  TTriState& s = State();
  const auto& n = s.Nodes;
  s.Triangles.push_back({{{n[A].X, n[A].Y}, {n[B].X, n[B].Y}, {n[C].X, n[C].Y}}});
}

void LinkRing() {
  auto& n = State().Nodes;
  const int count = static_cast<int>(n.size());
  for (int i = 0; i < count; ++i) {
    n[i].Next = (i + 1) % count;
    n[i].Prev = (i + count - 1) % count;
    n[i].Ear = false;
  }
}

bool ClipEars() {
  TTriState& s = State();
  auto& n = s.Nodes;
  int head = 0;
  int remaining = s.PointCount;
  BuildEdgeTree();
  int v = head;
  do {
    n[v].Ear = Diagonal(n[v].Prev, n[v].Next);
    v = n[v].Next;
  } while (v != head);

  while (remaining > 3) {
    int e = head;
    while (!n[e].Ear) {
      e = n[e].Next;
      if (e == head) return false;  // no ear left: not simple, or clockwise
    }
    const int p = n[e].Prev;
    const int nx = n[e].Next;
    const int pp = n[p].Prev;
    const int nn = n[nx].Next;
    n[p].Ear = Diagonal(pp, nx);
    n[nx].Ear = Diagonal(p, nn);
    AppendTriangle(p, e, nx);
    n[p].Next = nx;
    n[nx].Prev = p;
    s.Edges.InRing[static_cast<std::size_t>(e)] = 0;
    RefreshEdge(e);
    RefreshEdge(p);
    head = nx;
    --remaining;
  }
  AppendTriangle(n[head].Prev, head, n[head].Next);
  return true;
}

}  // namespace

void TriSetEpsilon(double Tol) { State().Tol = Tol; }

bool TriSetPolygon(int N, const std::vector<TPoint2D>& Points) {
  TTriState& s = State();
  s.Nodes.clear();
  s.PointCount = 0;
  s.Triangles.clear();
  if (N <= 0) return true;
  if (static_cast<std::size_t>(N) > Points.size()) return false;
  s.Nodes.resize(N);
  for (int i = 0; i < N; ++i) {
    s.Nodes[i].X = Points[i].X;
    s.Nodes[i].Y = Points[i].Y;
  }
  s.PointCount = N;
  return true;
}

bool TriRun() {
  TTriState& s = State();
  if (s.PointCount < 3) return false;
  s.Triangles.clear();
  LinkRing();
  if (!ClipEars()) return false;
  if (s.PointCount == 3) {
    s.Triangles.clear();
    AppendTriangle(0, 1, 2);
  }
  return !s.Triangles.empty();
}

int TriCount() { return static_cast<int>(State().Triangles.size()); }

bool TriGet(int I, TTriangle2D& Tri) {
  const auto& t = State().Triangles;
  if (I < 0 || I >= static_cast<int>(t.size())) return false;
  Tri = t[I];
  return true;
}

void TriClear() {
  TTriState& s = State();
  s.Nodes.clear();
  s.PointCount = 0;
}

void TriResetState() {
  TTriState& s = State();
  s.Nodes.clear();
  s.Nodes.shrink_to_fit();
  s.PointCount = 0;
  s.Triangles.clear();
  s.Triangles.shrink_to_fit();
  s.Tol = 0;
}
