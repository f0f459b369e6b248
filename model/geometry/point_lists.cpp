#include "model/geometry/point_lists.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/box_grid.h"

namespace {

// The entries needed for Count + Added, refused before any 32-bit counter could wrap.
std::int64_t NeededCount(int Count, std::size_t Added) {
  const std::int64_t n = static_cast<std::int64_t>(Count) + static_cast<std::int64_t>(Added);
  if (Added > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
      n > std::numeric_limits<std::int32_t>::max())
    throw std::overflow_error("list count passes 32 bits");
  return n;
}

// Index lies in 0 .. Count, the tags cover the entries, and there is something to insert.
bool CanInsert(int Index, int Count, std::size_t Entries, std::size_t Tags) {
  return Entries > 0 && Index >= 0 && Index <= Count && Tags >= Entries;
}

// Both blocks reallocated together to NewCapacity entries, keeping the first Count.
template <typename T>
void Reallocate(std::vector<T>& Block, int Count, int NewCapacity) {
  std::vector<T> fresh(static_cast<std::size_t>(NewCapacity));
  std::copy_n(Block.begin(), std::min(Count, NewCapacity), fresh.begin());
  Block.swap(fresh);
}

template <typename T>
void FreeBlock(std::vector<T>& Block) {
  std::vector<T>().swap(Block);
}

double Coordinate(const TPoint3D& P, int Axis) { return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z; }

// What SplitAtIntersections needs to know of a segment to rule out, cheaply, that
// IntersectSegments3D finds a crossing on both segments (result 3). It searches the
// planes (u, v) = (X, Y), (Y, Z), (Z, X); in a plane that finds such a crossing:
//  - u lies within both segments' u extents widened by 1e-3: its on-segment test
//    keeps u only when (u1 - u)(u2 - u) < eps, and a u that is d outside the extent
//    makes the product at least d * d, so d < 1e-4; the same holds for v;
//  - the projected lines are not parallel, which two projections that are both
//    vertical (u1 = u2 within eps) or both exactly horizontal (v1 = v2) would be,
//    and neither projection is shorter than eps.
// Planar drawings (all Z equal) so keep only the XY plane, and there only pairs whose
// boxes meet.
struct TSegmentBox {
  double Lo[3];
  double Hi[3];
  bool NearConstant[3];  // the two ends equal within the library epsilon
  bool Constant[3];      // exactly equal
};

TSegmentBox SegmentBox(const TLine3D& S) {
  constexpr double margin = 1e-3;
  TSegmentBox b;
  for (int k = 0; k < 3; ++k) {
    const double c1 = Coordinate(S.P1, k), c2 = Coordinate(S.P2, k);
    b.Lo[k] = std::min(c1, c2) - margin;
    b.Hi[k] = std::max(c1, c2) + margin;
    b.NearConstant[k] = IsEqualTol(c1, c2, LibEpsilon);
    b.Constant[k] = c1 == c2;
  }
  return b;
}

bool MayCrossInPlane(const TSegmentBox& A, const TSegmentBox& B, int U, int V) {
  for (int k : {U, V})
    if (A.Lo[k] > B.Hi[k] || B.Lo[k] > A.Hi[k]) return false;
  if (A.NearConstant[U] && B.NearConstant[U]) return false;  // both vertical, or a point
  if (A.Constant[V] && B.Constant[V]) return false;          // both horizontal, or a point
  return true;
}

bool MayCrossOnBoth(const TSegmentBox& A, const TSegmentBox& B) {
  return MayCrossInPlane(A, B, 0, 1) || MayCrossInPlane(A, B, 1, 2) || MayCrossInPlane(A, B, 2, 0);
}

}  // namespace

// ---------------------------------------------------------------- shared storage

template <typename T>
void TTaggedEntries<T>::Clear() {
  Count = 0;
  Capacity = 0;
  FreeBlock(Items);
  FreeBlock(Tags);
}

template <typename T>
void TTaggedEntries<T>::Assign(const TTaggedEntries& Source) {
  Clear();
  if (Source.Count == 0) return;
  Reserve(Source.Count);
  std::copy_n(Source.Items.begin(), Source.Count, Items.begin());
  std::copy_n(Source.Tags.begin(), Source.Count, Tags.begin());
  Count = Source.Count;
}

template <typename T>
void TTaggedEntries<T>::Grow(int N) {
  const int wanted = N < 0 ? Count : std::max(N, Count);
  Capacity = GrowCapacity(wanted);
  Reallocate(Items, Count, Capacity);
  Reallocate(Tags, Count, Capacity);
}

template <typename T>
void TTaggedEntries<T>::Reserve(std::int64_t N) {
  if (N > Capacity) Grow(static_cast<int>(N));
}

template <typename T>
void TTaggedEntries<T>::CheckIndex(int I, const char* What) const {
  if (I < 0 || I >= Count) throw std::range_error(What);
}

template <typename T>
bool TTaggedEntries<T>::Insert(int Index, const std::vector<T>& Entries, const std::vector<std::int32_t>& EntryTags) {
  if (!CanInsert(Index, Count, Entries.size(), EntryTags.size())) return false;
  Reserve(NeededCount(Count, Entries.size()));
  const int n = static_cast<int>(Entries.size());
  std::copy_backward(Items.begin() + Index, Items.begin() + Count, Items.begin() + Count + n);
  std::copy_backward(Tags.begin() + Index, Tags.begin() + Count, Tags.begin() + Count + n);
  std::copy_n(Entries.begin(), n, Items.begin() + Index);
  std::copy_n(EntryTags.begin(), n, Tags.begin() + Index);
  Count += n;
  return true;
}

template <typename T>
void TTaggedEntries<T>::Delete(int Index) {
  if (Index < 0 || Index >= Count) return;
  std::copy(Items.begin() + Index + 1, Items.begin() + Count, Items.begin() + Index);
  std::copy(Tags.begin() + Index + 1, Tags.begin() + Count, Tags.begin() + Index);
  --Count;
}

template <typename T>
void TTaggedEntries<T>::ReplaceByLast(int I) {
  Items[I] = Items[Count - 1];
  Tags[I] = Tags[Count - 1];
  --Count;
}

template class TTaggedEntries<TPoint3D>;
template class TTaggedEntries<TLine3D>;

// ---------------------------------------------------------------- TList_Point3D

TList_Point3D::~TList_Point3D() { Clear(); }

void TList_Point3D::Clear() { S.Clear(); }

void TList_Point3D::Assign(const TList_Point3D& Source) {
  if (&Source != this) S.Assign(Source.S);
}

void TList_Point3D::Grow(int N) { S.Grow(N); }

const TPoint3D& TList_Point3D::Point(int I) const {
  CheckIndex(I);
  return S.Items[I];
}

TPoint3D& TList_Point3D::Point(int I) {
  CheckIndex(I);
  return S.Items[I];
}

std::int32_t TList_Point3D::Tag(int I) const {
  CheckIndex(I);
  return S.Tags[I];
}

void TList_Point3D::SetTag(int I, std::int32_t Tag) {
  CheckIndex(I);
  S.Tags[I] = Tag;
}

bool TList_Point3D::InsertPointsTagged(int Index, const std::vector<TPoint3D>& Points,
                                       const std::vector<std::int32_t>& Tags) {
  return S.Insert(Index, Points, Tags);
}

bool TList_Point3D::InsertPoints(int Index, const std::vector<TPoint3D>& Points) {
  return InsertPointsTagged(Index, Points, std::vector<std::int32_t>(Points.size(), 0));
}

bool TList_Point3D::InsertPoint(int Index, std::int32_t Tag, double X, double Y, double Z) {
  return InsertPointsTagged(Index, {TPoint3D{X, Y, Z}}, {Tag});
}

bool TList_Point3D::AddPoints(const std::vector<TPoint3D>& Points) { return InsertPoints(S.Count, Points); }

bool TList_Point3D::AddPointsTagged(const std::vector<TPoint3D>& Points, const std::vector<std::int32_t>& Tags) {
  return InsertPointsTagged(S.Count, Points, Tags);
}

bool TList_Point3D::AddPoints2D(const std::vector<TPoint2D>& Points, double Z) {
  return AddPoints2DTagged(Points, Z, std::vector<std::int32_t>(Points.size(), 0));
}

bool TList_Point3D::AddPoints2DTagged(const std::vector<TPoint2D>& Points, double Z,
                                      const std::vector<std::int32_t>& Tags) {
  std::vector<TPoint3D> spatial;
  spatial.reserve(Points.size());
  for (const TPoint2D& p : Points) spatial.push_back({p.X, p.Y, Z});
  return InsertPointsTagged(S.Count, spatial, Tags);
}

int TList_Point3D::AddPoint(std::int32_t Tag, double X, double Y, double Z) {
  InsertPoint(S.Count, Tag, X, Y, Z);
  return S.Count - 1;
}

void TList_Point3D::Delete(int Index) { S.Delete(Index); }

namespace {

// The exchange sort of SortAlongDirection over the first Count entries of Points and
// Tags (Key is scratch); Count drops by the points merged.
void SortPointsAlong(TPoint3D* Points, std::int32_t* Tags, std::vector<double>& Key, int& Count, bool MergeEqual,
                     double DX, double DY, double DZ) {
  TPoint3D d;
  NormalizeVector3D(DX, DY, DZ, d.X, d.Y, d.Z);
  Key.resize(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) Key[i] = DotProduct3D(Points[i], d);

  for (int r = 0; r < Count - 1; ++r) {
    int i = r + 1;
    while (i < Count) {
      if (MergeEqual && IsEqualTol(Key[r], Key[i], LibEpsilon)) {
        if (Tags[r] == 0) Tags[r] = Tags[i];
        const int last = Count - 1;
        Points[i] = Points[last];
        Tags[i] = Tags[last];
        Key[i] = Key[last];
        --Count;
        continue;  // the entry moved into i is examined next
      }
      if (Key[i] < Key[r]) {
        std::swap(Points[i], Points[r]);
        std::swap(Tags[i], Tags[r]);
        std::swap(Key[i], Key[r]);
      }
      ++i;
    }
  }
}

}  // namespace

void TList_Point3D::SortAlongDirection(bool MergeEqual, double DX, double DY, double DZ) {
  std::vector<double> key;
  SortPointsAlong(S.Items.data(), S.Tags.data(), key, S.Count, MergeEqual, DX, DY, DZ);
  Grow(S.Count);
}

void TList_Point3D::RemoveDuplicates() {
  if (S.Count == 0) return;
  int kept = 0;
  for (int i = 1; i < S.Count; ++i) {
    if (SamePoint3D(S.Items[i], S.Items[kept], LibEpsilon)) {
      S.Tags[kept] = S.Tags[i];
    } else {
      ++kept;
      S.Items[kept] = S.Items[i];
      S.Tags[kept] = S.Tags[i];
    }
  }
  S.Count = kept + 1;
}

void TList_Point3D::Simplify() {
  RemoveDuplicates();
  if (S.Count > 2) {
    int i = 0;
    TPoint3D d1, d2;
    DirectionVector3D(S.Items[0], S.Items[1], d1);
    while (i <= S.Count - 3) {
      DirectionVector3D(S.Items[i + 1], S.Items[i + 2], d2);
      if (SamePoint3D(d1, d2, LibEpsilon)) {
        // Point i + 1 is inside a straight run; a turn-back has the opposite
        // direction and stays.
        if (S.Tags[i] == 0) S.Tags[i] = S.Tags[i + 1];
        Delete(i + 1);
      } else {
        d1 = d2;
        ++i;
      }
    }
    if (S.Count > 4 && SamePoint3D(S.Items[0], S.Items[S.Count - 1], LibEpsilon)) {
      TPoint3D first, closing;
      DirectionVector3D(S.Items[0], S.Items[1], first);
      DirectionVector3D(S.Items[S.Count - 2], S.Items[S.Count - 1], closing);
      if (SamePoint3D(first, closing, LibEpsilon)) {
        // The closing corner is itself on a straight stretch: the run now starts and
        // ends at the corner before it.
        S.Items[0] = S.Items[S.Count - 2];
        if (S.Tags[S.Count - 2] != 0) S.Tags[0] = S.Tags[S.Count - 2];
        Delete(S.Count - 1);
      }
    }
  }
  Grow(S.Count);
}

// ---------------------------------------------------------------- TList_Line3D

TList_Line3D::~TList_Line3D() { Clear(); }

void TList_Line3D::Clear() { S.Clear(); }

void TList_Line3D::Assign(const TList_Line3D& Source) {
  if (&Source != this) S.Assign(Source.S);
}

void TList_Line3D::Grow(int N) { S.Grow(N); }

const TLine3D& TList_Line3D::Line(int I) const {
  CheckIndex(I);
  return S.Items[I];
}

TLine3D& TList_Line3D::Line(int I) {
  CheckIndex(I);
  return S.Items[I];
}

std::int32_t TList_Line3D::Tag(int I) const {
  CheckIndex(I);
  return S.Tags[I];
}

void TList_Line3D::SetTag(int I, std::int32_t Tag) {
  CheckIndex(I);
  S.Tags[I] = Tag;
}

bool TList_Line3D::InsertLines(int Index, const std::vector<TLine3D>& Lines, const std::vector<std::int32_t>& Tags) {
  return S.Insert(Index, Lines, Tags);
}

bool TList_Line3D::AddLines(const std::vector<TLine3D>& Lines, const std::vector<std::int32_t>& Tags) {
  return InsertLines(S.Count, Lines, Tags);
}

int TList_Line3D::AddLine(double X1, double Y1, double Z1, double X2, double Y2, double Z2, std::int32_t Tag) {
  return AddLineP({X1, Y1, Z1}, {X2, Y2, Z2}, Tag);
}

int TList_Line3D::AddLineP(const TPoint3D& P1, const TPoint3D& P2, std::int32_t Tag) {
  InsertLines(S.Count, {TLine3D{P1, P2}}, {Tag});
  return S.Count - 1;
}

void TList_Line3D::Delete(int Index) { S.Delete(Index); }

void TList_Line3D::RemoveZeroLength() {
  for (int i = S.Count - 1; i >= 0; --i) {
    const TLine3D& s = S.Items[i];
    if (IsEqualTol(DistPointToPoint3D(s.P1.X, s.P1.Y, s.P1.Z, s.P2.X, s.P2.Y, s.P2.Z), 0, LibEpsilon))
      S.ReplaceByLast(i);
  }
}

namespace {

// The projections of the segment boxes on the planes that MayCrossOnBoth searches.
struct TPlaneAxes {
  int U, V;
};

TGridBox PlaneBox(const TSegmentBox& B, TPlaneAxes P) { return {{B.Lo[P.U], B.Lo[P.V]}, {B.Hi[P.U], B.Hi[P.V]}}; }

}  // namespace

void TList_Line3D::SplitAtIntersections() {
  RemoveZeroLength();
  // The pieces and each segment's cuts gather in plain blocks that keep their room.
  std::vector<TLine3D> pieces;
  std::vector<std::int32_t> pieceTags;
  // Room for three pieces a segment (a mesh's edges cross two others each) and the
  // list's spare capacity on top, so that the block need not move to become the list's;
  // room never written costs nothing.
  const std::size_t room = static_cast<std::size_t>(S.Count) * 15 / 4 + 16;
  pieces.reserve(room);
  pieceTags.reserve(room);
  std::vector<TPoint3D> cuts;
  std::vector<std::int32_t> cutTags;
  std::vector<double> keys;
  // The pairs tested are those MayCrossOnBoth lets through, as if every pair were
  // looked at: a pair can pass only when its boxes meet in one of the three planes, and
  // the grids of those planes list every such pair. A drawing that lies in one plane of
  // constant Z can pass only in the XY plane.
  std::vector<TSegmentBox> boxes(static_cast<std::size_t>(S.Count));
  bool flat = true;
  for (int i = 0; i < S.Count; ++i) {
    boxes[i] = SegmentBox(S.Items[i]);
    flat = flat && boxes[i].Constant[2];
  }
  std::vector<TPlaneAxes> planes = {{0, 1}};
  if (!flat) planes.insert(planes.end(), {{1, 2}, {2, 0}});
  std::vector<TBoxGrid> grids;
  grids.reserve(planes.size());
  for (TPlaneAxes plane : planes) {
    std::vector<TGridBox> planeBoxes(static_cast<std::size_t>(S.Count));
    for (int i = 0; i < S.Count; ++i) planeBoxes[i] = PlaneBox(boxes[i], plane);
    grids.emplace_back(planeBoxes);
  }
  // In a drawing of level segments the crossing test's work on each segment alone (its
  // length and angle in plan) is done once per segment; segments with a coordinate that
  // is not finite take the full test.
  std::vector<TPlanSegmentParts> plan;
  std::vector<bool> finite;
  if (flat) {
    plan.resize(static_cast<std::size_t>(S.Count));
    finite.resize(static_cast<std::size_t>(S.Count));
    for (int i = 0; i < S.Count; ++i) {
      const TLine3D& t = S.Items[i];
      plan[i] = PlanSegmentParts(t.P1.X, t.P1.Y, t.P2.X, t.P2.Y, LibEpsilon);
      finite[i] = std::isfinite(t.P1.X) && std::isfinite(t.P1.Y) && std::isfinite(t.P1.Z) && std::isfinite(t.P2.X) &&
                  std::isfinite(t.P2.Y) && std::isfinite(t.P2.Z);
    }
  }
  std::vector<int> seenBy(static_cast<std::size_t>(S.Count), -1);
  std::vector<int> near;
  for (int i = 0; i < S.Count; ++i) {
    const TLine3D s = S.Items[i];
    near.clear();
    for (std::size_t g = 0; g < grids.size(); ++g)
      grids[g].ForEachNear(PlaneBox(boxes[i], planes[g]), [&](std::int32_t j) {
        if (j == i || seenBy[j] == i) return;
        seenBy[j] = i;
        near.push_back(j);
      });
    // The cuts come in the order of the segments that make them, which decides which
    // of two nearly equal cuts the sort keeps.
    std::sort(near.begin(), near.end());
    cuts.assign({s.P1, s.P2});
    for (int j : near) {
      if (!MayCrossOnBoth(boxes[i], boxes[j])) continue;
      const TLine3D& t = S.Items[j];
      double x = 0, y = 0, z = 0;
      const int8_t code =
          flat && finite[i] && finite[j]
              ? IntersectLevelSegments3D(x, y, z, s.P1, s.P2, plan[i], t.P1, t.P2, plan[j], LibEpsilon, AngleTolerance)
              : IntersectSegments3D(x, y, z, s.P1.X, s.P1.Y, s.P1.Z, s.P2.X, s.P2.Y, s.P2.Z, t.P1.X, t.P1.Y, t.P1.Z,
                                    t.P2.X, t.P2.Y, t.P2.Z, LibEpsilon, AngleTolerance);
      if (code == 3) cuts.push_back({x, y, z});
    }
    // Every cut has the tag 0, so the merged tags stay 0 and only the points matter.
    cutTags.assign(cuts.size(), 0);
    int count = static_cast<int>(cuts.size());
    SortPointsAlong(cuts.data(), cutTags.data(), keys, count, true, s.P2.X - s.P1.X, s.P2.Y - s.P1.Y,
                    s.P2.Z - s.P1.Z);
    for (int k = 0; k + 1 < count; ++k) {
      pieces.push_back({cuts[k], cuts[k + 1]});
      pieceTags.push_back(S.Tags[i]);
    }
  }
  // The pieces' block becomes the list's own, at the capacity an assignment would give.
  Clear();
  if (pieces.empty()) return;
  const int count = static_cast<int>(NeededCount(0, pieces.size()));
  S.Capacity = GrowCapacity(count);
  pieces.resize(static_cast<std::size_t>(S.Capacity));
  pieceTags.resize(static_cast<std::size_t>(S.Capacity));
  S.Items.swap(pieces);
  S.Tags.swap(pieceTags);
  S.Count = count;
}

// ---------------------------------------------------------------- overlap and merge

namespace {

// A segment's unit direction and length, found once per segment where one segment is
// compared with many.
struct TUnitSegment {
  TPoint3D Dir;
  double Len = 0;
};

TUnitSegment UnitSegment(const TPoint3D& P1, const TPoint3D& P2) {
  TUnitSegment u;
  u.Len = NormalizeVector3D(Extended(P2.X) - P1.X, Extended(P2.Y) - P1.Y, Extended(P2.Z) - P1.Z, u.Dir.X, u.Dir.Y,
                            u.Dir.Z);
  return u;
}

bool UnitsOverlap(const TPoint3D& A1, const TPoint3D& A2, const TUnitSegment& UA, const TPoint3D& B1,
                  const TPoint3D& B2, const TUnitSegment& UB, double LineTol, double Gap, bool AllowOpposite,
                  std::uint8_t Mode) {
  const TPoint3D& da = UA.Dir;
  const TPoint3D& db = UB.Dir;
  if (!SamePoint3D(da, db, LibEpsilon)) {
    if (!AllowOpposite || !SamePoint3D(da, {-db.X, -db.Y, -db.Z}, LibEpsilon)) return false;
  }

  // M joins the two midpoints; h is its part along the line, the rest the distance
  // between the two lines.
  const Extended mx = (Extended(B1.X) + B2.X - A1.X - A2.X) / 2;
  const Extended my = (Extended(B1.Y) + B2.Y - A1.Y - A2.Y) / 2;
  const Extended mz = (Extended(B1.Z) + B2.Z - A1.Z - A2.Z) / 2;
  const Extended h = std::fabs(mx * da.X + my * da.Y + mz * da.Z);
  const Extended across2 = mx * mx + my * my + mz * mz - h * h;
  const Extended across = (across2 <= 0 || IsNearZero(across2)) ? 0 : std::sqrt(across2);
  if (across > LineTol) return false;

  const Extended la = UA.Len, lb = UB.Len;
  const Extended w = (la + lb) / 2;
  switch (Mode) {
    case 0: return h <= w + Gap;
    case 1: return h <= (la - lb) / 2 + Gap;
    case 2: return h < Gap && la == lb;
    case 3: return std::fabs(h - w) <= Gap;
    case 4: return h < w - Gap;
    case 5: return h <= la / 2 + Gap;
    default: return false;
  }
}

// A, keeping its orientation, grown to cover B, which lies along it.
void GrowToCover(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& B1, const TPoint3D& B2, TPoint3D& R1,
                 TPoint3D& R2) {
  // Measure along the coordinate in which A extends most.
  int k = std::fabs(A1.Y - A2.Y) > std::fabs(A1.X - A2.X) ? 1 : 0;
  if (std::fabs(Coordinate(A1, k) - Coordinate(A2, k)) < std::fabs(A1.Z - A2.Z)) k = 2;

  TPoint3D a1 = A1, a2 = A2;
  switch (SignTol(Extended(Coordinate(A1, k)) - Coordinate(A2, k))) {
    case -1:  // A runs up along k
      for (const TPoint3D* b : {&B1, &B2}) {
        if (Coordinate(*b, k) < Coordinate(a1, k)) a1 = *b;
        else if (Coordinate(*b, k) > Coordinate(a2, k)) a2 = *b;
      }
      break;
    case 1:  // A runs down along k
      for (const TPoint3D* b : {&B1, &B2}) {
        if (Coordinate(*b, k) < Coordinate(a2, k)) a2 = *b;
        else if (Coordinate(*b, k) > Coordinate(a1, k)) a1 = *b;
      }
      break;
    default:  // A has no extent along k
      a1 = B1;
      a2 = B2;
      break;
  }
  R1 = a1;
  R2 = a2;
}

}  // namespace

bool SegmentsOverlap3D(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& B1, const TPoint3D& B2,
                       double LineTol, double Gap, bool AllowOpposite, std::uint8_t Mode) {
  return UnitsOverlap(A1, A2, UnitSegment(A1, A2), B1, B2, UnitSegment(B1, B2), LineTol, Gap, AllowOpposite, Mode);
}

bool MergeCollinearSegments(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& B1, const TPoint3D& B2,
                            bool AllowOpposite, double Gap, double LineTol, TPoint3D& R1, TPoint3D& R2) {
  if (!SegmentsOverlap3D(A1, A2, B1, B2, LineTol, Gap, AllowOpposite, 0)) return false;
  GrowToCover(A1, A2, B1, B2, R1, R2);
  return true;
}

namespace {

// Distance from P to the line through A and B (to A when they coincide).
double DistToLine3D(const TPoint3D& P, const TPoint3D& A, const TPoint3D& B) {
  const Extended dx = Extended(B.X) - A.X, dy = Extended(B.Y) - A.Y, dz = Extended(B.Z) - A.Z;
  const Extended px = Extended(P.X) - A.X, py = Extended(P.Y) - A.Y, pz = Extended(P.Z) - A.Z;
  const Extended len2 = dx * dx + dy * dy + dz * dz;
  if (!(len2 > 0)) return static_cast<double>(std::sqrt(px * px + py * py + pz * pz));
  const Extended cx = py * dz - pz * dy, cy = pz * dx - px * dz, cz = px * dy - py * dx;
  return static_cast<double>(std::sqrt((cx * cx + cy * cy + cz * cz) / len2));
}

}  // namespace

void TList_Line3D::MergeOverlapping(bool AllowOpposite) {
  RemoveZeroLength();
  const double eps = static_cast<double>(LibEpsilon);
  // Each segment is compared, from the last down, with the segments before it, and
  // merges into the last of them it overlaps; this finds that one among the segments
  // listed near it in a grid instead of trying every earlier one.
  //
  // Two segments that pass the overlap test lie within Reach of each other: the lines
  // at most 1e-4 apart (the test rounds a squared distance under 1e-8 to none), the
  // gap 1e-8, the directions within 1e-8 in each coordinate over half a length, and the
  // rounding of the test, all below 1e-3 + 1e-7 times the drawing's size. Each segment
  // is listed by its box grown by Reach, in the plane of the two coordinates along
  // which the drawing extends most (a plane distance is never above the 3-D one).
  //
  // A merged segment stands for all the segments it took in: their listings name it
  // through Into (each absorbed segment points at the one it merged into). The merged
  // segment runs from one of their end points to another, so it stays within a small
  // Drift of them; when the drift passes half of Reach it is listed afresh.
  std::vector<TUnitSegment> units(static_cast<std::size_t>(S.Count));
  for (int i = 0; i < S.Count; ++i) units[i] = UnitSegment(S.Items[i].P1, S.Items[i].P2);

  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < S.Count; ++i)
    for (const TPoint3D* p : {&S.Items[i].P1, &S.Items[i].P2})
      for (int k = 0; k < 3; ++k) {
        const double c = Coordinate(*p, k);
        if (!std::isfinite(c)) continue;
        lo[k] = std::min(lo[k], c);
        hi[k] = std::max(hi[k], c);
      }
  double extent[3], size2 = 0;
  for (int k = 0; k < 3; ++k) {
    extent[k] = hi[k] >= lo[k] ? hi[k] - lo[k] : 0;
    size2 += extent[k] * extent[k];
  }
  const double reach = 1e-3 + 1e-7 * std::sqrt(size2);
  const int dropped = extent[0] <= extent[1] && extent[0] <= extent[2] ? 0 : extent[1] <= extent[2] ? 1 : 2;
  const int u = dropped == 0 ? 1 : 0, v = dropped == 2 ? 1 : 2;
  auto reachBox = [&](const TLine3D& S) {
    return TGridBox{{std::min(Coordinate(S.P1, u), Coordinate(S.P2, u)) - reach,
                     std::min(Coordinate(S.P1, v), Coordinate(S.P2, v)) - reach},
                    {std::max(Coordinate(S.P1, u), Coordinate(S.P2, u)) + reach,
                     std::max(Coordinate(S.P1, v), Coordinate(S.P2, v)) + reach}};
  };
  std::vector<TGridBox> boxes(static_cast<std::size_t>(S.Count));
  for (int i = 0; i < S.Count; ++i) boxes[i] = reachBox(S.Items[i]);
  TBoxGrid grid(boxes);

  std::vector<int> into(static_cast<std::size_t>(S.Count));
  for (int i = 0; i < S.Count; ++i) into[i] = i;
  auto holder = [&](int I) {
    int r = I;
    while (into[r] != r) r = into[r];
    while (into[I] != r) I = std::exchange(into[I], r);
    return r;
  };
  std::vector<double> drift(static_cast<std::size_t>(S.Count), 0);
  std::vector<int> seenBy(static_cast<std::size_t>(S.Count), -1);
  std::vector<int> near;

  // Entries before b have not moved (only b's own place is refilled from the end), so
  // an earlier entry still holds the segment it started with, perhaps grown.
  // Merges b into n when they overlap, as the plain procedure does.
  auto mergeInto = [&](int n, int b) {
    TLine3D& a = S.Items[n];
    const TLine3D& s = S.Items[b];
    if (!UnitsOverlap(a.P1, a.P2, units[n], s.P1, s.P2, units[b], eps, eps, AllowOpposite, 0)) return false;
    TPoint3D r1, r2;
    GrowToCover(a.P1, a.P2, s.P1, s.P2, r1, r2);
    // How far the merged segment strays from the two: their ends' distances from its
    // line, and the gap it bridges between them along the line.
    double apart = 0;
    for (const TPoint3D& p : {a.P1, a.P2, s.P1, s.P2}) apart = std::max(apart, DistToLine3D(p, r1, r2));
    const TUnitSegment along = UnitSegment(r1, r2);
    auto at = [&](const TPoint3D& P) {
      return (P.X - r1.X) * along.Dir.X + (P.Y - r1.Y) * along.Dir.Y + (P.Z - r1.Z) * along.Dir.Z;
    };
    const double gap = std::max(std::min(at(a.P1), at(a.P2)), std::min(at(s.P1), at(s.P2))) -
                       std::min(std::max(at(a.P1), at(a.P2)), std::max(at(s.P1), at(s.P2)));
    const double grown = std::max(drift[n], drift[b]) + apart + std::max(gap, 0.0) +
                         1e-15 * (units[n].Len + units[b].Len + std::fabs(r1.X) + std::fabs(r1.Y) + std::fabs(r1.Z));
    a = {r1, r2};
    units[n] = UnitSegment(r1, r2);
    if (S.Tags[n] == 0) S.Tags[n] = S.Tags[b];
    into[b] = n;
    if (grown > reach / 2 || !(grown == grown)) {
      grid.Add(n, reachBox(a));
      drift[n] = 0;
    } else {
      drift[n] = grown;
    }
    units[b] = units[S.Count - 1];
    S.ReplaceByLast(b);
    return true;
  };
  for (int b = S.Count - 1; b >= 0; --b) {
    // The few entries just before b first, as the plain procedure tries them: a run of
    // segments that merge one into the next (a chain grown into one long segment) is
    // then joined at once, without going over the long segment's cells again and again.
    const int tried = std::max(b - 4, 0);
    bool merged = false;
    for (int n = b - 1; n >= tried && !merged; --n) merged = mergeInto(n, b);
    if (merged) continue;
    near.clear();
    grid.ForEachNear(reachBox(S.Items[b]), [&](std::int32_t item) {
      const int n = holder(item);
      if (n >= tried || seenBy[n] == b) return;
      seenBy[n] = b;
      near.push_back(n);
    });
    std::sort(near.begin(), near.end(), [](int P, int Q) { return P > Q; });
    for (int n : near)
      if (mergeInto(n, b)) break;
  }
  Grow(S.Count);
}

bool GetRecSegment(std::int32_t Index, const TAry_CadRec& Recs, TLine2D& Seg) {
  const TCadRec& rec = Recs[Index];
  if (rec.Kind == CadKind::Line) {
    Seg = TLine2D{{rec.X1, rec.Y1}, {rec.X2, rec.Y2}};
    return true;
  }
  if (rec.Kind == CadKind::Vertex && Index > 1) {
    const TCadRec& prev = Recs[Index - 1];
    Seg = TLine2D{{prev.X, prev.Y}, {rec.X, rec.Y}};
    return true;
  }
  return false;
}
