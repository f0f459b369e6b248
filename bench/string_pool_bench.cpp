// String pool costs as a pool grows: adding takes the lowest free id without a scan
// of the ids in use, so the time per operation should stay flat from 1e3 to 1e5
// entries (Complexity() should report O(N) for N operations).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/records/string_pool.h"

namespace {

std::vector<std::string> Texts(std::int64_t N) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(N));
  for (std::int64_t i = 0; i < N; ++i) texts.push_back("文字列 " + std::to_string(i));
  return texts;
}

TStrPool PoolOf(const std::vector<std::string>& Texts) {
  TStrPool pool;
  for (const std::string& t : Texts) StrPoolAdd(pool, t);
  return pool;
}

// N adds, deleting every other id, then N/2 adds that refill the holes from id 1 up.
void BM_StrPoolAddDeleteRefill(benchmark::State& State) {
  const std::int64_t n = State.range(0);
  const std::vector<std::string> texts = Texts(n);
  for (auto _ : State) {
    TStrPool pool = PoolOf(texts);
    for (std::int32_t id = 1; id <= n; id += 2) {
      std::int32_t d = id;
      StrPoolDelete(pool, d);
    }
    for (std::int64_t i = 0; i < n / 2; ++i) benchmark::DoNotOptimize(StrPoolAdd(pool, texts[static_cast<std::size_t>(i)]));
    benchmark::DoNotOptimize(pool.Count());
  }
  State.SetComplexityN(n);
  State.SetItemsProcessed(State.iterations() * (n + n / 2 + n / 2));
}
BENCHMARK(BM_StrPoolAddDeleteRefill)->RangeMultiplier(4)->Range(1000, 100000)->Complexity(benchmark::oN);

// N lookups by id, in a scattered order, in a pool of N entries.
void BM_StrPoolGet(benchmark::State& State) {
  const std::int64_t n = State.range(0);
  const TStrPool pool = PoolOf(Texts(n));
  std::string text;
  for (auto _ : State) {
    for (std::int64_t i = 0; i < n; ++i) {
      std::int32_t id = static_cast<std::int32_t>((i * 7919) % n + 1);
      StrPoolGet(pool, id, text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  State.SetComplexityN(n);
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_StrPoolGet)->RangeMultiplier(4)->Range(1000, 100000)->Complexity(benchmark::oN);

// The stream form of a pool of N entries, written and read back.
void BM_StrPoolSaveLoad(benchmark::State& State) {
  const std::int64_t n = State.range(0);
  const TStrPool pool = PoolOf(Texts(n));
  for (auto _ : State) {
    TMemoryStream s;
    SaveStrPool(pool, s);
    s.SetPosition(0);
    TStrPool back;
    benchmark::DoNotOptimize(LoadStrPool(back, s));
  }
  State.SetComplexityN(n);
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_StrPoolSaveLoad)->RangeMultiplier(4)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace
