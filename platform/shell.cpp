/*
 * Hands documents and addresses to the desktop, moves entries to the trash, looks up special
 * folders and passes on confirmation questions. Callers give program paths, which are converted to
 * OS paths before the system calls. MoveToTrash asks TrashFolderFor for a trash on the entry's own
 * file system, because it moves with a plain rename, which cannot cross file systems. The open
 * hook and the confirm handler each live in a function-local static that a setter replaces and the
 * matching call reads.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

// Built on first use, so a handler can be installed even during the start-up of other static
// objects.
TConfirmHandler& ConfirmHandler() {
  static TConfirmHandler handler;
  return handler;
}

// "scheme:" of two or more letters: an address, not a path ("C:" is a drive).
bool LooksLikeUrl(const std::string& Text) {
  std::size_t i = 0;
  while (i < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[i])) || Text[i] == '+' || Text[i] == '-' || Text[i] == '.'))
    ++i;
  // "C:\a" stops at i == 1 and is a path; "mailto:x" stops at 6 and is an address. A relative file
  // name such as "ab:c" also counts as an address.
  return i >= 2 && i < Text.size() && Text[i] == ':' && std::isalpha(static_cast<unsigned char>(Text[0]));
}

// An existing folder is accepted, but lstat does not follow links, so a symbolic link or a folder
// of another user is refused. Parent folders are not created.
bool MakePrivateFolder(const std::string& OsPath) {
  if (::mkdir(OsPath.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(OsPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative value, so HOME is tried then. Without an absolute HOME the
  // result is "", and TrashFolderFor goes straight to the top of the file system.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::string(home) + "/.local/share" : std::string();
}

// The trash for an entry: the user's own when it lies on the same file system, else
// "$topdir/.Trash-<uid>" at the top of the entry's file system; "" when neither works.
std::string TrashFolderFor(const std::string& OsPath) {
  // The max keeps the "/" for an entry directly under the root: "/a" has its slash at 0, and the
  // parent becomes "/" rather than "".
  const std::string parent = OsPath.substr(0, std::max<std::size_t>(OsPath.rfind('/'), 1));
  struct stat entry {};
  if (::stat(parent.c_str(), &entry) != 0) return std::string();
  const std::string home = DataHome();
  // The data folder is created before its device is compared, since it may not exist yet for a new
  // user.
  if (!home.empty() && ForceDirectories(OsPathToProgramPath(home))) {
    struct stat h {};
    if (::stat(home.c_str(), &h) == 0 && h.st_dev == entry.st_dev) {
      const std::string trash = home + "/Trash";
      return MakePrivateFolder(trash) ? trash : std::string();
    }
  }
  std::string top = parent;
  // Climbs while the parent is on the same device. For "/mnt/usb/d/a" with a disk mounted at
  // "/mnt/usb", it stops there, because "/mnt" is on another device, and the trash is
  // "/mnt/usb/.Trash-" plus the user id.
  while (top.size() > 1) {
    const std::string up = top.substr(0, std::max<std::size_t>(top.rfind('/'), 1));
    struct stat u {};
    if (::stat(up.c_str(), &u) != 0 || u.st_dev != entry.st_dev) break;
    top = up;
  }
  const std::string trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(::getuid());
  return MakePrivateFolder(trash) ? trash : std::string();
}

std::string FromQt(const QString& OsPath) {
  return OsPath.isEmpty() ? std::string() : OsPathToProgramPath(OsPath.toStdString());
}

}  // namespace

namespace {
TDesktopOpenHook& DesktopOpenHook() {
  static TDesktopOpenHook hook;
  return hook;
}
}  // namespace

void SetDesktopOpenHook(TDesktopOpenHook Hook) { DesktopOpenHook() = std::move(Hook); }

bool OpenWithDesktop(const std::string& FileOrUrl) {
  if (FileOrUrl.empty()) return false;
  // The hook sees the text as the caller gave it, before it is sorted into address or path.
  if (DesktopOpenHook()) return DesktopOpenHook()(FileOrUrl);
  const QUrl url = LooksLikeUrl(FileOrUrl) ? QUrl(SjisToQString(FileOrUrl))
                                           : QUrl::fromLocalFile(QString::fromStdString(ProgramPathToOsPath(FileOrUrl)));
  return url.isValid() && QDesktopServices::openUrl(url);
}

// The freedesktop.org trash layout, written here rather than taken from
// QFile::moveToTrash: that one, when the data folder is missing, moves the file into
// "./files" under the current folder and reports success.
bool MoveToTrash(const std::string& Path) {
  // Without its trailing delimiter a link to a folder is examined and moved as the link itself,
  // and the last "/" stands before the entry's name.
  std::string os = ProgramPathToOsPath(ExcludeTrailingPathDelimiter(Path));
  if (os.empty()) return false;
  // The info file records where the entry came from, so a relative path is completed with the
  // current folder first.
  if (os[0] != '/') os = ProgramPathToOsPath(CurrentProgramFolder()) + "/" + os;
  struct stat st {};
  if (::lstat(os.c_str(), &st) != 0) return false;
  const std::string trash = TrashFolderFor(os);
  if (trash.empty()) return false;
  const std::string files = trash + "/files", info = trash + "/info";
  if (!MakePrivateFolder(files) || !MakePrivateFolder(info)) return false;

  // The info file is made first, with O_EXCL: it reserves the name in the trash.
  const std::size_t slash = os.rfind('/');
  const std::string base = os.substr(slash + 1);
  // Tries "a.kvd", then "a.kvd.2", "a.kvd.3" and so on up to ".999". Only a name already in use
  // leads to the next try; other errors end the call with the entry still in its place.
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string infoPath = info + "/" + name + ".trashinfo";
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Percent-encoding keeps the record in ASCII and on one line even if the name holds a line
    // break; "/" is left as it is.
    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QString::fromStdString(os), "/") +
                            "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
                            "\n";
    // A short write, for instance on a full disk, counts as failure: the info file is removed and
    // the entry stays.
    const bool written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    ::close(fd);
    const std::string target = files + "/" + name;
    struct stat taken {};
    // rename would silently replace a file already at the target, so a taken name is given up and
    // the next number tried.
    if (written && ::lstat(target.c_str(), &taken) == 0) {  // a leftover without its info file
      ::unlink(infoPath.c_str());
      continue;
    }
    if (written && ::rename(os.c_str(), target.c_str()) == 0) return true;
    ::unlink(infoPath.c_str());
    return false;
  }
  return false;
}

// Each enumerator has its own case and there is no default; those without a counterpart here break
// out to the empty string.
std::string SpecialFolderPath(TSpecialFolder Folder) {
  switch (Folder) {
    case TSpecialFolder::Desktop:
      return FromQt(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    case TSpecialFolder::Documents:
      return FromQt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case TSpecialFolder::ProgramsMenu:
    case TSpecialFolder::StartMenu:
      return FromQt(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    case TSpecialFolder::Temp:
      return ExcludeTrailingPathDelimiter(PrivateTempDir());
    case TSpecialFolder::System:
      return "\\usr\\bin";
    case TSpecialFolder::Windows:
      return "\\usr";
    case TSpecialFolder::Favorites:
    case TSpecialFolder::SendTo:
      break;
  }
  return std::string();
}

void SetFileConfirmHandler(TConfirmHandler Handler) { ConfirmHandler() = std::move(Handler); }

bool ConfirmFileOperation(const std::string& Question) {
  const TConfirmHandler& h = ConfirmHandler();
  // The handler is tested first because calling an empty std::function throws.
  return h && h(Question);
}
