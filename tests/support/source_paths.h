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

// What the build made for the tests to start or load: programs by their full path, the
// shared libraries by the folder they lie in. "" where this build made none.
enum class TBuilt {
  Kivado,            // the drawing program
  KveStd,            // the settings program
  KveCol,            // the colour settings program
  KveUn,             // the settings removal program
  KveUnDriver,       // the removal's main with queued answers
  LinkPeer,          // the second process of the link tests
  SettingsLinkPeer,  // the drawing program's side of the settings programs' link
  TranzelFolder,     // where libTranzel.so lies
  SxfconvFolder,     // where both SXF converter libraries lie
  KvinstFolder,      // where the installer's helper library lies
};
std::string BuiltPath(TBuilt What);

}  // namespace kvtest
