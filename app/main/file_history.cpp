// The list of the ten files opened or saved last: kept in His_File.ini of the settings
// folder, shown in the file menu's "ファイル履歴" and in the drop-down of the arrow
// button beside the open button; an entry opens its file through the open command.
#include <QAction>
#include <QCursor>
#include <QMenu>

#include "app/main/cad_main.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace {
constexpr std::size_t HistoryLength = 10;

bool SameFileName(const std::string& A, const std::string& B) {
  // Locale-aware comparison ignoring letter case, as the history has always matched.
  return SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive) == 0;
}

std::string HistoryFile() { return SettingsDir.empty() ? std::string() : SettingsDir + "His_File.ini"; }
}  // namespace

void TFCadMain::LoadFileHistory() {
  FileHistory.clear();
  const std::string file = HistoryFile();
  if (file.empty() || !FileExists(file)) return;
  TIniFile ini(file, TIniMode::InMemory);
  for (std::size_t i = 1; i <= HistoryLength; ++i) {
    const std::string name = ini.ReadString("OPEN", std::to_string(i), "");
    if (name.empty()) break;
    FileHistory.push_back(name);
  }
}

void TFCadMain::SaveFileHistory() {
  const std::string file = HistoryFile();
  if (file.empty()) return;
  // The file is read afresh, so what another instance wrote there stays.
  TIniFile ini(file, TIniMode::InMemory);
  for (std::size_t i = 0; i < HistoryLength; ++i)
    ini.WriteString("OPEN", std::to_string(i + 1), i < FileHistory.size() ? FileHistory[i] : std::string());
  // Written on every open and save: replaced whole by a rename, as every settings file,
  // but not synced to the disk, which would hold up each open for the sake of a list
  // of recent names.
  std::string text;
  if (!ini.Text(text)) return;
  // A file that already says so is left as it is: reopening a file in the list changes
  // nothing, and replacing the file costs an open more than reading it.
  std::string current;
  if (ReadFileText(file, current, std::int64_t(text.size()) + 1) && current == text) return;
  TAtomicFileWriter out(file, TSaveDurability::Cached);
  if (out.IsOpen() && out.WriteExact(text.data(), text.size())) out.Commit();
}

void TFCadMain::BuildHistoryMenu() {
  if (!PMK_HISTORY || !PM_FileOpen) return;
  PMK_HISTORY->clear();
  const std::size_t n = std::min(FileHistory.size(), HistoryLength);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = FileHistory[i];
    // Shown in this system's form; the entry keeps the name as stored.
    QAction* a = PMK_HISTORY->addAction(SjisToQString(ShownPathText(name)));
    QObject::connect(a, &QAction::triggered, this, [this, name] { HistoryItemClick(name); });
  }
  if (n > 0) {
    PMK_HISTORY->addSeparator();
    QAction* clear = PMK_HISTORY->addAction(SjisToQString("ファイル履歴クリア"));
    QObject::connect(clear, &QAction::triggered, this, [this] { HistoryClearClick(); });
  } else {
    PMK_HISTORY->addAction(SjisToQString("なし"))->setEnabled(false);
  }
  // The drop-down is a copy: the same captions, handlers and enabled states.
  PM_FileOpen->clear();
  for (QAction* a : PMK_HISTORY->actions()) {
    if (a->isSeparator()) {
      PM_FileOpen->addSeparator();
      continue;
    }
    QAction* copy = PM_FileOpen->addAction(a->text());
    copy->setEnabled(a->isEnabled());
    QObject::connect(copy, &QAction::triggered, a, &QAction::trigger);
  }
}

void TFCadMain::AddFileHistory(const std::string& FileName) {
  if (!FileExists(FileName)) return;
  for (auto it = FileHistory.begin(); it != FileHistory.end(); ++it)
    if (SameFileName(*it, FileName)) {
      FileHistory.erase(it);
      break;
    }
  FileHistory.insert(FileHistory.begin(), FileName);
  if (FileHistory.size() > HistoryLength) FileHistory.resize(HistoryLength);
  BuildHistoryMenu();
  SaveFileHistory();
}

void TFCadMain::HistoryItemClick(const std::string& FileName) {
  if (!FileExists(FileName)) {
    CadMessageDlg("ファイル " + FileName + " が見つかりません", mtError, {mbOK}, 0, this);
    return;
  }
  OpenByName = true;
  OpenFileName = FileName;
  FileToOpen = FileName;
  struct TClear {
    TFCadMain& M;
    ~TClear() { M.OpenByName = false; }
  } clear{*this};
  SB_OpenClick();
}

void TFCadMain::HistoryClearClick() {
  if (CadMessageDlg("ファイル履歴クリアをクリアしますよろしいですか？", mtConfirmation, mbYesNo, 0, this) != mrYes) return;
  FileHistory.clear();
  SaveFileHistory();
  BuildHistoryMenu();
}

void TFCadMain::SB_OpenSubClick() {
  if (PM_FileOpen) PM_FileOpen->popup(QCursor::pos());
}
