// The DXF export (WriteDxfFile, release 2000) of the drawing read from the
// 100,000-entity benchmark file, against ezdxf's saveas of the same document timed in
// the same run (/usr/bin/python3 reports the processor time of the save alone): the
// counter ezdxf/ours is how many times longer ezdxf takes. BM_DxfExportGrowth
// writes the drawing's records once and twice over; time_per_entity stays flat when
// the export grows linearly.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>

#include <ctime>
#include <string>

#include "bench_clock.h"
#include "bench_application.h"
#include "dxf_bench_drawing.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_writer.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"

namespace {

// The benchmark drawing as the open command leaves it.
struct TBenchDrawing {
  TDrawData Env;
  TAry_CadRec Recs, BlockRecs;
  TAry_PicRec Pics;
  TAry_BlockG Blocks;
  TStrPool Pool;
  TAry_CadCutArea Areas;
  TAry_AreaPoly Polys;

  bool Load() {
    ReadDxfTables(false, DxfBenchDrawing(), DxfLayerNameMode::IntoDrawing, Env);
    std::uint32_t nextId = 0, nextPic = 0, nextBlock = 0;
    std::int32_t nextGroup = 0;
    TDxfEntityTarget t;
    t.DrawRecs = &Recs;
    t.BlockRecs = &BlockRecs;
    t.Pics = &Pics;
    t.BlockDefs = &Blocks;
    t.Pool = &Pool;
    t.NextEntityId = &nextId;
    t.NextPictureId = &nextPic;
    t.NextBlockId = &nextBlock;
    t.NextGroupId = &nextGroup;
    bool failed = false;
    ReadDxfEntities(failed, DxfBenchDrawing(), t);
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    Areas.push_back(base);
    return !failed && Recs.Count() > 0;
  }

  void Write(const std::string& File) const {
    TDxfWriteOptions o;
    o.Version = 3;
    TDxfWriteDrawing d;
    d.DrawRecCount = Recs.Count();
    d.DrawRecs = &Recs;
    d.BlockRecCount = BlockRecs.Count();
    d.BlockRecs = &BlockRecs;
    d.BlockDefCount = static_cast<std::int32_t>(Blocks.size());
    d.BlockDefs = &Blocks;
    d.StrPool = &Pool;
    d.DrawData = &Env;
    d.Areas = &Areas;
    d.AreaPolys = &Polys;
    WriteDxfFile(nullptr, File, o, d);
  }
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
    const double t0 = CpuSeconds();
    d->Write(out);
    ours += CpuSeconds() - t0;
    const double e = EzdxfSaveSeconds(DxfBenchDrawingOs(), DxfBenchDrawingOs() + ".ezdxf.dxf");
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

}  // namespace
