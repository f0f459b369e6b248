// The entity pass's group reader over the 100,000-entity drawing (60,000 lines, 20,000
// circles, 10,000 arcs, 10,000 five-point polylines, written by ezdxf from a seeded
// generator) against bare line reading of the same file: the counter
// groups_over_lines is the reader's time divided by the line reading's, so 1.5 means
// that splitting and converting the pairs costs half as much again as reading the lines
// (processor time of both, measured alternately).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "bench_clock.h"
#include "dxf_bench_drawing.h"
#include "exchange/dxf/dxf_group.h"
#include "platform/text_file.h"

namespace kvtest::dxf_group_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

std::int64_t ReadAllLines(const std::string& File) {
  TTextFile f;
  OpenDxfTextFile(f, File);
  std::string line;
  std::int64_t lines = 0;
  while (f.ReadLine(line)) ++lines;
  return lines;
}

std::int64_t ReadAllGroups(const std::string& File) {
  TTextFile f;
  OpenDxfTextFile(f, File);
  _Group g;
  std::int32_t lines = 0;
  while (!f.Eof()) ReadDxfGroup(f, g, lines);
  return lines;
}

bool HaveDrawing(benchmark::State& State) {
  if (!DxfBenchDrawing().empty()) return true;
  State.SkipWithError("the benchmark drawing could not be written (/usr/bin/python3 with ezdxf)");
  return false;
}

template <std::int64_t (*Read)(const std::string&)>
void BM_DxfRead(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  std::int64_t lines = 0;
  for (auto _ : State) benchmark::DoNotOptimize(lines = Read(DxfBenchDrawing()));
  State.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_TEMPLATE(BM_DxfRead, ReadAllLines)->Name("BM_DxfReadLine")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_DxfRead, ReadAllGroups)->Name("BM_DxfReadGroup")->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in one run, alternating, so the ratio compares like with like.
void BM_DxfGroupsOverLines(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  double lines = 0, groups = 0;
  for (auto _ : State) {
    const double t0 = CpuSeconds();
    benchmark::DoNotOptimize(ReadAllLines(DxfBenchDrawing()));
    const double t1 = CpuSeconds();
    benchmark::DoNotOptimize(ReadAllGroups(DxfBenchDrawing()));
    const double t2 = CpuSeconds();
    lines += t1 - t0;
    groups += t2 - t1;
  }
  State.counters["groups_over_lines"] = groups / lines;
}
BENCHMARK(BM_DxfGroupsOverLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

}  // namespace kvtest::dxf_group_bench
