/*
 * Stores a list of texts as numbered keys of one ini section, and holds the rule for adding a text
 * to such a list. Loading and saving settle the section name first and then the file, which
 * depends on whether a registry key path is set. The add rule reaches its list only through the
 * abstract interface, so it does not depend on how a component holds its entries.
 */
#include "components/combos/history_store.h"

#include <QObject>
#include <algorithm>
#include <map>

#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace {

// The number a key stands for when it is a plain decimal within 0..Limit ("0", "12";
// not "012" or "+1"), else -1.
std::int64_t EntryNumber(const std::string& Key, std::int32_t Limit) {
  // Capping the length at 10 digits first keeps the sum below far less than a 64-bit number can
  // hold. With Limit 10, "10" gives 10 and "11" gives -1; a negative Limit turns down every key.
  if (Key.empty() || Key.size() > 10 || (Key.size() > 1 && Key[0] == '0')) return -1;
  std::int64_t n = 0;
  for (char c : Key) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= Limit ? n : -1;
}

// Entries 0..Limit of a section in number order. Walking the section's keys rather
// than asking for every number keeps a huge HistoryCount cheap.
std::vector<std::string> ReadEntries(const TIniFile& Ini, const std::string& Section, std::int32_t Limit) {
  // Sorted by number, since as texts "10" would come before "2".
  std::map<std::int64_t, std::string> byNumber;
  for (const std::string& key : Ini.ReadSection(Section)) {
    const std::int64_t n = EntryNumber(key, Limit);
    if (n >= 0) byNumber.emplace(n, Ini.ReadString(Section, key, std::string()));
  }
  std::vector<std::string> entries;
  entries.reserve(byNumber.size());
  for (auto& [n, text] : byNumber) entries.push_back(std::move(text));
  return entries;
}

void WriteEntries(TIniFile& Ini, const std::string& Section, const std::vector<std::string>& List) {
  // Without the erase, saving three entries over five would leave the old keys "3" and "4" behind.
  Ini.EraseSection(Section);
  int number = 0;
  for (const std::string& entry : List) {
    if (!TIniFile::ValidValue(entry)) continue;  // a line break would split the entry into keys
    Ini.WriteString(Section, std::to_string(number++), entry);
  }
  Ini.UpdateFile();
}

}  // namespace

void THistoryStore::SetHisRegistryKey(const std::string& Value) {
  std::string key = Value;
  if (!key.empty() && key.back() != '\\') key += '\\';
  if (key != RegistryKey) RegistryKey = key;
}

std::string THistoryStore::StoreName(const std::string& ComponentName) const {
  return SubKey.empty() ? ComponentName : SubKey;
}

bool THistoryStore::LoadEntries(const std::string& ComponentName, std::vector<std::string>& List) const {
  const std::string name = StoreName(ComponentName);
  std::string file = IniFile;
  std::string section = name;
  if (!RegistryKey.empty()) {
    file = HistoryRegistryFile();
    section = RegistryKey + name;
  }
  if (file.empty()) return false;
  const TIniFile ini(file, TIniMode::InMemory);
  if (!ini.SectionExists(section)) return false;
  List = ReadEntries(ini, section, Count);
  return true;
}

void THistoryStore::SaveEntries(const std::string& ComponentName, const std::vector<std::string>& List) const {
  const std::string name = StoreName(ComponentName);
  if (!RegistryKey.empty()) {
    const std::string file = HistoryRegistryFile();
    // A key path that cannot name a section is a key that cannot be created.
    if (!file.empty() && TIniFile::ValidSectionName(RegistryKey + name)) {
      TIniFile ini(file, TIniMode::InMemory);
      WriteEntries(ini, RegistryKey + name, List);
    }
  }
  if (!IniFile.empty() && TIniFile::ValidSectionName(name)) {
    TIniFile ini(IniFile, TIniMode::InMemory);
    WriteEntries(ini, name, List);
  }
}

std::string HistoryRegistryFile() { return SettingsDir.empty() ? std::string() : SettingsDir + "His_Registry.ini"; }

std::string ComponentName(const QObject& Component) { return QStringToSjis(Component.objectName()); }

bool IsBlankHistoryText(const std::string& Text) {
  // The cast matters where char is signed: Shift-JIS lead bytes would be negative there and pass
  // for blanks. An empty text counts as blank too.
  return std::all_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool AddHistoryEntry(THistoryList& List, const std::string& Text, std::int32_t HistoryCount) {
  if (IsBlankHistoryText(Text)) return false;
  for (int i = List.Count() - 1; i >= 0; --i)
    if (List.Entry(i) == Text) List.Remove(i);
  // With HistoryCount 3, adding B to A, B, C leaves A, C and then gives B, A, C; adding D makes D,
  // B, A, C, cut to D, B, A. A count of 0 or less cuts the new entry as well, and the result is
  // still true.
  List.InsertFirst(Text);
  while (List.Count() > std::max<std::int32_t>(HistoryCount, 0)) List.Remove(List.Count() - 1);
  return true;
}
