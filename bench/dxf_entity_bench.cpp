// The DXF import as the open command runs it (the tables pass, then the entity pass)
// over the 100,000-entity drawing, against ezdxf.readfile of the same file timed in the
// same run (/usr/bin/python3 reports the processor time of its read alone): the counter
// ezdxf_over_ours is how many times longer ezdxf takes. BM_DxfEntityPassGrowth reads
// the drawing with its entities once and twice over; time_per_entity stays flat when the
// pass grows linearly with the file.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>

#include <ctime>
#include <string>

#include "bench_clock.h"
#include "bench_application.h"
#include "dxf_bench_drawing.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/text_file.h"

namespace {

// Tables and entities of File into a new drawing; the number of records.
std::int32_t ImportDxf(const std::string& File) {
  TDrawData env;
  ReadDxfTables(false, File, DxfLayerNameMode::IntoDrawing, env);
  TAry_CadRec recs, blockRecs;
  TAry_PicRec pics;
  TAry_BlockG blocks;
  TStrPool pool;
  std::uint32_t nextId = 0, nextPic = 0, nextBlock = 0;
  std::int32_t nextGroup = 0;
  TDxfEntityTarget t;
  t.DrawRecs = &recs;
  t.BlockRecs = &blockRecs;
  t.Pics = &pics;
  t.BlockDefs = &blocks;
  t.Pool = &pool;
  t.NextEntityId = &nextId;
  t.NextPictureId = &nextPic;
  t.NextBlockId = &nextBlock;
  t.NextGroupId = &nextGroup;
  t.KeepBlocks = true;
  bool failed = false;
  return ReadDxfEntities(failed, File, t);
}

// ezdxf's processor time for reading the OS file; negative when it could not run.
double EzdxfSeconds(const std::string& OsFile) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, time, ezdxf\nt = time.process_time()\nezdxf.readfile(sys.argv[1])\n"
                          "print(time.process_time() - t)"),
           QString::fromStdString(OsFile)});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  bool ok = false;
  const double s = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? s : -1;
}

bool HaveDrawing(benchmark::State& State) {
  EnsureBenchApplication();
  if (!DxfBenchDrawing().empty()) return true;
  State.SkipWithError("the benchmark drawing could not be written (/usr/bin/python3 with ezdxf)");
  return false;
}

void BM_DxfImportOverEzdxf(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  double ours = 0, theirs = 0;
  // One untimed import first: on a virtual machine the first touch of memory the
  // host has not yet backed costs more than the whole parse, and would be timed as
  // the reader's.
  std::int32_t records = ImportDxf(DxfBenchDrawing());
  for (auto _ : State) {
    const double t0 = CpuSeconds();
    benchmark::DoNotOptimize(records = ImportDxf(DxfBenchDrawing()));
    ours += CpuSeconds() - t0;
    const double e = EzdxfSeconds(DxfBenchDrawingOs());
    if (e < 0) {
      State.SkipWithError("ezdxf could not read the drawing");
      return;
    }
    theirs += e;
  }
  State.counters["records"] = records;
  State.counters["ezdxf_over_ours"] = theirs / ours;
  const double runs = static_cast<double>(State.iterations());
  State.counters["ours_ms"] = ours / runs * 1e3;
  State.counters["ezdxf_ms"] = theirs / runs * 1e3;
}
BENCHMARK(BM_DxfImportOverEzdxf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The drawing with its ENTITIES section's contents Times over, written beside it.
std::string RepeatedDrawing(int Times) {
  if (Times == 1) return DxfBenchDrawing();
  const std::string os = DxfBenchDrawingOs() + ".x" + std::to_string(Times) + ".dxf";
  if (!FileExists(OsPathToProgramPath(os))) {
    std::string text;
    ReadFileText(DxfBenchDrawing(), text);
    const std::size_t start = text.find("ENTITIES");
    const std::size_t body = text.find('\n', start) + 1;
    const std::size_t end = text.rfind("ENDSEC", text.find("OBJECTS"));
    const std::size_t endLine = text.rfind("\n  0", end);
    const std::string entities = text.substr(body, endLine + 1 - body);
    for (int i = 1; i < Times; ++i) text.insert(endLine + 1, entities);
    WriteFileBytes(OsPathToProgramPath(os), text.data(), text.size());
  }
  return OsPathToProgramPath(os);
}

void BM_DxfEntityPassGrowth(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  const std::string file = RepeatedDrawing(static_cast<int>(State.range(0)));
  std::int32_t records = 0;
  for (auto _ : State) benchmark::DoNotOptimize(records = ImportDxf(file));
  State.counters["time_per_entity"] = benchmark::Counter(
      static_cast<double>(State.iterations()) * 100000 * static_cast<double>(State.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["records"] = records;
}
BENCHMARK(BM_DxfEntityPassGrowth)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
