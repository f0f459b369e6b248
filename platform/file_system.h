#pragma once
// Files and folders by program path (Shift-JIS, Windows form; the mapping to OS paths
// is described in program_path.h). Every function reports failure by its result and
// leaves the reason in LastFileError() (an errno value).

#include <cstdint>
#include <string>
#include <vector>

class QString;

int LastFileError();

// Something that is not a folder exists under the name (a file, or a link to one).
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Folder);
// A regular file (or a link to one): never a folder, device, pipe or socket, so it can
// be opened and read without blocking.
bool IsRegularFile(const std::string& FileName);
// A file that the user may run as a program.
bool IsExecutableFile(const std::string& FileName);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& Folder);

// Removes a file (or a link, never its target); false for a folder.
bool DeleteFile(const std::string& FileName);
// Removes a file, or a folder with everything inside it. Links inside are removed, not
// followed.
bool DeleteTree(const std::string& Path);
// Renames or moves a file or folder; false when NewName exists already (as on Windows).
// Across file systems the entry is copied and the original removed.
bool RenameFile(const std::string& OldName, const std::string& NewName);
// Moves a file over NewName, replacing a file there in one step (across file systems:
// an atomic copy, then the original is removed).
bool MoveFileReplacing(const std::string& OldName, const std::string& NewName);
// Copies a file; the copy keeps the modification time and permission bits. With
// FailIfExists an existing Target makes it fail; otherwise Target is replaced
// atomically (a failed copy leaves it as it was).
bool CopyFile(const std::string& Source, const std::string& Target, bool FailIfExists);
// Copies a folder with its contents into the new folder Target (which must not exist).
bool CopyTree(const std::string& Source, const std::string& Target);

// Size in bytes, -1 when there is no such file.
std::int64_t FileSizeOf(const std::string& FileName);
// Modification time in milliseconds since 1970-01-01 UTC.
bool FileModifiedTime(const std::string& Path, std::int64_t& MsSinceEpoch);
bool SetFileModifiedTime(const std::string& Path, std::int64_t MsSinceEpoch);
// Size and modification time of a regular file (or a link to one) from one look at it;
// false for a folder, another kind of entry or no such file.
bool RegularFileStamp(const std::string& FileName, std::int64_t& Size, std::int64_t& ModifiedMs);

struct TFolderEntry {
  std::string Name;  // program string, no folder part
  bool IsDirectory = false;
  bool IsLink = false;  // a symbolic link (IsDirectory tells what it points to)
  std::int64_t Size = 0;
  std::int64_t ModifiedMs = 0;
};
// The entries of a folder without "." and "..", sorted by name (ASCII letters folded,
// then by bytes, so the order is the same on every machine). Entries whose OS names
// Shift-JIS cannot hold are left out: no program path could name them.
bool ListFolder(const std::string& Folder, std::vector<TFolderEntry>& Entries);
// The program path of a path that Qt gives (a file dialog's choice, a file model's
// entry). Qt reads a name that is no UTF-8 with U+FFFD for each bad byte, which names no
// file: such a part is looked for in its folder among the names Qt reads alike and, when
// one alone is, taken with that name's own bytes.
std::string QtPathToProgramPath(const QString& Path);
// Full program paths of the entries that a "folder\mask" pattern names ("*" and "?" in
// the last part only); folders too unless FilesOnly.
std::vector<std::string> FindMatchingFiles(const std::string& Pattern, bool FilesOnly);

// Whole-file access. ReadFileBytes refuses (false) a file larger than MaxBytes, so a
// wrong or damaged name cannot make a huge allocation. WriteFileBytes saves atomically.
bool ReadFileBytes(const std::string& FileName, std::vector<std::uint8_t>& Bytes,
                   std::int64_t MaxBytes = 512ll * 1024 * 1024);
bool ReadFileText(const std::string& FileName, std::string& Text, std::int64_t MaxBytes = 512ll * 1024 * 1024);
bool WriteFileBytes(const std::string& FileName, const void* Data, std::size_t Count);

// The per-user private temporary folder, created on first use with mode 0700:
// $XDG_RUNTIME_DIR/kivado when that runtime folder is set and the folder there is ours,
// else "kivado-runtime" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache). A
// folder that is not ours (another owner, a link) is never used. Program path with a
// trailing delimiter, "" when no folder could be had.
std::string PrivateTempDir();
// Makes Folder (program path) and its missing parents, and checks that Folder is a real
// folder of the user's own with mode 0700 (a folder of ours gets that mode). False when
// it cannot be had or belongs to someone else.
bool EnsurePrivateFolder(const std::string& Folder);
