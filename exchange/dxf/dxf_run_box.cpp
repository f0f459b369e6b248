#include "exchange/dxf/dxf_run_box.h"

#include <array>
#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"

namespace {

constexpr int cSegmentSteps = 25;  // 26 points per segment, parameters 0, 1/25 .. 1

// The four Bernstein weights of each of the 26 parameters, rounded to doubles as the
// Bezier point routine rounds them before it weighs the control points with them.
struct TSegmentWeights {
  std::array<std::array<double, 4>, cSegmentSteps + 1> B;
  TSegmentWeights() {
    for (int k = 0; k <= cSegmentSteps; ++k) {
      const double t = static_cast<double>(k) / cSegmentSteps;
      const double u = 1 - t;
      B[k][0] = static_cast<double>(static_cast<Extended>(u) * u * u);
      B[k][3] = static_cast<double>(static_cast<Extended>(t) * t * t);
      B[k][1] = static_cast<double>(3 * static_cast<Extended>(t) * u * u);
      B[k][2] = static_cast<double>(3 * static_cast<Extended>(t) * t * u);
    }
  }
};

const TSegmentWeights cWeights;

// The points of a run in the frame of its first segment, relative to its first vertex,
// with the smallest and largest coordinates along and across that frame.
class TRunFrame {
public:
  TRunFrame(double OriginX, double OriginY, Extended Angle)
      : OriginX(OriginX), OriginY(OriginY), Angle(Angle), Cos(std::cos(Angle)), Sin(std::sin(Angle)) {}

  void Add(double X, double Y) {
    const Extended dx = X - OriginX, dy = Y - OriginY;
    const Extended u = dx * Cos + dy * Sin;
    const Extended v = -dx * Sin + dy * Cos;
    if (!Started) {
      MinU = MaxU = u;
      MinV = MaxV = v;
      Started = true;
      return;
    }
    // As std::min and std::max take them: the kept value wins ties and NaNs.
    if (u < MinU) MinU = u;
    if (MaxU < u) MaxU = u;
    if (v < MinV) MinV = v;
    if (MaxV < v) MaxV = v;
  }

  // The 26 points of the Bezier segment P0..P3.
  void AddSegment(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3, double Y3) {
    for (const auto& b : cWeights.B) {
      const Extended x = static_cast<Extended>(b[0]) * X0 + static_cast<Extended>(b[1]) * X1 +
                         static_cast<Extended>(b[2]) * X2 + static_cast<Extended>(b[3]) * X3;
      const Extended y = static_cast<Extended>(b[0]) * Y0 + static_cast<Extended>(b[1]) * Y1 +
                         static_cast<Extended>(b[2]) * Y2 + static_cast<Extended>(b[3]) * Y3;
      Add(static_cast<double>(x), static_cast<double>(y));
    }
  }

  void WriteTo(TCadBox& Box, double MinSide) const {
    Box.OrgX = static_cast<double>(OriginX + MinU * Cos - MinV * Sin);
    Box.OrgY = static_cast<double>(OriginY + MinU * Sin + MinV * Cos);
    Box.Width = static_cast<double>(MaxU - MinU);
    Box.Height = static_cast<double>(MaxV - MinV);
    if (Box.Width < LibEpsilon) Box.Width = MinSide;
    if (Box.Height < LibEpsilon) Box.Height = MinSide;
    Box.Angle = static_cast<double>(Angle);
  }

private:
  double OriginX, OriginY;
  Extended Angle, Cos, Sin;
  Extended MinU = 0, MaxU = 0, MinV = 0, MaxV = 0;
  bool Started = false;
};

// First index of the run whose last vertex is Last (back over the vertices of its
// handle up to its first vertex or a record that belongs elsewhere).
std::int32_t RunStart(const TCadRec* Recs, std::int32_t Last) {
  const std::uint32_t handle = Recs[Last].Handle;
  std::int32_t s = Last;
  while (s > 1 && Recs[s].PointFlag != VertexFlag::First) {
    const TCadRec& prev = Recs[s - 1];
    if (prev.Kind != CadKind::Vertex || prev.Handle != handle || IsLastVertexFlag(prev.PointFlag)) break;
    --s;
  }
  return s;
}

}  // namespace

void UpdateDxfRunExtents(TAry_CadRec& Recs, std::int32_t LastIndex) {
  TCadRec* const recs = Recs.begin() - 1;  // recs[1..Count]
  TCadRec& last = recs[LastIndex];
  if (last.Kind != CadKind::Vertex || !IsLastVertexFlag(last.PointFlag)) return;
  const std::int32_t first = RunStart(recs, LastIndex);
  const TCadRec& f = recs[first];
  Extended angle = 0;
  if (LastIndex > first) angle = GetLineAngle(f.X, f.Y, recs[first + 1].X, recs[first + 1].Y);
  TRunFrame frame(f.X, f.Y, angle);
  for (std::int32_t i = first; i <= LastIndex; ++i) {
    const TCadRec& v = recs[i];
    frame.Add(v.X, v.Y);
    if (i == first) frame.Add(v.InX, v.InY);
    if (i < LastIndex) {
      const TCadRec& next = recs[i + 1];
      frame.AddSegment(v.X, v.Y, v.OutX, v.OutY, next.InX, next.InY, next.X, next.Y);
      frame.Add(v.OutX, v.OutY);
      frame.Add(next.InX, next.InY);
    } else {
      frame.Add(v.OutX, v.OutY);
    }
  }
  TCadBox box = last.Box;
  frame.WriteTo(box, 0.01);
  box.AreaNo = last.Attr.ParentNo;
  box.BaseType = 5;
  BoxBasePoint(box);
  last.Box = box;
}
