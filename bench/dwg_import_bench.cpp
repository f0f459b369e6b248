// The DWG import of the 100,000-entity drawing through the tests' converter script
// (its "DWG" is the DXF behind a marker line) as the kind-2 converter, beside the script's own run on the same
// file plus the DXF import of what it writes: ours/(script+dxf) is what the import adds
// around the converter, the copy into the work folder and the clean-up. Wall-clock
// time, since most of it is the converter's, a process of its own.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdint>
#include <string>

#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "dxf_bench_drawing.h"
#include "exchange/dxf/dwg_exchange.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/process.h"
#include "platform/program_path.h"
#include "support/source_paths.h"

namespace kvtest::dwg_import_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

struct TBenchDrawing {
  TDrawData Env;
  TAry_CadRec Recs, BlockRecs;
  TAry_PicRec Pics;
  TAry_BlockG Blocks;
  TStrPool Pool;
  std::uint32_t NextId = 0, NextPic = 0, NextBlock = 0;
  std::int32_t NextGroup = 0;
  TDxfEntityTarget Target() {
    TDxfEntityTarget t;
    t.DrawRecs = &Recs;
    t.BlockRecs = &BlockRecs;
    t.Pics = &Pics;
    t.BlockDefs = &Blocks;
    t.Pool = &Pool;
    t.NextEntityId = &NextId;
    t.NextPictureId = &NextPic;
    t.NextBlockId = &NextBlock;
    t.NextGroupId = &NextGroup;
    t.KeepBlocks = true;
    return t;
  }
};

std::int32_t ImportThroughConverter(const std::string& Dwg) {
  TBenchDrawing d;
  TDwgImportArgs a;
  a.FileName = Dwg;
  a.DrawData = &d.Env;
  a.ShowErrors = false;
  a.Entities = d.Target();
  bool failed = false;
  ImportDwg(a, failed);
  return failed ? -1 : d.Recs.Count();
}

// The script on a copy of the drawing, then the DXF passes on its output.
std::int32_t ScriptThenDxf(const std::string& DwgCopyOs) {
  TProcessRequest r;
  r.Program = GetDwgConverterPath();
  r.Arguments = {DwgCopyOs, "-acad15", "-dxf"};
  r.Wait = true;
  RunProcess(r);
  const std::string dxf = OsPathToProgramPath(DwgCopyOs.substr(0, DwgCopyOs.size() - 4) + ".dxf");
  TBenchDrawing d;
  EstimateDxfScale(false, dxf);
  ReadDxfTables(false, dxf, DxfLayerNameMode::IntoDrawing, d.Env);
  TDxfEntityTarget t = d.Target();
  bool failed = false;
  ReadDxfEntities(failed, dxf, t);
  QFile::remove(QString::fromStdString(ProgramPathToOsPath(dxf)));
  return d.Recs.Count();
}

void BM_DwgImportOverScriptAndDxf(benchmark::State& State) {
  EnsureBenchApplication();
  if (DxfBenchDrawing().empty()) {
    State.SkipWithError("the benchmark drawing could not be written (/usr/bin/python3 with ezdxf)");
    return;
  }
  const QString folder = QString::fromStdString(::kvtest::BenchDataPath("dwg"));
  QDir().mkpath(folder);
  const QString dwgOs = folder + QStringLiteral("/big.dwg"), copyOs = folder + QStringLiteral("/copy.dwg");
  {
    QFile in(QString::fromStdString(DxfBenchDrawingOs()));
    QFile out(dwgOs);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
      State.SkipWithError("the DWG copy of the drawing could not be written");
      return;
    }
    out.write("KIVADO-FAKE-DWG bench\n");
    out.write(in.readAll());
  }
  QFile::remove(copyOs);
  QFile::copy(dwgOs, copyOs);
  // The script as the program folder's kind-2 converter: both sides run the same
  // program with the same arguments.
  const QString program = folder + QStringLiteral("/prog/DConvertCon.exe");
  QDir().mkpath(folder + QStringLiteral("/prog"));
  QFile::remove(program);
  QFile::copy(QString::fromStdString(::kvtest::SourcePath("tests/tools/fake_dwg_converter.py")), program);
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::string savedExeDir = ExeDir;
  ExeDir = OsPathToProgramPath((folder + QStringLiteral("/prog/")).toStdString());
  DrawingSettings.DwgType = 0;
  DwgConverterKind = FindDwgConverter();
  const std::string dwg = OsPathToProgramPath(dwgOs.toStdString());
  std::int32_t ours = 0, theirs = 0;
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : State) {
    const int rounds = 5;
    std::vector<double> a, b;
    for (int i = 0; i <= rounds; ++i) {
      double t0 = WallSeconds();
      ours = ImportThroughConverter(dwg);
      const double ta = WallSeconds() - t0;
      t0 = WallSeconds();
      theirs = ScriptThenDxf(copyOs.toStdString());
      const double tb = WallSeconds() - t0;
      if (i == 0) continue;  // fills the caches
      a.push_back(ta);
      b.push_back(tb);
    }
    oursSeconds = MedianOf(a);
    theirsSeconds = MedianOf(b);
  }
  State.counters["records"] = ours;
  State.counters["records_direct"] = theirs;
  State.counters["ours_ms"] = oursSeconds * 1e3;
  State.counters["script+dxf_ms"] = theirsSeconds * 1e3;
  State.counters["ours/(script+dxf)(<=1.1)"] = theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0;
  ExeDir = savedExeDir;
  DwgConverterKind = FindDwgConverter();
}
BENCHMARK(BM_DwgImportOverScriptAndDxf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

}  // namespace kvtest::dwg_import_bench
