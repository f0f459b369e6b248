#include "model/geometry/triangulation.h"

#include <cstddef>

namespace {

// One polygon vertex in the circular ring. Links are indices into the node table,
// which grows with the polygon, so no polygon size can overrun it.
struct TTriNode {
  int Index = 0;  // position in the input
  double X = 0;
  double Y = 0;
  bool Ear = false;
  int Next = 0;
  int Prev = 0;
};

struct TTriState {
  std::vector<TTriNode> Nodes;  // the loaded polygon, in input order
  int PointCount = 0;
  std::vector<TTriangle2D> Triangles;
  double Tol = 0;
};

TTriState& State() {
  static TTriState state;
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

// No edge of the current ring, other than those at A or B, touches AB.
bool DiagonalFree(int A, int B, int Head) {
  const auto& n = State().Nodes;
  int c = Head;
  do {
    const int c1 = n[c].Next;
    if (c != A && c1 != A && c != B && c1 != B && Intersect(n[A], n[B], n[c], n[c1]))
      return false;
    c = c1;
  } while (c != Head);
  return true;
}

bool Diagonal(int A, int B, int Head) {
  return InCone(A, B) && InCone(B, A) && DiagonalFree(A, B, Head);
}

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
  int v = head;
  do {
    n[v].Ear = Diagonal(n[v].Prev, n[v].Next, head);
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
    n[p].Ear = Diagonal(pp, nx, head);
    n[nx].Ear = Diagonal(p, nn, head);
    AppendTriangle(p, e, nx);
    n[p].Next = nx;
    n[nx].Prev = p;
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
    s.Nodes[i].Index = i;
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
