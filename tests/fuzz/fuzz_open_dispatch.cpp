// Opens and inserts arbitrary bytes as a native drawing or a parts file through the
// main window's open dispatcher into a drawing window: the reader, the hand-over into
// the window and its panels, the insert's block and clipboard preparation. Any input
// must end in a drawing the window can hold or in a message, never in a crash or a
// hang.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/main/cad_main.h"
#include "app/main/program_entry.h"
#include "app/window/cad_mdi.h"
#include "files/kvd_reader.h"
#include "fuzz_scratch.h"
#include "model/records/string_pool.h"
#include "platform/program_path.h"

namespace {

struct TFuzzProgram {
  std::unique_ptr<QTemporaryDir> Home;
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* Window = nullptr;

  TFuzzProgram() {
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
    static char name[] = "fuzz_open_dispatch";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QApplication>(argc, argv);
    LoadProgramSettings();
    Main = std::make_unique<TFCadMain>();
    Main->show();
    Window = Main->NewDrawingWindow(false, -1);
    QApplication::processEvents();
  }
};

TFuzzProgram& Program() {
  // Never destroyed: the main window outlives no Qt statics at exit.
  static TFuzzProgram* p = new TFuzzProgram;
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzProgram& p = Program();
  ResetKvdReaderState();
  // The last byte chooses the type and the mode; the rest is the file.
  const std::uint8_t choice = Size > 0 ? Data[Size - 1] : 0;
  const bool parts = (choice & 1) != 0;
  const bool insert = (choice & 2) != 0;
  const std::string os = FuzzPath(parts ? "in.kvp" : "in.kvd");
  {
    QFile f(QString::fromStdString(os));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size > 0 ? Size - 1 : 0));
  }
  const std::string file = OsPathToProgramPath(os);
  TFCadMain& m = *p.Main;
  m.CurrentDrawing = p.Window;
  m.OpenMode = !insert && !parts;
  m.LinkFlag = insert && (choice & 4) != 0;
  m.NewAreaFlag = parts && (choice & 8) != 0;
  m.OpenFileName = file;
  m.OpenDrawingFile(false, p.Window, file, 0, 0, 1.0, (choice & 16) ? 2 : 1, false);
  m.OpenMode = true;
  m.LinkFlag = m.NewAreaFlag = false;
  // Whatever was read, the window keeps its base area.
  TFCadMDI& w = *p.Window;
  if (w.Areas.empty()) __builtin_trap();
  // A growing drawing would slow the run: start again from an empty one now and then.
  if (w.Elements.Count() > 5000 || w.Areas.size() > 40) {
    w.Elements.Clear();
    w.BlockRecs.Clear();
    w.Blocks.clear();
    w.Areas.resize(1);
    w.AreaPolys.resize(1);
  }
  return 0;
}
