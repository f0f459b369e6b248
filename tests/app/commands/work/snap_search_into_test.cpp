// The host's snap search into a result kept from one search to the next: after a search
// that hit more rows and longer ones, each field equals a new search's result.
#include <algorithm>
#include <cstring>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/work/snap_search_into.h"
#include "model/entities/entity_builders.h"

namespace {

class SnapSearchIntoTest : public kvtest::TDrawCommandTest {};

void ExpectSameSnap(const TCommandSnap& Kept, const TCommandSnap& Fresh) {
  EXPECT_EQ(Kept.Kind, Fresh.Kind);
  EXPECT_EQ(Kept.X, Fresh.X);
  EXPECT_EQ(Kept.Y, Fresh.Y);
  EXPECT_EQ(Kept.HitList, Fresh.HitList);
  EXPECT_EQ(Kept.Hits.Count, Fresh.Hits.Count);
  EXPECT_EQ(Kept.Hits.Indices, Fresh.Hits.Indices);
  EXPECT_EQ(Kept.Hits.RecCounts, Fresh.Hits.RecCounts);
  ASSERT_EQ(Kept.Hits.RecSets.size(), Fresh.Hits.RecSets.size());
  for (std::size_t k = 0; k < Fresh.Hits.RecSets.size(); ++k) {
    const TAry_CadRec& a = Kept.Hits.RecSets[k];
    const TAry_CadRec& b = Fresh.Hits.RecSets[k];
    ASSERT_EQ(a.Count(), b.Count()) << k;
    for (std::int32_t i = 1; i <= b.Count(); ++i)
      EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(TCadRec)), 0) << k << ", " << i;
  }
}

TEST_F(SnapSearchIntoTest, AKeptResultEqualsANewOne) {
  // A polyline of five segments crossed by two lines, a lone line beside them.
  std::uint32_t id = 1000;
  const TAry_Point2D run = {{0, 0}, {20, 0}, {20, 20}, {40, 20}, {40, 0}, {60, 0}};
  AddPolylineRec(true, id, 2, run, 5, DefaultCadAttr, W->Elements, W->Areas);
  AddLine(10, -10, 10, 10);
  AddLine(12, -5, 17, 5);
  AddLine(100, 0, 100, 50);
  W->InvalidateElementIndex();
  const TSnapSet kinds = SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStBez) | SnapBit(cStEP) | SnapBit(cStInts);
  struct TAt {
    double X, Y;
  };
  // Two rows on the crossings (one of them the polyline's), then fewer and shorter
  // ones, nothing, and two again.
  const TAt spots[] = {{10, 0}, {100, 25}, {-40, 80}, {14.5, 0}, {30, 20}, {10, 0}};
  TCommandSnap kept;
  std::int32_t mostRows = 0;
  for (const TAt& at : spots) {
    SnapSearchAtInto(*Sub, kept, at.X, at.Y, {0, 0}, kinds, true);
    const std::uint8_t keptKind = Sub->SnapKind;
    mostRows = std::max(mostRows, kept.Hits.Count);
    const TCommandSnap fresh = Sub->SnapSearchAt(at.X, at.Y, {0, 0}, kinds, true);
    EXPECT_EQ(keptKind, Sub->SnapKind);
    ExpectSameSnap(kept, fresh);
  }
  EXPECT_EQ(mostRows, 2);  // a crossing was hit: the lists did shrink
  W->Input.CurX = 100, W->Input.CurY = 25;
  SnapSearchInto(*Sub, kept, kinds, true);
  ExpectSameSnap(kept, Sub->SnapSearch(kinds, true));
  EXPECT_EQ(kept.HitList[0], W->Elements.Count());  // the lone line
}

}  // namespace
