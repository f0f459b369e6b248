#pragma once
// Which folder a file dialog starts in, backup copies before a file is overwritten,
// and the file kinds the program can open.

#include <cstdint>
#include <string>

// The data folder of a file kind ("KVD", "DXF", "SFC" ...; any case), or LastPath
// when the settings ask for the last used folder.
std::string DataPathForKind(const std::string& Kind);
// The data folder for a file by its extension, or, when the settings ask for the last
// used folder, the file's own folder (LastPath for a bare name).
std::string DataPathForFile(const std::string& FileName);
// When backups are on and the file exists: copies it, overwriting, to the same name
// with ".~" + the extension without its dot (plan.kvd -> plan.~kvd; a name without
// extension gets "~" appended). Failures are not reported.
void MakeBackupCopy(const std::string& FileName);
// The backup name MakeBackupCopy uses.
std::string BackupFileName(const std::string& FileName);

// Kind 1 drawings the program reads (".KVP", ".DXF", ".JWW", ".JWC", ".JWK" and
// ".DWG" with a converter), kind 2 pictures, kind 0 either; other kinds false.
bool IsSupportedFileExt(std::uint8_t Kind, const std::string& FileName);
