/*
 * Grows a hatch outline one line at a time and notices when the chain meets its first entry again.
 * AutoCloseHatchBoundary asks TraceHatchBoundary for the next element; JoinHatchBoundaryLine then
 * has AddHatchBoundaryEntry store a copy, and cuts the last entry and the new one at their
 * crossing. Entries are kept in sheet coordinates but joined in area coordinates, so the area
 * origin is taken off and put back. Count, Idx and Recs belong to the caller and must stay in
 * step.
 */
#include "model/geometry/hatch_boundary.h"

#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/intersect2d.h"
#include "model/entities/entity_extents.h"

namespace {
constexpr double RadToDegree = 180.0 / M_PI;
constexpr std::int8_t CrossOnBoth = 3;

// Direction from (X1, Y1) to (X2, Y2) in degrees 0..360 (0 for the same point).
double Direction(double X1, double Y1, double X2, double Y2) {
  if (X1 == X2 && Y1 == Y2) return 0;
  double a = std::atan2(Y2 - Y1, X2 - X1) * RadToDegree;
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

void Offset(const TAry_CadCutArea& Areas, std::int32_t Area, double& DX, double& DY) {
  AreaOrigin(Area, DX, DY, Areas);
}

bool CopiesCross(const TCadRec& A, const TCadRec& B, double& X, double& Y) {
  return IntersectLines(X, Y, A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2) == CrossOnBoth;
}
}  // namespace

void AddHatchBoundaryEntry(THatchBoundaryRef& B, std::int32_t Index, const TAry_CadRec& Elements,
                           const TAry_CadCutArea& Areas) {
  const TCadRec& e = Elements[Index];
  TCadRec c = e;
  double dx = 0, dy = 0;
  Offset(Areas, e.Attr.ParentNo, dx, dy);
  if (c.Kind == CadKind::Line || c.Kind == CadKind::Rectangle || c.Kind == CadKind::Oval) {
    c.X1 += dx, c.Y1 += dy, c.X2 += dx, c.Y2 += dy;
  } else if (c.Kind == CadKind::Point || c.Kind == CadKind::Vertex) {
    c.X += dx, c.Y += dy;
  } else {
    c.CX += dx, c.CY += dy;
  }
  c.Attr.Tag = 1;
  ++B.Count;
  // Idx leaves slot 0 unused, so entry n needs n + 1 slots, while the one-based Recs needs n.
  // Neither shrinks here, so after a closing both can be longer than Count.
  if (B.Idx.size() < std::size_t(B.Count) + 1) B.Idx.resize(std::size_t(B.Count) + 1);
  B.Idx[std::size_t(B.Count)] = Index;
  if (B.Recs.Count() < B.Count) B.Recs.SetLength(B.Count);
  B.Recs[B.Count] = c;
}

bool JoinHatchBoundaryLine(THatchBoundaryRef& B, std::int32_t Index, const TAry_CadRec& Elements,
                           const TAry_CadCutArea& Areas) {
  if (B.Count < 1 || Index < 1 || Index > Elements.Count()) return false;
  const TCadRec& e = Elements[Index];
  if (e.Kind != CadKind::Line) return false;
  double dx = 0, dy = 0;
  Offset(Areas, e.Attr.ParentNo, dx, dy);
  // A copy, not a reference, because AddHatchBoundaryEntry may resize Recs. Its ends are moved
  // back by the new element's area origin, so that both segments are compared in the same
  // coordinates.
  const TCadRec last = B.Recs[B.Count];
  const double lx1 = last.X1 - dx, ly1 = last.Y1 - dy, lx2 = last.X2 - dx, ly2 = last.Y2 - dy;
  double x = 0, y = 0;
  if (IntersectLines(x, y, e.X1, e.Y1, e.X2, e.Y2, lx1, ly1, lx2, ly2) != CrossOnBoth) return false;

  AddHatchBoundaryEntry(B, Index, Elements, Areas);
  TCadRec& added = B.Recs[B.Count];
  added.Kind = CadKind::Line;
  added.Attr.LStyle = 20;
  B.Trace[0] = lx1, B.Trace[1] = ly1;

  // The branch with the smaller turn from the reversed direction of the last entry is
  // the left turn of a counter-clockwise walk: it leads on.
  const double d = Direction(lx1, ly1, lx2, ly2);
  const double ts = CornerAngleDeg(d, Direction(x, y, e.X1, e.Y1));
  const double te = CornerAngleDeg(d, Direction(x, y, e.X2, e.Y2));
  double fx = ts > te ? e.X2 : e.X1, fy = ts > te ? e.Y2 : e.Y1;
  // A crossing exactly on one end leaves no branch on that side, and Direction gives 0 for it, so
  // the other end is taken whatever the angles say. With e from (0, 0) to (10, 0) and the crossing
  // at (10, 0), the entry runs to (0, 0).
  if (e.X2 == x && e.Y2 == y) fx = e.X1, fy = e.Y1;
  if (e.X1 == x && e.Y1 == y) fx = e.X2, fy = e.Y2;
  B.Trace[2] = fx, B.Trace[3] = fy;

  // The two entries meet at the crossing: the last one ends there, the new one starts
  // there and runs to its far end.
  TCadRec& prev = B.Recs[B.Count - 1];
  prev.X2 = x + dx, prev.Y2 = y + dy;
  added.X1 = x + dx, added.Y1 = y + dy;
  added.X2 = fx + dx, added.Y2 = fy + dy;
  UpdateLineExtents(prev);
  UpdateLineExtents(added);
  return true;
}

THatchAutoResult AutoCloseHatchBoundary(THatchBoundaryRef& B, const THatchLayerTest& LayerUsable,
                                        const TAry_CadCutArea& Areas, const TAry_CadRec& Elements,
                                        std::int32_t Count) {
  THatchAutoResult res;
  if (B.Count < 1 || B.Count > B.Recs.Count() || std::size_t(B.Count) + 1 > B.Idx.size()) return res;
  const std::uint8_t area = B.Area >= 0 && B.Area < 256 ? std::uint8_t(B.Area) : 0;
  bool closing = false;
  TAry_CadRec done;  // entries 2..Count: lines lying on them are taken already
  for (res.Passes = 1; res.Passes <= HatchAutoPasses; ++res.Passes) {
    const std::int32_t skip1 = B.Idx[std::size_t(B.Count)];
    const std::int32_t skip2 = B.Count >= 2 ? B.Idx[std::size_t(B.Count - 1)] : 0;
    // Entry 1 is not listed as taken, since finding it again is what closes the chain.
    done.SetLength(std::max(0, B.Count - 1));
    for (std::int32_t k = 2; k <= B.Count; ++k) done[k - 1] = B.Recs[k];
    std::int32_t found = TraceHatchBoundary(area, skip1, skip2, LayerUsable, Areas, Elements, Count,
                                            B.Recs[B.Count], done.Count(), done);
    // With nothing found, the chain can still close where its last entry crosses the first. Two
    // entries do not count, as they meet at their own joint anyway.
    if (found == 0) {
      double x = 0, y = 0;
      if (B.Count < 3 || !CopiesCross(B.Recs[B.Count], B.Recs[1], x, y)) break;
      closing = true;
    }
    if (found == B.Idx[1]) closing = true;
    const std::int32_t next = closing ? B.Idx[1] : found;
    if (!JoinHatchBoundaryLine(B, next, Elements, Areas)) break;
    ++res.Added;
    // The first element was joined again only to get the crossing. A square grown from one side,
    // with each search finding the next side, ends with Added 3 and Passes 4.
    if (B.Idx[std::size_t(B.Count)] == B.Idx[1]) {
      // Back at the first entry: it starts where the chain arrives, and the duplicate goes.
      TCadRec& first = B.Recs[1];
      first.X1 = B.Recs[B.Count].X1, first.Y1 = B.Recs[B.Count].Y1;
      UpdateLineExtents(first);
      --B.Count;
      --res.Added;
      res.Closed = true;
    }
    if (closing) break;
  }
  if (res.Passes > HatchAutoPasses) res.Passes = HatchAutoPasses;
  return res;
}
