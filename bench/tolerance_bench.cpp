// Tolerance compares in a loop, and appends to a growable array whose capacity
// follows GrowCapacity, the growth rule of the point buffers and lists.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/tolerance.h"

namespace {

// Times the tolerance calls over one fixed set of values, then appends to a growing buffer. The
// 4096 values run from -48e-9 to 48e-9 in steps of 1e-9 and start over after 97 entries, so
// neighbours differ by 1e-9, or by 96e-9 where the run wraps. The results are summed and the sum
// handed to DoNotOptimize, so that the compiler can't drop the calls.
std::vector<Extended> SampleValues() {
  std::vector<Extended> values(4096);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = (static_cast<Extended>(i % 97) - 48) * 1e-9L;
  return values;
}

void BM_IsEqualTol(benchmark::State& State) {
  const std::vector<Extended> v = SampleValues();
  for (auto _ : State) {
    int hits = 0;
    for (std::size_t i = 1; i < v.size(); ++i) hits += IsEqualTol(v[i - 1], v[i], LibEpsilon);
    benchmark::DoNotOptimize(hits);
  }
  // Pairs start at index 1, so 4096 values make 4095 compares a pass.
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(v.size() - 1));
}
BENCHMARK(BM_IsEqualTol);

void BM_IsLessEqualTol(benchmark::State& State) {
  const std::vector<Extended> v = SampleValues();
  for (auto _ : State) {
    int hits = 0;
    for (std::size_t i = 1; i < v.size(); ++i) hits += IsLessEqualTol(v[i - 1], v[i], LibEpsilon);
    benchmark::DoNotOptimize(hits);
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(v.size() - 1));
}
BENCHMARK(BM_IsLessEqualTol);

void BM_SignTol(benchmark::State& State) {
  const std::vector<Extended> v = SampleValues();
  for (auto _ : State) {
    int sum = 0;
    for (Extended x : v) sum += SignTol(x);
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_SignTol);

void BM_IsEqualAngleTol(benchmark::State& State) {
  const std::vector<Extended> v = SampleValues();
  for (auto _ : State) {
    int hits = 0;
    // The factor undoes the 1e-9 of the samples: the angles run from about -48 to 48, with
    // neighbours 1 apart, or 96 at the wrap.
    for (std::size_t i = 1; i < v.size(); ++i) hits += IsEqualAngleTol(v[i - 1] * 1e9L, v[i] * 1e9L, AngleTolerance);
    benchmark::DoNotOptimize(hits);
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(v.size() - 1));
}
BENCHMARK(BM_IsEqualAngleTol);

// A buffer grown the way the program's growable arrays grow: when full, a new block
// of GrowCapacity(count) elements and a copy of what was there.
struct TGrowBuffer {
  std::unique_ptr<TPoint2D[]> Items;
  std::int32_t Count = 0;
  std::int32_t Capacity = 0;

  void Append(const TPoint2D& P) {
    if (Count == Capacity) {
      // The first append comes here with Count and Capacity both 0, so GrowCapacity has to return
      // more than it is given, 0 included, for the store below to stay inside the block.
      const std::int32_t grown = GrowCapacity(Capacity);
      std::unique_ptr<TPoint2D[]> bigger(new TPoint2D[grown]);
      for (std::int32_t i = 0; i < Count; ++i) bigger[i] = Items[i];
      // This frees the old block, so the copy has to come first.
      Items = std::move(bigger);
      Capacity = grown;
    }
    Items[Count++] = P;
  }
};

void BM_GrowCapacityAppend(benchmark::State& State) {
  const auto n = static_cast<std::int32_t>(State.range(0));
  for (auto _ : State) {
    // A new buffer each pass starts from capacity 0, so the growth steps, copies and releases are
    // all timed.
    TGrowBuffer buffer;
    for (std::int32_t i = 0; i < n; ++i) buffer.Append({static_cast<double>(i), 0.5});
    benchmark::DoNotOptimize(buffer.Items.get());
  }
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_GrowCapacityAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
