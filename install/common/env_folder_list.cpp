/*
 * Finds the settings folders that the install code marks or removes, and checks how their paths
 * are reached. ReadEnvFolderList joins the entries of the list file with the one folder that
 * OwnSettingsFolder derives from the user's configuration folder. No state is kept: each call asks
 * the file system again.
 */
#include "install/common/env_folder_list.h"

#include <algorithm>

#include "model/environment/settings_folder.h"
#include "platform/app_folders.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

std::string TrimBlanks(const std::string& S) {
  const std::size_t first = S.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return S.substr(first, S.find_last_not_of(' ') - first + 1);
}

bool ListHolds(const std::vector<std::string>& List, const std::string& Folder) {
  return std::any_of(List.begin(), List.end(), [&](const std::string& f) { return SameTextAscii(f, Folder); });
}

}  // namespace

std::string AddTrailingDelimiter(const std::string& Path) {
  const std::string p = TrimBlanks(Path);
  if (p.empty()) return p;
  if (p.size() == 2 && p[1] == ':') return p + "\\";
  // In Shift-JIS the second byte of 表 is 0x5C, the code of the backslash, so the last byte alone
  // does not tell: such a name still needs its delimiter.
  if (p.back() == '\\' && IsPathDelimiterAt(p, p.size() - 1)) return p;
  return p + "\\";
}

std::string RemoveTrailingDelimiter(const std::string& Path) {
  std::string p = TrimBlanks(Path);
  while (!p.empty() && p.back() == '\\' && IsPathDelimiterAt(p, p.size() - 1)) p.pop_back();
  return p;
}

std::string OwnSettingsFolder() {
  const std::string config = UserConfigFolder();
  if (config.empty()) return std::string();
  return IncludeTrailingPathDelimiter(config) + UserBaseSubFolder + SettingsFolderName + "\\";
}

std::string GetLoginUserName() { return CurrentUserName(); }

void ReadEnvFolderList(std::vector<std::string>& List) {
  List.clear();
  const std::string listFile = SettingsListFile();
  if (!listFile.empty()) ReadSettingsList(listFile, List);
  const std::string own = OwnSettingsFolder();
  if (!own.empty() && !ListHolds(List, own) && FileExists(own + "Kivad.ini")) List.push_back(own);
}

bool ReachedWithoutLinks(const std::string& Folder) {
  const std::string config = IncludeTrailingPathDelimiter(UserConfigFolder());
  std::string current = ExcludeTrailingPathDelimiter(Folder);
  // Climbs one parent per round and stops where no parent or no name is left. An empty Folder
  // skips the loop and gives true.
  while (!current.empty()) {
    const std::string parent = ExtractFilePath(current);
    const std::string name = ExtractFileName(current);
    if (parent.empty() || name.empty()) break;
    // The folders the user's own configuration folder lies in are the user's set-up.
    const std::string asFolder = current + "\\";
    // The delimiter at the end of asFolder keeps "\home\ab" from matching "\home\abc\". The
    // configuration folder itself matches too; a config of at most one character exempts nothing.
    const bool onTheWayToConfig = config.size() > 1 && config.compare(0, asFolder.size(), asFolder) == 0;
    if (!onTheWayToConfig) {
      std::vector<TFolderEntry> entries;
      // A parent that cannot be listed gives false: what cannot be checked is not taken for
      // link-free.
      if (!ListFolder(parent, entries)) return false;
      for (const TFolderEntry& e : entries)
        if (e.Name == name && e.IsLink) return false;
    }
    current = ExcludeTrailingPathDelimiter(parent);
  }
  return true;
}

