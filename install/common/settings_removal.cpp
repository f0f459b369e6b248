#include "install/common/settings_removal.h"

#include <QApplication>
#include <algorithm>

#include "model/environment/file_operations.h"
#include "model/environment/message_box.h"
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

const char* const AskOwn = "環境設定ファイルを削除しますか？";
const char* const AskAll = "全てのユーザーの環境設定ファイルを削除しますか？";

}  // namespace

std::string AddTrailingDelimiter(const std::string& Path) {
  const std::string p = TrimBlanks(Path);
  if (p.empty()) return p;
  if (p.size() == 2 && p[1] == ':') return p + "\\";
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
  return IncludeTrailingPathDelimiter(config) + "ZOQ\\Kivado\\" + SettingsFolderName + "\\";
}

std::string GetLoginUserName() { return CurrentUserName(); }

void ReadEnvFolderList(std::vector<std::string>& List) {
  List.clear();
  const std::string listFile = SettingsListFile();
  if (!listFile.empty()) ReadSettingsList(listFile, List);
  const std::string own = OwnSettingsFolder();
  if (!own.empty() && !ListHolds(List, own) && FileExists(own + "Kivad.ini")) List.push_back(own);
}

int DeletePath(const std::string& Path, int Mode) {
  if (!FileExists(Path) && !DirectoryExists(Path)) return 0;
  std::int32_t options = 0;
  switch (Mode) {
    case 0: options = sfoAllowUndo | sfoNoConfirmation; break;
    case 1: options = sfoAllowUndo; break;
    case 2: options = sfoNoConfirmation; break;
    default: break;
  }
  ShellFileOperation(nullptr, sfoDelete, Path, std::string(), options);
  return 1;
}

void RemoveEnvFolders() {
  std::vector<std::string> folders;
  ReadEnvFolderList(folders);
  if (folders.empty()) return;
  const bool ownOnly = folders.size() == 1 && SameTextAscii(folders[0], OwnSettingsFolder());
  if (CadMessageDlg(ownOnly ? AskOwn : AskAll, mtConfirmation, mbYesNo) != mrYes) return;
  for (const std::string& folder : folders) {
    // The list is a file anyone with the user's rights could have edited: only a real
    // settings folder, never a link or any other folder it names, is removed.
    if (IsRealSettingsFolder(folder)) DeletePath(RemoveTrailingDelimiter(folder), 2);
  }
  const std::string listFile = SettingsListFile();
  if (!listFile.empty() && FileExists(listFile)) WriteFileBytes(listFile, "", 0);
}

int KveUnMain(int argc, char** argv) {
  if (argc != 2 || !SameTextAscii(argv[1], "-KVE")) return 0;
  QApplication app(argc, argv);
  RemoveEnvFolders();
  return 0;
}
