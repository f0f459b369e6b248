// The element index must change nothing: on random drawings (lines, points, circles,
// arcs, texts, runs, pictures, array inserts, areas with origins) every snap and click
// result through the index equals the plain scan of the whole array, field by field.
#include <gtest/gtest.h>

#include <random>

#include "app/window/selection/selection_summary.h"
#include "snap_scene.h"

using namespace kvtest;

namespace {

void ExpectSameSnap(const TSnapResult& A, const TSnapResult& B) {
  EXPECT_EQ(A.Kind, B.Kind);
  EXPECT_EQ(A.X, B.X);
  EXPECT_EQ(A.Y, B.Y);
  EXPECT_EQ(A.HitCount, B.HitCount);
  EXPECT_EQ(A.Hits, B.Hits);
  EXPECT_EQ(A.HitRecCounts, B.HitRecCounts);
  ASSERT_EQ(A.HitRecs.size(), B.HitRecs.size());
  for (std::size_t k = 0; k < A.HitRecs.size(); ++k) {
    ASSERT_EQ(A.HitRecs[k].size(), B.HitRecs[k].size());
    for (std::size_t j = 0; j < A.HitRecs[k].size(); ++j) {
      EXPECT_EQ(A.HitRecs[k][j].Handle, B.HitRecs[k][j].Handle);
      EXPECT_EQ(A.HitRecs[k][j].Attr.SrcIndex, B.HitRecs[k][j].Attr.SrcIndex);
      EXPECT_EQ(A.HitRecs[k][j].X1, B.HitRecs[k][j].X1);
    }
  }
}

TEST(ElementIndex, SnapAndClickEqualThePlainScan) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> cx(0, 320), cy(0, 240);
  const TSnapSet sets[] = {2806, 0xFFFFFFFF & ~SnapBit(cStGrid), SnapBit(cStEP) | SnapBit(cStPinXY)};
  for (int drawing = 0; drawing < 6; ++drawing) {
    TSnapScene s;
    BuildRandomDrawing(s, rng, 150 + 60 * drawing);
    TElementIndex index;
    index.Build(s.Elements, s.Areas);
    for (int probe = 0; probe < 60; ++probe) {
      const double x = cx(rng), y = cy(rng);
      TSnapQuery q;
      q.Kinds = sets[probe % 3];
      q.CursorX = x;
      q.CursorY = y;
      q.Step = probe % 2;
      q.PrevX = cx(rng);
      q.PrevY = cy(rng);
      q.ElementKinds = 0x3FF;
      q.SelectedOnly = probe % 7 == 0;
      s.D.OpeType = probe % 4 == 0 ? SnapOpe::Line : 0;
      TSnapResult plain, indexed;
      s.D.Index = nullptr;
      FindSnapPoint(s.D, q, plain);
      s.D.Index = &index;
      FindSnapPoint(s.D, q, indexed);
      SCOPED_TRACE(testing::Message() << "drawing " << drawing << " probe " << probe);
      ExpectSameSnap(plain, indexed);

      // A click, from the same selection each time.
      auto tags = [&] {
        std::vector<std::int32_t> t;
        for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) t.push_back(s.Tag(i));
        return t;
      };
      const std::vector<std::int32_t> start = tags();
      auto restore = [&] {
        for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) s.Elements[i].Attr.Tag = start[std::size_t(i - 1)];
      };
      const std::uint8_t mode = probe % 3 == 0 ? PickMode::Toggle : PickMode::Mark;
      s.D.Index = nullptr;
      const std::int32_t plainPick = s.Click(x, y, mode);
      const TPickStatus plainStatus = s.Status;
      const std::vector<std::int32_t> plainTags = tags();
      restore();
      s.D.Index = &index;
      EXPECT_EQ(s.Click(x, y, mode), plainPick);
      EXPECT_EQ(s.Status.PickList, plainStatus.PickList);
      EXPECT_EQ(s.Status.SelOne, plainStatus.SelOne);
      EXPECT_EQ(s.Status.SelMany, plainStatus.SelMany);
      EXPECT_EQ(s.Status.SelOnePicture, plainStatus.SelOnePicture);
      EXPECT_EQ(tags(), plainTags);
      // Keep some selection for the next probes, as a session would.
      if (probe % 5 != 0) restore();
    }
  }
}

// The pick's status counts through the selection summary equal the count over the whole
// array, through clicks, toggles, windows, clearing, changes made beside the pick (which
// invalidate the summary) and elements added (which the summary notices by itself).
TEST(SelectionSummary, StatusEqualsThePlainCount) {
  for (unsigned seed : {7u, 8u, 9u}) {
    TSnapScene plain, summed;
    std::mt19937 build1(seed), build2(seed);
    BuildRandomDrawing(plain, build1, 300);
    BuildRandomDrawing(summed, build2, 300);
    TSelectionSummary summary;
    summed.D.Selection = &summary;
    std::mt19937 rng(seed * 31);
    std::uniform_real_distribution<double> cx(0, 320), cy(0, 240);
    std::uniform_int_distribution<int> action(0, 9);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      const double x = cx(rng), y = cy(rng), w = cx(rng) / 3, h = cy(rng) / 3;
      switch (action(rng)) {
        case 0: {  // a change beside the pick
          const std::int32_t i = 1 + std::int32_t(rng() % std::uint32_t(plain.Elements.Count()));
          plain.Elements[i].Attr.Tag = 1;
          summed.Elements[i].Attr.Tag = 1;
          summary.Invalidate();
          continue;
        }
        case 1:
          for (TSnapScene* s : {&plain, &summed})
            for (std::int32_t i = 1; i <= s->Elements.Count(); ++i) s->Elements[i].Attr.Tag = 0;
          summary.ClearedAll(summed.Elements);
          continue;
        case 2:
          plain.Line(x, y, x + w, y + h);
          summed.Line(x, y, x + w, y + h);
          continue;
        case 3:
          EXPECT_EQ(summed.WindowPick(x, y, x + w, y + h), plain.WindowPick(x, y, x + w, y + h));
          break;
        case 4:
        case 5:
          EXPECT_EQ(summed.Click(x, y, PickMode::Toggle), plain.Click(x, y, PickMode::Toggle));
          break;
        default:
          EXPECT_EQ(summed.Click(x, y), plain.Click(x, y));
      }
      EXPECT_EQ(summed.Status.SelOne, plain.Status.SelOne);
      EXPECT_EQ(summed.Status.SelMany, plain.Status.SelMany);
      EXPECT_EQ(summed.Status.SelOnePicture, plain.Status.SelOnePicture);
      for (std::int32_t i = 1; i <= plain.Elements.Count(); ++i) ASSERT_EQ(summed.Tag(i), plain.Tag(i)) << i;
    }
  }
}

}  // namespace
