/*
 * Looks up a picked record by Handle, gathers the indexes of the records that coincide with it in
 * ascending order, and returns a neighbour or an end of that list. Single records go through
 * Coincide; vertices are first grouped into runs by RunStartsAt and RunEnd and then compared by
 * SameRun. The array is read from index 1, which leaves 0 free to mean "not found".
 */
#include "model/geometry/coinciding.h"

#include <stdexcept>
#include <vector>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/segment_clip.h"

namespace {

std::int32_t FirstRecWithHandle(std::uint32_t Handle, std::int32_t Count, const TAry_CadRec& Recs) {
  for (std::int32_t i = 1; i <= Count; ++i)
    if (Recs[i].Handle == Handle) return i;
  return 0;
}

// Whether the segment B lies on the segment A, within the coordinate tolerance.
bool SegmentLiesOn(const TCadRec& A, const TCadRec& B) {
  return SegmentsOverlap(MakePoint2D(A.X1, A.Y1), MakePoint2D(A.X2, A.Y2), MakePoint2D(B.X1, B.Y1),
                         MakePoint2D(B.X2, B.Y2), static_cast<double>(CoordTolerance),
                         static_cast<double>(CoordTolerance), OverlapMode::Within);
}

// The vertices of the run that starts at First: First..the returned index, the first
// that ends the run (or the last record of the run's Handle when none ends it).
std::int32_t RunEnd(std::int32_t First, std::int32_t Count, const TAry_CadRec& Recs) {
  std::int32_t i = First;
  // The test i < Count stands before the reads of Recs[i + 1], so a run that reaches the last
  // record stops there without reading past it.
  while (!IsLastVertexFlag(Recs[i].PointFlag) && i < Count && Recs[i + 1].Kind == CadKind::Vertex &&
         Recs[i + 1].Handle == Recs[First].Handle)
    ++i;
  return i;
}

bool RunStartsAt(std::int32_t I, const TAry_CadRec& Recs) {
  if (Recs[I].Kind != CadKind::Vertex) return false;
  if (I == 1) return true;
  const TCadRec& prev = Recs[I - 1];
  return prev.Kind != CadKind::Vertex || prev.Handle != Recs[I].Handle || IsLastVertexFlag(prev.PointFlag);
}

bool SameVertex(const TCadRec& A, const TCadRec& B) {
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.InX == B.InX && A.InY == B.InY && A.OutX == B.OutX &&
         A.OutY == B.OutY;
}

bool SameRun(std::int32_t A, std::int32_t AEnd, std::int32_t B, std::int32_t BEnd, const TAry_CadRec& Recs) {
  if (AEnd - A != BEnd - B) return false;
  // Of the flags, just the closing ones are compared, so an open run and a closed one with the
  // same vertices stay different.
  if (Recs[AEnd].PointFlag != Recs[BEnd].PointFlag) return false;
  for (std::int32_t k = 0; k <= AEnd - A; ++k)
    if (!SameVertex(Recs[A + k], Recs[B + k])) return false;
  return true;
}

bool Coincide(const TCadRec& R, const TCadRec& T) {
  if (R.Attr.ParentNo != T.Attr.ParentNo || R.Kind != T.Kind) return false;
  switch (T.Kind) {
    case CadKind::Point:
      return R.X == T.X && R.Y == T.Y;
    case CadKind::Circle:
    case CadKind::Arc:
      return R.CX == T.CX && R.CY == T.CY && R.R == T.R && R.SA == T.SA && R.EA == T.EA;
    case CadKind::Text:
      return R.MKX == T.MKX && R.MKY == T.MKY && R.Posi == T.Posi && R.Height == T.Height && R.Angle == T.Angle &&
             R.Width == T.Width && R.Dire == T.Dire;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      // Either segment may be the shorter one, so both directions are tried: (2,0)-(5,0) and
      // (0,0)-(10,0) coincide whichever was picked. Two short pieces that both lie on a long one
      // need not coincide with each other.
      return SegmentLiesOn(T, R) || SegmentLiesOn(R, T);
    default:
      return false;
  }
}

}  // namespace

std::int32_t FindDuplicateRecs(std::uint8_t Mode, std::uint32_t Handle, std::int32_t Count, std::int32_t,
                               std::int32_t, const TAry_CadRec& Recs) {
  if (Count > Recs.Count()) throw std::range_error("FindDuplicateRecs: more records than the array holds");
  // This is the first record with the Handle, so a picked vertex has no vertex of the same Handle
  // before it and does start a run.
  const std::int32_t picked = FirstRecWithHandle(Handle, Count, Recs);
  if (picked == 0) return 0;
  const TCadRec& t = Recs[picked];

  std::vector<std::int32_t> found;
  if (t.Kind == CadKind::Vertex) {
    // Runs are compared whole and stand in the list by their first vertex.
    const std::int32_t tEnd = RunEnd(picked, Count, Recs);
    for (std::int32_t i = 1; i <= Count; ++i) {
      if (!RunStartsAt(i, Recs) || Recs[i].Attr.ParentNo != t.Attr.ParentNo) continue;
      const std::int32_t end = RunEnd(i, Count, Recs);
      if (SameRun(picked, tEnd, i, end, Recs)) found.push_back(i);
      // Jumping to the run's end lets the loop go on with the record after it, so inner vertices
      // are not examined again.
      i = end;
    }
  } else {
    for (std::int32_t i = 1; i <= Count; ++i)
      if (Coincide(Recs[i], t)) found.push_back(i);
  }
  // The list is empty, for example, when the picked record is of a kind that Coincide turns down.
  if (found.empty()) return picked;

  // With found = {3, 7, 9} and record 7 picked, at is 1: next in front is record 9, next behind
  // record 3. If the picked record is not in the list, at ends at its size and both step modes
  // give back the picked Handle.
  std::size_t at = 0;
  while (at < found.size() && found[at] != picked) ++at;
  switch (Mode) {
    case DuplicateStep::FrontMost: return static_cast<std::int32_t>(Recs[found.back()].Handle);
    case DuplicateStep::RearMost: return static_cast<std::int32_t>(Recs[found.front()].Handle);
    case DuplicateStep::NextInFront:
      return static_cast<std::int32_t>(at + 1 < found.size() ? Recs[found[at + 1]].Handle : t.Handle);
    case DuplicateStep::NextBehind:
      return static_cast<std::int32_t>(at > 0 && at < found.size() ? Recs[found[at - 1]].Handle : t.Handle);
    default: return picked;
  }
}
