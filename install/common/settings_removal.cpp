#include "install/common/settings_removal.h"

#include <QApplication>
#include <QByteArray>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "model/environment/file_operations.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/app_folders.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/qt_translations.h"

namespace {

const char* const AskOwn = "環境設定ファイルを削除しますか？";
const char* const AskAll = "全てのユーザーの環境設定ファイルを削除しますか？";

}  // namespace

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

namespace {

// The entries of Folder that stay after the removal, as full program paths; the two
// sub-folders of a settings folder are looked into.
void CollectLeft(const std::string& Folder, bool Top, std::vector<std::string>& Left) {
  std::vector<TFolderEntry> entries;
  if (!ListFolder(Folder, entries)) return;
  for (const TFolderEntry& e : entries) {
    const bool sub = Top && e.IsDirectory && !e.IsLink && (SameTextAscii(e.Name, "cursor") || SameTextAscii(e.Name, "STD_T"));
    if (sub) CollectLeft(Folder + e.Name + "\\", false, Left);
    else Left.push_back(Folder + e.Name + (e.IsDirectory && !e.IsLink ? "\\" : ""));
  }
}

bool IsEmptyFolder(const std::string& Folder) {
  std::vector<TFolderEntry> entries;
  return ListFolder(Folder, entries) && entries.empty();
}

}  // namespace

void RemoveSettingsFiles(const std::string& Folder, std::vector<std::string>& Left) {
  const std::string folder = IncludeTrailingPathDelimiter(Folder);
  // Only the files a settings folder is made of go (a link among them is removed, never
  // its target); then the folders that nothing else is left in.
  for (const std::string& name : SettingsFilesIn(folder)) DeleteFile(folder + name);
  for (const char* sub : {"cursor\\", "STD_T\\"}) {
    const std::string path = folder + sub;
    if (DirectoryExists(path) && IsEmptyFolder(path)) DeleteTree(ExcludeTrailingPathDelimiter(path));
  }
  if (IsEmptyFolder(folder)) {
    DeletePath(RemoveTrailingDelimiter(folder), 2);
    return;
  }
  CollectLeft(folder, true, Left);
}

std::string LeftFilesNote(const std::vector<std::string>& Left) {
  constexpr std::size_t Shown = 20;
  std::string note = "設定フォルダに設定以外のファイルが残っています: ";
  for (std::size_t i = 0; i < Left.size() && i < Shown; ++i) note += (i ? "\r" : "") + ShownPathText(Left[i]);
  if (Left.size() > Shown) note += "\r…";
  return note;
}

TRemovalDialogue MessageBoxDialogue() {
  TRemovalDialogue d;
  d.Ask = [](const std::string& Question) { return CadMessageDlg(Question, mtConfirmation, mbYesNo); };
  d.Tell = [](const std::string& Note) { CadMessageDlg(Note, mtInformation, {mbOK}); };
  return d;
}

TRemovalOutcome RemoveEnvFolders(const TRemovalDialogue& Dialogue) {
  std::vector<std::string> folders;
  ReadEnvFolderList(folders);
  if (folders.empty()) return TRemovalOutcome::NothingToRemove;
  const bool ownOnly = folders.size() == 1 && SameTextAscii(folders[0], OwnSettingsFolder());
  const int answer = Dialogue.Ask(ownOnly ? AskOwn : AskAll);
  if (answer == mrNone) return TRemovalOutcome::NotAsked;
  if (answer != mrYes) return TRemovalOutcome::Declined;
  std::vector<std::string> left;
  for (const std::string& folder : folders) {
    // The list is a file anyone with the user's rights could have edited: only a real
    // settings folder, reached without a link on the way, loses its settings files.
    if (IsRealSettingsFolder(folder) && ReachedWithoutLinks(folder)) RemoveSettingsFiles(folder, left);
  }
  const std::string listFile = SettingsListFile();
  if (!listFile.empty() && FileExists(listFile)) WriteFileBytes(listFile, "", 0);
  if (!left.empty() && Dialogue.Tell) Dialogue.Tell(LeftFilesNote(left));
  return TRemovalOutcome::Removed;
}

namespace {

std::string TerminalText(const std::string& Sjis) {
  std::string text = SjisToUtf8(Sjis);
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

// The question on the terminal: "y" or "yes" (any case) is Yes, anything else No; no
// answer at all (no terminal) is mrNone.
TRemovalDialogue TerminalDialogue() {
  TRemovalDialogue d;
  d.Ask = [](const std::string& Question) {
    if (!::isatty(STDIN_FILENO)) return int(mrNone);
    std::fprintf(stderr, "%s [y/N] ", TerminalText(Question).c_str());
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) return int(mrNo);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return SameTextAscii(line, "y") || SameTextAscii(line, "yes") ? int(mrYes) : int(mrNo);
  };
  d.Tell = [](const std::string& Note) { std::printf("%s\n", TerminalText(Note).c_str()); };
  return d;
}

// The screens Qt may open, from the environment; the offscreen platform last, so that
// an unreachable display never aborts the program.
QByteArray ScreenPlatforms() {
  QByteArray list;
  if (!qgetenv("WAYLAND_DISPLAY").isEmpty()) list += "wayland;";
  if (!qgetenv("DISPLAY").isEmpty()) list += "xcb;";
  return list;
}

}  // namespace

int KveUnMain(int argc, char** argv) {
  if (argc != 2 || !SameTextAscii(argv[1], "-KVE")) return 0;
  const bool chosen = !qgetenv("QT_QPA_PLATFORM").isEmpty();
  const QByteArray screens = ScreenPlatforms();
  if (chosen || !screens.isEmpty()) {
    if (!chosen) qputenv("QT_QPA_PLATFORM", screens + "offscreen");
    QApplication app(argc, argv);
    InstallQtTranslations(app);  // the message box's Yes and No in Japanese
    // A message box needs a screen (or an answer queued for it).
    if (QGuiApplication::platformName() != QLatin1String("offscreen") || QueuedMessageBoxAnswerCount() > 0) {
      RemoveEnvFolders(MessageBoxDialogue());
      return 0;
    }
  }
  if (RemoveEnvFolders(TerminalDialogue()) == TRemovalOutcome::NotAsked) {
    std::fprintf(stderr, "%s\n",
                 TerminalText("KVE_Un: 画面も端末もないため、環境設定ファイルの削除を確認できません。何も削除していません。").c_str());
    return 1;
  }
  return 0;
}
