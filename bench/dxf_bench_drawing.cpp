/*
 * Generates DXF drawings on demand by running a Python script as a child process, and keeps each
 * one on disk so later calls find it by name.
 */
#include "dxf_bench_drawing.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/program_path.h"
#include "support/source_paths.h"

extern char** environ;

std::string DxfBenchDrawingOs() { return ::kvtest::BenchDataPath("dxf_100k_entities.dxf"); }

namespace {

// Writes the mix of N entities at Os unless it is there; false when it could not.
bool WriteMix(const std::string& Os, int N) {
  struct stat st {};
  // Existence alone is enough, since the script writes to the ".part" name and only a finished
  // file is renamed to Os.
  if (::stat(Os.c_str(), &st) == 0) return true;
  ::mkdir(::kvtest::BenchDataPath("").c_str(), 0755);
  const std::string script = ::kvtest::SourcePath("tests/tools/make_dxf_fixtures.py");
  const std::string partial = Os + ".part", count = std::to_string(N);
  char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                  const_cast<char*>("bench"), const_cast<char*>(partial.c_str()), const_cast<char*>(count.c_str()),
                  nullptr};
  pid_t pid = 0;
  int status = 0;
  // The chain stops at the first failure, so the rename happens only after the child exited
  // normally with status 0.
  return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 && ::waitpid(pid, &status, 0) == pid &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0 && ::rename(partial.c_str(), Os.c_str()) == 0;
}

}  // namespace

const std::string& DxfBenchDrawing() {
  // Runs once per process, so a failure's empty path is kept too.
  static const std::string path = [] { return DxfBenchDrawingOf(100000); }();
  return path;
}

std::string DxfBenchDrawingOf(int N) {
  const std::string os =
      N == 100000 ? DxfBenchDrawingOs() : ::kvtest::BenchDataPath("dxf_" + std::to_string(N) + "_entities.dxf");
  return WriteMix(os, N) ? OsPathToProgramPath(os) : std::string();
}
