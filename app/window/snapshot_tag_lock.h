#pragma once
// Which snapshot tags a running program holds. Every drawing window keeps a lock file
// "~Kivad<tag>.lock" beside its snapshot files for as long as it is open, naming its
// process, machine and boot: crash recovery leaves the files of a live program alone, and
// two programs sharing the work folder never write the same slot files, whichever
// runtime folder each was started with and on whichever machine of a shared home.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/owner_lock.h"

// The lock on one tag in Folder; null when a live process (this one included) holds it.
std::unique_ptr<TOwnerLock> LockSnapshotTag(const std::string& Folder, std::int32_t Tag);
// The tags in Folder whose lock a live process holds.
std::vector<std::int32_t> LiveSnapshotTags(const std::string& Folder);
// The tags that have snapshot files in Folder, live or left behind.
std::vector<std::int32_t> SnapshotTagsWithFiles(const std::string& Folder);
// Removes the lock file of Tag in Folder when nobody live holds it.
void DropLeftSnapshotTagLock(const std::string& Folder, std::int32_t Tag);
