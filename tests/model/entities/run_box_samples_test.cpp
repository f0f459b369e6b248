#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/bezier_arc.h"

namespace kvtest::run_box_samples_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// The box of the curved run First..Last with its handles, sampled through BezierPoint at
// 26 parameters a segment, in the frame of its first segment: what the record extents
// routine gives the run's last vertex.
TCadBox ReferenceRunBox(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
  const TCadRec& f = Recs[First];
  Extended angle = 0;
  if (Last > First) angle = GetLineAngle(f.X, f.Y, Recs[First + 1].X, Recs[First + 1].Y);
  const Extended c = std::cos(angle), s = std::sin(angle);
  Extended minU = 0, maxU = 0, minV = 0, maxV = 0;
  bool started = false;
  auto add = [&](double X, double Y) {
    const Extended dx = X - f.X, dy = Y - f.Y;
    const Extended u = dx * c + dy * s, v = -dx * s + dy * c;
    if (!started) {
      minU = maxU = u, minV = maxV = v, started = true;
      return;
    }
    minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
  };
  for (std::int32_t i = First; i <= Last; ++i) {
    const TCadRec& v = Recs[i];
    add(v.X, v.Y);
    if (i == First) add(v.InX, v.InY);
    if (i < Last) {
      const TCadRec& n = Recs[i + 1];
      for (int k = 0; k <= 25; ++k) {
        const TPoint2D p = BezierPoint({v.X, v.Y}, {v.OutX, v.OutY}, {n.InX, n.InY}, {n.X, n.Y}, k / 25.0);
        add(p.X, p.Y);
      }
      add(v.OutX, v.OutY);
      add(n.InX, n.InY);
    } else {
      add(v.OutX, v.OutY);
    }
  }
  TCadBox box = Recs[Last].Box;
  box.OrgX = static_cast<double>(f.X + minU * c - minV * s);
  box.OrgY = static_cast<double>(f.Y + minU * s + minV * c);
  box.Width = static_cast<double>(maxU - minU);
  box.Height = static_cast<double>(maxV - minV);
  if (box.Width < LibEpsilon) box.Width = 0.01;
  if (box.Height < LibEpsilon) box.Height = 0.01;
  box.Angle = static_cast<double>(angle);
  box.AreaNo = Recs[Last].Attr.ParentNo;
  box.BaseType = 5;
  BoxBasePoint(box);
  return box;
}

bool SameBits(const TCadBox& A, const TCadBox& B) {
  const double a[] = {A.BaseX, A.BaseY, A.OrgX, A.OrgY, A.Width, A.Height, A.Angle};
  const double b[] = {B.BaseX, B.BaseY, B.OrgX, B.OrgY, B.Width, B.Height, B.Angle};
  return A.AreaNo == B.AreaNo && A.BaseType == B.BaseType && std::memcmp(a, b, sizeof a) == 0;
}

// Appends a run of Count vertices under Handle; Pick gives each coordinate.
template <typename PickFn>
void AppendRun(TAry_CadRec& Recs, std::uint32_t Handle, int Count, std::uint8_t Last, std::uint8_t Area, PickFn Pick) {
  for (int i = 0; i < Count; ++i) {
    TCadRec& v = Recs.Append();
    v.Kind = CadKind::Vertex;
    v.Handle = Handle;
    v.Attr.ParentNo = Area;
    v.Box.BaseType = 3;  // what the routine overwrites, set apart from its result
    v.Box.BaseX = 77;
    v.PointFlag = i == 0 ? VertexFlag::First : i + 1 == Count ? Last : VertexFlag::Middle;
    v.X = Pick();
    v.Y = Pick();
    v.InX = Pick();
    v.InY = Pick();
    v.OutX = Pick();
    v.OutY = Pick();
  }
}

// The runs an import makes (straight, handles on their vertices) and curved ones, of two
// to nine vertices, at scales from 1e-9 to 1e12, with repeated and signed-zero
// coordinates, infinities and NaNs, beside a line and a run cut short: every box the
// record extents routine gives bit for bit the one sampled through BezierPoint (its
// weights are kept in a table), and the runs' other records left alone.
TEST(RunBoxSamplesTest, BoxesAreThoseSampledThroughBezierPoint) {
  std::mt19937_64 rng(4711);
  const double scales[] = {1e-9, 1, 1000, 123456.789, 1e12};
  const double specials[] = {0.0, -0.0, 1.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  TAry_CadRec recs;
  std::uint32_t handle = 0;
  for (int run = 0; run < 3000; ++run) {
    const double scale = scales[run % 5];
    std::uniform_real_distribution<double> coordinate(-scale, scale);
    const int count = 2 + static_cast<int>(rng() % 8);
    const bool straight = run % 3 != 0;
    const bool special = run % 50 == 7;
    const std::uint8_t last = run % 2 == 0 ? VertexFlag::LastOpen : VertexFlag::LastClosed;
    const int first = recs.Count() + 1;
    AppendRun(recs, ++handle, count, last, static_cast<std::uint8_t>(run % 4), [&] {
      if (special && rng() % 4 == 0) return specials[rng() % 5];
      if (rng() % 8 == 0) return 0.5 * scale;  // repeated values
      return coordinate(rng);
    });
    if (straight)
      for (int i = first; i <= recs.Count(); ++i) {
        recs[i].InX = recs[i].OutX = recs[i].X;
        recs[i].InY = recs[i].OutY = recs[i].Y;
      }
    if (run % 100 == 0) {
      TCadRec& line = recs.Append();
      line.Kind = CadKind::Line;
    }
  }
  AppendRun(recs, ++handle, 3, VertexFlag::Middle, 0, [] { return 1.0; });  // no last vertex
  TAry_CadRec expected = recs;
  int lasts = 0;
  std::int32_t first = 1;
  for (std::int32_t i = 1; i <= recs.Count(); ++i) {
    if (recs[i].Kind == CadKind::Vertex && recs[i].PointFlag == VertexFlag::First) first = i;
    if (recs[i].Kind == CadKind::Vertex && IsLastVertexFlag(recs[i].PointFlag)) {
      expected[i].Box = ReferenceRunBox(recs, first, i);
      ++lasts;
    }
    UpdateRunExtentsAt(recs[i].Attr.ParentNo, 5, true, true, recs, i);
  }
  EXPECT_EQ(lasts, 3000);
  for (std::int32_t i = 1; i <= recs.Count(); ++i) EXPECT_TRUE(SameBits(recs[i].Box, expected[i].Box)) << i;
}

}  // namespace

}  // namespace kvtest::run_box_samples_test
