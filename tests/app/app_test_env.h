#pragma once
// A temporary home for the program tests: the settings folders and the private runtime
// folder (where the snapshot files, the instance lock and the links live) inside one
// scratch folder, the settings read as the program reads them at start, and the main
// window.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/cad_main.h"
#include "app/main/program_entry.h"
#include "app/window/cad_mdi.h"
#include "files/kvd_writer.h"
#include "model/environment/binary_settings.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "model/environment/settings_test_env.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace kvtest {

// Lets through what is already queued and what it queues in turn (posted events, queued
// signals, deferred deletions, 0 ms timers) until a pass delivers no event; it never
// waits for time to pass. A test that asserts something did not happen first waits for
// what must come, then settles the queue so that nothing still queued can come after
// its assertion.
inline void SettleEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  struct TCounter : QObject {
    int Events = 0;
    bool eventFilter(QObject*, QEvent*) override {
      ++Events;
      return false;
    }
  } counter;
  QCoreApplication::instance()->installEventFilter(&counter);
  // The bound only ends a queue that refills itself (a repeating 0 ms timer).
  for (int pass = 0; pass < 1000; ++pass) {
    counter.Events = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (counter.Events == 0) break;
  }
  QCoreApplication::instance()->removeEventFilter(&counter);
}

class TRuntimeFolder {
public:
  TRuntimeFolder() {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    Had = v != nullptr;
    if (v) Saved = v;
    QDir().mkpath(QString::fromStdString(Dir.Os("rt")));
    QFile::setPermissions(QString::fromStdString(Dir.Os("rt")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", Dir.Os("rt").c_str(), 1);
  }
  ~TRuntimeFolder() {
    if (Had) setenv("XDG_RUNTIME_DIR", Saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
  std::string Os() const { return Dir.Os("rt"); }

private:
  TScratchFolder Dir;
  std::string Saved;
  bool Had = false;
};

// The binary settings tables as LoadEnvInb leaves them after reading a Kivad.inb of
// these bytes into the emptied tables.
struct TParsedEnvInb {
  QByteArray Bytes;
  TPenTable Pens;
  TNameTable PenNames;
  TLayerTable Layers;
  TNameTable LayerNames;
  TTextStyleTable TextStyles;
  TNameTable TextStyleNames;
  std::array<TAttrSet, AttrSetCount> AttrSets;
  std::array<TNameTable, NamedAttrSetCount> AttrNames;
  std::array<TSunAttrSet, AttrSetCount> SunAttrSets;
  std::array<TNameTable, NamedAttrSetCount> SunAttrNames;
};

// LoadEnvInb for a test whose tables start empty. Every program test's home holds the
// same installation's Kivad.inb, and reading its 70,000 items was the largest part of a
// test's set-up: the tables read from the first one are kept for the process and given
// by copy to every later test whose file has the same bytes. A different file (or none)
// is read as the program reads it.
inline void LoadEnvInbForTest() {
  static std::optional<TParsedEnvInb> kept;
  QFile file(QString::fromStdString(ProgramPathToOsPath(SettingsDir + "Kivad.inb")));
  if (!file.open(QIODevice::ReadOnly)) {
    LoadEnvInb();
    return;
  }
  const QByteArray bytes = file.readAll();
  if (kept && kept->Bytes == bytes) {
    IniPens = kept->Pens;
    IniPenNames = kept->PenNames;
    IniLayers = kept->Layers;
    IniLayerNames = kept->LayerNames;
    IniMojiSyu = kept->TextStyles;
    IniMojiSyuNames = kept->TextStyleNames;
    IniAttrSets = kept->AttrSets;
    IniAttrNames = kept->AttrNames;
    IniSunAttrSets = kept->SunAttrSets;
    IniSunAttrNames = kept->SunAttrNames;
    return;
  }
  LoadEnvInb();
  kept = TParsedEnvInb{bytes,        IniPens,        IniPenNames, IniLayers,      IniLayerNames, IniMojiSyu,
                       IniMojiSyuNames, IniAttrSets, IniAttrNames, IniSunAttrSets, IniSunAttrNames};
}

// The settings read as the program reads them at start, the binary settings through
// LoadEnvInbForTest.
inline bool LoadProgramSettingsForTest() { return LoadProgramSettings(LoadEnvInbForTest); }

// The main window in a fresh home; files of the test go to Files.
class TAppTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadProgramSettingsForTest());
    Main = std::make_unique<TFCadMain>();
  }
  void TearDown() override {
    Main.reset();
    ResetMessageBoxTestState();
  }

  // Starts as the program does after its splash: shown, then the command line.
  void Start(const std::vector<std::string>& Arguments = {}) {
    Main->Arguments = Arguments;
    Main->show();
    Main->ProcessCommandLine();
    // The program makes its first drawing window from a timer 100 ms after the start
    // events; the tests let those events through and fire it at once.
    ProcessPendingEvents();
    if (Main->CreateTimer->isActive()) Main->CreateTimer->start(0);
    ASSERT_TRUE(WaitUntil([this] { return !Main->CreateTimer->isActive(); }));
    SettleEvents();
  }
  // Lets events through until Done holds; false when it still does not after the
  // timeout, which is generous so that a loaded machine never fails a test. Done is
  // asked again after every pass over the events (QTest::qWaitFor sleeps 10 ms between
  // its passes, which most of the program tests' waits spent idle).
  template <class TDone>
  static bool WaitUntil(TDone Done, int TimeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
      if (clock.elapsed() > TimeoutMs) return Done();
      ProcessEventsFor(1);
    }
    return true;
  }
  std::vector<TFCadMDI*> Windows() const { return Main->DrawingWindows(); }
  TFCadMDI* NewWindow() {
    TFCadMDI* w = Main->NewDrawingWindow(true, -1);
    SettleEvents();
    return w;
  }
  // A native drawing with N line elements; returns its program path.
  std::string WriteDrawing(const std::string& Name, int Lines = 1) {
    TKvdDrawingStore s;
    s.Paper = TPaperSize{420, 297, "A3", 1};
    for (int i = 0; i < Lines; ++i) {
      TCadRec& r = s.Elements.Append();
      r.Kind = 1;
      r.X2 = 10 + i;
      r.Y2 = 10;
    }
    const std::string path = Files.Path(Name);
    SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
    return path;
  }
  std::string SnapshotFolder() const { return TempDir; }

  TSettingsTestEnv Env;
  TRuntimeFolder Runtime;
  TScratchFolder Files;
  std::unique_ptr<TFCadMain> Main;
};

}  // namespace kvtest
