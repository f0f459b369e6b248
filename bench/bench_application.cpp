#include "bench_application.h"

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "model/environment/settings_folder.h"

namespace {

// Every drawing a benchmark opens or edits leaves undo snapshots (tens of megabytes at
// 100,000 elements) in the program's state folder, where a real start would then offer
// to recover them. A run of the benchmarks keeps its state in a folder of its own,
// removed at exit. The benchmarks never read the settings, so the snapshots' folder is
// set here as the settings would: left empty, the snapshots would land in the folder the
// run starts from.
struct TBenchStateFolder {
  std::string Folder;
  TBenchStateFolder() {
    std::error_code e;
    std::string pattern = (std::filesystem::temp_directory_path(e) / "kv_bench_state_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    Folder = pattern;
    ::setenv("XDG_STATE_HOME", Folder.c_str(), 1);
    if (TempDir.empty()) TempDir = DefaultWorkFolder();
  }
  // A drawing window is never destroyed, so the last snapshot write of a run may still
  // be going on here: a file it makes while the folder is being removed ends the
  // removal half way (leaving tens of megabytes a run behind). The removal is tried
  // again until the folder is gone, for at most a few seconds.
  ~TBenchStateFolder() {
    if (Folder.empty()) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::error_code e;
      std::filesystem::remove_all(Folder, e);
      if (!std::filesystem::exists(Folder, e)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
};

}  // namespace

void EnsureBenchApplication() {
  static TBenchStateFolder state;
  static int argc = 1;
  static char name[] = "kv_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  // Kept to the end of the process on purpose: a static application would be
  // destroyed at exit after the Qt GUI statics it still reaches (font and image caches
  // the benchmarks filled), and its post routines would crash there.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}
