// The SXF import beside its own parts: 100,000 features of a drafter's mix (lines,
// texts, polylines, arcs, circles, linear dimensions) in a feature comment file, imported
// into a native file against reading the same file through the library calls (every
// feature delivered and deleted) plus writing the drawing the import made with the
// converters' native writer. The counter import/(read+write) must stay at 1.5 or below;
// BM_SxfImportGrowth imports 50k, 100k and 200k features: the time per feature stays
// flat when the import grows linearly.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench_clock.h"
#include "bench_ratio.h"
#include "platform/file_system.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/import/sxf_import.h"
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "support/source_paths.h"

namespace kvtest::sxf_import_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

using namespace sxflib;

// Import and the untimed SxfImportDrawing call both take this table, and ReadSxf calls the same
// functions by name, so both sides of the ratio go through the same library calls.
const sxfconv::SxfLibraryCalls SfcCalls = {SXFopen_part21,      SXFclose_part21,    SXFread_table,
                                           SXFread_assembly_name, SXFread_next_feature, SXFdelete_feature,
                                           SXFdelete_assembly,  SXFPopMsg,          1,
                                           true};

// The folder is made on every call, because each path returned here is soon opened for writing.
std::string DataFile(const std::string& Name) {
  ForceDirectories(::kvtest::BenchDataPath(""));
  return ::kvtest::BenchDataPath(Name);
}

void WriteFeature(long long I) {
  const double x = static_cast<double>(I % 1000) * 1.25, y = static_cast<double>(I / 1000) * 0.75;
  switch (I % 6) {
    case 0: {
      SxfLineRec l{1, 1, 1, 1, x, y, x + 10.5, y + 3.25};
      SXFwrite_next_feature("LINE", &l);
      break;
    }
    case 1: {
      SxfTextRec t{};
      t.layer = 1, t.color = 1, t.t.font = 1;
      std::snprintf(t.t.text, sizeof t.t.text, "部屋%lld", I);
      t.t.x = x, t.t.y = y, t.t.height = 2.5, t.t.width = 2.5, t.t.basePoint = 1, t.t.direction = 1;
      SXFwrite_next_feature("TEXT", &t);
      break;
    }
    case 2: {
      // Four corners of an open path: the x values come first, then the y values, and the first
      // corner is not repeated.
      SxfPolylineRec p{1, 1, 1, 1, 4, {x, x + 5, x + 5, x}, {y, y, y + 3, y + 3}};
      SXFwrite_next_feature("POLYLINE", &p);
      break;
    }
    case 3: {
      SxfArcRec a{1, 1, 1, 1, x, y, 2, 0, 15, 160};
      SXFwrite_next_feature("ARC", &a);
      break;
    }
    case 4: {
      SxfCircleRec c{1, 1, 1, 1, x, y, 1.5};
      SXFwrite_next_feature("CIRCLE", &c);
      break;
    }
    default: {
      SxfLinearDimRec d{};
      d.layer = 1, d.color = 1, d.lineType = 1, d.lineWidth = 1;
      // The dimension line is 10 long at height y. Both projection lines rise to its ends from y -
      // 2, and the text stands over its middle, at x + 5.
      d.x1 = x, d.y1 = y, d.x2 = x + 10, d.y2 = y;
      d.proj1 = {1, x, y - 2, x, y - 2, x, y};
      d.proj2 = {1, x + 10, y - 2, x + 10, y - 2, x + 10, y};
      d.arrow1 = {1, 1, x, y, 1};
      d.arrow2 = {1, 1, x + 10, y, 1};
      d.text.flag = 1;
      d.text.t.font = 1;
      // A fixed text, not worked out from the length of 10.
      std::strcpy(d.text.t.text, "1000");
      d.text.t.x = x + 5, d.text.t.y = y + 0.5, d.text.t.height = 2.5, d.text.t.width = 2.5;
      d.text.t.basePoint = 2, d.text.t.direction = 1;
      SXFwrite_next_feature("LINEAR_DIMENSION", &d);
      break;
    }
  }
}

// Order matters: open, tables, sheet, features, close. The features refer to layer, colour, line
// type, width and font by the number 1, so each of those tables gets one entry before them. The
// result is true when the open succeeds and the close returns 0.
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
  std::strcpy(font.name, "ＭＳ ゴシック");
  SXFwrite_table(7, &font);
  SxfSheetRec sheet{};
  sheet.paperKind = 9, sheet.width = 1250, sheet.height = 800;
  SXFwrite_assembly_name(1, &sheet);
  for (long long i = 0; i < N; ++i) WriteFeature(i);
  return SXFclose_part21() == 0;
}

// Gives the path of the file with N features, writing it at first need. A file already on disk is
// taken as it is, so after a change to WriteSxf or WriteFeature the old ones have to be deleted by
// hand. The returned reference stays valid as other sizes are added, since a std::map does not
// move its entries.
const std::string& File(long long N) {
  static std::map<long long, std::string> files;
  auto it = files.find(N);
  if (it == files.end()) {
    const std::string f = DataFile("sxf_import_bench_" + std::to_string(N) + ".sfc");
    if (!FileExists(f)) WriteSxf(f, N);
    it = files.emplace(N, f).first;
  }
  return it->second;
}

// Every record through the calls, as the import reads them.
long long ReadSxf(const std::string& Path) {
  char t[260];
  if (SXFopen_part21(Path.c_str(), 0, 1e-11, 1e-11, 1e-11, 2, 1, t, t, t, t) < 0) return -1;
  // One buffer takes the records of every table type in turn, so it must be large enough for the
  // biggest and aligned for their doubles.
  alignas(8) char record[4096];
  // WriteSxf fills types 1, 2, 4, 6 and 7; the other two are still asked for until the library
  // reports their end.
  for (int type = 1; type <= 7; ++type) {
    int end = 0;
    while (!end) SXFread_table(type, record, &end);
  }
  long long features = 0;
  // WriteSxf writes its one sheet as type 1, the last type asked for here.
  for (int type : {3, 2, 1}) {
    int end = 0;
    for (;;) {
      void* a = nullptr;
      SXFread_assembly_name(type, a, &end);
      // The end flag is tested before the delete, as the call that reports the end delivers
      // nothing to free.
      if (end) break;
      SXFdelete_assembly(type, a);
      int fend = 0;
      for (;;) {
        char name[64];
        void* f = nullptr;
        const int r = SXFread_next_feature(name, f, &fend);
        if (fend) break;
        // Only a positive result counts as a feature, but the delete below runs for every call
        // that did not report the end.
        if (r > 0) ++features;
        SXFdelete_feature(name, f);
      }
    }
  }
  SXFclose_part21();
  return features;
}

std::int32_t Import(const std::string& Sxf, const std::string& Kvd) {
  char* message = nullptr;
  char* detail = nullptr;
  std::int32_t code = 0;
  return sxfconv::SxfImportToKvd(SfcCalls, Sxf.c_str(), Kvd.c_str(), nullptr, sxfconv::SxfImportOptions(), &message,
                                 &code, &detail);
}

void BM_SxfImportOverReadAndWrite(benchmark::State& State) {
  KeepFreedMemory();
  const std::string& sfc = File(100000);
  const std::string kvd = DataFile("sxf_import_bench_out.kvd");
  sxfconv::ConvDrawing made;
  char* message = nullptr;
  char* detail = nullptr;
  std::int32_t code = 0;
  // Done once outside the timing, so that the write side has the import's own drawing to store and
  // its time holds no import work.
  sxfconv::SxfImportDrawing(SfcCalls, sfc.c_str(), nullptr, sxfconv::SxfImportOptions(), made, &message, &code,
                            &detail);
  long long features = 0;
  std::vector<double> m;
  for (auto _ : State)
    m = MedianSeconds({{"import", [&] { Import(sfc, kvd); }},
                       {"read", [&] { features = ReadSxf(sfc); }},
                       {"write", [&] { sxfconv::WriteConvertedKvd(kvd, made); }}},
                      3);
  // A value of -1 here means that ReadSxf could not open the file.
  State.counters["features"] = static_cast<double>(features);
  State.counters["elements"] = made.elements.count;
  State.counters["import_ms"] = m[0] * 1e3;
  State.counters["read_ms"] = m[1] * 1e3;
  State.counters["write_ms"] = m[2] * 1e3;
  // For example, an import of 300 ms against a read of 120 ms and a write of 100 ms gives 300 /
  // 220, about 1.36, which is within the limit.
  State.counters["import/(read+write)(<=1.5)"] = m[0] / (m[1] + m[2]);
}
BENCHMARK(BM_SxfImportOverReadAndWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SxfImportGrowth(benchmark::State& State) {
  // All three files are written before any timing, so the File call inside the timed part is only
  // a map lookup.
  for (long long n : {50000LL, 100000LL, 200000LL}) File(n);
  KeepFreedMemory();
  const std::string kvd = DataFile("sxf_import_bench_growth.kvd");
  ReportGrowth(State, {50000, 100000, 200000}, 3, true, "<=1.3", [&](long long N) {
    const double t0 = CpuSeconds();
    Import(File(N), kvd);
    return CpuSeconds() - t0;
  });
}
BENCHMARK(BM_SxfImportGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::sxf_import_bench
