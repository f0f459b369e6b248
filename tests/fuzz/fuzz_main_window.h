#pragma once
// The main window of a fuzz target: made once per process in a fresh home on the
// installation's settings, offscreen, and never destroyed (at exit it would outlive the
// Qt statics it reaches).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <memory>

#include "app/main/cad_main.h"
#include "app/main/program_entry.h"

struct TFuzzMainWindow {
  std::unique_ptr<QTemporaryDir> Home;
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TFCadMain> Main;

  explicit TFuzzMainWindow(const char* Name) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kv-fuzz-home-XXXXXX"));
    const std::string home = Home->path().toStdString();
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/rt").c_str(), 1);
    QDir().mkpath(QString::fromStdString(home + "/rt"));
    QFile::setPermissions(QString::fromStdString(home + "/rt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("KIVADO_DATA_DIR", KV_SOURCE_DIR "/data", 1);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(Name), nullptr};
    App = std::make_unique<QApplication>(argc, argv);
    LoadProgramSettings();
    Main = std::make_unique<TFCadMain>();
  }

  // Under AFL++ the process forks after its set-up, and a fork keeps only the calling
  // thread: the pooled threads Qt's raster engine starts for large fills (a shown window
  // paints some) would be missing in every child, whose next large fill then waits for
  // them for ever. Idle pooled threads end after 30 seconds, so the set-up waits for
  // that (40 seconds at most; scripts/fuzz gives the fork server a minute to start, and
  // the corpus replay never calls it).
  static void WaitForHelperThreadsToEnd() {
    QElapsedTimer waited;
    waited.start();
    while (QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1 &&
           waited.elapsed() < 40000)
      QThread::msleep(50);
  }
};
