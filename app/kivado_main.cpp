// The drawing program.
#include <QApplication>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/main/program_entry.h"
#include "platform/application_exception.h"
#include "platform/qt_translations.h"
#include "platform/codepage.h"
#include "platform/program_path.h"

namespace {
bool OsPathExists(const std::string& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0;
}

// The program's switches begin with "/", as absolute paths do here: an argument is a
// path when it names an existing entry, or an entry in an existing folder below the
// root; otherwise it is a switch ("/P", "/Clist.csv").
bool IsOsPathArgument(const std::string& Arg) {
  if (Arg.size() <= 2 || Arg[0] != '/') return Arg.size() > 0 && Arg[0] != '/';
  if (OsPathExists(Arg)) return true;
  const std::size_t slash = Arg.rfind('/');
  return slash > 0 && OsPathExists(Arg.substr(0, slash));
}
}  // namespace

int main(int argc, char** argv) {
  TReportingApplication app(argc, argv);
  InstallQtTranslations(app);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    arguments.push_back(IsOsPathArgument(a) ? OsPathToProgramPath(a) : Utf8ToSjis(a));
  }
  try {
    return RunKivado(arguments);
  } catch (...) {
    // Outside the event loop (building the main window, closing it): told, not a terminate.
    ReportCaughtException("start or end of the program");
    return 1;
  }
}
