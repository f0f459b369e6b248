/*
 * Ties each snapshot tag to a lock file whose name carries the tag, so the folder listing alone
 * tells which tags are in use. One scan reads tags back from lock names and asks the owner lock
 * whether each is held; the other takes them from slot and picture file names, held or not. No
 * state is kept between calls.
 */
#include "app/window/snapshot_tag_lock.h"

#include <algorithm>

#include "app/window/undo_snapshot.h"
#include "platform/file_system.h"

namespace {
// The locks lie beside the snapshot files they guard, where every program of the user
// that writes into the folder sees them.
const std::string LockPrefix = "~Kivad";
const std::string LockSuffix = ".lock";

std::string LockName(const std::string& Folder, std::int32_t Tag) {
  // Folder is joined as it stands, so it must end in its separator: "work/" and 12 give
  // "work/~Kivad12.lock".
  return Folder + LockPrefix + std::to_string(Tag) + LockSuffix;
}
}  // namespace

std::unique_ptr<TOwnerLock> LockSnapshotTag(const std::string& Folder, std::int32_t Tag) {
  if (Folder.empty()) return nullptr;
  return TOwnerLock::TryTake(LockName(Folder, Tag));
}

std::vector<std::int32_t> LiveSnapshotTags(const std::string& Folder) {
  std::vector<std::int32_t> tags;
  std::vector<TFolderEntry> entries;
  // A folder that cannot be listed gives the same empty result as one without locks.
  if (Folder.empty() || !ListFolder(Folder, entries)) return tags;
  for (const TFolderEntry& e : entries) {
    // The length test leaves at least one character between prefix and suffix, so the two cannot
    // overlap.
    if (e.IsDirectory || e.Name.size() <= LockPrefix.size() + LockSuffix.size() ||
        e.Name.compare(0, LockPrefix.size(), LockPrefix) != 0 ||
        e.Name.compare(e.Name.size() - LockSuffix.size(), LockSuffix.size(), LockSuffix) != 0)
      continue;
    const std::string digits = e.Name.substr(LockPrefix.size(), e.Name.size() - LockPrefix.size() - LockSuffix.size());
    // Nine digits reach 999999999, which fits 32 bits; std::stoi would throw on a number out of
    // range.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::int32_t tag = std::stoi(digits);
    if (TOwnerLock::IsHeld(Folder + e.Name)) tags.push_back(tag);
  }
  return tags;
}

std::vector<std::int32_t> SnapshotTagsWithFiles(const std::string& Folder) {
  std::vector<std::int32_t> tags;
  std::vector<TFolderEntry> entries;
  if (Folder.empty() || !ListFolder(Folder, entries)) return tags;
  for (const TFolderEntry& e : entries) {
    std::int32_t tag = 0, slot = 0;
    // A tag usually has several files, so it is added only once; the slot or picture number is
    // dropped.
    if (!e.IsDirectory && (ParseSnapshotFileName(e.Name, tag, slot) || ParseSnapshotPictureFileName(e.Name, tag, slot)) &&
        std::find(tags.begin(), tags.end(), tag) == tags.end())
      tags.push_back(tag);
  }
  return tags;
}

void DropLeftSnapshotTagLock(const std::string& Folder, std::int32_t Tag) {
  if (Folder.empty()) return;
  const std::string name = LockName(Folder, Tag);
  if (FileExists(name) && !TOwnerLock::IsHeld(name)) DeleteFile(name);
}
