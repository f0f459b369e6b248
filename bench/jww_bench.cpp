// Reading JWW files of 10,000 to 400,000 lines from memory, in MB/s of file and in time
// per object: the time per object must stay flat as the drawing grows.
#include <benchmark/benchmark.h>

#include <string>

#include "exchange/jww/jww_reader.h"
#include "jww_fixture_writer.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

void BM_ReadJwwLines(benchmark::State& State) {
  const auto n = static_cast<std::uint32_t>(State.range(0));
  const std::string bytes = kvtest::JwwManyLines(700, n);
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  for (auto _ : State) {
    TDrawData env;
    TStrPool pool;
    TAry_CadRec recs, blkRecs;
    TAry_BlockG blocks;
    TAry_PicRec pics;
    std::uint32_t entityId = 0, blockId = 0, picId = 0;
    std::int32_t groupId = 0;
    TJwwTarget target{env, pool, recs, blocks, blkRecs, pics, entityId, groupId, blockId, picId};
    TReadOnlyMemoryStream file(bytes.data(), bytes.size());
    std::string memo;
    std::uint8_t failed = 1;
    benchmark::DoNotOptimize(ReadJwwStream(file, view, TJwwReadOptions(), target, "C:\\bench.jww", memo, failed));
    if (failed != 0 || recs.Count() != static_cast<std::int32_t>(n)) State.SkipWithError("read failed");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(bytes.size()));
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_ReadJwwLines)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
