#pragma once
// The main window of a fuzz target: made once per process in a fresh home on the
// installation's settings, offscreen, and never destroyed (at exit it would outlive the
// Qt statics it reaches).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
};
