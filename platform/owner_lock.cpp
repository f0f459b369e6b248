#include "platform/owner_lock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_path.h"

namespace {

std::string Trimmed(std::string Text) {
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) Text.pop_back();
  return Text;
}

struct TOwner {
  long Pid = 0;
  std::string Host, Boot;
  bool Named = false;  // the file names a holder at all
};

// "pid\nhost\nboot\n"; anything else names nobody.
TOwner ReadOwner(int Fd) {
  TOwner o;
  char text[768];
  const ssize_t n = ::pread(Fd, text, sizeof text - 1, 0);
  if (n <= 0) return o;
  const std::string all(text, static_cast<std::size_t>(n));
  const std::size_t a = all.find('\n');
  const std::size_t b = a == std::string::npos ? a : all.find('\n', a + 1);
  if (b == std::string::npos) return o;
  char* end = nullptr;
  const std::string pid = all.substr(0, a);
  o.Pid = std::strtol(pid.c_str(), &end, 10);
  if (pid.empty() || *end != '\0' || o.Pid <= 0) return o;
  o.Host = all.substr(a + 1, b - a - 1);
  o.Boot = Trimmed(all.substr(b + 1));
  o.Named = !o.Host.empty() && !o.Boot.empty();
  return o;
}

bool ProcessRuns(long Pid) { return ::kill(static_cast<pid_t>(Pid), 0) == 0 || errno == EPERM; }

// Whether the holder the file names may still run. FileLocked: this call holds the file
// lock, which the kernel gives up when a holder ends (where the file system keeps such
// locks at all).
bool MayBeLive(const TOwner& O, bool FileLocked) {
  if (!O.Named) return false;
  if (O.Host != OwnerLockHost()) return true;  // another machine's: only it can tell
  if (O.Boot != OwnerLockBoot()) return false;  // written before this machine's reboot
  if (FileLocked) return false;
  return ProcessRuns(O.Pid);
}

// The file lock: 1 taken, 0 another open file holds it, -1 the file system keeps none.
int LockFile(int Fd, int Mode) {
  if (::flock(Fd, Mode | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

// Fd is still the file named OsPath (a holder giving up removes it, maybe right between
// the open and the lock).
bool StillNamed(int Fd, const std::string& OsPath) {
  struct stat open {}, named {};
  return ::fstat(Fd, &open) == 0 && ::stat(OsPath.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

const std::string& OwnerLockHost() {
  static const std::string host = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::string("localhost");
    return std::string(name);
  }();
  return host;
}

const std::string& OwnerLockBoot() {
  static const std::string boot = [] {
    std::string id;
    if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
      char text[64] = {};
      if (std::fgets(text, sizeof text, f)) id = Trimmed(text);
      std::fclose(f);
    }
    // Without the kernel's id every boot looks alike: a lock of this machine is then
    // judged by its file lock alone.
    return id.empty() ? std::string("unknown") : id;
  }();
  return boot;
}

std::unique_ptr<TOwnerLock> TOwnerLock::TryTake(const std::string& FileName) {
  const std::string os = ProgramPathToOsPath(FileName);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int fd = ::open(os.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    const int locked = LockFile(fd, LOCK_EX);
    if (locked == 0) {
      ::close(fd);
      return nullptr;
    }
    if (!StillNamed(fd, os)) {
      ::close(fd);
      continue;
    }
    if (MayBeLive(ReadOwner(fd), locked == 1)) {
      ::close(fd);
      return nullptr;
    }
    const std::string text =
        std::to_string(static_cast<long>(::getpid())) + "\n" + OwnerLockHost() + "\n" + OwnerLockBoot() + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      ::close(fd);
      return nullptr;
    }
    return std::unique_ptr<TOwnerLock>(new TOwnerLock(os, fd));
  }
  return nullptr;
}

bool TOwnerLock::IsHeld(const std::string& FileName) {
  const std::string os = ProgramPathToOsPath(FileName);
  const int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const int locked = LockFile(fd, LOCK_SH);
  const bool held = locked == 0 || MayBeLive(ReadOwner(fd), locked == 1);
  ::close(fd);  // gives the shared lock up
  return held;
}

TOwnerLock::~TOwnerLock() {
  // Removed while still held: whoever opened it meanwhile finds it gone and starts anew.
  ::unlink(OsPath.c_str());
  ::close(Fd);
}
