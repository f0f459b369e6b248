/*
 * Reads which settings generation an installation holds and writes the take-over marks.
 * CopyEnvFolders first makes sure that the list file exists, then collects the folders, turns the
 * two letters into a mode and a scope, marks each real settings folder and last records the choice
 * in the installation. A failed write is remembered in the result while the remaining folders are
 * still marked.
 */
#include "install/common/installer_helper.h"

#include <algorithm>

#include "install/common/env_folder_list.h"
#include "model/environment/settings_folder.h"
#include "platform/app_folders.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace {

const char* const VersionSection = "KIV";

// Without a "Version" entry the default "0" gives generation 0; a version such as "2.10" gives 2.
std::int32_t FolderGeneration(const std::string& VersionFile) {
  const TIniFile ini(VersionFile, TIniMode::InMemory);
  return LeadingDigitsToInt(ini.ReadString(VersionSection, "Version", "0"));
}

}  // namespace

bool GetUserEnvFolder(std::string& Folder) {
  Folder = UserConfigFolder();
  return true;
}

std::int32_t LeadingDigitsToInt(const std::string& Text) { return LeadingNumber(Text); }

void CollectEnvFolders(std::vector<std::string>& List) { ReadEnvFolderList(List); }

int EnvGeneration(const std::string& InstallFolder) {
  const std::string inst = AddTrailingDelimiter(InstallFolder);
  if (inst.empty()) return -1;
  // The first "kivver.ini" found decides alone, even when its generation is 0; the list is not
  // consulted then.
  for (const char* sub : {"BASE_ENV\\", "Kivad_ENV\\"})
    if (FileExists(inst + sub + "kivver.ini")) return FolderGeneration(inst + sub + "kivver.ini");
  if (!FileExists(inst + "BASE_ENV\\Kivad.inb") && !FileExists(inst + "Kivad_ENV\\Kivad.inb")) return -1;
  std::vector<std::string> folders;
  const std::string listFile = SettingsListFile();
  if (listFile.empty() || !ReadSettingsList(listFile, folders)) return 0;
  // One folder of generation 1 is enough. The file name is appended directly, so the entries have
  // to end in a delimiter.
  for (const std::string& folder : folders)
    if (IsRealSettingsFolder(folder) && FolderGeneration(folder + "kivver.ini") == 1) return 1;
  return 0;
}

int CopyEnvFolders(const std::string& InstallFolder, const std::string& ModeLetter, const std::string& ScopeLetter) {
  const std::string inst = AddTrailingDelimiter(InstallFolder);
  if (inst.empty() || !DirectoryExists(inst)) return CopyEnvNoInstallation;
  int result = 0;

  // The shared list, so that the drawing program can record its settings folder in it.
  const std::string listFile = SettingsListFile();
  // Only a missing list is created, so the entries of an existing one are kept. Its folder has to
  // exist before the file can be written.
  if (!listFile.empty() && !FileExists(listFile)) {
    if (!ForceDirectories(ExtractFilePath(listFile)) || !WriteFileBytes(listFile, "", 0)) result = CopyEnvWriteFailed;
  }

  std::vector<std::string> folders;
  CollectEnvFolders(folders);

  bool allUsers = !SameTextAscii(ScopeLetter, "A");
  int mode = 0;
  if (SameTextAscii(ModeLetter, "B")) {
    mode = 1;
  } else if (SameTextAscii(ModeLetter, "C")) {
    mode = 2;
    allUsers = true;
  }

  std::string userFolder;
  GetUserEnvFolder(userFolder);
  // Serves only for the comparison in the loop below; without a configuration folder the user's
  // own settings are looked for inside the installation.
  const std::string own = userFolder.empty()
                              ? inst + SettingsFolderName + "\\"
                              : IncludeTrailingPathDelimiter(userFolder) + "ZOQ\\Kivado\\" + SettingsFolderName + "\\";

  for (const std::string& folder : folders) {
    // Only a real settings folder is marked: the list must not make this write
    // "kivver.ini" into any other folder it names.
    if (!IsRealSettingsFolder(folder)) continue;
    TIniFile ini(folder + "kivver.ini", TIniMode::InMemory);
    const std::int32_t generation = LeadingDigitsToInt(ini.ReadString(VersionSection, "Version", "0"));
    int sw = 0;
    // The condition is (allUsers or own folder), then mode, else 2. With mode "B" and scope "A"
    // the user's own folder of generation 1 gets 1, another folder of generation 1 gets 2, and a
    // folder of any other generation gets 0.
    if (generation == 1) sw = allUsers || SameTextAscii(folder, own) ? mode : 2;
    if (!ini.WriteInteger(VersionSection, "ENVSW", sw) || !ini.UpdateFile()) result = CopyEnvWriteFailed;
  }

  const std::string base = inst + "BASE_ENV\\";
  TIniFile info(base + "info.txt", TIniMode::InMemory);
  // The chain stops at the first failure, so UpdateFile runs only when the folder exists and all
  // three values are set.
  const bool written = ForceDirectories(base) && info.WriteInteger(VersionSection, "ENVSW", mode) &&
                       info.WriteBool(VersionSection, "AllSW", allUsers) &&
                       info.WriteString(VersionSection, "UserName", allUsers ? std::string() : GetLoginUserName()) &&
                       info.UpdateFile();
  if (!written) result = CopyEnvWriteFailed;
  return result;
}
