#pragma once
// Growable lists of 3-D points and 3-D segments, each entry carrying a 32-bit tag that
// the algorithms use as a mark (0 none, 1 kept). Beside the plain list operations they
// hold the geometric clean-ups the envelope processing needs: ordering points along a
// direction, removing repeated and collinear points, merging overlapping collinear
// segments and cutting segments at their mutual crossings.
//
// Indices are 0-based. The capacity always follows GrowCapacity for the count asked
// for; a count that would pass 32 bits throws std::overflow_error. Reading an entry
// outside 0 .. Count() - 1 throws std::range_error. A list owns its entries and is
// not shared (no copies; use Assign).
//
// Cost: SortAlongDirection is an exchange sort, quadratic in the count. The segment
// merge and split find their candidate pairs in a grid of segment boxes, so they take
// about linear time plus the pairs whose boxes meet; everything else is linear.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

struct TLine3D {
  TPoint3D P1;  // start point
  TPoint3D P2;  // end point
};

// The storage both lists share: entries and their tags in two blocks of Capacity
// entries, the first Count in use.
template <typename T>
class TTaggedEntries {
 public:
  void Clear();
  void Assign(const TTaggedEntries& Source);
  void Grow(int N);  // as the lists' Grow
  void Reserve(std::int64_t N);
  void CheckIndex(int I, const char* What) const;
  // False and nothing done for an empty array, an Index outside 0 .. Count or fewer
  // tags than entries.
  bool Insert(int Index, const std::vector<T>& Entries, const std::vector<std::int32_t>& EntryTags);
  void Delete(int Index);  // nothing outside 0 .. Count - 1
  void ReplaceByLast(int I);

  int Capacity = 0;
  int Count = 0;
  std::vector<T> Items;
  std::vector<std::int32_t> Tags;
};

class TList_Point3D {
 public:
  TList_Point3D() = default;
  virtual ~TList_Point3D();
  TList_Point3D(const TList_Point3D&) = delete;
  TList_Point3D& operator=(const TList_Point3D&) = delete;

  virtual void Clear();  // count and capacity 0
  virtual void Assign(const TList_Point3D& Source);
  // Insertion at Index (Count() appends). Nothing happens, and the result is false,
  // when the array is empty, Index lies outside 0 .. Count(), or Tags holds fewer
  // entries than Points.
  virtual bool InsertPoints(int Index, const std::vector<TPoint3D>& Points);
  virtual bool InsertPointsTagged(int Index, const std::vector<TPoint3D>& Points,
                                  const std::vector<std::int32_t>& Tags);
  virtual bool InsertPoint(int Index, std::int32_t Tag, double X, double Y, double Z);
  virtual bool AddPoints(const std::vector<TPoint3D>& Points);
  virtual bool AddPointsTagged(const std::vector<TPoint3D>& Points, const std::vector<std::int32_t>& Tags);
  virtual bool AddPoints2D(const std::vector<TPoint2D>& Points, double Z);
  virtual bool AddPoints2DTagged(const std::vector<TPoint2D>& Points, double Z,
                                 const std::vector<std::int32_t>& Tags);
  virtual int AddPoint(std::int32_t Tag, double X, double Y, double Z);  // index of the new point
  virtual void Delete(int Index);  // nothing outside 0 .. Count() - 1
  // Ascending by position along (DX, DY, DZ); with MergeEqual, points at the same
  // position (within the library epsilon) merge into the first, which takes the
  // other's tag when its own is 0.
  virtual void SortAlongDirection(bool MergeEqual, double DX, double DY, double DZ);
  // Drops a point equal to the one kept before it; its tag goes to the kept point.
  virtual void RemoveDuplicates();
  // RemoveDuplicates, then drops the inner points of straight runs (turn-backs stay);
  // a closed run also loses its closing point when that lies on a straight stretch.
  virtual void Simplify();

  // Capacity := GrowCapacity(N), never below the count; -1 fits it to the count.
  void Grow(int N);

  int Count() const { return S.Count; }
  int Capacity() const { return S.Capacity; }
  const TPoint3D& Point(int I) const;
  TPoint3D& Point(int I);
  std::int32_t Tag(int I) const;
  void SetTag(int I, std::int32_t Tag);
  // The entries as one block of Count() points (valid until the next change).
  const TPoint3D* Points() const { return S.Items.data(); }

 private:
  void CheckIndex(int I) const { S.CheckIndex(I, "point list index out of range"); }

  TTaggedEntries<TPoint3D> S;
};

class TList_Line3D {
 public:
  TList_Line3D() = default;
  virtual ~TList_Line3D();
  TList_Line3D(const TList_Line3D&) = delete;
  TList_Line3D& operator=(const TList_Line3D&) = delete;

  virtual void Clear();
  virtual void Assign(const TList_Line3D& Source);
  // As the point inserts: false and nothing done for an empty array, an Index outside
  // 0 .. Count() or fewer tags than segments.
  virtual bool InsertLines(int Index, const std::vector<TLine3D>& Lines, const std::vector<std::int32_t>& Tags);
  virtual bool AddLines(const std::vector<TLine3D>& Lines, const std::vector<std::int32_t>& Tags);
  virtual int AddLine(double X1, double Y1, double Z1, double X2, double Y2, double Z2, std::int32_t Tag);
  virtual int AddLineP(const TPoint3D& P1, const TPoint3D& P2, std::int32_t Tag);
  virtual void Delete(int Index);
  // Joins collinear segments that overlap or touch (within the library epsilon); a
  // merged segment keeps the earlier one's orientation and takes the later one's tag
  // when its own is 0. AllowOpposite also joins segments running the other way.
  virtual void MergeOverlapping(bool AllowOpposite);
  // Cuts every segment at its crossings with the others; the pieces keep the tag of
  // the segment they came from.
  virtual void SplitAtIntersections();

  // Drops segments whose 3-D length is within the library epsilon of 0.
  void RemoveZeroLength();
  void Grow(int N);

  int Count() const { return S.Count; }
  int Capacity() const { return S.Capacity; }
  const TLine3D& Line(int I) const;
  TLine3D& Line(int I);
  std::int32_t Tag(int I) const;
  void SetTag(int I, std::int32_t Tag);
  const TLine3D* Lines() const { return S.Items.data(); }

 private:
  void CheckIndex(int I) const { S.CheckIndex(I, "segment list index out of range"); }

  TTaggedEntries<TLine3D> S;
};

// Whether segment B lies along segment A (parallel within the library epsilon, or
// anti-parallel when AllowOpposite, and the lines at most LineTol apart) and, by Mode,
// 0 overlaps A or leaves a gap of at most Gap, 1 lies inside A, 2 is the same
// segment, 3 touches A end to end, 4 overlaps A by more than Gap, 5 has its midpoint
// within A. Any other mode gives false.
bool SegmentsOverlap3D(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& B1, const TPoint3D& B2,
                       double LineTol, double Gap, bool AllowOpposite, std::uint8_t Mode);

// When B overlaps A or lies within Gap of it along the same line, R1-R2 := A grown to
// cover B (keeping A's orientation) and the result is true; otherwise R1, R2 are not
// written.
bool MergeCollinearSegments(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& B1, const TPoint3D& B2,
                            bool AllowOpposite, double Gap, double LineTol, TPoint3D& R1, TPoint3D& R2);

// The plan segment of a line record (its two end points) or of a vertex record (from
// the previous record's position to this one's); other kinds leave Seg unchanged. The
// caller passes a vertex only when it is not the first of its run.
bool GetRecSegment(std::int32_t Index, const TAry_CadRec& Recs, TLine2D& Seg);
