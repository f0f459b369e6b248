/*
 * Serves the frame dialogs: it loads and saves the title-block item names, widens and checks frame
 * names, and lists or deletes KVF files. ListFrameFiles reads each file through ReadFrameListEntry
 * and sorts the entries, which FrameFileStem and DeleteFrameFile then take. Folder and file name
 * are joined as they are, so a folder must already end in its delimiter.
 */
#include "model/environment/frame_files.h"

#include "foundation/sjis_string.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"

namespace {

constexpr const char* CountSection = "図面枠記入項目数";
constexpr const char* NameSection = "図面枠記入項目名";

// The empty entry 0 lets item n sit at index n. The names end at 13, so row 14 of the default 14
// shows "未使用".
const char* const DefaultNames[] = {"",         "工事名称",   "工事場所",   "設計",      "元請け",
                                    "担当者",   "日付",       "代理店名",   "代理店住所", "代理店TEL",
                                    "代理店FAX", "図面名",    "図番",       "縮尺"};

std::string NameKey(int Item) { return "項目名" + std::to_string(Item); }

// Needs at least one byte before the extension, so ".kvf" alone fails, and so does "a.KVF". A
// Shift-JIS trail byte is never ".", so the match cannot start inside a character.
bool EndsWithSmallKvf(const std::string& FileName) {
  return FileName.size() > 4 && FileName.compare(FileName.size() - 4, 4, ".kvf") == 0;
}

}  // namespace

const char* DefaultZuwakuItemName(int Item) {
  if (Item >= 1 && Item <= 13) return DefaultNames[Item];
  return "未使用";
}

TZuwakuItemNames ReadZuwakuItemNames(const std::string& SettingsFolder) {
  TZuwakuItemNames r;
  const TIniFile ini(SettingsFolder + ZuwakuIniName, TIniMode::InMemory);
  r.Count = ini.ReadInteger(CountSection, "項目名数", DefaultZuwakuItemCount);
  if (r.Count < 1) r.Count = 1;
  if (r.Count > FrameItemCount) r.Count = FrameItemCount;
  // Reads all 50 names whatever Count is, so that saving the result keeps the names beyond the
  // rows shown.
  for (int n = 1; n <= FrameItemCount; ++n)
    r.Names[std::size_t(n)] = ini.ReadString(NameSection, NameKey(n), DefaultZuwakuItemName(n));
  return r;
}

bool WriteZuwakuItemNames(const std::string& SettingsFolder, const TZuwakuItemNames& Names) {
  TIniFile ini(SettingsFolder + ZuwakuIniName, TIniMode::InMemory);
  bool ok = ini.WriteInteger(CountSection, "項目名数", Names.Count);
  for (int n = 1; n <= FrameItemCount; ++n) ok = ini.WriteString(NameSection, NameKey(n), Names.Names[std::size_t(n)]) && ok;
  return ok && ini.UpdateFile();
}

std::string ToFullWidthText(const std::string& Text) {
  std::string r;
  r.reserve(Text.size() * 2);
  for (std::size_t i = 0; i < Text.size();) {
    const auto b = static_cast<unsigned char>(Text[i]);
    // Copies a double-byte character whole. The second byte of "表" is 0x5C and would otherwise be
    // widened as a "\".
    if (IsSjisLeadByte(b) && i + 1 < Text.size()) {
      r.append(Text, i, 2);
      i += 2;
      continue;
    }
    // One character at a time, so that a kana and its voiced mark are never joined.
    const std::string one(1, Text[i]);
    r += IsSjisLeadByte(b) ? one : HanToZen(one);
    ++i;
  }
  return r;
}

bool IsPlainFrameName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  for (std::size_t i = 0; i < Name.size();) {
    const auto b = static_cast<unsigned char>(Name[i]);
    // Steps over both bytes, since a trail byte may equal "\" or "|" without being one.
    if (IsSjisLeadByte(b)) {
      if (i + 1 >= Name.size()) return false;  // a cut character
      i += 2;
      continue;
    }
    if (b < 0x20 || b == 0x7F) return false;
    switch (b) {
      case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default: break;
    }
    ++i;
  }
  // Blanks or dots at the ends would name another file on some systems.
  return Name.back() != '.' && Name.back() != ' ' && Name.front() != ' ';
}

TFrameListEntry ReadFrameListEntry(const std::string& Folder, const std::string& FileName) {
  TZuwaku frame;
  ReadFrameData(Folder + FileName, frame);
  TFrameListEntry e;
  e.FileName = FileName;
  e.PaperNo = frame.PaperNo;
  e.Name = frame.DataName;
  e.DxfFile = frame.DataFullName;
  return e;
}

// Entries of equal size may change places: sizes 2a, 2b, 1, 3 start with gap 2, which swaps 2a
// with 1 and leaves 1, 2b, 2a, 3. With fewer than two entries the first gap is 0 and nothing runs.
void ShellSortBytes(std::vector<TFrameListEntry>& Entries) {
  const std::size_t n = Entries.size();
  for (std::size_t gap = n / 2; gap > 0; gap /= 2)
    for (std::size_t i = gap; i < n; ++i)
      for (std::size_t j = i; j >= gap && Entries[j - gap].PaperNo > Entries[j].PaperNo; j -= gap)
        std::swap(Entries[j - gap], Entries[j]);
}

std::vector<TFrameListEntry> ListFrameFiles(const std::string& Folder) {
  std::vector<TFrameListEntry> list;
  for (const std::string& path : FindMatchingFiles(Folder + "*.kvf", true)) {
    // Cut to the bare name because ReadFrameListEntry puts Folder in front again.
    const std::string name = ExtractFileName(path);
    if (EndsWithSmallKvf(name)) list.push_back(ReadFrameListEntry(Folder, name));
  }
  ShellSortBytes(list);
  return list;
}

std::string FrameFileStem(const TFrameListEntry& Entry) {
  // Drops the last four bytes without looking at them, relying on the listing's ".kvf" test.
  return Entry.FileName.size() > 4 ? Entry.FileName.substr(0, Entry.FileName.size() - 4) : Entry.FileName;
}

bool DeleteFrameFile(const std::string& Folder, const TFrameListEntry& Entry) {
  if (!IsPlainFrameName(Entry.FileName) || !EndsWithSmallKvf(Entry.FileName)) return false;
  return DeleteFile(Folder + Entry.FileName);
}
