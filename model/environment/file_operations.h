#pragma once
// Shared wrappers over the file services: copy, move, delete and rename as the shell's
// file operation did them, the system's special folders, long path names, recursive
// file lists, relative and absolute file names, and the length-prefixed text record on
// files (the record itself is in model/pchar_stream.h).
//
// Paths are program paths (Shift-JIS, Windows form; see platform/program_path.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_stream.h"

class QWidget;

// Kinds of ShellFileOperation.
enum : std::uint8_t { sfoCopy = 0, sfoDelete = 1, sfoMove = 2, sfoRename = 3 };

// Option bits of ShellFileOperation.
enum : std::int32_t {
  sfoNoConfirmation = 0x01,     // replace and delete without asking
  sfoRenameOnCollision = 0x02,  // an existing target makes "name - コピー.ext" instead
  sfoFilesOnly = 0x04,          // a wildcard source names files only, no folders
  sfoNoErrorUI = 0x08,          // nothing is ever shown here: no effect
  sfoSilent = 0x10,             // likewise
  sfoAllowUndo = 0x20,          // a delete goes to the trash
};

// One file operation on Source (a file, a folder, or a pattern with "*"/"?" in its last
// part) towards Target. Copy and move put a single source at Target, or into Target
// when that is an existing folder (a pattern always goes into the folder Target, made
// when missing). Rename gives Source the name Target (in Source's folder when Target has
// no folder part). Without sfoNoConfirmation, replacing or deleting asks the
// file-confirmation handler of platform/shell.h; "no" skips that entry. Result: 0 when
// everything was done, -1 when any part was skipped that way, otherwise the Windows
// error code of the first failure (2 source missing, 3 target folder missing, 5 access
// denied, 112 disk full, 113 a file onto itself, 183 rename target exists, ...).
std::int32_t ShellFileOperation(QWidget* Wnd, std::uint8_t Kind, const std::string& Source,
                                const std::string& Target, std::int32_t Options);

// Kinds 0 desktop, 1 favourites, 2 documents, 3 programs menu, 4 send-to, 5 start menu:
// the folder without trailing delimiter ("" where this system has none). Kinds 6 system
// folder, 7 temporary folder (the private per-user one), 8 Windows folder: with one
// trailing delimiter. Kinds 9 and above are not valid and leave Path unchanged.
void GetSystemFolder(QWidget* Wnd, std::uint8_t Kind, std::string& Path);

// File names have no short forms here, so the long name is the path itself, written
// with "\" and without doubled delimiters (a leading "\\" of a network name is kept).
void ExpandLongPathName(const std::string& Path, std::string& LongPath);

// Clears List and, when Path is a folder or else names an entry of an existing folder,
// fills it with every file below that folder (CollectFolderFiles) and returns true.
bool ListFolderFiles(const std::string& Path, std::vector<std::string>& List);
// Appends Folder (with its delimiter) plus the name of every file in it, walking each
// subfolder where the listing meets it, depth first. The listing is sorted by name, so
// the order is the same on every machine. Linked folders are not walked (no cycles).
void CollectFolderFiles(const std::string& Folder, std::vector<std::string>& List);

// FileName made absolute against the folder Base ("" stays ""). The process's current
// folder is never changed (resolving by changing it would move every later relative
// name of the program).
void ExpandPathFrom(const std::string& Base, const std::string& FileName, std::string& Result);
// FileName relative to the folder Base; unchanged when it cannot be made relative.
void MakeRelativePath(const std::string& Base, const std::string& FileName, std::string& Result);
void ToAbsolutePathIf(const std::string& Base, bool Flag, const std::string& FileName, std::string& Result);
void ToRelativePathIf(const std::string& Base, bool Flag, const std::string& FileName, std::string& Result);

// The length-prefixed text record on file streams (same rules as WriteStreamPChar and
// ReadStreamPChar: false for a record cut short or with a length outside 1..256).
bool WriteFileStreamPChar(TFileStream& FileStream, const std::string& Text);
bool ReadFileStreamPChar(TFileStream& FileStream, std::string& Text);
// The record from an untyped file: a file that ends within the record, or a damaged
// length, raises EInOutError.
void ReadFilePChar(TFileStream& F, std::string& Text);
