/*
 * Finds the user's base folders, the program's own folder and its data folder, and tells who runs
 * the program. Searching is done on paths in the system's form; OsFolderToProgram converts the
 * folder last and adds the trailing delimiter. An empty string means that no folder was found.
 */
#include "platform/app_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/program_path.h"

namespace {

std::string Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? std::string(v) : std::string();
}

bool IsOsDirectory(const std::string& OsPath) {
  struct stat st {};
  return ::stat(OsPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string OsFolderToProgram(std::string OsPath) {
  // Empty must stay empty: a delimiter added to it would look like a real folder.
  if (OsPath.empty()) return std::string();
  return IncludeTrailingPathDelimiter(OsPathToProgramPath(OsPath));
}

std::string HomeFolderOs() {
  // A relative HOME is ignored, since its meaning would change with the working directory. The
  // password entry of the effective user is tried next.
  std::string home = Env("HOME");
  if (!home.empty() && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback
// below the home folder.
std::string XdgFolder(const char* Variable, const char* UnderHome) {
  const std::string value = Env(Variable);
  if (!value.empty() && value[0] == '/') return OsFolderToProgram(value);
  const std::string home = HomeFolderOs();
  return home.empty() ? std::string() : OsFolderToProgram(home + "/" + UnderHome);
}

std::string ExecutableOsFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminating zero, so the length has to come from its result.
  std::string path(buf.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  // A program directly below the root yields "/", not an empty string, which would read as a
  // failure.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserStateFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }

std::string ExecutableFolder() { return OsFolderToProgram(ExecutableOsFolder()); }

std::string InstallDataFolder() {
  const std::string forced = Env(InstallDataDirVariable);
  // The variable wins over the search and is taken without looking for BASE_ENV in it.
  if (!forced.empty()) return OsFolderToProgram(forced);
  return InstallDataFolderFrom(ExecutableOsFolder());
}

// A folder counts as the data folder only when it contains a BASE_ENV directory. Those placed
// relative to the program are tried before the parent folders.
std::string InstallDataFolderFrom(const std::string& ProgramOsFolder) {
  const std::string& exe = ProgramOsFolder;
  if (exe.empty()) return std::string();
  for (const std::string& candidate : {exe + "/data", exe + "/../share/kivado"})
    if (IsOsDirectory(candidate + "/BASE_ENV")) return OsFolderToProgram(candidate);
  // A build folder inside the source tree: walk up to the tree's data folder.
  std::string folder = exe;
  // From /work/tree/build/bin it tries /work/tree/build/data, /work/tree/data, /work/data and
  // /data. It ends at the root or after six parents.
  for (int depth = 0; depth < 6 && folder.size() > 1; ++depth) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) break;
    folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    const std::string candidate = (folder == "/" ? std::string() : folder) + "/data";
    if (IsOsDirectory(candidate + "/BASE_ENV")) return OsFolderToProgram(candidate);
  }
  // With no match the program's own folder is returned, so a non-empty result doesn't prove that
  // BASE_ENV exists there.
  return OsFolderToProgram(exe);
}

std::string CurrentUserName() {
  // The account name of the effective user comes first; USER, which anyone can set, serves only
  // when there is no entry.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return Utf8ToSjis(pw->pw_name);
  return Utf8ToSjis(Env("USER"));
}

// Tests the effective id, so a program started through sudo counts as administrator.
bool IsAdministrator() { return ::geteuid() == 0; }
