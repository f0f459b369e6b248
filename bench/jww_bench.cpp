// Reading JWW files of 10,000 to 400,000 lines from memory, in MB/s of file and in time
// per object: the time per object must stay flat as the drawing grows. The cold read
// fills fresh arrays and pays for the first touch of their memory (on a virtual
// machine that can cost more than the parse); the warm read reuses arrays that keep
// their capacity, as a drawing window reloading its drawing does.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_application.h"
#include "exchange/jww/jww_reader.h"
#include "jww_fixture_writer.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

struct TBenchDrawing {
  TDrawData Env;
  TStrPool Pool;
  TAry_CadRec Recs, BlkRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pics;
  std::uint32_t EntityId = 0, BlockId = 0, PicId = 0;
  std::int32_t GroupId = 0;
  void Clear() {
    Pool.Clear();
    Recs.Clear();
    BlkRecs.Clear();
    Blocks.clear();
    Pics.Clear();
    EntityId = BlockId = PicId = 0;
    GroupId = 0;
  }
  TJwwTarget Target() { return TJwwTarget{Env, Pool, Recs, Blocks, BlkRecs, Pics, EntityId, GroupId, BlockId, PicId}; }
};

void ReadInto(benchmark::State& State, const std::string& Bytes, TPaintBoxView& View, TBenchDrawing& D,
              std::uint32_t N) {
  TJwwTarget target = D.Target();
  TReadOnlyMemoryStream file(Bytes.data(), Bytes.size());
  std::string memo;
  std::uint8_t failed = 1;
  benchmark::DoNotOptimize(ReadJwwStream(file, View, TJwwReadOptions(), target, "C:\\bench.jww", memo, failed));
  if (failed != 0 || D.Recs.Count() != static_cast<std::int32_t>(N)) State.SkipWithError("read failed");
}

void Report(benchmark::State& State, const std::string& Bytes, std::uint32_t N) {
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes.size()));
  State.SetItemsProcessed(State.iterations() * N);
}

void BM_ReadJwwLinesCold(benchmark::State& State) {
  EnsureBenchApplication();
  const auto n = static_cast<std::uint32_t>(State.range(0));
  const std::string bytes = kvtest::JwwManyLines(700, n);
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  for (auto _ : State) {
    TBenchDrawing d;
    ReadInto(State, bytes, view, d, n);
  }
  Report(State, bytes, n);
}
BENCHMARK(BM_ReadJwwLinesCold)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

void BM_ReadJwwLinesWarm(benchmark::State& State) {
  EnsureBenchApplication();
  const auto n = static_cast<std::uint32_t>(State.range(0));
  const std::string bytes = kvtest::JwwManyLines(700, n);
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  TBenchDrawing d;
  ReadInto(State, bytes, view, d, n);
  for (auto _ : State) {
    d.Clear();
    ReadInto(State, bytes, view, d, n);
  }
  Report(State, bytes, n);
}
BENCHMARK(BM_ReadJwwLinesWarm)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
