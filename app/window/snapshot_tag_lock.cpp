#include "app/window/snapshot_tag_lock.h"

#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
std::string LockName(std::int32_t Tag) { return "~Kivad" + std::to_string(Tag) + ".lock"; }

QString OsName(const std::string& ProgramPath) {
  return QString::fromStdString(ProgramPathToOsPath(ProgramPath));
}
}  // namespace

std::unique_ptr<QLockFile> LockSnapshotTag(const std::string& Folder, std::int32_t Tag) {
  if (Folder.empty()) return nullptr;
  auto lock = std::make_unique<QLockFile>(OsName(Folder + LockName(Tag)));
  // A lock whose holder has ended is taken over at once.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

std::vector<std::int32_t> LiveSnapshotTags(const std::string& Folder) {
  std::vector<std::int32_t> tags;
  std::vector<TFolderEntry> entries;
  if (Folder.empty() || !ListFolder(Folder, entries)) return tags;
  for (const TFolderEntry& e : entries) {
    const std::string prefix = "~Kivad", suffix = ".lock";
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
