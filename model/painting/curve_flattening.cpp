/*
 * Turns vertex records with Bezier handles into chords. CurveRunToLines gathers each run's control
 * points in record order, passes them to FlattenBezierRun when the run's last vertex arrives, and
 * gives each chord to the line builder. Both rely on the layout point, handle, handle, point, in
 * which neighbouring segments share a point.
 */
#include "model/painting/curve_flattening.h"

#include <cmath>

#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/bezier_arc.h"

namespace {

bool Same(const TPoint2D& A, const TPoint2D& B) {
  return std::fabs(A.X - B.X) <= LibEpsilon && std::fabs(A.Y - B.Y) <= LibEpsilon;
}

// Out may be longer than what was written, so the end of the polyline is Last(), not the size of
// Out.
class TPolylineOut {
public:
  TPolylineOut(TAry_Point2D& Out, std::int32_t Capacity) : Out(Out) {
    if (Capacity <= 0) Out.clear();
  }
  void Append(const TPoint2D& P) {
    if (N > 0 && Same(Out[std::size_t(N - 1)], P)) return;
    if (std::size_t(N) >= Out.size()) Out.resize(std::size_t(GrowCapacity(N + 1)));
    Out[std::size_t(N++)] = P;
  }
  std::int32_t Last() const { return N - 1; }

private:
  TAry_Point2D& Out;
  std::int32_t N = 0;
};

}  // namespace

std::int32_t FlattenBezierRun(std::int32_t Count, const TAry_Point2D& Ctrl, TAry_Point2D& Out, std::int32_t Capacity) {
  TPolylineOut out(Out, Capacity);
  const std::int32_t usable = std::min<std::int32_t>(Count, std::int32_t(Ctrl.size()));
  for (std::int32_t k = 0; k + 3 < usable; k += 3) {
    const TPoint2D& p0 = Ctrl[std::size_t(k)];
    const TPoint2D& p1 = Ctrl[std::size_t(k + 1)];
    const TPoint2D& p2 = Ctrl[std::size_t(k + 2)];
    const TPoint2D& p3 = Ctrl[std::size_t(k + 3)];
    // Both handles lie on their end points, so the segment is straight and its ends suffice.
    if (Same(p1, p0) && Same(p2, p3)) {
      out.Append(p0);
      out.Append(p2);
      continue;
    }
    // Sample 9 of one segment and sample 0 of the next are the same point; Append drops the
    // second.
    for (int i = 0; i <= 9; ++i) out.Append(BezierPoint(p0, p1, p2, p3, i / 9.0));
  }
  return out.Last();
}

std::int32_t CurveRunToLines(std::int32_t First, std::int32_t Last, std::uint32_t& NextId, TAry_CadRec& Lines,
                             const TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  Lines.Clear();
  TAry_Point2D ctrl, flat;
  TPoint2D firstIn;
  for (std::int32_t i = First; i <= Last && i <= Recs.Count(); ++i) {
    // Records count from 1, so a range that starts lower is entered at 1.
    if (i < 1) continue;
    const TCadRec& r = Recs[i];
    switch (r.PointFlag) {
      case VertexFlag::First:
        ctrl = {{r.X, r.Y}, {r.OutX, r.OutY}};
        // Kept apart from ctrl because only a closing segment needs it, as its second handle.
        firstIn = {r.InX, r.InY};
        break;
      case VertexFlag::Middle:
        ctrl.insert(ctrl.end(), {{r.InX, r.InY}, {r.X, r.Y}, {r.OutX, r.OutY}});
        break;
      case VertexFlag::LastOpen:
      case VertexFlag::LastClosed:
      case VertexFlag::LastOnFirst: {
        if (ctrl.empty()) break;
        ctrl.insert(ctrl.end(), {{r.InX, r.InY}, {r.X, r.Y}});
        // The closing segment adds three points: a first and a closed last vertex give 2 + 2 + 3 =
        // 7, two whole segments.
        if (r.PointFlag == VertexFlag::LastClosed) ctrl.insert(ctrl.end(), {{r.OutX, r.OutY}, firstIn, ctrl[0]});
        const std::int32_t n = FlattenBezierRun(std::int32_t(ctrl.size()), ctrl, flat, 0);
        // The builder takes sheet coordinates: the area's origin goes on first.
        double dx = 0, dy = 0;
        AreaOrigin(r.Attr.ParentNo, dx, dy, Areas);
        // With n at -1 (no points) or 0 (all points coincide) no line is made.
        for (std::int32_t k = 1; k <= n; ++k)
          AddLineRec(true, NextId, DrawingSettings.LineEndSizeScaleFixed ? 1 : 0, flat[std::size_t(k - 1)].X + dx,
                     flat[std::size_t(k - 1)].Y + dy, flat[std::size_t(k)].X + dx, flat[std::size_t(k)].Y + dy, 0, 0, 0,
                     0, r.Attr, Lines, Areas);
        // The next run must start empty; a last vertex that follows without a new first one is
        // then skipped above.
        ctrl.clear();
        break;
      }
      default: break;
    }
  }
  return Lines.Count();
}
