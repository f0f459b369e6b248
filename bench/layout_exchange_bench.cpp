// Reading the layout exchange file against reading its bytes: a file of 200,000 line
// records (written once by the Python writer of the tests) should read in at most 1.5
// times the time that taking its bytes from the file takes.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QString>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "files/layout_exchange_file.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "support/source_paths.h"

namespace {

std::string LayoutFile() {
  static const std::string os = ::kvtest::BenchDataPath("layout_200k.$$$");
  static bool made = false;
  if (!made) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QString::fromStdString(::kvtest::SourcePath("tests/files/write_layout_exchange.py")),
                                                 QString::fromStdString(os), QStringLiteral("lines"),
                                                 QStringLiteral("200000")});
    p.waitForFinished(300000);
    made = true;
  }
  return OsPathToProgramPath(os);
}

void BM_LayoutExchangeReadAgainstBytes(benchmark::State& State) {
  const std::string file = LayoutFile();
  std::int32_t records = 0;
  std::vector<double> t;
  for (auto _ : State) {
    t = MedianSeconds({{"bytes",
                        [&] {
                          std::vector<std::uint8_t> bytes;
                          ReadFileBytes(file, bytes, MaxLayoutExchangeBytes);
                          benchmark::DoNotOptimize(bytes.data());
                        }},
                       {"layout",
                        [&] {
                          TLayoutExchange got;
                          ReadLayoutExchangeFile(file, got);
                          records = got.Recs.Count();
                        }}},
                      5);
  }
  State.counters["records"] = records;
  State.counters["bytes_ms"] = t[0] * 1e3;
  State.counters["layout_ms"] = t[1] * 1e3;
  State.counters["layout/bytes(<=1.5)"] = t[0] > 0 ? t[1] / t[0] : 0;
}
BENCHMARK(BM_LayoutExchangeReadAgainstBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
