#include "platform/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/float_text.h"
#include "platform/program_path.h"

namespace {

constexpr std::int64_t cMaxIniBytes = 64ll * 1024 * 1024;

struct TEntry {
  std::string Raw;  // the line as written back
  bool IsKey = false;
  std::string Key, Value;
};

struct TSection {
  bool HasHeader = false;  // false only for the lines before the first section
  std::string Name;
  std::string Header;
  std::vector<TEntry> Entries;  // up to and including the last key
  // The blank lines and comments after the last key. A new key goes between the two,
  // so keeping them apart lets it be appended instead of moving every trailing line.
  std::vector<TEntry> Tail;

  const TEntry* LastLine() const {
    return !Tail.empty() ? &Tail.back() : !Entries.empty() ? &Entries.back() : nullptr;
  }

  // Moves the lines after the last key of Entries to the front of Tail; no key moves.
  void SettleTail() {
    std::size_t end = Entries.size();
    while (end > 0 && !Entries[end - 1].IsKey) --end;
    if (end == Entries.size()) return;
    Tail.insert(Tail.begin(), std::make_move_iterator(Entries.begin() + static_cast<std::ptrdiff_t>(end)),
                std::make_move_iterator(Entries.end()));
    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(end), Entries.end());
  }
};

struct TStamp {
  bool Exists = false;
  std::int64_t Size = 0, MTimeNs = 0;
  std::uint64_t Inode = 0, Device = 0;
  bool operator==(const TStamp& O) const {
    return Exists == O.Exists && Size == O.Size && MTimeNs == O.MTimeNs && Inode == O.Inode && Device == O.Device;
  }
};

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string Trim(const std::string& S) {
  std::size_t b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  return S.substr(b, e - b);
}

// Position of the first/last Ch at a single-byte position (a "]" or "[" byte can be the
// trail byte of a Shift-JIS character).
std::size_t FindSingleByte(const std::string& S, char Ch, bool Last) {
  std::size_t found = std::string::npos;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(S[i])) && i + 1 < S.size()) {
      ++i;
      continue;
    }
    if (S[i] == Ch) {
      found = i;
      if (!Last) break;
    }
  }
  return found;
}

bool HasLineBreakOrZero(const std::string& S) { return S.find_first_of("\r\n\0", 0, 3) != std::string::npos; }

bool IsPlainName(const std::string& S) {
  return !S.empty() && !HasLineBreakOrZero(S) && !IsBlank(S.front()) && !IsBlank(S.back()) &&
         FindSingleByte(S, ']', false) == std::string::npos && S.find('=') == std::string::npos;
}

// Raw == Ident + "=" + Value, without building that line.
bool IsKeyLine(const std::string& Raw, const std::string& Ident, const std::string& Value) {
  return Raw.size() == Ident.size() + 1 + Value.size() && Raw.compare(0, Ident.size(), Ident) == 0 &&
         Raw[Ident.size()] == '=' && Raw.compare(Ident.size() + 1, Value.size(), Value) == 0;
}

TStamp StampOf(const std::string& OsPath) {
  TStamp s;
  struct stat st {};
  if (::stat(OsPath.c_str(), &st) != 0) return s;
  s.Exists = true;
  s.Size = st.st_size;
  s.MTimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.Inode = st.st_ino;
  s.Device = st.st_dev;
  return s;
}

void ParseLine(std::vector<TSection>& Sections, const std::string& Line, bool First) {
  std::string t = Trim(Line);
  if (First && t.compare(0, 3, "\xEF\xBB\xBF") == 0) t = Trim(t.substr(3));  // an editor's UTF-8 mark
  const std::size_t close = t.empty() || t[0] != '[' ? std::string::npos : FindSingleByte(t, ']', true);
  if (close != std::string::npos) {
    TSection s;
    s.HasHeader = true;
    s.Name = Trim(t.substr(1, close - 1));
    s.Header = Line;
    Sections.push_back(std::move(s));
    return;
  }
  TEntry e;
  e.Raw = Line;
  const std::size_t eq = t.find('=');
  if (!t.empty() && t[0] != ';' && t[0] != '[' && eq != std::string::npos && eq > 0) {
    e.IsKey = true;
    e.Key = Trim(t.substr(0, eq));
    e.Value = Trim(t.substr(eq + 1));
  }
  Sections.back().Entries.push_back(std::move(e));
}

std::vector<TSection> Parse(const std::string& Text) {
  std::vector<TSection> sections(1);  // the lines before any section
  std::size_t start = 0;
  bool first = true;
  while (start < Text.size()) {
    std::size_t end = Text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = Text.size();
    ParseLine(sections, Text.substr(start, end - start), first);
    first = false;
    start = end + ((end + 1 < Text.size() && Text[end] == '\r' && Text[end + 1] == '\n') ? 2 : 1);
  }
  for (TSection& s : sections) s.SettleTail();
  return sections;
}

std::string Serialize(const std::vector<TSection>& Sections) {
  std::string out;
  for (const TSection& s : Sections) {
    if (s.HasHeader) out += s.Header + "\r\n";
    for (const TEntry& e : s.Entries) out += e.Raw + "\r\n";
    for (const TEntry& e : s.Tail) out += e.Raw + "\r\n";
  }
  return out;
}

}  // namespace

struct TIniFile::TContent {
  std::vector<TSection> Sections = std::vector<TSection>(1);
  bool Unreadable = false;  // exists but could not be read, or too large: never overwrite
  TStamp Stamp;

  // Where the first key of a name sits among the sections of one name.
  struct TKeyPlace {
    std::size_t Section, Entry;
  };
  // Every section name: its sections in file order, and the first place of each of
  // their keys (the one that is read and written). A name that is not here has no
  // section. Without it every read and write walked the whole file, and a writer of
  // many keys ran in quadratic time.
  struct TNameIndex {
    std::vector<std::size_t> Sections;
    std::unordered_map<std::string, TKeyPlace> Keys;
  };
  std::unordered_map<std::string, TNameIndex> Index;

  void Load(const std::string& FileName) {
    Sections.assign(1, TSection());
    Index.clear();
    Unreadable = false;
    const std::string os = ProgramPathToOsPath(FileName);
    Stamp = StampOf(os);
    if (!Stamp.Exists) return;
    TFileStream f(FileName, TFileMode::OpenRead);
    if (!f.IsOpen() || f.Size() > cMaxIniBytes) {
      Unreadable = !(f.LastError() == ENOENT);
      return;
    }
    std::string text(static_cast<std::size_t>(f.Size()), '\0');
    if (!f.ReadExact(text.data(), text.size())) {
      Unreadable = true;
      return;
    }
    Sections = Parse(text);
    Reindex();
  }

  // Builds the index afresh, after sections were removed.
  void Reindex() {
    Index.clear();
    for (std::size_t i = 0; i < Sections.size(); ++i)
      if (Sections[i].HasHeader) Index[Sections[i].Name].Sections.push_back(i);
    for (auto& [name, index] : Index) ReindexKeys(index);
  }

  // The first places of the keys of one name, after keys of its sections were removed.
  void ReindexKeys(TNameIndex& Names) {
    Names.Keys.clear();
    for (std::size_t i : Names.Sections) {
      const std::vector<TEntry>& entries = Sections[i].Entries;
      for (std::size_t j = 0; j < entries.size(); ++j)
        if (entries[j].IsKey) Names.Keys.try_emplace(entries[j].Key, TKeyPlace{i, j});
    }
  }

  const TNameIndex* FindSection(const std::string& Name) const {
    const auto it = Index.find(Name);
    return it != Index.end() ? &it->second : nullptr;
  }

  // Sections of that name in file order.
  template <typename F>
  void ForSections(const std::string& Name, F Visit) {
    if (const TNameIndex* names = FindSection(Name))
      for (std::size_t i : names->Sections) Visit(Sections[i]);
  }

  TEntry* FindKey(const TNameIndex& Names, const std::string& Ident) {
    const auto it = Names.Keys.find(Ident);
    return it != Names.Keys.end() ? &Sections[it->second.Section].Entries[it->second.Entry] : nullptr;
  }

  TEntry* FindKey(const std::string& Section, const std::string& Ident) {
    const TNameIndex* names = FindSection(Section);
    return names != nullptr ? FindKey(*names, Ident) : nullptr;
  }

  void Set(const std::string& Section, const std::string& Ident, const std::string& Value) {
    if (TEntry* e = FindKey(Section, Ident)) {
      e->Value = Value;
      e->Raw = Ident + "=" + Value;
      return;
    }
    TEntry e;
    e.IsKey = true;
    e.Key = Ident;
    e.Value = Value;
    e.Raw = Ident + "=" + Value;
    if (const auto it = Index.find(Section); it != Index.end()) {
      // Into the first section of the name, after its last key, before trailing blanks
      // and comments. No key's place changes.
      const std::size_t first = it->second.Sections.front();
      std::vector<TEntry>& entries = Sections[first].Entries;
      it->second.Keys.emplace(Ident, TKeyPlace{first, entries.size()});
      entries.push_back(std::move(e));
      return;
    }
    TSection& last = Sections.back();
    const TEntry* lastLine = last.LastLine();
    const bool fileEmpty = Sections.size() == 1 && lastLine == nullptr;
    const bool endsBlank = lastLine != nullptr && Trim(lastLine->Raw).empty();
    if (!fileEmpty && !endsBlank) last.Tail.push_back(TEntry());  // a blank line between sections
    TSection s;
    s.HasHeader = true;
    s.Name = Section;
    s.Header = "[" + Section + "]";
    s.Entries.push_back(std::move(e));
    Sections.push_back(std::move(s));
    TNameIndex& names = Index[Section];
    names.Sections.push_back(Sections.size() - 1);
    names.Keys.emplace(Ident, TKeyPlace{Sections.size() - 1, 0});
  }
};

TIniFile::TIniFile(std::string FileName, TIniMode Mode)
    : Name(std::move(FileName)), Mode(Mode), Content(std::make_unique<TContent>()) {
  Content->Load(Name);
}

TIniFile::~TIniFile() = default;

void TIniFile::Refresh() const {
  if (Mode != TIniMode::Direct) return;
  if (!(StampOf(ProgramPathToOsPath(Name)) == Content->Stamp)) Content->Load(Name);
}

bool TIniFile::Commit(TContent& Before) {
  if (Mode == TIniMode::InMemory) return true;
  const std::string text = Serialize(Content->Sections);
  if (!WriteFileAtomic(Name, text.data(), text.size())) {
    *Content = std::move(Before);
    return false;
  }
  Content->Stamp = StampOf(ProgramPathToOsPath(Name));
  return true;
}

bool TIniFile::ValidSectionName(const std::string& Section) { return IsPlainName(Section); }

bool TIniFile::ValidKeyName(const std::string& Ident) {
  return IsPlainName(Ident) && Ident[0] != ';' && Ident[0] != '[';
}

bool TIniFile::ValidValue(const std::string& Value) { return !HasLineBreakOrZero(Value); }

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const {
  Refresh();
  const TEntry* e = Content->FindKey(Section, Ident);
  return e != nullptr ? e->Value : Default;
}

std::int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default) const {
  std::int32_t v = Default;
  return ParseLeadingInteger(ReadString(Section, Ident, std::string()), v) ? v : Default;
}

double TIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const {
  double v = Default;
  return ParseLeadingFloat(ReadString(Section, Ident, std::string()), v) ? v : Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  if (!ValidSectionName(Section) || !ValidKeyName(Ident) || !ValidValue(Value)) return false;
  Refresh();
  if (Content->Unreadable) return false;
  if (const TEntry* e = Content->FindKey(Section, Ident); e != nullptr && e->Value == Value && IsKeyLine(e->Raw, Ident, Value))
    return true;
  if (Mode == TIniMode::InMemory) {
    Content->Set(Section, Ident, Value);
    return true;
  }
  // Only a write to the file itself may have to be taken back.
  TContent before = *Content;
  Content->Set(Section, Ident, Value);
  return Commit(before);
}

bool TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value) {
  return WriteString(Section, Ident, std::to_string(Value));
}

bool TIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
  return WriteString(Section, Ident, FloatToStrGeneral(Value));
}

bool TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  return WriteString(Section, Ident, Value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
  Refresh();
  std::vector<std::string> keys;
  const TContent::TNameIndex* names = Content->FindSection(Section);
  if (names == nullptr) return keys;
  Content->ForSections(Section, [&](TSection& s) {
    for (const TEntry& e : s.Entries)
      if (e.IsKey && Content->FindKey(*names, e.Key) == &e) keys.push_back(e.Key);
  });
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  Refresh();
  std::vector<std::string> names;
  const std::vector<TSection>& all = Content->Sections;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].HasHeader && Content->FindSection(all[i].Name)->Sections.front() == i) names.push_back(all[i].Name);
  return names;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& Section) const {
  std::vector<std::string> lines;
  for (const std::string& key : ReadSection(Section)) lines.push_back(key + "=" + Content->FindKey(Section, key)->Value);
  return lines;
}

bool TIniFile::EraseSection(const std::string& Section) {
  Refresh();
  if (Content->Unreadable) return false;
  if (!SectionExists(Section)) return true;
  // Only a write to the file itself may have to be taken back.
  TContent before = Mode == TIniMode::Direct ? *Content : TContent{};
  std::vector<TSection>& all = Content->Sections;
  all.erase(std::remove_if(all.begin(), all.end(), [&](const TSection& s) { return s.HasHeader && s.Name == Section; }),
            all.end());
  Content->Reindex();
  return Commit(before);
}

bool TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  Refresh();
  if (Content->Unreadable) return false;
  if (Content->FindKey(Section, Ident) == nullptr) return true;
  // Only a write to the file itself may have to be taken back.
  TContent before = Mode == TIniMode::Direct ? *Content : TContent{};
  Content->ForSections(Section, [&](TSection& s) {
    std::vector<TEntry> kept;
    for (TEntry& e : s.Entries)
      if (!(e.IsKey && e.Key == Ident)) kept.push_back(std::move(e));
    s.Entries = std::move(kept);
    s.SettleTail();
  });
  Content->ReindexKeys(Content->Index.at(Section));
  return Commit(before);
}

bool TIniFile::SectionExists(const std::string& Section) const {
  Refresh();
  return Content->FindSection(Section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  Refresh();
  return Content->FindKey(Section, Ident) != nullptr;
}

bool TIniFile::Text(std::string& Out) const {
  Refresh();
  if (Content->Unreadable) return false;
  Out = Serialize(Content->Sections);
  return true;
}

bool TIniFile::UpdateFile() {
  if (Mode == TIniMode::Direct) return true;
  if (Content->Unreadable) return false;
  const std::string text = Serialize(Content->Sections);
  return WriteFileAtomic(Name, text.data(), text.size());
}
