#pragma once
// The settings folder at start-up: where the settings live (the user's configuration
// folder + "ZOQ\Kivado\Kivad_ENV\"), seeding a missing or outdated folder from the
// installation's base settings, the version file "kivver.ini", the shared ".logs"
// list of settings folders, and the program-wide values every later part relies on.
//
// Paths are program paths (Shift-JIS, Windows form, see platform/program_path.h);
// folders end with a delimiter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/cad_rec.h"

class TBitmap;
class TCanvas;

// What InitSettingsFolder found. Fatal: no usable settings folder could be made; the
// user has been told ("環境設定ファイルがコピーできなかったため起動できません") and
// the program must end before any main window is created.
enum class TSettingsInitResult { Ready, Fatal };

// The folders holding the files of one drawing kind.
struct TDataFolders {
  std::string Kvd, Dxf, Sxf, Jwc, Jwk, Pdf, Dwg;
};

extern std::string ExeDir;          // folder of the program file
extern std::string InstallDir;      // folder with BASE_ENV, Kivad_ENV and ZUWAKU of the installation
extern std::string TempDir;         // temporary folder (the undo snapshots live here)
extern std::string CurrentUser;
extern std::string UserBaseDir;     // configuration folder + "ZOQ\Kivado\"
extern std::string SettingsDir;     // UserBaseDir + "Kivad_ENV\"
extern std::string SettingsSource;  // where missing settings come from
extern bool IsAdmin;
extern bool SettingsSeeded;         // this start seeded a folder that had no "kivver.ini"
// Where this start kept the settings files that a full copy replaced (a dated folder
// beside the settings folder); empty when nothing was replaced.
extern std::string SettingsBackupDir;
extern std::int32_t EnvSw;          // the take-over switch of "kivver.ini" (-1 until read)
extern std::string StdTDir;         // SettingsDir + "STD_T\"
extern TDataFolders DataFolders;
extern std::string FrameDir;
extern bool KvfFlag;                // the frame folder has moved to the per-user folder
extern std::string ScanFile;
extern TCadAttr DefaultAttr;
extern std::int32_t DedicatedCadId;
extern std::uint8_t DwgConverterKind;
extern std::string OSVersion;
extern bool IsWin2000;
// A 1-pixel-wide bitmap whose canvas lends text painters a device to record text
// outlines on (a path bracket records without drawing).
extern std::unique_ptr<TBitmap> WorkBitmap;
extern std::int32_t TextMeasureHeight;
extern std::string LastPath;        // last used folder; the main window keeps it

// The default temporary folder: "ZOQ\Kivado\" in the user's state folder, private
// (0700) and on a disk that a reboot keeps, so that crash recovery still finds the undo
// snapshots after one; the private runtime folder when no state folder can be had.
std::string DefaultWorkFolder();

// The settings version this program writes into "kivver.ini".
extern const char* const SettingsVersion;  // "1.5.4"
extern const char* const SettingsFolderName;  // "Kivad_ENV"
// The folder below the user's configuration and data folders that the program's
// folders lie in.
extern const char* const UserBaseSubFolder;  // "ZOQ\\Kivado\\"

// Runs the start-up once (a second call returns the first result and does nothing).
// On Fatal the common message box has shown the reason; the caller ends the program.
// A copy that replaces settings files of an existing folder (a settings version of
// another generation, a damaged or cut-short "kivver.ini") first keeps them in a
// dated folder beside it, and the start-up says so once through the message box.
TSettingsInitResult InitSettingsFolder();

// AppData := the user's configuration folder (with delimiter, empty when there is
// none); the result says whether the user is an administrator (effective user 0).
bool GetAppDataAndAdmin(std::string& AppData);

// Checks "kivver.ini" of the settings folder (see the .cpp); true when the settings
// are current and need no copy.
bool CheckSettingsVersion(bool Seeded, std::int32_t& Sw);
// Decimal value of the leading single-byte digits; 0 when none or too large.
std::int32_t LeadingNumber(const std::string& Text);
// Writes the take-over switch of the installation's "info.txt" into the installation
// settings folder's "kivver.ini" when the user's folder is not complete yet.
void SetEnvSwFromInfo();

// Copy modes of CopySettingsFiles and CopyFilesByMask.
constexpr int CopyOverwrite = 0;   // copy, overwriting
constexpr int CopyIfNotOlder = 1;  // copy when the source is not older than the copy
constexpr int CopyIfMissing = 2;   // copy only files that are not there
void CopySettingsFiles(const std::string& Src, const std::string& Dst, int Mode);
// The files of folder Src that CopySettingsFiles takes, as names relative to Src
// ("Kivad.ini", "cursor\x.cur").
std::vector<std::string> SettingsFilesIn(const std::string& Src);
// Copies the files Names (relative to Folder) into Backup, keeping their sub-folders; an
// entry that cannot be copied (unreadable, or a folder) is moved there instead. An empty
// Backup becomes a new dated folder beside Folder (Folder's name + "_yyyymmdd_hhmmss")
// when the first file is kept. False when a file could not be kept: what this call did
// is then undone (the folder it made removed, Backup empty again).
bool KeepFilesInDatedFolder(const std::string& Folder, const std::vector<std::string>& Names, std::string& Backup);
void CopyFilesByMask(const std::string& Src, const std::string& Dst, const std::string& Mask, int Mode);
void CopyFilesFlat(const std::string& Src, const std::string& Dst, const std::string& Mask);
// A frame folder that is the installation's "Zuwaku" moves to UserBaseDir + "Zuwaku\"
// (created and filled with the installation's frames when missing).
void RelocateFrameFolder(std::string& FramePath);

// The ".logs" list of settings folders.
constexpr const char* SettingsListHeader = "Kivado_ENV";
constexpr std::uint8_t SettingsListMark = 'd';
// Full name of the list file; "" when there is no common data folder.
std::string SettingsListFile();
// Reads the list. False for a missing file or a foreign header (the list is then
// empty) and for a damaged one (the list then holds the folders read before the
// damage). Empty entries are dropped.
bool ReadSettingsList(const std::string& FileName, std::vector<std::string>& Folders);
bool ParseSettingsList(const std::uint8_t* Data, std::size_t Size, std::vector<std::string>& Folders);
// Writes the list whole (atomically); false when the file could not be written.
bool WriteSettingsList(const std::string& FileName, const std::vector<std::string>& Folders);
// A folder that may stand in the list and may be removed as a settings folder: an
// absolute, normalised path ending in "ZOQ\Kivado\Kivad_ENV\" that exists, is no
// symbolic link and holds "kivver.ini". Whatever reads the list must check each entry
// with it before acting on it.
bool IsRealSettingsFolder(const std::string& Folder);
// The shape alone: absolute, normalised, ending in "ZOQ\Kivado\Kivad_ENV\" and short
// enough to be written into the list whole (other users' folders are judged by it).
bool HasSettingsFolderShape(const std::string& Folder);
// Adds SettingsDir to the list when the list exists and the folder is not in it.
void RegisterSettingsFolder();

// DWG converters beside the program: 3 "EveryDWG.exe", 2 "DConvertCon.exe",
// 1 "dconvert.exe" with "ADINIT.DAT", 0 none.
std::uint8_t FindDwgConverter();
bool IsDwgConverterReady();
bool IsDwgConverterReady2();
std::string GetDwgConverterPath();

// The canvas of WorkBitmap on the thread that made it (the bitmap is made first when the
// start-up has not run: tools and tests that paint texts without a settings folder);
// on any other thread the canvas of a 1 x 1 bitmap of that thread's own.
TCanvas& WorkBitmapCanvas();

// StdTDir + the three-digit number Code - 23 + ".bmp" (24 gives "001.bmp").
std::string GetNumberedBmpName(std::uint8_t Code);

// Back to the state before InitSettingsFolder, so that it runs again.
void ResetSettingsFolder();
