// Our SXF file library beside the DXF import and export on the same drawing: 50,000
// lines and 50,000 texts, as a feature comment file read through the calls (every
// feature delivered and deleted) against ReadDxfEntities on the same figures as DXF, and
// written through the calls against WriteDxfFile of the drawing the DXF import made.
// The counters dxf/sxf must stay at 1 or above. BM_SxfReadGrowth reads 50k, 100k and
// 200k features: the time per feature stays flat when the reader grows linearly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "dxf_loaded_drawing.h"
#include "model/environment/main_settings.h"
#include "platform/file_system.h"
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "support/source_paths.h"

namespace kvtest::sxf_library_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

using namespace sxflib;

std::string DataFile(const std::string& Name) {
  ForceDirectories(::kvtest::BenchDataPath(""));
  return ::kvtest::BenchDataPath(Name);
}

// Line i and text i of the drawing.
void Figure(long long I, double& X1, double& Y1, double& X2, double& Y2) {
  X1 = static_cast<double>(I % 1000) * 1.25;
  Y1 = static_cast<double>(I / 1000) * 0.75;
  X2 = X1 + 10.5;
  Y2 = Y1 + 3.25;
}

// Writes N / 2 lines and N / 2 texts through the feature comment build's calls.
bool WriteSxf(const std::string& Path, long long N) {
  char t[260] = "";
  if (SXFopen_part21(Path.c_str(), 1, 1e-11, 1e-11, 1e-11, 2, 1, t, t, t, t) < 0) return false;
  SxfLayerRec layer{};
  std::strcpy(layer.name, "0");
  layer.shown = 1;
  SXFwrite_table(1, &layer);
  SxfPreColourRec black{};
  std::strcpy(black.name, "black");
  SXFwrite_table(2, &black);
  SxfPreLineTypeRec continuous{};
  std::strcpy(continuous.name, "continuous");
  SXFwrite_table(4, &continuous);
  SxfWidthRec width{0.13};
  SXFwrite_table(6, &width);
  SxfFontRec font{};
  std::strcpy(font.name, "Standard");
  SXFwrite_table(7, &font);
  SxfSheetRec sheet{};
  sheet.paperKind = 9, sheet.width = 1250, sheet.height = 800;
  SXFwrite_assembly_name(1, &sheet);
  for (long long i = 0; i < N / 2; ++i) {
    SxfLineRec l{1, 1, 1, 1, 0, 0, 0, 0};
    Figure(i, l.x1, l.y1, l.x2, l.y2);
    SXFwrite_next_feature("LINE", &l);
    SxfTextRec tx{};
    tx.layer = 1, tx.color = 1, tx.t.font = 1;
    std::snprintf(tx.t.text, sizeof tx.t.text, "T%lld", i);
    tx.t.x = l.x1, tx.t.y = l.y1, tx.t.height = 2.5, tx.t.width = 5, tx.t.basePoint = 1, tx.t.direction = 1;
    SXFwrite_next_feature("TEXT", &tx);
  }
  return SXFclose_part21() == 0;
}

// The same figures as a DXF file (R12 entities).
bool WriteDxfText(const std::string& Path, long long N) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  char buf[256];
  for (long long i = 0; i < N / 2; ++i) {
    double x1, y1, x2, y2;
    Figure(i, x1, y1, x2, y2);
    std::snprintf(buf, sizeof buf, "0\nLINE\n8\n0\n10\n%.17g\n20\n%.17g\n30\n0\n11\n%.17g\n21\n%.17g\n31\n0\n", x1, y1,
                  x2, y2);
    s += buf;
    std::snprintf(buf, sizeof buf, "0\nTEXT\n8\n0\n10\n%.17g\n20\n%.17g\n30\n0\n40\n2.5\n1\nT%lld\n", x1, y1, i);
    s += buf;
  }
  s += "0\nENDSEC\n0\nEOF\n";
  return WriteFileBytes(Path, s.data(), s.size());
}

// Reads the whole file through the calls, every feature delivered and deleted.
long long ReadSxf(const std::string& Path) {
  char t[260];
  if (SXFopen_part21(Path.c_str(), 0, 1e-11, 1e-11, 1e-11, 2, 1, t, t, t, t) < 0) return -1;
  alignas(8) char record[2048];
  for (int type = 1; type <= 7; ++type) {
    int end = 0;
    while (!end) SXFread_table(type, record, &end);
  }
  long long features = 0;
  for (int type : {3, 2, 1}) {
    int end = 0;
    for (;;) {
      void* a = nullptr;
      SXFread_assembly_name(type, a, &end);
      if (end) break;
      SXFdelete_assembly(type, a);
      int fend = 0;
      for (;;) {
        char name[64];
        void* f = nullptr;
        const int r = SXFread_next_feature(name, f, &fend);
        if (fend) break;
        if (r > 0) ++features;
        SXFdelete_feature(name, f);
      }
    }
  }
  SXFclose_part21();
  return features;
}

// The records the DXF import makes of File.
std::int32_t ReadDxfRecords(const std::string& File) {
  TDxfLoadedDrawing d;
  d.Load(File);
  return d.Recs.Count();
}

struct TFiles {
  std::string sfc, dxf;
};
const TFiles& Files(long long N) {
  static std::map<long long, TFiles> files;
  auto it = files.find(N);
  if (it == files.end()) {
    TFiles f{DataFile("sxf_bench_" + std::to_string(N) + ".sfc"), DataFile("sxf_bench_" + std::to_string(N) + ".dxf")};
    if (!FileExists(f.sfc)) WriteSxf(f.sfc, N);
    if (!FileExists(f.dxf)) WriteDxfText(f.dxf, N);
    it = files.emplace(N, f).first;
  }
  return it->second;
}

// Both sides run with the allocator's usual settings, whatever an earlier benchmark set:
// memory that goes back to the system and is faulted in again by the next file is part
// of what a read or a write costs (the library keeps its large blocks for reuse as the
// record arrays of the DXF side do).
void BM_SxfReadOverDxf(benchmark::State& State) {
  EnsureBenchApplication();
  GiveBackFreedMemory();
  const TFiles& f = Files(100000);
  long long features = 0;
  std::int32_t records = 0;
  std::vector<double> m;
  for (auto _ : State)
    m = MedianSeconds({{"sxf", [&] { features = ReadSxf(f.sfc); }},
                       {"dxf", [&] { records = ReadDxfRecords(f.dxf); }}},
                      3);
  State.counters["features"] = static_cast<double>(features);
  State.counters["dxf_records"] = records;
  State.counters["sxf_ms"] = m[0] * 1e3;
  State.counters["dxf_ms"] = m[1] * 1e3;
  State.counters["dxf/sxf(>=1)"] = m[1] / m[0];
  KeepFreedMemory();  // as the earlier benchmarks of a whole run leave it, for the later ones
}
BENCHMARK(BM_SxfReadOverDxf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SxfWriteOverDxf(benchmark::State& State) {
  EnsureBenchApplication();
  GiveBackFreedMemory();
  DrawingSettings.MakeBackup = false;
  const TFiles& f = Files(100000);
  TDxfLoadedDrawing d;
  d.Load(f.dxf);
  const std::string sfcOut = DataFile("sxf_bench_out.sfc"), dxfOut = DataFile("sxf_bench_out.dxf");
  std::vector<double> m;
  for (auto _ : State)
    m = MedianSeconds({{"sxf", [&] { WriteSxf(sfcOut, 100000); }}, {"dxf", [&] { d.Write(dxfOut); }}}, 3);
  State.counters["sxf_ms"] = m[0] * 1e3;
  State.counters["dxf_ms"] = m[1] * 1e3;
  State.counters["dxf/sxf(>=1)"] = m[1] / m[0];
  KeepFreedMemory();
}
BENCHMARK(BM_SxfWriteOverDxf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SxfReadGrowth(benchmark::State& State) {
  EnsureBenchApplication();
  for (long long n : {50000LL, 100000LL, 200000LL}) Files(n);
  ReportGrowth(State, {50000, 100000, 200000}, 3, true, "<=1.3", [](long long N) {
    const double t0 = CpuSeconds();
    ReadSxf(Files(N).sfc);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_SxfReadGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::sxf_library_bench
