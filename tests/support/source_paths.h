#pragma once
// Where the tests find the source tree's files. The folders are compiled into one small
// file only, so the test sources themselves stay the same in every checkout and the
// compiler cache can share their objects between checkouts.

#include <string>

namespace kvtest {

// Full path of a file under the source tree ("tests/tools/x.py"); "" gives the tree itself.
std::string SourcePath(const std::string& Relative);
// Full path of a file under tests/data/; "" gives the folder itself.
std::string DataPath(const std::string& Relative);
// Full path under the build folder's bench_data/, where benchmarks keep their large inputs.
std::string BenchDataPath(const std::string& Relative);

}  // namespace kvtest
