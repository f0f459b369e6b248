/*
 * Turns inotify events on a set of folders into OnChanged calls, one per folder name for each
 * batch. Watch and Unwatch keep two maps in step: FWatches leads from a name to its watch
 * descriptor, FFolders from the descriptor back to its names. When FFd becomes readable, the
 * notifier runs ReadEvents, which empties the queue, forgets watches the kernel has dropped and
 * then makes the calls.
 */
#include "platform/folder_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "platform/program_path.h"

namespace {
// What changes a folder's list of entries, as Qt's own watcher asks for folders.
constexpr std::uint32_t cFolderEvents =
    IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// Slashes at the end go, but a lone "/" stays: "/a//" becomes "/a".
std::string OsFolder(const std::string& Folder) {
  std::string os = ProgramPathToOsPath(Folder);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  return os;
}
}  // namespace

TFolderWatcher::TFolderWatcher(QObject* Owner) : QObject(Owner) {
  FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FFd < 0) return;
  FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
  QObject::connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

TFolderWatcher::~TFolderWatcher() {
  // The notifier goes first, while the descriptor it listens on is still open.
  delete FNotifier;
  if (FFd >= 0) ::close(FFd);
}

bool TFolderWatcher::Watch(const std::string& Folder) {
  if (FFd < 0 || Folder.empty()) return false;
  if (FWatches.count(Folder) != 0) return true;
  // inotify returns the same descriptor for a folder already watched by another path: "/a" and
  // "/a/" give one wd with two names.
  const int wd = ::inotify_add_watch(FFd, OsFolder(Folder).c_str(), cFolderEvents | IN_ONLYDIR);
  if (wd < 0) return false;
  FWatches[Folder] = wd;
  std::vector<std::string>& folders = FFolders[wd];
  folders.push_back(Folder);
  return true;
}

void TFolderWatcher::Unwatch(const std::string& Folder) {
  const auto it = FWatches.find(Folder);
  if (it == FWatches.end()) return;
  const int wd = it->second;
  FWatches.erase(it);
  std::vector<std::string>& folders = FFolders[wd];
  folders.erase(std::remove(folders.begin(), folders.end(), Folder), folders.end());
  // The kernel watch is shared, so it goes only with its last name.
  if (!folders.empty()) return;
  FFolders.erase(wd);
  ::inotify_rm_watch(FFd, wd);
}

void TFolderWatcher::UnwatchAll() {
  for (const auto& w : FFolders) ::inotify_rm_watch(FFd, w.first);
  FFolders.clear();
  FWatches.clear();
}

bool TFolderWatcher::Watches(const std::string& Folder) const { return FWatches.count(Folder) != 0; }

void TFolderWatcher::ReadEvents() {
  std::set<int> changed, dropped;
  bool overflow = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(FFd, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: all read
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event e;
      std::memcpy(&e, buffer + at, sizeof e);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e.len);
      // An overflow event has wd -1, so it must be noted before the next test skips it. Events
      // were lost, so every folder is told.
      if (e.mask & IN_Q_OVERFLOW) overflow = true;
      if (e.wd < 0) continue;
      changed.insert(e.wd);
      // The folder went (or its file system): the kernel dropped the watch.
      if (e.mask & IN_IGNORED) dropped.insert(e.wd);
    }
  }
  // Filled before dropped watches are erased, so a removed folder is still reported.
  std::vector<std::string> told;
  for (const auto& w : FFolders)
    if (overflow || changed.count(w.first) != 0) told.insert(told.end(), w.second.begin(), w.second.end());
  for (const int wd : dropped) {
    const auto it = FFolders.find(wd);
    // Unwatch causes IN_IGNORED too, for a descriptor already erased here.
    if (it == FFolders.end()) continue;
    for (const std::string& f : it->second) FWatches.erase(f);
    FFolders.erase(it);
  }
  // A call may watch or unwatch folders: the calls go by the list taken before.
  for (const std::string& f : told)
    if (OnChanged) OnChanged(f);
}
