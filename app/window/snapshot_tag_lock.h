#pragma once
// Which snapshot tags a running program holds. Every drawing window keeps a lock file
// "~Kivad<folder key>_<tag>.lock" in the private runtime folder for as long as it is
// open, so that crash recovery leaves the files of a live program alone, and so that two
// programs sharing the work folder never write the same slot files.

#include <QLockFile>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The lock on one tag in Folder; null when a live process (this one included) holds it.
std::unique_ptr<QLockFile> LockSnapshotTag(const std::string& Folder, std::int32_t Tag);
// The tags in Folder whose lock a live process holds.
std::vector<std::int32_t> LiveSnapshotTags(const std::string& Folder);
// The tags that have snapshot files in Folder, live or left behind.
std::vector<std::int32_t> SnapshotTagsWithFiles(const std::string& Folder);
