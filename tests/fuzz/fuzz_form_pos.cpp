// Reads arbitrary bytes as the window-state file formpos.ini into the main window, as
// its start does, and writes the state back as its close does (which the next input then
// replaces). Any input must leave a window of a size a screen can show, never a crash or
// a hang.
#include <QApplication>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "app/main/form_positions.h"
#include "fuzz_main_window.h"
#include "model/environment/settings_folder.h"
#include "platform/program_path.h"

namespace {

TFuzzMainWindow& Program() {
  static TFuzzMainWindow* p = new TFuzzMainWindow("fuzz_form_pos");
  return *p;
}

}  // namespace

// The window is made before the first input, so that an input's time is its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Program();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzMainWindow& p = Program();
  if (SettingsDir.empty()) return 0;
  const QString file = QString::fromStdString(ProgramPathToOsPath(SettingsDir + "formpos.ini"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
  }
  TFCadMain& m = *p.Main;
  LoadFormPos(m);
  const QRect g = m.geometry();
  if (g.width() < 1 || g.height() < 1 || g.width() > 20000 || g.height() > 20000) __builtin_trap();
  SaveFormPos(m);
  // The program's event loop delivers what the load posted (moves, resizes, layout
  // requests) before the window closes; left queued, every later input's posts are
  // compared with all of them, and the runs slow down as the queue grows.
  QApplication::processEvents();
  return 0;
}
