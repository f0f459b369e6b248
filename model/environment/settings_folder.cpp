#include "model/environment/settings_folder.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "foundation/system_helpers.h"
#include "model/environment/draw_data.h"
#include "model/environment/file_operations.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/records/pchar_stream.h"
#include "model/records/string_pool.h"
#include "platform/app_folders.h"
#include "platform/bitmap.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "platform/stream.h"

std::string ExeDir;
std::string TempDir;
std::string CurrentUser;
std::string UserBaseDir;
std::string SettingsDir;
std::string SettingsSource;
bool IsAdmin = false;
bool SettingsSeeded = false;
std::string SettingsBackupDir;
std::int32_t EnvSw = -1;
std::string StdTDir;
TDataFolders DataFolders;
std::string FrameDir;
bool KvfFlag = false;
std::string ScanFile;
TCadAttr DefaultAttr;
std::int32_t DedicatedCadId = 0;
std::uint8_t DwgConverterKind = 0;
std::string OSVersion;
bool IsWin2000 = false;
std::unique_ptr<TBitmap> WorkBitmap;
namespace {
// The thread WorkBitmap is for (the one that made it); none while there is none.
std::atomic<std::thread::id> WorkBitmapOwner{};
}  // namespace
std::int32_t TextMeasureHeight = 10000;
std::string LastPath;

const char* const SettingsVersion = "1.5.4";

namespace {

const char* const FatalMessage = "環境設定ファイルがコピーできなかったため起動できません";
const char* const VersionSection = "KIV";
// The folders a settings folder lies in below a user's configuration folder.

bool InitDone = false;
TSettingsInitResult InitResult = TSettingsInitResult::Ready;

std::string InstallSettingsDir() { return InstallDir + SettingsFolderName + "\\"; }
std::string BaseSettingsDir() { return InstallDir + "BASE_ENV\\"; }

TSettingsInitResult Fatal() {
  CadMessageDlg(FatalMessage, mtError, {mbOK});
  return TSettingsInitResult::Fatal;
}

std::string TrimBlanks(const std::string& S) {
  const std::size_t first = S.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return S.substr(first, S.find_last_not_of(" \t") - first + 1);
}

// The attribute block new elements start with.
TCadAttr MakeDefaultAttr() {
  TCadAttr a;
  a.LStyle = 1;
  a.PenNo = 1;
  a.FillPtn = 1;
  a.LineUseColSw = 1;
  a.FillUseColSw = 1;
  a.LineWidth = 0.13;
  a.Alpha = 100;
  return a;
}

// The registry's font-smoothing setting has no counterpart here: texts are measured
// at the height used without ClearType.
void CheckClearType() { TextMeasureHeight = 10000; }

void SetProgramGlobals() {
  StdTDir = SettingsDir + "STD_T\\";
  const std::string program = ExcludeTrailingPathDelimiter(InstallDir);
  // The data folders lie below the user's own folder of the program: the installation's
  // folder is the system's and cannot be written, so folders there could not be made.
  const std::string data = IncludeTrailingPathDelimiter(UserBaseDir) + "DATA\\";
  DataFolders.Kvd = data + "KVD\\";
  DataFolders.Dxf = data + "DXF\\";
  DataFolders.Sxf = data + "SXF\\";
  DataFolders.Jwc = data + "JWC\\";
  DataFolders.Jwk = data + "JWK\\";
  DataFolders.Pdf = data + "PDF\\";
  DataFolders.Dwg = data + "DWG\\";
  FrameDir = program + "\\ZUWAKU\\";
  KvfFlag = false;
  ScanFile = TempDir + "SCANTEMP.BMP";
  DefaultAttr = MakeDefaultAttr();
  DedicatedCadId = 0;
  DwgConverterKind = FindDwgConverter();
  OSVersion = TrimBlanks(GetOSVersionString());
  IsWin2000 = true;  // per-user settings folders, as on the systems that have them
  WorkBitmap = std::make_unique<TBitmap>(1, 1, pf24bit);
  WorkBitmapOwner = std::this_thread::get_id();
  PointBuffer.assign(static_cast<std::size_t>(InitialPointBufferCapacity), TPoint2D());
  PointBufferCapacity = InitialPointBufferCapacity;
  ResetStrPool();
  CheckClearType();
}

const char* const BackupMessage =
    "環境設定ファイルを新しい設定で置き換えました。以前の設定は次のフォルダに保存しました。\n";

// Files of the settings folder (names relative to it) that this start copied in: a
// later copy of the same start that replaces them replaces nothing of the user's.
std::set<std::string> CopiedThisStart;

// Copies Src over the settings folder. The user's files it replaces are kept first,
// all in one dated folder per start; when they cannot be kept, only missing files are
// copied, so that no setting of the user's is lost.
void ReplaceSettingsFiles(const std::string& Src) {
  const std::vector<std::string> names = SettingsFilesIn(Src);
  std::vector<std::string> users;
  for (const std::string& name : names)
    if ((FileExists(SettingsDir + name) || DirectoryExists(SettingsDir + name)) && CopiedThisStart.count(name) == 0)
      users.push_back(name);
  const bool kept = KeepFilesInDatedFolder(SettingsDir, users, SettingsBackupDir);
  for (const std::string& name : names)
    if (kept || !FileExists(SettingsDir + name)) CopiedThisStart.insert(name);
  CopySettingsFiles(Src, SettingsDir, kept ? CopyOverwrite : CopyIfMissing);
}

void ReportSettingsBackup() {
  if (!SettingsBackupDir.empty()) CadMessageDlg(BackupMessage + SettingsBackupDir, mtInformation, {mbOK});
}

// Copies Src into the settings folder in Mode; a copy that overwrites goes through
// ReplaceSettingsFiles.
void CopyIntoSettingsFolder(const std::string& Src, int Mode) {
  if (Mode == CopyOverwrite)
    ReplaceSettingsFiles(Src);
  else
    CopySettingsFiles(Src, SettingsDir, Mode);
}

TSettingsInitResult RunInit() {
  ExeDir = ExecutableFolder();
  InstallDir = InstallDataFolder();
  TempDir = DefaultWorkFolder();
  CurrentUser = CurrentUserName();
  SettingsSeeded = false;
  SettingsBackupDir.clear();
  CopiedThisStart.clear();
  SettingsSource = BaseSettingsDir();

  std::string appData;
  IsAdmin = GetAppDataAndAdmin(appData);
  if (IsAdmin && FileExists(InstallSettingsDir() + "Kivad.inb") && FileExists(InstallSettingsDir() + "kivver.ini"))
    SettingsSource = InstallSettingsDir();

  if (!appData.empty()) {
    UserBaseDir = appData + UserBaseSubFolder;
    SettingsDir = UserBaseDir + SettingsFolderName + "\\";
  } else {
    UserBaseDir = InstallDir;
    SettingsDir = InstallSettingsDir();
  }
  if (!ForceDirectories(SettingsDir)) return Fatal();

  if (SameTextAscii(SettingsSource, InstallSettingsDir())) SetEnvSwFromInfo();

  if (!FileExists(SettingsDir + "kivver.ini") && DirectoryExists(InstallSettingsDir())) {
    CopyIntoSettingsFolder(SettingsSource, CopyOverwrite);
    SettingsSeeded = true;
  }

  EnvSw = -1;
  if (!(DirectoryExists(SettingsDir) && CheckSettingsVersion(SettingsSeeded, EnvSw))) {
    if (!DirectoryExists(BaseSettingsDir())) return Fatal();
    if (EnvSw == -1) CheckSettingsVersion(SettingsSeeded, EnvSw);
    int mode = CopyOverwrite;
    if (EnvSw == 1) mode = CopyIfNotOlder;
    else if (EnvSw == 2 && FileExists(SettingsDir + "Kivad.ini")) mode = CopyIfMissing;
    CopyIntoSettingsFolder(BaseSettingsDir(), mode);
    CheckSettingsVersion(SettingsSeeded, EnvSw);
    if (!FileExists(SettingsDir + "Kivad.ini")) return Fatal();
  }
  ReportSettingsBackup();
  SetProgramGlobals();
  return TSettingsInitResult::Ready;
}

}  // namespace

std::string DefaultWorkFolder() {
  const std::string state = UserStateFolder();
  if (!state.empty() && EnsurePrivateFolder(state + UserBaseSubFolder)) return state + UserBaseSubFolder;
  return GetTempDir();
}

TSettingsInitResult InitSettingsFolder() {
  if (InitDone) return InitResult;
  InitDone = true;
  InitResult = RunInit();
  return InitResult;
}

bool GetAppDataAndAdmin(std::string& AppData) {
  AppData = UserConfigFolder();
  return IsAdministrator();
}

bool CheckSettingsVersion(bool Seeded, std::int32_t& Sw) {
  const std::string name = SettingsDir + "kivver.ini";
  if (!FileExists(name)) return false;
  TIniFile ini(name, TIniMode::InMemory);
  const std::string version = ini.ReadString(VersionSection, "Version", "");
  bool current = false;
  if (LeadingNumber(version) != LeadingNumber(SettingsVersion)) {
    Sw = 0;
    ini.WriteInteger(VersionSection, "ENVSW", 2);
  } else {
    Sw = ini.ReadInteger(VersionSection, "ENVSW", 0);
    current = Sw == 2;
    if (!current) ini.WriteInteger(VersionSection, "ENVSW", 2);
  }
  if (ini.ReadInteger(VersionSection, "APDATA", 1) == 1 || Seeded) {
    ini.WriteInteger(VersionSection, "APDATA", 0);
    RegisterSettingsFolder();
  }
  if (!SameTextAscii(version, SettingsVersion)) ini.WriteString(VersionSection, "Version", SettingsVersion);
  ini.UpdateFile();
  return current;
}

void SetEnvSwFromInfo() {
  if (FileExists(SettingsDir + "kivver.ini") && FileExists(SettingsDir + "Kivad.inb")) return;
  std::int32_t sw = 0;
  {
    TIniFile info(BaseSettingsDir() + "info.txt", TIniMode::InMemory);
    sw = info.ReadInteger(VersionSection, "ENVSW", 0);
    if (!info.ReadBool(VersionSection, "AllSW", false) &&
        !SameTextAscii(info.ReadString(VersionSection, "UserName", ""), CurrentUser))
      sw = 2;
  }
  TIniFile version(InstallSettingsDir() + "kivver.ini", TIniMode::InMemory);
  version.WriteInteger(VersionSection, "ENVSW", sw);
  version.UpdateFile();
}

// --- Copying ----------------------------------------------------------------------

void CopyFilesByMask(const std::string& Src, const std::string& Dst, const std::string& Mask, int Mode) {
  const std::string src = IncludeTrailingPathDelimiter(Src);
  const std::string dst = IncludeTrailingPathDelimiter(Dst);
  for (const std::string& file : FindMatchingFiles(src + Mask, true)) {
    const std::string target = dst + ExtractFileName(file);
    const bool exists = FileExists(target);
    if (Mode == CopyIfNotOlder && exists) {
      std::int64_t srcTime = 0, dstTime = 0;
      if (FileModifiedTime(file, srcTime) && FileModifiedTime(target, dstTime) && srcTime < dstTime) continue;
    } else if (Mode != CopyOverwrite && Mode != CopyIfNotOlder && exists) {
      continue;
    }
    CopyFile(file, target, false);  // failures show up later as missing files
  }
}

namespace {

// The files a settings folder is made of: the masks of its own files, then those of
// its two sub-folders.
struct TSettingsFileSet {
  const char* SubFolder;
  const char* Mask;
};
const TSettingsFileSet SettingsFileSets[] = {
    {"", "*.ini"}, {"", "*.inb"}, {"", "*.bmp"}, {"", "*.dta"}, {"", "*.DEF"},
    {"cursor\\", "*.cur"}, {"STD_T\\", "*.bmp"},
};

// A folder beside Folder named after it and the time, that does not exist yet.
std::string NewDatedFolderBeside(const std::string& Folder) {
  const std::string stem = ExcludeTrailingPathDelimiter(Folder) + "_" + NowStampText();
  std::string name = stem;
  for (int n = 2; DirectoryExists(name) || FileExists(name); ++n) name = stem + "_" + std::to_string(n);
  return name + "\\";
}

}  // namespace

void CopySettingsFiles(const std::string& Src, const std::string& Dst, int Mode) {
  const std::string src = IncludeTrailingPathDelimiter(Src);
  const std::string dst = IncludeTrailingPathDelimiter(Dst);
  ForceDirectories(dst);
  for (const TSettingsFileSet& set : SettingsFileSets) {
    const std::string sub = set.SubFolder;
    if (!sub.empty()) ForceDirectories(dst + sub);
    CopyFilesByMask(src + sub, dst + sub, set.Mask, Mode);
  }
}

std::vector<std::string> SettingsFilesIn(const std::string& Src) {
  const std::string src = IncludeTrailingPathDelimiter(Src);
  std::vector<std::string> names;
  for (const TSettingsFileSet& set : SettingsFileSets)
    for (const std::string& file : FindMatchingFiles(src + set.SubFolder + set.Mask, true))
      names.push_back(set.SubFolder + ExtractFileName(file));
  return names;
}

bool KeepFilesInDatedFolder(const std::string& Folder, const std::vector<std::string>& Names, std::string& Backup) {
  const std::string folder = IncludeTrailingPathDelimiter(Folder);
  bool madeHere = false;
  std::vector<std::string> copied, moved;
  // A backup that cannot be completed is taken back: what was moved goes back where it
  // was, the copies go, and a folder made here goes with them, so that no half backup
  // is left (nor reported) and nothing of the user's is lost.
  const auto takeBack = [&] {
    bool restored = true;
    for (const std::string& name : moved) restored = RenameFile(Backup + name, folder + name) && restored;
    for (const std::string& name : copied) DeleteFile(Backup + name);
    if (madeHere && restored) {
      DeleteTree(ExcludeTrailingPathDelimiter(Backup));
      Backup.clear();
    }
    return false;
  };
  for (const std::string& name : Names) {
    if (Backup.empty()) {
      const std::string made = NewDatedFolderBeside(folder);
      if (!ForceDirectories(made)) return false;
      Backup = made;
      madeHere = true;
    }
    const std::string kept = Backup + name;
    if (!ForceDirectories(ExtractFilePath(kept))) return takeBack();
    if (CopyFile(folder + name, kept, false)) {
      copied.push_back(name);
      continue;
    }
    // A file that cannot be read, or a folder in the way of a settings file, is kept by
    // moving it aside: it could not be copied, and a copy of the new settings could not
    // take its place.
    if (!RenameFile(folder + name, kept)) return takeBack();
    moved.push_back(name);
  }
  return true;
}

void CopyFilesFlat(const std::string& Src, const std::string& Dst, const std::string& Mask) {
  CopyFilesByMask(Src, Dst, Mask, CopyOverwrite);
}

namespace {

// The installation's frame folder as it is spelt on disk: names are compared without
// case, and a case-sensitive file system holds only one of the spellings.
std::string InstallFramesFolder(const std::string& Given) {
  std::vector<TFolderEntry> entries;
  if (ListFolder(InstallDir, entries)) {
    for (const TFolderEntry& e : entries)
      if (e.IsDirectory && SameTextAscii(e.Name, "Zuwaku")) return InstallDir + e.Name + "\\";
  }
  return Given;
}

}  // namespace

void RelocateFrameFolder(std::string& FramePath) {
  std::string longPath;
  ExpandLongPathName(FramePath, longPath);
  // "." and ".." parts are resolved too, so that no spelling of the installation's
  // frame folder escapes the comparison below.
  FramePath = IncludeTrailingPathDelimiter(NormalizeProgramPath(longPath));
  const std::string installFrames = ExcludeTrailingPathDelimiter(InstallDir) + "\\Zuwaku\\";
  if (!SameTextAscii(FramePath, installFrames)) return;
  const std::string source = InstallFramesFolder(FramePath);
  FramePath = UserBaseDir + "Zuwaku\\";
  if (DirectoryExists(FramePath)) return;
  ForceDirectories(FramePath);
  CopyFilesFlat(source, FramePath, "*.kvf");
  CopyFilesFlat(source, FramePath, "*.dxf");
}

void RegisterSettingsFolder() {
  const std::string list = SettingsListFile();
  if (list.empty() || !FileExists(list)) return;  // the installer creates the list
  // Only a real settings folder goes into the list: the uninstaller removes what the
  // list names.
  if (!IsRealSettingsFolder(SettingsDir)) return;
  std::vector<std::string> folders;
  ReadSettingsList(list, folders);
  // Entries that cannot be settings folders are dropped when the list is rewritten;
  // other users' folders cannot always be looked into, so they are judged by name.
  folders.erase(std::remove_if(folders.begin(), folders.end(),
                               [](const std::string& f) { return !HasSettingsFolderShape(f); }),
                folders.end());
  const bool listed = std::any_of(folders.begin(), folders.end(),
                                  [](const std::string& f) { return SameTextAscii(f, SettingsDir); });
  if (listed) return;
  folders.push_back(SettingsDir);
  WriteSettingsList(list, folders);
}

// --- DWG converters and picture fills ------------------------------------------------

std::uint8_t FindDwgConverter() {
  if (FileExists(ExeDir + "EveryDWG.exe")) return 3;
  if (FileExists(ExeDir + "DConvertCon.exe")) return 2;
  if (FileExists(ExeDir + "dconvert.exe") && FileExists(ExeDir + "ADINIT.DAT")) return 1;
  return 0;
}

bool IsDwgConverterReady() {
  if (DrawingSettings.DwgType != 0) return FileExists(DrawingSettings.DwgFile);
  return DwgConverterKind != 0;
}

bool IsDwgConverterReady2() {
  if (DrawingSettings.DwgType != 0) return FileExists(DrawingSettings.DwgFile);
  return DwgConverterKind == 2 || DwgConverterKind == 3;
}

std::string GetDwgConverterPath() {
  if (DrawingSettings.DwgType != 0) return DrawingSettings.DwgFile;
  switch (DwgConverterKind) {
    case 1: return ExeDir + "dconvert.exe";
    case 2: return ExeDir + "DConvertCon.exe";
    case 3: return ExeDir + "EveryDWG.exe";
    default: return std::string();
  }
}

TCanvas& WorkBitmapCanvas() {
  // Texts drawn as paths are recorded on this canvas, and the paint threads of a shared
  // repaint draw texts at the same time: every thread but the one WorkBitmap is for
  // records on a bitmap of its own.
  const std::thread::id me = std::this_thread::get_id();
  std::thread::id none;
  if (WorkBitmapOwner.load() == me || WorkBitmapOwner.compare_exchange_strong(none, me)) {
    if (!WorkBitmap) WorkBitmap = std::make_unique<TBitmap>(1, 1, pf24bit);
    return WorkBitmap->Canvas();
  }
  thread_local std::unique_ptr<TBitmap> own;
  if (!own) own = std::make_unique<TBitmap>(1, 1, pf24bit);
  return own->Canvas();
}

std::string GetNumberedBmpName(std::uint8_t Code) {
  const std::string digits = "000" + std::to_string(static_cast<int>(Code) - 23);
  return StdTDir + digits.substr(digits.size() - 3) + ".bmp";
}

void ResetSettingsFolder() {
  InitDone = false;
  InitResult = TSettingsInitResult::Ready;
  ExeDir.clear();
  InstallDir.clear();
  TempDir.clear();
  CurrentUser.clear();
  UserBaseDir.clear();
  SettingsDir.clear();
  SettingsSource.clear();
  IsAdmin = false;
  SettingsSeeded = false;
  SettingsBackupDir.clear();
  EnvSw = -1;
  StdTDir.clear();
  DataFolders = TDataFolders();
  FrameDir.clear();
  KvfFlag = false;
  ScanFile.clear();
  DefaultAttr = TCadAttr();
  DedicatedCadId = 0;
  DwgConverterKind = 0;
  OSVersion.clear();
  IsWin2000 = false;
  WorkBitmap.reset();
  WorkBitmapOwner = std::thread::id();
  TextMeasureHeight = 10000;
  LastPath.clear();
}
