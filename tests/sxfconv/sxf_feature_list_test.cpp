// The features of an assembly kept by kind: file order across the kinds, records past
// the first run of a kind, appending, typed access and release; and the table of
// delivered records against a plain map, for deletes in every order.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <variant>
#include <vector>

#include "sxfconv/sxflib/sxf_session.h"

using namespace sxflib;

namespace {

// A feature of kind K % 3 (line, polyline, text) numbered I.
SxfFeatureRec NumberedSxfFeature(int I) {
  switch (I % 3) {
    case 0: return SxfLineRec{1, 2, 3, 4, double(I), 0, 0, 0};
    case 1: return SxfPolylineRec{1, 2, 3, 4, 2, {double(I), 1}, {2, 3}};
    default: {
      SxfTextRec t{};
      t.t.x = I;
      return t;
    }
  }
}

double NumberOfSxfFeature(const SxfFeatureList& L, std::size_t K) {
  double n = -1;
  L.Visit(K, [&n](const auto& R) {
    using T = std::decay_t<decltype(R)>;
    if constexpr (std::is_same_v<T, SxfLineRec>) n = R.x1;
    if constexpr (std::is_same_v<T, SxfPolylineRec>) n = R.x.at(0);
    if constexpr (std::is_same_v<T, SxfTextRec>) n = R.t.x;
  });
  return n;
}

}  // namespace

TEST(SxfFeatureListTest, KeepsFileOrderAcrossKindsAndRuns) {
  // On the heap and in an arena, whose storage goes back only at its release.
  SxfArena arena;
  for (SxfArena* a : {static_cast<SxfArena*>(nullptr), &arena}) {
    SCOPED_TRACE(a ? "arena" : "heap");
    SxfFeatureList list(a), more(a);
    constexpr int kFirst = 1000, kMore = 700;  // several runs of each kind
    for (int i = 0; i < kFirst; ++i) list.Add(NumberedSxfFeature(i));
    for (int i = kFirst; i < kFirst + kMore; ++i) more.Add(NumberedSxfFeature(i));
    more.AddZeroed(SxfKind::Circle);
    list.Append(std::move(more));
    EXPECT_TRUE(more.empty());
    ASSERT_EQ(list.size(), std::size_t(kFirst + kMore + 1));
    for (int i = 0; i < kFirst + kMore; ++i) {
      const SxfKind want = i % 3 == 0 ? SxfKind::Line : i % 3 == 1 ? SxfKind::Polyline : SxfKind::Text;
      ASSERT_EQ(list.Kind(std::size_t(i)), want) << i;
      ASSERT_EQ(NumberOfSxfFeature(list, std::size_t(i)), double(i)) << i;
      ASSERT_EQ(KindOf(list.At(std::size_t(i))), want) << i;
    }
    const std::size_t last = list.size() - 1;
    EXPECT_EQ(list.Kind(last), SxfKind::Circle);
    EXPECT_EQ(list.Get<SxfCircleRec>(last).radius, 0);
    EXPECT_EQ(list.GetIf<SxfLineRec>(last), nullptr);
    EXPECT_THROW(list.Get<SxfLineRec>(last), std::bad_variant_access);
    EXPECT_EQ(list.Pointer(3), static_cast<void*>(list.GetIf<SxfLineRec>(3)));
    // Release gives the polyline's lists back and leaves a zeroed record in its place.
    list.Release(1);
    EXPECT_EQ(list.Kind(1), SxfKind::Polyline);
    EXPECT_TRUE(list.Get<SxfPolylineRec>(1).x.empty());
    EXPECT_EQ(list.Get<SxfPolylineRec>(1).number, 0);
    EXPECT_EQ(NumberOfSxfFeature(list, 4), 4.0);  // its neighbours untouched
    // A list moved keeps its storage's owner and stays usable.
    SxfFeatureList moved(std::move(list));
    moved.Add(NumberedSxfFeature(3));
    EXPECT_EQ(NumberOfSxfFeature(moved, moved.size() - 1), 3.0);
    moved.clear();
    EXPECT_TRUE(moved.empty());
  }
  arena.Release();
}

TEST(SxfFeatureListTest, DeliveredRecordsAgreeWithAMap) {
  std::vector<double> records(5000);
  std::mt19937 rng(81);
  enum Order { Newest, Oldest, Random };
  for (Order order : {Newest, Oldest, Random}) {
    SxfDeliveredRecords table;
    std::map<void*, std::size_t> model;
    std::vector<void*> held;
    std::size_t next = 0;
    for (int step = 0; step < 40000; ++step) {
      const bool deliver = next < records.size() && (held.empty() || rng() % 3 != 0);
      if (deliver) {
        void* r = &records[next];
        table.Insert(r, {nullptr, next});
        model[r] = next++;
        held.push_back(r);
      } else if (!held.empty()) {
        const std::size_t at = order == Newest ? held.size() - 1 : order == Oldest ? 0 : rng() % held.size();
        void* r = held[at];
        held.erase(held.begin() + std::ptrdiff_t(at));
        SxfDeliveredRecords::Place p;
        ASSERT_TRUE(table.Take(r, p)) << step;
        EXPECT_EQ(p.index, model.at(r)) << step;
        model.erase(r);
        EXPECT_FALSE(table.Take(r, p)) << "taken twice at " << step;
      }
      ASSERT_EQ(table.size(), model.size()) << step;
    }
    SxfDeliveredRecords::Place p;
    EXPECT_FALSE(table.Take(&rng, p));  // never delivered
    for (void* r : held) EXPECT_TRUE(table.Take(r, p));
    EXPECT_EQ(table.size(), 0u);
  }
}
