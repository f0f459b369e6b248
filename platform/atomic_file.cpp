#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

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

// Opens a new temporary file beside Target: "<folder>/.<name>.<random>.tmp".
int OpenTemporaryBeside(const std::string& Target, std::string& TempOut) {
  static std::mt19937_64 rng{std::random_device{}()};
  const std::size_t slash = Target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : Target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? Target : Target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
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

}  // namespace

TAtomicFileWriter::TTempFile TAtomicFileWriter::OpenTempFor(const std::string& FileName) {
  TTempFile t{-1, std::string(), ResolveTarget(ProgramPathToOsPath(FileName))};
  if (t.Target.empty()) return t;
  t.Fd = OpenTemporaryBeside(t.Target, t.Path);
  struct stat st {};
  if (t.Fd >= 0 && ::stat(t.Target.c_str(), &st) == 0) ::fchmod(t.Fd, st.st_mode & 07777);
  return t;
}

void SetAtomicWriteFault(TAtomicWriteFault Fault) { gFault = Fault; }

TAtomicFileWriter::TAtomicFileWriter(const std::string& FileName, TSaveDurability Durability)
    : TAtomicFileWriter(FileName, OpenTempFor(FileName), Durability) {}

TAtomicFileWriter::TAtomicFileWriter(const std::string& FileName, TTempFile Temp, TSaveDurability Durability)
    : TFileStream(Temp.Fd, FileName),
      Durability(Durability),
      OsTarget(std::move(Temp.Target)),
      OsTemp(std::move(Temp.Path)) {}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

bool TAtomicFileWriter::WriteAt(const void* Data, std::size_t Count, std::int64_t Offset) {
  if (gFault == TAtomicWriteFault::Write) return false;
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
  ok = ok && (!synced || (gFault != TAtomicWriteFault::Sync && ::fsync(Descriptor()) == 0));
  ok = Close() && ok;
  ok = ok && gFault != TAtomicWriteFault::Rename && ::rename(OsTemp.c_str(), OsTarget.c_str()) == 0;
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
