/*
 * Turns program paths into OS paths and does the work with POSIX calls, leaving folder walks to
 * helpers that recurse by OS path. Copy targets stay in program form down to the file copy,
 * because TAtomicFileWriter takes its name that way. A move that rename cannot do across file
 * systems becomes a copy followed by removal of the source. Fail and FailErrno store the reason
 * for the calling thread and return false, so a test and its error fit in one return expression.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/program_path.h"

namespace {

thread_local int gLastError = 0;  // per thread, as errno

bool Fail(int Error) {
  gLastError = Error;
  return false;
}

// Belongs straight after the failed system call, before another call can change errno.
bool FailErrno() { return Fail(errno); }

std::string Os(const std::string& Path) { return ProgramPathToOsPath(Path); }

// OS paths may carry a trailing "/" from the program form; lstat of "x/" follows a link.
std::string OsNoTrailing(const std::string& Path) {
  // The loop below stops at one character, so "/a//" becomes "/a" while the root "/" stays.
  std::string os = Os(Path);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  return os;
}

// Follows links, so a dangling link counts as missing; lstat is used where the link itself
// matters.
bool StatOs(const std::string& OsPath, struct stat& St) { return ::stat(OsPath.c_str(), &St) == 0; }

// A folder that exists already, or a link to one, counts as made; another kind of entry under the
// name does not.
bool MakeFolder(const std::string& OsPath) {
  if (::mkdir(OsPath.c_str(), 0777) == 0) return true;
  struct stat st {};
  return errno == EEXIST && StatOs(OsPath, st) && S_ISDIR(st.st_mode);
}

// tv_nsec counts forward even before 1970: -1 s with 500000000 ns gives -500.
std::int64_t MTimeMs(const struct stat& St) {
  return static_cast<std::int64_t>(St.st_mtim.tv_sec) * 1000 + St.st_mtim.tv_nsec / 1000000;
}

// Empties a folder before removing it, since rmdir takes only empty ones. One entry that cannot be
// removed does not stop the others; the folder then stays and the result is false.
bool DeleteTreeOs(const std::string& OsPath, int Depth) {
  struct stat st {};
  if (::lstat(OsPath.c_str(), &st) != 0) return FailErrno();
  if (!S_ISDIR(st.st_mode)) return ::unlink(OsPath.c_str()) == 0 || FailErrno();
  // The start is depth 0. The limit bounds the recursion and the open folder handles, of which
  // each level holds one.
  if (Depth > 256) return Fail(ELOOP);
  DIR* d = ::opendir(OsPath.c_str());
  if (d == nullptr) return FailErrno();
  bool ok = true;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // The call stands before && ok, so an earlier failure does not skip it.
    ok = DeleteTreeOs(OsPath + "/" + e->d_name, Depth + 1) && ok;
  }
  ::closedir(d);
  // The entry's own reason is already stored; trying rmdir now would replace it with "not empty".
  if (!ok) return false;
  return ::rmdir(OsPath.c_str()) == 0 || FailErrno();
}

bool CopyFileOs(const std::string& From, const std::string& ProgramTarget) {
  // The source is an OS path (a folder walk may reach it that way); the target goes
  // through the atomic writer, so a failed copy never leaves half a file.
  const int in = ::open(From.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailErrno();
  struct stat st {};
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    // The reason is picked before close can change errno. With st zeroed at the start, a failed
    // fstat is not mistaken for a folder.
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(in);
    return Fail(e);
  }
  TAtomicFileWriter out(ProgramTarget);
  bool ok = out.IsOpen();
  if (!ok) gLastError = out.LastError() != 0 ? out.LastError() : EACCES;
  // A buffer the size of the file, up to 256 KB, left uninitialised: settings folders
  // copy many small files, and zeroing a quarter megabyte for each cost more than
  // copying it.
  const std::size_t bufSize = static_cast<std::size_t>(std::clamp<off_t>(st.st_size + 1, 4096, 256 * 1024));
  // An empty file gets 4096 bytes, one of 10000 gets 10001, one of 1 MB gets 262144.
  const std::unique_ptr<char[]> buf(new char[bufSize]);
  while (ok) {
    const ssize_t n = ::read(in, buf.get(), bufSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = FailErrno();
    if (n <= 0) break;
    if (!out.WriteExact(buf.get(), static_cast<std::size_t>(n))) ok = Fail(out.LastError() != 0 ? out.LastError() : EIO);
  }
  ::close(in);
  // Leaving before Commit keeps an incomplete copy from replacing the target.
  if (!ok) return false;
  if (!out.Commit()) return Fail(out.LastError() != 0 ? out.LastError() : EIO);
  // Mode and times are set last, by name, because writing would change the modification time
  // again. Their results are ignored: the copy counts as done even where the file system refuses
  // them.
  const std::string target = ProgramPathToOsPath(ProgramTarget);
  ::chmod(target.c_str(), st.st_mode & 07777);
  // st was taken before the first read, so the access time is the one from before the copy.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, target.c_str(), times, 0);
  return true;
}

bool CopyTreeOs(const std::string& From, const std::string& ProgramTarget, int Depth) {
  struct stat st {};
  if (::lstat(From.c_str(), &st) != 0) return FailErrno();
  // A link is made anew with the same text instead of being followed, so the walk cannot run in
  // circles through links. A relative text is then resolved from the new place.
  if (S_ISLNK(st.st_mode)) {
    char link[4096];
    // readlink writes no terminator, so one byte is kept back for it.
    const ssize_t n = ::readlink(From.c_str(), link, sizeof link - 1);
    if (n < 0) return FailErrno();
    link[n] = '\0';
    return ::symlink(link, ProgramPathToOsPath(ProgramTarget).c_str()) == 0 || FailErrno();
  }
  if (!S_ISDIR(st.st_mode)) return CopyFileOs(From, ProgramTarget);
  if (Depth > 256) return Fail(ELOOP);
  // The owner's bits are added so that the copy can be filled: a source of 0555 asks for 0755. An
  // existing folder makes mkdir fail, so nothing is merged into it.
  if (::mkdir(ProgramPathToOsPath(ProgramTarget).c_str(), (st.st_mode & 07777) | 0700) != 0) return FailErrno();
  DIR* d = ::opendir(From.c_str());
  if (d == nullptr) return FailErrno();
  bool ok = true;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string name;
    if (!OsPathToProgramPathExact(e->d_name, name)) {
      // The other entries are still copied, but the false result keeps RenameFile from deleting
      // the source.
      ok = Fail(EILSEQ);  // a name no program path can carry
      continue;
    }
    ok = CopyTreeOs(From + "/" + e->d_name, IncludeTrailingPathDelimiter(ProgramTarget) + name, Depth + 1) && ok;
  }
  ::closedir(d);
  return ok;
}

// Names that differ only in ASCII case are ordered by their bytes: "a", "B", "A" sort as "A", "a",
// "B".
bool SortsBefore(const TFolderEntry& A, const TFolderEntry& B) {
  const std::string a = UpperCaseAscii(A.Name), b = UpperCaseAscii(B.Name);
  return a != b ? a < b : A.Name < B.Name;
}

// A folder is usable as the private temporary folder when it is a real folder (not a
// link) owned by us; its mode is then made 0700.
bool OwnPrivateFolder(const std::string& OsPath) {
  // An existing entry is no failure yet; lstat decides, and since it does not follow links, a link
  // is refused even when it leads to a folder of ours.
  if (::mkdir(OsPath.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(OsPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  return (st.st_mode & 0777) == 0700 || ::chmod(OsPath.c_str(), 0700) == 0;
}

}  // namespace

// Has a meaning only after a failed call on the same thread, since success does not reset it.
int LastFileError() { return gLastError; }

bool FileExists(const std::string& FileName) {
  struct stat st {};
  // Without the trailing "/" removed, stat would refuse the name of an ordinary file.
  if (FileName.empty() || !StatOs(OsNoTrailing(FileName), st)) return FailErrno();
  // Devices, pipes and sockets pass here; IsRegularFile is the stricter test.
  return !S_ISDIR(st.st_mode) || Fail(EISDIR);
}

bool IsRegularFile(const std::string& FileName) {
  struct stat st {};
  if (FileName.empty() || !StatOs(OsNoTrailing(FileName), st)) return FailErrno();
  return S_ISREG(st.st_mode) || Fail(EINVAL);
}

bool DirectoryExists(const std::string& Folder) {
  struct stat st {};
  if (Folder.empty() || !StatOs(Os(Folder), st)) return FailErrno();
  return S_ISDIR(st.st_mode) || Fail(ENOTDIR);
}

bool IsExecutableFile(const std::string& FileName) {
  struct stat st {};
  const std::string os = OsNoTrailing(FileName);
  if (!StatOs(os, st)) return FailErrno();
  // The type is tested too, because on a folder X_OK means permission to enter it.
  return (S_ISREG(st.st_mode) && ::access(os.c_str(), X_OK) == 0) || Fail(EACCES);
}

bool ForceDirectories(const std::string& Folder) {
  if (Folder.empty()) return Fail(ENOENT);
  const std::string os = OsNoTrailing(Folder);
  // Parents come first: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4. Starting at 1 passes over
  // the root's slash. Folders made before a failure stay.
  for (std::size_t i = 1; i <= os.size(); ++i) {
    if (i < os.size() && os[i] != '/') continue;
    if (!MakeFolder(os.substr(0, i))) return FailErrno();
  }
  return true;
}

bool DeleteFile(const std::string& FileName) {
  const std::string os = OsNoTrailing(FileName);
  struct stat st {};
  // A link to a folder is seen as a link and removed as one, leaving the folder alone.
  if (::lstat(os.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
  return ::unlink(os.c_str()) == 0 || FailErrno();
}

bool DeleteTree(const std::string& Path) { return !Path.empty() ? DeleteTreeOs(OsNoTrailing(Path), 0) : Fail(ENOENT); }

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  const std::string from = OsNoTrailing(OldName), to = OsNoTrailing(NewName);
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return FailErrno();
  // rename would silently replace an existing file, so a taken name is refused first; with lstat a
  // dangling link counts as taken too.
  if (::lstat(to.c_str(), &st) == 0) return Fail(EEXIST);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return FailErrno();
  // The source is deleted only after a complete copy. When the copy fails, the source is whole and
  // the part already copied stays at NewName.
  return CopyTreeOs(from, NewName, 0) && DeleteTreeOs(from, 0);
}

bool MoveFileReplacing(const std::string& OldName, const std::string& NewName) {
  const std::string from = OsNoTrailing(OldName), to = OsNoTrailing(NewName);
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return FailErrno();
  // The source goes only once the copy is committed, so a failure at either step leaves a whole
  // file.
  return CopyFileOs(from, NewName) && (::unlink(from.c_str()) == 0 || FailErrno());
}

bool CopyFile(const std::string& Source, const std::string& Target, bool FailIfExists) {
  struct stat st {};
  const std::string from = OsNoTrailing(Source), to = OsNoTrailing(Target);
  if (!StatOs(from, st)) return FailErrno();
  struct stat tst {};
  if (StatOs(to, tst)) {
    if (FailIfExists) return Fail(EEXIST);
    // Comparing device and inode also finds one file under two names, through a hard or symbolic
    // link.
    if (tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) return Fail(EINVAL);  // a file onto itself
    if (S_ISDIR(tst.st_mode)) return Fail(EISDIR);
  }
  return CopyFileOs(from, Target);
}

bool CopyTree(const std::string& Source, const std::string& Target) {
  struct stat st {};
  // lstat makes even a dangling link at Target count as existing.
  if (::lstat(OsNoTrailing(Target).c_str(), &st) == 0) return Fail(EEXIST);
  return CopyTreeOs(OsNoTrailing(Source), ExcludeTrailingPathDelimiter(Target), 0);
}

std::int64_t FileSizeOf(const std::string& FileName) {
  struct stat st {};
  if (!StatOs(OsNoTrailing(FileName), st)) {
    FailErrno();
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    Fail(EISDIR);
    return -1;
  }
  return st.st_size;
}

bool FileModifiedTime(const std::string& Path, std::int64_t& MsSinceEpoch) {
  struct stat st {};
  if (!StatOs(OsNoTrailing(Path), st)) return FailErrno();
  MsSinceEpoch = MTimeMs(st);
  return true;
}

bool RegularFileStamp(const std::string& FileName, std::int64_t& Size, std::int64_t& ModifiedMs) {
  struct stat st {};
  if (FileName.empty() || !StatOs(OsNoTrailing(FileName), st)) return FailErrno();
  if (!S_ISREG(st.st_mode)) return Fail(EINVAL);
  // Both are set only on success; on failure the caller's values stay.
  Size = st.st_size;
  ModifiedMs = MTimeMs(st);
  return true;
}

bool SetFileModifiedTime(const std::string& Path, std::int64_t MsSinceEpoch) {
  struct timespec times[2];
  // UTIME_OMIT leaves the access time as it is.
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1].tv_sec = static_cast<time_t>(MsSinceEpoch / 1000);
  times[1].tv_nsec = static_cast<long>(MsSinceEpoch % 1000) * 1000000;
  // Division rounds toward zero, but tv_nsec must not be negative: -1500 ms gives -1 s and
  // -500000000 ns, corrected to -2 s and 500000000 ns.
  if (times[1].tv_nsec < 0) {
    times[1].tv_nsec += 1000000000;
    times[1].tv_sec -= 1;
  }
  return ::utimensat(AT_FDCWD, OsNoTrailing(Path).c_str(), times, 0) == 0 || FailErrno();
}

std::string QtPathToProgramPath(const QString& Path) {
  const QChar replaced(0xFFFD);
  if (!Path.contains(replaced)) return OsPathToProgramPath(QFile::encodeName(Path).toStdString());
  std::string os;
  const QStringList parts = Path.split(QLatin1Char('/'));
  // os grows with the bytes already found, so a badly named folder in the middle is settled before
  // the parts below it are looked up. A leading "/" gives an empty first part, which puts the
  // slash back.
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) os += '/';
    const QString& part = parts[i];
    std::string name = QFile::encodeName(part).toStdString();
    if (part.contains(replaced)) {
      // The one entry of the folder so far whose name Qt reads as this part.
      DIR* d = ::opendir(os.empty() ? "." : os.c_str());
      int found = 0;
      std::string match;
      // When the folder cannot be opened, the loop ends at once and found stays 0.
      while (dirent* e = d ? ::readdir(d) : nullptr) {
        if (QFile::decodeName(e->d_name) != part) continue;
        ++found;
        match = e->d_name;
      }
      if (d) ::closedir(d);
      // Two names that differ only in their bad bytes look the same to Qt. With none or several
      // matches the encoded name is kept rather than one picked by chance.
      if (found == 1) name = match;
    }
    os += name;
  }
  return OsPathToProgramPath(os);
}

bool ListFolder(const std::string& Folder, std::vector<TFolderEntry>& Entries) {
  // Cleared first, so a folder that cannot be opened leaves an empty list.
  Entries.clear();
  const std::string os = OsNoTrailing(Folder);
  DIR* d = ::opendir(os.c_str());
  if (d == nullptr) return FailErrno();
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    TFolderEntry entry;
    if (!OsPathToProgramPathExact(e->d_name, entry.Name)) continue;
    const std::string full = os + "/" + e->d_name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) continue;  // gone meanwhile
    entry.IsLink = S_ISLNK(st.st_mode);
    // For a link, stat overwrites st, so kind, size and time below are those of its target.
    if (entry.IsLink && ::stat(full.c_str(), &st) != 0) st.st_mode = S_IFLNK;  // dangling: a file
    entry.IsDirectory = S_ISDIR(st.st_mode);
    entry.Size = entry.IsDirectory ? 0 : st.st_size;
    entry.ModifiedMs = MTimeMs(st);
    Entries.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(Entries.begin(), Entries.end(), SortsBefore);
  return true;
}

std::vector<std::string> FindMatchingFiles(const std::string& Pattern, bool FilesOnly) {
  std::vector<std::string> found;
  const std::string folder = ExtractFilePath(Pattern), mask = ExtractFileName(Pattern);
  std::vector<TFolderEntry> entries;
  // A bare mask searches the current folder, and its results then carry no folder part. An
  // unreadable folder gives an empty list.
  if (!ListFolder(folder.empty() ? std::string(".") : folder, entries)) return found;
  for (const TFolderEntry& e : entries)
    if (MatchesFileMask(e.Name, mask) && !(FilesOnly && e.IsDirectory)) found.push_back(folder + e.Name);
  return found;
}

bool ReadFileBytes(const std::string& FileName, std::vector<std::uint8_t>& Bytes, std::int64_t MaxBytes) {
  Bytes.clear();
  TFileStream f(FileName, TFileMode::OpenRead);
  if (!f.IsOpen()) return Fail(f.LastError());
  // Checked before the resize, so no memory is taken for a file over the limit; one of exactly
  // MaxBytes is still read.
  if (f.Size() > MaxBytes) return Fail(EFBIG);
  Bytes.resize(static_cast<std::size_t>(f.Size()));
  if (!f.ReadExact(Bytes.data(), Bytes.size())) {
    Bytes.clear();
    // A file that became shorter after opening ends the read without an errno, so EIO is reported
    // for it.
    return Fail(f.LastError() != 0 ? f.LastError() : EIO);
  }
  return true;
}

bool ReadFileText(const std::string& FileName, std::string& Text, std::int64_t MaxBytes) {
  std::vector<std::uint8_t> bytes;
  const bool ok = ReadFileBytes(FileName, bytes, MaxBytes);
  // The bytes are taken over unconverted; after a failure bytes is empty, and so is Text.
  Text.assign(bytes.begin(), bytes.end());
  return ok;
}

bool WriteFileBytes(const std::string& FileName, const void* Data, std::size_t Count) {
  TAtomicFileWriter w(FileName);
  if (!w.IsOpen()) return FailErrno();
  // Commit is reached only when all bytes were written, so a failed write does not replace the old
  // file.
  if (!w.WriteExact(Data, Count) || !w.Commit()) return Fail(w.LastError() != 0 ? w.LastError() : EIO);
  return true;
}

namespace {
// Creates the parents of a private folder as the user's own (0700), as the XDG rules ask
// for base folders that do not exist yet.
void MakeParentsOs(const std::string& OsPath) {
  // For "/a/b/c" this tries "/a" and "/a/b"; the last part is left to the caller. Results are
  // ignored, as existing parents fail too, and a missing one shows when the caller makes the
  // folder itself.
  for (std::size_t slash = OsPath.find('/', 1); slash != std::string::npos; slash = OsPath.find('/', slash + 1))
    ::mkdir(OsPath.substr(0, slash).c_str(), 0700);
}

std::string ProgramFolderOf(const std::string& OsPath) {
  std::string program;
  // A path that has no exact program form gives "", which callers take as no folder.
  if (!OsPathToProgramPathExact(OsPath, program)) return std::string();
  return IncludeTrailingPathDelimiter(program);
}

// $XDG_CACHE_HOME, else $HOME/.cache; "" without either.
std::string UserCacheOs() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative value is ignored, as the XDG rules ask.
  if (cache != nullptr && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache";
  return std::string();
}
}  // namespace

bool EnsurePrivateFolder(const std::string& Folder) {
  std::string os = Os(Folder);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  // A relative path is refused, because it would depend on the current folder.
  if (os.empty() || os[0] != '/') return Fail(EINVAL);
  MakeParentsOs(os);
  // OwnPrivateFolder stores no reason itself, so EACCES stands for all its failures.
  return OwnPrivateFolder(os) || Fail(EACCES);
}

std::string PrivateTempDir() {
  // The runtime folder is the one place that ends with the session; without it, or when
  // its "kivado" is not ours, the user's own cache folder holds the folder instead. A
  // fixed place keeps the instance lock and the links findable for every start; a
  // folder of someone else is never used, and nothing is made in a shared /tmp.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const std::string os = std::string(runtime) + "/kivado";
    // No parents are made here: when the runtime folder does not exist, mkdir fails and the cache
    // folder is tried.
    if (OwnPrivateFolder(os)) return ProgramFolderOf(os);
  }
  const std::string cache = UserCacheOs();
  if (cache.empty()) return std::string();
  const std::string os = cache + "/kivado-runtime";
  // The cache folder may not exist yet, so it is made first.
  MakeParentsOs(os);
  return OwnPrivateFolder(os) ? ProgramFolderOf(os) : std::string();
}
