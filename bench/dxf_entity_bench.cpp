// The DXF import as the open command runs it (the tables pass, then the entity pass)
// over the 100,000-entity drawing, beside ezdxf.readfile of the same file timed in the
// same run (/usr/bin/python3 reports the processor time of its read alone) and beside a
// bare getline loop over the file: ezdxf/ours is how many times longer ezdxf takes,
// ours/getline how many times longer than reading the lines alone. BM_DxfImportPeak
// imports the drawing in a process of its own and compares its peak memory with that
// of a process making the same import into a record array reserved to exactly the
// records it gets. BM_DxfEntityPassGrowth reads the drawing with its entities
// once and twice over; time_per_entity stays flat when the pass grows linearly.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_application.h"
#include "bench_ratio.h"
#include "dxf_bench_drawing.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/text_file.h"

namespace kvtest::dxf_entity_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

// Tables and entities of File into a new drawing; the number of records. KnownRecords,
// when not 0, is the number of records the drawing will get.
std::int32_t ImportDxf(const std::string& File, std::int32_t KnownRecords = 0) {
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
  t.KnownRecordCount = KnownRecords;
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

// The lines of the OS file read one by one and dropped; the number of lines.
std::int64_t BareGetline(const std::string& OsFile) {
  std::ifstream in(OsFile, std::ios::binary);
  std::string line;
  std::int64_t lines = 0;
  while (std::getline(in, line)) ++lines;
  return lines;
}

void BM_DxfImportOverEzdxf(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  double ours = 0, theirs = 0;
  // One untimed import first: on a virtual machine the first touch of memory the
  // host has not yet backed costs more than the whole parse, and would be timed as
  // the reader's.
  std::int32_t records = ImportDxf(DxfBenchDrawing());
  for (auto _ : State) {
    // Ours is the median of five imports, two before ezdxf's read and three after it:
    // one import lasts a fiftieth of ezdxf's read, so a moment of the shared host's own
    // load falling on it alone moved the ratio by a quarter, where ezdxf's seconds
    // average such moments out.
    std::vector<double> imports;
    auto timeImport = [&] {
      const double t0 = CpuSeconds();
      benchmark::DoNotOptimize(records = ImportDxf(DxfBenchDrawing()));
      imports.push_back(CpuSeconds() - t0);
    };
    timeImport();
    timeImport();
    const double e = EzdxfSeconds(DxfBenchDrawingOs());
    for (int k = 0; k < 3; ++k) timeImport();
    ours += MedianOf(imports);
    if (e < 0) {
      State.SkipWithError("ezdxf could not read the drawing");
      return;
    }
    theirs += e;
  }
  State.counters["records"] = records;
  State.counters["ezdxf/ours(>=50)"] = theirs / ours;
  const double runs = static_cast<double>(State.iterations());
  State.counters["ours_ms"] = ours / runs * 1e3;
  State.counters["ezdxf_ms"] = theirs / runs * 1e3;
}
BENCHMARK(BM_DxfImportOverEzdxf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DxfImportOverGetline(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  std::vector<double> medians;
  const std::vector<TContender> contenders = {
      {"ours", [] { benchmark::DoNotOptimize(ImportDxf(DxfBenchDrawing())); }},
      {"getline", [] { benchmark::DoNotOptimize(BareGetline(DxfBenchDrawingOs())); }}};
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["ours_ms"] = medians[0] * 1e3;
  State.counters["getline_ms"] = medians[1] * 1e3;
  State.counters["ours/getline(<=3)"] = medians[0] / medians[1];
}
BENCHMARK(BM_DxfImportOverGetline)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peak memory (KiB) of a process of this program that imports the whole drawing
// once, into an array sized as the import sizes it (ExactRecords 0) or reserved to
// exactly ExactRecords records; negative when the process could not run.
double ChildPeakKib(std::int32_t ExactRecords) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KV_BENCH_DXF_PEAK"), QString::number(ExactRecords));
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^BM_DxfImportPeakChild")});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const qsizetype at = out.indexOf(QStringLiteral("peak_kib="));
  if (at < 0) return -1;
  bool ok = false;
  const double kib = out.mid(at + 9).section(QLatin1Char('\n'), 0, 0).trimmed().toDouble(&ok);
  return ok ? kib : -1;
}

// The import's peak beside the peak of the same import into an exactly reserved array:
// everything else the import holds (tables, texts, blocks, buffers) is in both, so the
// ratio is what the array's sizing costs.
void BM_DxfImportPeak(benchmark::State& State) {
  if (!HaveDrawing(State)) return;
  const std::int32_t records = ImportDxf(DxfBenchDrawing());
  std::vector<double> ours, exact;
  for (auto _ : State) {
    for (int round = 0; round < 3; ++round) {
      ours.push_back(ChildPeakKib(0));
      exact.push_back(ChildPeakKib(records));
    }
  }
  const double o = MedianOf(ours), e = MedianOf(exact);
  if (o <= 0 || e <= 0) State.SkipWithError("the importing process did not run");
  State.counters["records"] = records;
  State.counters["ours_MiB"] = o / 1024;
  State.counters["exact_MiB"] = e / 1024;
  State.counters["ours/exact(<=1.3)"] = o / e;
}
BENCHMARK(BM_DxfImportPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs only in the processes BM_DxfImportPeak starts (registered only there).
void BM_DxfImportPeakChild(benchmark::State& State) {
  EnsureBenchApplication();
  const std::int32_t exactRecords = std::atoi(std::getenv("KV_BENCH_DXF_PEAK"));
  for (auto _ : State) benchmark::DoNotOptimize(ImportDxf(DxfBenchDrawing(), exactRecords));
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_kib=%ld\n", usage.ru_maxrss);
}
const bool kPeakChildRegistered = [] {
  if (std::getenv("KV_BENCH_DXF_PEAK") != nullptr)
    benchmark::RegisterBenchmark("BM_DxfImportPeakChild", BM_DxfImportPeakChild)->Iterations(1);
  return true;
}();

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
  // One untimed import first, as for the ratio to ezdxf: the twice-over drawing's one
  // timed import otherwise paid the host's first backing of its memory, three times the
  // parse, and looked like a pass growing faster than its entities.
  std::int32_t records = ImportDxf(file);
  for (auto _ : State) benchmark::DoNotOptimize(records = ImportDxf(file));
  State.counters["time_per_entity"] = benchmark::Counter(
      static_cast<double>(State.iterations()) * 100000 * static_cast<double>(State.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["records"] = records;
}
BENCHMARK(BM_DxfEntityPassGrowth)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace kvtest::dxf_entity_bench
