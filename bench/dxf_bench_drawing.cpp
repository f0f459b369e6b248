#include "dxf_bench_drawing.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/program_path.h"
#include "support/source_paths.h"

extern char** environ;

std::string DxfBenchDrawingOs() { return ::kvtest::BenchDataPath("dxf_100k_entities.dxf"); }

const std::string& DxfBenchDrawing() {
  static const std::string path = []() -> std::string {
    const std::string folder = ::kvtest::BenchDataPath("");
    const std::string os = DxfBenchDrawingOs();
    struct stat st {};
    if (::stat(os.c_str(), &st) != 0) {
      ::mkdir(folder.c_str(), 0755);
      const std::string script = ::kvtest::SourcePath("tests/tools/make_dxf_fixtures.py");
      const std::string partial = os + ".part";
      char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                      const_cast<char*>("bench"), const_cast<char*>(partial.c_str()), nullptr};
      pid_t pid = 0;
      int status = 0;
      if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
          !WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::rename(partial.c_str(), os.c_str()) != 0)
        return std::string();
    }
    return OsPathToProgramPath(os);
  }();
  return path;
}
