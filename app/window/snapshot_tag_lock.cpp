#include "app/window/snapshot_tag_lock.h"

#include <algorithm>
#include <cstdio>

#include "app/window/undo_snapshot.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
// The locks live in the private runtime folder, which ends with the session: a lock never
// outlives a reboot, while the snapshot files it guards do. The work folder's name is part
// of the lock's name, so programs with different work folders never hold each other's tags.
std::string FolderKey(const std::string& Folder) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : Folder) h = (h ^ c) * 16777619u;
  char key[16];
  std::snprintf(key, sizeof key, "%08x", h);
  return key;
}

std::string LockPrefix(const std::string& Folder) { return "~Kivad" + FolderKey(Folder) + "_"; }
std::string LockName(const std::string& Folder, std::int32_t Tag) {
  return LockPrefix(Folder) + std::to_string(Tag) + ".lock";
}

QString OsName(const std::string& ProgramPath) {
  return QString::fromStdString(ProgramPathToOsPath(ProgramPath));
}
}  // namespace

std::unique_ptr<QLockFile> LockSnapshotTag(const std::string& Folder, std::int32_t Tag) {
  const std::string locks = PrivateTempDir();
  if (Folder.empty() || locks.empty()) return nullptr;
  auto lock = std::make_unique<QLockFile>(OsName(locks + LockName(Folder, Tag)));
  // A lock whose holder has ended is taken over at once.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

std::vector<std::int32_t> LiveSnapshotTags(const std::string& Folder) {
  std::vector<std::int32_t> tags;
  std::vector<TFolderEntry> entries;
  const std::string locks = PrivateTempDir();
  if (Folder.empty() || locks.empty() || !ListFolder(locks, entries)) return tags;
  const std::string prefix = LockPrefix(Folder), suffix = ".lock";
  for (const TFolderEntry& e : entries) {
    if (e.IsDirectory || e.Name.size() <= prefix.size() + suffix.size() || e.Name.compare(0, prefix.size(), prefix) != 0 ||
        e.Name.compare(e.Name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string digits = e.Name.substr(prefix.size(), e.Name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::int32_t tag = std::stoi(digits);
    if (!LockSnapshotTag(Folder, tag)) tags.push_back(tag);
  }
  return tags;
}

std::vector<std::int32_t> SnapshotTagsWithFiles(const std::string& Folder) {
  std::vector<std::int32_t> tags;
  std::vector<TFolderEntry> entries;
  if (Folder.empty() || !ListFolder(Folder, entries)) return tags;
  for (const TFolderEntry& e : entries) {
    std::int32_t tag = 0, slot = 0;
    if (!e.IsDirectory && (ParseSnapshotFileName(e.Name, tag, slot) || ParseSnapshotPictureFileName(e.Name, tag, slot)) &&
        std::find(tags.begin(), tags.end(), tag) == tags.end())
      tags.push_back(tag);
  }
  return tags;
}
