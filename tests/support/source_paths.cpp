#include "support/source_paths.h"

namespace kvtest {
namespace {

std::string Under(const char* Root, const std::string& Relative) {
  return Relative.empty() ? std::string(Root) : std::string(Root) + "/" + Relative;
}

}  // namespace

std::string SourcePath(const std::string& Relative) { return Under(KV_SOURCE_DIR, Relative); }
std::string DataPath(const std::string& Relative) { return Under(KV_TEST_DATA, Relative); }
std::string BenchDataPath(const std::string& Relative) { return Under(KV_BENCH_DATA_DIR, Relative); }

}  // namespace kvtest
