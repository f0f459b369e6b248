#include "exchange/dxf/dxf_run_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "model/entities/entity_extents.h"

namespace {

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
// coordinates, infinities and NaNs, beside a line and a run cut short: every box bit for
// bit the record extents routine's, also for the runs' other records (left alone).
TEST(DxfRunBoxTest, BoxesAreThoseOfTheRecordExtentsRoutine) {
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
  for (std::int32_t i = 1; i <= recs.Count(); ++i) {
    if (recs[i].Kind == CadKind::Vertex && IsLastVertexFlag(recs[i].PointFlag)) {
      UpdateRunExtentsAt(recs[i].Attr.ParentNo, 5, true, true, expected, i);
      ++lasts;
    }
    UpdateDxfRunExtents(recs, i);
  }
  EXPECT_EQ(lasts, 3000);
  for (std::int32_t i = 1; i <= recs.Count(); ++i) EXPECT_TRUE(SameBits(recs[i].Box, expected[i].Box)) << i;
}

}  // namespace
