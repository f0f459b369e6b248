#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <utility>

#include "platform/program_path.h"

namespace {

TAtomicWriteFault gFault = TAtomicWriteFault::None;

// The file a save really replaces: the target of a symbolic link, else the name itself.
std::string ResolveTarget(const std::string& OsPath) {
  struct stat st {};
  if (::lstat(OsPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(OsPath.c_str(), real) != nullptr) return real;
  }
  return OsPath;
}

std::string FolderOf(const std::string& OsPath) {
  const std::size_t slash = OsPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : OsPath.substr(0, slash);
}

// This boot's id (the first eight hex digits of the kernel's boot id), so that a left
// temporary file tells whether its writer could still be running.
const std::string& BootKey() {
  static const std::string key = [] {
    std::string k = "00000000";
    if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
      char text[64] = {};
      if (std::fgets(text, sizeof text, f) && std::strlen(text) >= 8) k.assign(text, 8);
      std::fclose(f);
    }
    for (char& c : k)
      if (!std::isxdigit(static_cast<unsigned char>(c))) c = '0';
    return k;
  }();
  return key;
}

// When this boot began (seconds since the epoch), 0 when unknown.
long long BootTime() {
  static const long long time = [] {
    long long t = 0;
    if (std::FILE* f = std::fopen("/proc/stat", "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "btime %lld", &t) == 1) break;
      std::fclose(f);
    }
    return t;
  }();
  return time;
}

constexpr std::size_t TempKeyLength = 24;  // pid (8), boot (8), random (8) in hex

// Removes the temporary files of Target's name that a save of this user left when it was
// killed: named by this writer, with a pid that no longer runs or a boot that has ended.
// Nothing else is touched, a file of a writer that may still run least of all.
void RemoveStaleTemporaries(const std::string& Folder, const std::string& Name) {
  DIR* d = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (d == nullptr) return;
  const std::string prefix = "." + Name + ".", suffix = ".tmp";
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.size() != prefix.size() + TempKeyLength + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string key = entry.substr(prefix.size(), TempKeyLength);
    if (key.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    const long pid = std::strtol(key.substr(0, 8).c_str(), nullptr, 16);
    const std::string path = Folder + entry;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // Of another boot, the file must also be older than this one: a writer on another
    // machine sharing the folder may be writing it now.
    const bool gone = key.compare(8, 8, BootKey()) == 0
                          ? pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH
                          : BootTime() > 0 && static_cast<long long>(st.st_mtime) < BootTime();
    if (gone) ::unlink(path.c_str());
  }
  ::closedir(d);
}

// False when this process has saved Folder and Name lately. Left-overs come from
// writers that were killed, nearly always in an earlier run: the first save of a name
// removes them, and looking through the whole folder again on every later save of it
// (an undo generation is saved after every edit) would find nothing new but the files
// of a writer killed since, which the next run removes. The last names saved are kept
// as hashes in a plain array (no memory of its own, so nothing to free when the
// process or a library that writes files ends); a name pushed out, or one whose hash
// another shares, is looked for again or left for the next run, both harmless.
bool FirstSaveOfNameInThisRun(const std::string& Folder, const std::string& Name) {
  static std::mutex lock;
  static std::array<std::size_t, 64> recent{};
  static std::size_t next = 0;
  const std::size_t key = std::hash<std::string>{}(Folder + '\0' + Name) | 1;  // never the empty 0
  std::lock_guard<std::mutex> guard(lock);
  for (const std::size_t k : recent)
    if (k == key) return false;
  recent[next] = key;
  next = (next + 1) % recent.size();
  return true;
}

// Opens a new temporary file beside Target: "<folder>/.<name>.<pid><boot><random>.tmp".
// Background writers make theirs too: each thread draws from its own generator.
int OpenTemporaryBeside(const std::string& Target, std::string& TempOut) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  const std::size_t slash = Target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : Target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? Target : Target.substr(slash + 1);
  if (FirstSaveOfNameInThisRun(folder, name)) RemoveStaleTemporaries(folder, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%08x%s%08x.tmp", static_cast<unsigned>(::getpid()), BootKey().c_str(),
                  static_cast<unsigned>(rng() & 0xFFFFFFFFu));
    const std::string temp = folder + "." + name + suffix;
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      TempOut = temp;
      return fd;
    }
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

void SyncFolder(const std::string& Folder) {
  const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done; a folder that cannot sync loses nothing more
  ::close(fd);
}

// Made is still the empty file it was made as, at its name, in Target's folder, and the
// folder may still be written (a renamed or deleted file, a folder made read-only
// since: a temporary made afresh meets what the save would meet).
bool UsableBeside(const std::string& Target, int Fd, const std::string& Path) {
  const std::string folder = FolderOf(Target);
  if (Fd < 0 || FolderOf(Path) != folder) return false;
  struct stat opened {}, named {};
  return ::fstat(Fd, &opened) == 0 && ::lstat(Path.c_str(), &named) == 0 && S_ISREG(opened.st_mode) &&
         opened.st_size == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

TAtomicTemporary::TAtomicTemporary(const std::string& FileName) {
  const std::string target = ResolveTarget(ProgramPathToOsPath(FileName));
  if (!target.empty()) Fd = OpenTemporaryBeside(target, Path);
  if (Fd < 0) Path.clear();
}

TAtomicTemporary::~TAtomicTemporary() { Drop(); }

TAtomicTemporary::TAtomicTemporary(TAtomicTemporary&& Other) noexcept
    : Fd(std::exchange(Other.Fd, -1)), Path(std::move(Other.Path)) {
  Other.Path.clear();
}

TAtomicTemporary& TAtomicTemporary::operator=(TAtomicTemporary&& Other) noexcept {
  if (this != &Other) {
    Drop();
    Fd = std::exchange(Other.Fd, -1);
    Path = std::move(Other.Path);
    Other.Path.clear();
  }
  return *this;
}

void TAtomicTemporary::Drop() {
  if (Fd >= 0) ::close(Fd);
  if (!Path.empty()) ::unlink(Path.c_str());
  Fd = -1;
  Path.clear();
}

TAtomicFileWriter::TTempFile TAtomicFileWriter::OpenTempFor(const std::string& FileName, TAtomicTemporary* Made) {
  TTempFile t{-1, std::string(), ResolveTarget(ProgramPathToOsPath(FileName))};
  if (t.Target.empty()) return t;
  if (Made && UsableBeside(t.Target, Made->Fd, Made->Path)) {
    t.Fd = std::exchange(Made->Fd, -1);
    t.Path = std::move(Made->Path);
    Made->Path.clear();
  } else {
    if (Made) Made->Drop();
    t.Fd = OpenTemporaryBeside(t.Target, t.Path);
  }
  struct stat st {};
  if (t.Fd >= 0 && ::stat(t.Target.c_str(), &st) == 0) ::fchmod(t.Fd, st.st_mode & 07777);
  return t;
}

void SetAtomicWriteFault(TAtomicWriteFault Fault) { gFault = Fault; }

TAtomicFileWriter::TAtomicFileWriter(const std::string& FileName, TSaveDurability Durability)
    : TAtomicFileWriter(FileName, OpenTempFor(FileName), Durability) {}

TAtomicFileWriter::TAtomicFileWriter(const std::string& FileName, TAtomicTemporary&& Made, TSaveDurability Durability)
    : TAtomicFileWriter(FileName, OpenTempFor(FileName, &Made), Durability) {}

TAtomicFileWriter::TAtomicFileWriter(const std::string& FileName, TTempFile Temp, TSaveDurability Durability)
    : TFileStream(Temp.Fd, FileName),
      Durability(Durability),
      Fault(gFault),
      OsTarget(std::move(Temp.Target)),
      OsTemp(std::move(Temp.Path)) {}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

bool TAtomicFileWriter::WriteAt(const void* Data, std::size_t Count, std::int64_t Offset) {
  if (Fault == TAtomicWriteFault::Write) return false;
  return TFileStream::WriteAt(Data, Count, Offset);
}

void TAtomicFileWriter::Discard() {
  if (IsOpen()) {
    ::close(Descriptor());
    ForgetDescriptor();
  }
  if (!OsTemp.empty()) {
    ::unlink(OsTemp.c_str());
    OsTemp.clear();
  }
}

bool TAtomicFileWriter::Commit() {
  if (!IsOpen() || OsTemp.empty()) return false;
  bool ok = Flush();
  const bool synced = Durability == TSaveDurability::Synced;
  ok = ok && (!synced || (Fault != TAtomicWriteFault::Sync && ::fsync(Descriptor()) == 0));
  ok = Close() && ok;
  ok = ok && Fault != TAtomicWriteFault::Rename && ::rename(OsTemp.c_str(), OsTarget.c_str()) == 0;
  if (!ok) {
    Discard();
    return false;
  }
  OsTemp.clear();
  if (synced) SyncFolder(FolderOf(OsTarget));
  return true;
}

bool WriteFileAtomic(const std::string& FileName, const void* Data, std::size_t Count) {
  TAtomicFileWriter w(FileName);
  return w.IsOpen() && w.WriteExact(Data, Count) && w.Commit();
}
