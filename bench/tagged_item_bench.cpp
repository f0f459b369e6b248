// Reading a tagged item stream of N items of mixed kinds, as the settings and drawing
// file readers do: the cost per item should not depend on N.
#include <benchmark/benchmark.h>

#include "model/records/tagged_item.h"

namespace {

// Builds one stream in memory from six kinds of item in rotation and times two ways of reading it
// back. Both benchmarks fill the stream before the timed loop, then on each pass rewind it and
// read to its end into the same tag and value.
TMemoryStream MixedItems(std::int64_t N) {
  TMemoryStream s;
  for (std::int64_t i = 0; i < N; ++i) {
    switch (i % 6) {
      case 0: WriteTaggedItem(s, 60, std::string("レイヤ名 ") + std::to_string(i)); break;
      case 1: WriteTaggedItem(s, 120, static_cast<std::int32_t>(i)); break;
      case 2: WriteTaggedItem(s, 20, static_cast<double>(i) * 0.5); break;
      case 3: WriteTaggedItem(s, 210, i % 2 == 0); break;
      case 4: WriteTaggedItem(s, 310, static_cast<std::int32_t>(i % 30000)); break;
      // The mask keeps the value within 0 to 255: i = 257 comes here, as 257 % 6 is 5, and writes
      // 1.
      case 5: WriteTaggedItem(s, 160, static_cast<std::int32_t>(i & 0xFF)); break;
    }
  }
  return s;
}

void BM_ReadStreamTaggedItems(benchmark::State& State) {
  const std::int64_t n = State.range(0);
  TMemoryStream s = MixedItems(n);
  std::uint16_t tag = 0;
  TTaggedValue value;
  for (auto _ : State) {
    // The pass before left the position at the end, so without the rewind the next one would count
    // no items.
    s.SetPosition(0);
    std::int64_t items = 0;
    while (ReadStreamTaggedItem(s, tag, value)) ++items;
    benchmark::DoNotOptimize(items);
  }
  State.SetComplexityN(n);
  State.SetItemsProcessed(State.iterations() * n);
  State.SetBytesProcessed(State.iterations() * s.Size());
}
BENCHMARK(BM_ReadStreamTaggedItems)->RangeMultiplier(4)->Range(1000, 100000)->Complexity(benchmark::oN);

// Here the loop tests for the end itself before each read, where the benchmark above stops on the
// reader's result alone.
void BM_ReadTaggedItemsFromFile(benchmark::State& State) {
  const std::int64_t n = State.range(0);
  TMemoryStream s = MixedItems(n);
  std::uint16_t tag = 0;
  TTaggedValue value;
  for (auto _ : State) {
    s.SetPosition(0);
    std::int64_t items = 0;
    while (!s.AtEnd() && ReadTaggedItem(s, tag, value)) ++items;
    benchmark::DoNotOptimize(items);
  }
  State.SetComplexityN(n);
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_ReadTaggedItemsFromFile)->RangeMultiplier(4)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace
