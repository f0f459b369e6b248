// The DXF export (WriteDxfFile, release 2000) of the drawing read from the
// 100,000-entity benchmark file, against ezdxf's saveas of the same document timed in
// the same run (/usr/bin/python3 reports the processor time of the save alone): the
// counter ezdxf/ours is how many times longer ezdxf takes. BM_DxfExportGrowth
// writes the drawing's records once and twice over; time_per_entity stays flat when
// the export grows linearly. BM_DxfExportDenseGrowth writes the benchmark drawing, a dense
// mix of long lines, circles, arcs and runs, at 100,000 and 1,000,000 entities:
// the processor time per entity at each size and the growth of that time from the
// smaller to the larger (1 when linear); the larger is the smaller's records ten times
// over with handles of their own (a file of a million such entities would need more
// records than one DXF pass may read).
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_ratio.h"
#include "bench_application.h"
#include "dxf_bench_drawing.h"
#include "dxf_loaded_drawing.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_writer.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"

namespace kvtest::dxf_writer_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

// The benchmark drawing as the open command leaves it.
struct TBenchDrawing : TDxfLoadedDrawing {
  bool Load() { return TDxfLoadedDrawing::Load(DxfBenchDrawing()); }
};

TBenchDrawing* LoadedDrawing(benchmark::State& State) {
  EnsureBenchApplication();
  DrawingSettings.MakeBackup = false;
  static TBenchDrawing* drawing = nullptr;
  if (drawing == nullptr && !DxfBenchDrawing().empty()) {
    drawing = new TBenchDrawing;
    if (!drawing->Load()) delete drawing, drawing = nullptr;
  }
  if (drawing == nullptr) State.SkipWithError("the benchmark drawing could not be read");
  return drawing;
}

// ezdxf's processor time for saving the document it read from the OS file; negative
// when it could not run.
double EzdxfSaveSeconds(const std::string& OsFile, const std::string& OsOut) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, time, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\nt = time.process_time()\n"
                          "doc.saveas(sys.argv[2])\nprint(time.process_time() - t)"),
           QString::fromStdString(OsFile), QString::fromStdString(OsOut)});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  bool ok = false;
  const double s = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? s : -1;
}

void BM_DxfExportOverEzdxf(benchmark::State& State) {
  TBenchDrawing* d = LoadedDrawing(State);
  if (d == nullptr) return;
  const std::string out = DxfBenchDrawing() + ".out.dxf";
  double ours = 0, theirs = 0;
  for (auto _ : State) {
    // Ours is the median of five writes, two before ezdxf's save and three after it, as
    // for the import: one write lasts a thirtieth of ezdxf's save and alone caught the
    // shared host's moments of load.
    std::vector<double> writes;
    auto timeWrite = [&] {
      const double t0 = CpuSeconds();
      d->Write(out);
      writes.push_back(CpuSeconds() - t0);
    };
    timeWrite();
    timeWrite();
    const double e = EzdxfSaveSeconds(DxfBenchDrawingOs(), DxfBenchDrawingOs() + ".ezdxf.dxf");
    for (int k = 0; k < 3; ++k) timeWrite();
    ours += MedianOf(writes);
    if (e < 0) {
      State.SkipWithError("ezdxf could not save the drawing");
      return;
    }
    theirs += e;
  }
  State.counters["records"] = d->Recs.Count();
  State.counters["ezdxf/ours(>=25)"] = theirs / ours;
  const double runs = static_cast<double>(State.iterations());
  State.counters["ours_ms"] = ours / runs * 1e3;
  State.counters["ezdxf_ms"] = theirs / runs * 1e3;
}
BENCHMARK(BM_DxfExportOverEzdxf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DxfExportGrowth(benchmark::State& State) {
  TBenchDrawing* base = LoadedDrawing(State);
  if (base == nullptr) return;
  TBenchDrawing d = *base;
  for (int k = 1; k < State.range(0); ++k)
    for (std::int32_t i = 1; i <= base->Recs.Count(); ++i) d.Recs.Append(base->Recs[i]);
  const std::string out = DxfBenchDrawing() + ".grow.dxf";
  for (auto _ : State) d.Write(out);
  State.counters["time_per_entity"] =
      benchmark::Counter(static_cast<double>(State.iterations()) * static_cast<double>(d.Recs.Count()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["records"] = d.Recs.Count();
}
BENCHMARK(BM_DxfExportGrowth)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The benchmark drawing (the mix of long lines, circles, arcs and runs over the sheet)
// Copies times over, each copy's entities with handles of their own: 100,000 entities
// once, 1,000,000 ten times.
TDxfLoadedDrawing* DenseDrawing(benchmark::State& State, int Copies) {
  static std::map<int, std::unique_ptr<TDxfLoadedDrawing>> made;
  std::unique_ptr<TDxfLoadedDrawing>& d = made[Copies];
  if (!d) {
    TBenchDrawing* base = LoadedDrawing(State);
    if (base == nullptr) return nullptr;
    d = std::make_unique<TDxfLoadedDrawing>(*base);
    std::uint32_t top = 0;
    for (const TCadRec& r : base->Recs) top = std::max(top, r.Handle);
    for (int k = 1; k < Copies; ++k)
      for (std::int32_t i = 1; i <= base->Recs.Count(); ++i) {
        TCadRec r = base->Recs[i];
        r.Handle += std::uint32_t(k) * top;
        d->Recs.Append(r);
      }
  }
  return d.get();
}

void BM_DxfExportDenseGrowth(benchmark::State& State) {
  EnsureBenchApplication();
  DrawingSettings.MakeBackup = false;
  const int sizes[] = {100000, 1000000};
  double perEntity[2] = {0, 0};
  for (auto _ : State) {
    for (int k = 0; k < 2; ++k) {
      TDxfLoadedDrawing* d = DenseDrawing(State, sizes[k] / sizes[0]);
      if (d == nullptr) return;
      const std::string out = DxfBenchDrawing() + ".dense.dxf";
      // The median of three writes.
      std::vector<double> writes;
      for (int w = 0; w < 3; ++w) {
        const double t0 = CpuSeconds();
        d->Write(out);
        writes.push_back(CpuSeconds() - t0);
      }
      perEntity[k] = MedianOf(writes) / sizes[k];
      State.counters[std::string(k == 0 ? "100k" : "1M") + "_ms"] = MedianOf(writes) * 1e3;
    }
  }
  State.counters["100k_us_per_entity"] = perEntity[0] * 1e6;
  State.counters["1M_us_per_entity"] = perEntity[1] * 1e6;
  State.counters["growth_1M/100k(~1)"] = perEntity[1] / perEntity[0];
}
BENCHMARK(BM_DxfExportDenseGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

}  // namespace kvtest::dxf_writer_bench
