#pragma once
// The backup of the settings folder and the frame data files into one ZIP archive, and
// the restore from one. The dialog only records a request (TEnvRestore); the work runs
// while the program closes, when no drawing is open.
//
// Archive entries (Shift-JIS names, "\" between folders; "/" is accepted on reading):
// "info.ini" (which system and user made it), "Kivad_ENV\" + the settings files,
// "Kivad_ENV\cursor\*.cur", "Kivad_ENV\STD_T\*.bmp", the folder entry "Zuwaku" dated
// with the frame folder, "Zuwaku\*.dxf" and "Zuwaku\*.kvf".
//
// A restore never trusts the archive: every entry is checked before anything is
// changed (no name leading out of its folder, no link, no entry larger than the
// limits, every CRC right), only the expected entries are taken, into a fresh private
// folder, and the settings and frame files are kept aside until the new ones are all in
// place, so that a failure at any step puts the old ones back.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zip_archive.h"

struct TEnvRestore {
  bool DoBackup = false;
  bool DoRestore = false;
  std::string BackupFile;
  std::string RestoreFile;
};
extern TEnvRestore EnvRestore;
void ResetEnvRestore();

// What info.ini says of this system: a fixed marker for Linux in "Win32", the kernel's
// "major.minor" in "Version" and the login name in "UName".
constexpr std::int32_t EnvInfoPlatformId = 10;
std::string EnvInfoVersionText();

// Version text "1.5.4b" into its numbers (see the .cpp for the exact rules).
void ParseVersionText(const std::string& Text, std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release,
                      std::int32_t& Letter);

// Small file routines on program paths (folders end with a delimiter; masks are
// matched without case). Files only, never folders.
std::int64_t SumFileSizes(const std::string& Folder, const std::string& Mask);
bool AnyFileMatches(const std::string& Folder, const std::string& Mask);
bool DeleteFilesByMask(const std::string& Folder, const std::string& Mask);
bool CopyMatchingFiles(const std::string& FromFolder, const std::string& ToFolder, const std::string& Mask);
void DeleteFolderTree(const std::string& Folder);

// The bytes a backup of these folders would hold.
std::int64_t EnvBackupSize(const std::string& SettingsFolder, const std::string& FrameFolder);
// The question a backup of that size asks first ("容量が40.01Mありますが圧縮しますか？"),
// "" up to 40 MB (1 MB = 1024 × 1024 bytes).
std::string EnvBackupSizeQuestion(std::int64_t Bytes);
// Writes the archive; an earlier file of that name stays untouched unless the new one was
// written whole.
bool WriteEnvBackupZip(const std::string& ZipFile, const std::string& SettingsFolder, const std::string& FrameFolder);

// One entry of a restore archive the restore takes.
enum class TRestoreEntryKind : std::uint8_t { Info, Settings, Frame };
struct TRestoreEntry {
  TZipEntryInfo Zip;
  TRestoreEntryKind Kind = TRestoreEntryKind::Settings;
  std::string Relative;  // "info.ini", "Kivad_ENV\cursor\x.cur", "Zuwaku\a.kvf"
};
constexpr std::uint64_t RestoreEntryLimit = 256ull * 1024 * 1024;
constexpr std::uint64_t RestoreTotalLimit = 1024ull * 1024 * 1024;
// Checks every entry of an open archive and lists those the restore takes. False when
// the archive must be refused; Reason then says why (Shift-JIS, for the message).
bool PlanRestoreEntries(const TZipReader& Zip, std::vector<TRestoreEntry>& Plan, std::string& Reason);
// An entry name with "/" turned into "\" (single-byte positions only); false when it
// leads out of its folder (absolute, a drive, "..", a cut character, a control byte).
bool NormalizeEntryName(const std::string& Name, std::string& Out);

// What a checked archive says.
struct TRestoreCheck {
  bool Foreign = false;
  bool FrameFolderReset = false;  // the archive named a frame folder not taken
  std::string FrameFolder;        // where its frame files go
  std::string Staging;            // private folder holding the extracted entries
  std::vector<TRestoreEntry> Plan;
};
// Opens, checks and extracts the archive into a fresh private folder; on failure shows
// "指定されたファイルは復元することが出来ません" (with the reason when there is one)
// and removes what it made.
bool PrepareRestore(const std::string& FileName, TRestoreCheck& Check);
// The dialog's check: PrepareRestore, then its folder removed again.
bool CheckRestoreArchive(const std::string& FileName, bool& Foreign, std::string& FrameFolder);

// The work at the main window's destruction, on the program's folders (SettingsDir,
// FrameDir, UserBaseDir, ExeDir), with their messages.
bool RunEnvBackup();
bool RunEnvRestore();

// The system message box the backup and restore report with: Title, an icon and OK
// (or Yes and No); returns the button's id.
int EnvSystemMessage(const std::string& Text, const char* Title, int Icon, bool YesNo = false);

// Test hooks: the restore's N-th file step (1-based) fails; 0 none. The backup fails
// just before its archive is put in place.
void SetEnvRestoreFaultAt(int Step);
int EnvRestoreStepsTaken();
void SetEnvBackupFault(bool On);
