// The SXF exchange of a real drawing beside the SXF file library alone: the real civil
// drawing of the shared samples (a P21 file of 3,280 native records) imported into a
// native file by the import entry's code and that native file exported again as P21,
// against the library reading the same bytes into its drawing and writing that drawing
// out. The counter (import+export)/(read+write) must stay at 2 or below. Without the
// shared samples folder (KV_SHARED_DIR, else ../shared or ../../shared beside the source
// tree) the benchmark is skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/file_system.h"
#include "support/source_paths.h"
#include "sxfconv/export/sxf_export.h"
#include "sxfconv/import/sxf_import.h"
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "sxfconv/sxflib/sxf_files.h"

namespace kvtest::sxf_exchange_bench {  // own namespace: the sources are compiled several to a unit

namespace {

const sxfconv::SxfLibraryCalls ReadCalls = {SXFopen_AP202,           SXFclose_AP202,
                                            SXFread_table_AP202,     SXFread_assembly_name_AP202,
                                            SXFread_next_feature_AP202, SXFdelete_feature_AP202,
                                            SXFdelete_assembly_AP202, SXFPopMsg_AP202,
                                            2,                       false};
const sxfconv::SxfWriteCalls WriteCalls = {SXFopen_AP202,         SXFclose_AP202,
                                           SXFwrite_table_AP202,  SXFwrite_assembly_name_AP202,
                                           SXFwrite_next_feature_AP202, SXFPopMsg_AP202,
                                           2,                     "p21"};

std::string RealDrawing() {
  std::vector<std::string> roots;
  if (const char* given = std::getenv("KV_SHARED_DIR")) roots.push_back(given);
  roots.push_back(::kvtest::SourcePath("../shared"));
  roots.push_back(::kvtest::SourcePath("../../shared"));
  for (const std::string& r : roots) {
    const std::string f = r + "/samples/sxf/ezsxf_D0LS004Z.P21";
    if (FileExists(f)) return f;
  }
  return {};
}

void BM_SxfRealDrawingExchangeOverLibrary(benchmark::State& State) {
  const std::string source = RealDrawing();
  if (source.empty()) {
    State.SkipWithError("no shared samples folder (set KV_SHARED_DIR)");
    return;
  }
  KeepFreedMemory();
  ForceDirectories(::kvtest::BenchDataPath(""));
  const std::string kvd = ::kvtest::BenchDataPath("sxf_exchange_bench.kvd");
  const std::string p21 = ::kvtest::BenchDataPath("sxf_exchange_bench_out.p21");
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(source, bytes, std::int64_t(1) << 30);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t written = 0;
  auto import = [&] {
    char* message = nullptr;
    char* detail = nullptr;
    std::int32_t code = 0;
    sxfconv::SxfImportToKvd(ReadCalls, source.c_str(), kvd.c_str(), nullptr, sxfconv::SxfImportOptions(), &message,
                            &code, &detail);
  };
  auto exportAgain = [&] {
    char messageBuffer[256] = {}, detailBuffer[256] = {};
    char* message = messageBuffer;
    char* detail = detailBuffer;
    std::int32_t code = 0;
    sxfconv::SxfExportFromKvd(WriteCalls, kvd.c_str(), p21.c_str(), sxfconv::SxfExportOptions(), &message, &code,
                              &detail);
  };
  // The library alone: the file's bytes read into its drawing and that drawing written.
  auto library = [&] {
    std::vector<std::uint8_t> in;
    ReadFileBytes(source, in, std::int64_t(1) << 30);
    sxflib::SxfDrawing d;
    sxflib::P21Error error;
    sxflib::ReadAp202(std::string_view(reinterpret_cast<const char*>(in.data()), in.size()), d, error);
    const std::string out = sxflib::WriteAp202(d);
    WriteFileBytes(p21 + ".library", out.data(), out.size());
    written = out.size();
  };
  import();
  std::vector<std::vector<double>> t;
  for (auto _ : State) t = RoundSeconds({{"import", import}, {"export", exportAgain}, {"library", library}}, 5);
  std::vector<double> exchange(t[0].size());
  for (std::size_t r = 0; r < exchange.size(); ++r) exchange[r] = t[0][r] + t[1][r];
  State.counters["source_bytes"] = static_cast<double>(text.size());
  State.counters["library_bytes"] = static_cast<double>(written);
  State.counters["import_ms"] = MedianOf(t[0]) * 1e3;
  State.counters["export_ms"] = MedianOf(t[1]) * 1e3;
  State.counters["library_ms"] = MedianOf(t[2]) * 1e3;
  State.counters["(import+export)/library(<=2)"] = MedianRoundRatio(exchange, t[2]);
}
BENCHMARK(BM_SxfRealDrawingExchangeOverLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::sxf_exchange_bench
