#pragma once
// Program paths: the Windows-form Shift-JIS paths the program keeps in memory and in its
// files, and their mapping to the operating system's paths.
//
// Mapping (one rule, both directions):
// - A program path is the OS path with every "/" written as "\" and the text in Shift-JIS.
//   An absolute OS path "/home/u/a.kvd" is the drive-less program path "\home\u\a.kvd".
// - Program to OS: the text is converted to UTF-8 and every "\" or "/" at a single-byte
//   position becomes "/" (0x5C inside a double-byte character, such as the trail byte of
//   "表" or "ソ", is left alone). A leading drive "X:" is dropped, so every drive letter
//   names the root of the one file tree: "C:\dir\file.kvd" is "/dir/file.kvd", and the
//   relative "dir\file" stays relative ("dir/file"). A network name "\\server\share"
//   has no counterpart: it becomes "//server/share", which Linux reads as "/server/share".
// - OS to program: UTF-8 to Shift-JIS, "/" to "\". Bytes of a name that are no UTF-8 (a
//   Shift-JIS name copied from Windows) are carried by characters of the user-defined
//   area and come back as they were (OsNameToSjis). A name that Shift-JIS cannot hold
//   comes out with "?" and then names no file; OsPathToProgramPathExact reports that, and
//   folder listings leave such entries out.
// Both "\" and "/" count as path delimiters in program paths, always at single-byte
// positions only. Name and mask comparisons fold ASCII letters only.

#include <string>
#include <string_view>

#include "platform/sjis_bytes.h"

constexpr char PathDelim = '\\';

// True when Path[Index] is a "\" or "/" standing at a single-byte position.
bool IsPathDelimiterAt(const std::string& Path, std::size_t Index);
// Position of the last delimiter at a single-byte position (or ':' of a drive when
// WithDrive), std::string::npos when there is none.
std::size_t LastDelimiter(const std::string& Path, bool WithDrive);

bool EndsWithPathDelimiter(const std::string& Path);
std::string IncludeTrailingPathDelimiter(const std::string& Path);
std::string ExcludeTrailingPathDelimiter(const std::string& Path);

// The folder part with its trailing delimiter ("C:\a\b.kvd" -> "C:\a\"), "" without one.
std::string ExtractFilePath(const std::string& Path);
// The folder part without the trailing delimiter ("C:\a\b.kvd" -> "C:\a").
std::string ExtractFileDir(const std::string& Path);
std::string ExtractFileName(const std::string& Path);
// The extension with its dot (".kvd"), "" when the name has none.
std::string ExtractFileExt(const std::string& Path);
// Replaces (or adds) the extension; Ext carries its dot, "" removes the extension.
std::string ChangeFileExt(const std::string& Path, const std::string& Ext);

// "X:" at the start (any ASCII letter).
bool HasDriveLetter(const std::string& Path);
// Rooted: starts with a delimiter, or with "X:" followed by a delimiter.
bool IsAbsoluteProgramPath(const std::string& Path);

std::string ProgramPathToOsPath(const std::string& Path);
// A text shown to the user (a window title, a prompt, a message) with the paths it
// quotes in the form of this system: every "\" at a single-byte position becomes "/";
// the text stays Shift-JIS, and a 0x5C trail byte of a double-byte character is kept.
std::string ShownPathText(const std::string& Text);
std::string OsPathToProgramPath(std::string_view OsPath);
// False when the OS path does not survive the trip (a name Shift-JIS cannot hold, or a
// "\" inside an OS name); Out is filled either way.
bool OsPathToProgramPathExact(std::string_view OsPath, std::string& Out);

// Lexical clean-up: delimiters written as "\", doubled ones merged (a leading "\\" of a
// UNC name kept), "." removed, ".." taking back the folder before it (never above the
// root of an absolute path). A trailing delimiter is kept.
std::string NormalizeProgramPath(const std::string& Path);
// FileName made absolute against the folder Base without touching the process's current
// folder; an empty FileName stays empty, an absolute one is only normalised. A relative
// Base is taken against the current folder.
std::string ExpandProgramPath(const std::string& Base, const std::string& FileName);
// FileName relative to the folder BaseFolder ("..\b\x.kvd"); FileName unchanged when it
// is relative or empty, or when the two name different drive letters.
std::string RelativeProgramPath(const std::string& BaseFolder, const std::string& FileName);

// The current folder of the process, as a program path without trailing delimiter.
std::string CurrentProgramFolder();

// File-name mask with "*" and "?" (one character, a double-byte one counts as one),
// ASCII letters compared without case; "*.*" matches every name.
bool MatchesFileMask(const std::string& Name, const std::string& Mask);
bool HasWildcard(const std::string& Path);
// Folds ASCII letters only, so Shift-JIS trail bytes keep their values.
bool SameTextAscii(const std::string& A, const std::string& B);
std::string UpperCaseAscii(std::string S);
