// Reading JWW files of 10,000 to 400,000 lines from memory, in MB/s of file and in time
// per object: the time per object must stay flat as the drawing grows. The cold read
// fills fresh arrays and pays for the first touch of their memory (on a virtual
// machine that can cost more than the parse); the warm read reuses arrays that keep
// their capacity, as a drawing window reloading its drawing does. BM_JwwFirstRead reads
// the 400,000-line file in processes of their own, the first read of each process beside
// its second (warm) one: first/warm shows what the first touch of memory adds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "exchange/jww/jww_reader.h"
#include "jww_fixture_writer.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/cad_rec.h"
#include "platform/canvas.h"
#include "platform/large_blocks.h"

namespace kvtest::jww_bench {  // own namespace: the test sources are compiled several to a unit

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

// The processor time the kernel spent on behalf of this process so far (page faults
// and the zeroing of fresh pages among it).
double KernelSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
}

// The page faults of this process so far that found no page (each a fresh page, or
// a fresh huge page, zeroed by the kernel).
long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Runs only in the processes BM_JwwFirstRead starts (registered only there): the first
// read of the process and a warm one after it, in processor milliseconds, with the
// kernel's share of the first.
void BM_JwwFirstReadChild(benchmark::State& State) {
  EnsureBenchApplication();
  const std::uint32_t n = 400000;
  const std::string bytes = kvtest::JwwManyLines(700, n);
  TCanvas canvas;
  TPlainPaintBoxView view(canvas, 0.1);
  double first = 0, firstKernel = 0, warm = 0;
  long firstFaults = 0;
  for (auto _ : State) {
    TBenchDrawing d;
    const double k0 = KernelSeconds();
    const long f0 = MinorFaults();
    double t0 = CpuSeconds();
    ReadInto(State, bytes, view, d, n);
    first = CpuSeconds() - t0;
    firstKernel = KernelSeconds() - k0;
    firstFaults = MinorFaults() - f0;
    d.Clear();
    t0 = CpuSeconds();
    ReadInto(State, bytes, view, d, n);
    warm = CpuSeconds() - t0;
  }
  // The machine's own price of fresh memory: the first write of as many bytes as the
  // read's record array, with nothing read, in a block of the same allocator larger than
  // twice the one the reads gave back, so that it is a fresh mapping and not that block.
  const std::size_t recordBytes = std::size_t{n} * sizeof(TCadRec);
  void* fresh = TakeLargeBlock(2 * recordBytes + LargeBlockBytes);
  double t0 = CpuSeconds();
  std::memset(fresh, 1, recordBytes);
  const double touch = CpuSeconds() - t0;
  benchmark::DoNotOptimize(fresh);
  GiveBackLargeBlock(fresh);
  std::printf("first_ms=%.3f first_kernel_ms=%.3f first_faults=%ld warm_ms=%.3f touch_ms=%.3f\n", first * 1e3,
              firstKernel * 1e3, firstFaults, warm * 1e3, touch * 1e3);
}
const bool kFirstReadChildRegistered = [] {
  if (std::getenv("KV_BENCH_JWW_FIRST") != nullptr)
    benchmark::RegisterBenchmark("BM_JwwFirstReadChild", BM_JwwFirstReadChild)->Iterations(1);
  return true;
}();

double Field(const QString& Out, const QString& Name) {
  const qsizetype at = Out.indexOf(Name + QLatin1Char('='));
  if (at < 0) return -1;
  bool ok = false;
  // The number runs to the next blank or line end (the child's table follows it).
  const QString rest = Out.mid(at + Name.size() + 1);
  qsizetype end = 0;
  while (end < rest.size() && !rest.at(end).isSpace()) ++end;
  const double v = rest.left(end).toDouble(&ok);
  return ok ? v : -1;
}

void BM_JwwFirstRead(benchmark::State& State) {
  EnsureBenchApplication();
  std::vector<double> first, firstKernel, warm, touch, faults, ratio, userRatio;
  for (auto _ : State) {
    // Five processes: the host backs a guest's fresh memory at its own pace, and now
    // and then one process's first read pays ten times the usual for it.
    for (int round = 0; round < 5; ++round) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("KV_BENCH_JWW_FIRST"), QStringLiteral("1"));
      p.setProcessEnvironment(env);
      p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^BM_JwwFirstReadChild")});
      if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        State.SkipWithError("the reading process did not run");
        return;
      }
      const QString out = QString::fromUtf8(p.readAllStandardOutput());
      first.push_back(Field(out, QStringLiteral("first_ms")));
      firstKernel.push_back(Field(out, QStringLiteral("first_kernel_ms")));
      faults.push_back(Field(out, QStringLiteral("first_faults")));
      warm.push_back(Field(out, QStringLiteral("warm_ms")));
      touch.push_back(Field(out, QStringLiteral("touch_ms")));
      // Each process's first read beside its own warm one, a moment later: the speed
      // of the machine drifts between processes more than within one.
      ratio.push_back(first.back() / warm.back());
      userRatio.push_back((first.back() - firstKernel.back()) / warm.back());
    }
  }
  State.counters["first_ms"] = MedianOf(first);
  // The kernel's part of the first read: the zeroing of the fresh pages of the record
  // array, 2 MB at a time (the page faults counted beside it, about one per huge page).
  State.counters["first_kernel_ms"] = MedianOf(firstKernel);
  State.counters["first_faults"] = MedianOf(faults);
  State.counters["warm_ms"] = MedianOf(warm);
  State.counters["first/warm(<=1.5)"] = MedianOf(ratio);
  // The first read without the kernel's part, beside a warm read: the reader's own
  // first-time work.
  State.counters["user_first/warm"] = MedianOf(userRatio);
  // The bare first write of as many bytes as the record array, for comparison.
  State.counters["touch_ms"] = MedianOf(touch);
}
BENCHMARK(BM_JwwFirstRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::jww_bench
