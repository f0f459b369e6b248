#include "model/text/font_table.h"

#include <QString>
#include <algorithm>

#include "model/text/font_file_parser.h"
#include "platform/codepage.h"
#include "platform/font_files.h"
#include "platform/font_map.h"

namespace {

std::vector<TFontTable>& Table() {
  static std::vector<TFontTable> table;
  return table;
}

// The platform's lower case of a Shift-JIS text (full-width letters included).
std::string LowerCaseName(const std::string& Text) { return QStringToSjis(SjisToQString(Text).toLower()); }

bool IsVertical(const std::string& Name) { return !Name.empty() && Name[0] == '@'; }

std::string Sjis(QStringView Text) { return QStringToSjis(Text.toString()); }

// Copies entry Index out and moves it to the faces in use when it is not there yet.
void Take(int Index, TFontTable& Entry) {
  Entry = Table()[static_cast<std::size_t>(Index)];
  if (Entry.UsedFlag == 0) PromoteEntry(Index);
}

// The default entry with the requested name in place of MS Gothic's.
TFontTable NotFoundEntry(const std::string& Name) {
  TFontTable entry = DefaultFontTableEntry(Name);
  entry.FaceName = Name;
  entry.EnglishName = Name;
  entry.VariablePitch = 1;
  return entry;
}

}  // namespace

TFontTable DefaultFontTableEntry(const std::string& RequestedName) {
  TFontTable entry;
  entry.PitchFlags = PitchFlagsMark | FamilyModern | PitchFixed;  // 0x8031
  entry.FontFileName = "MS Gothic.ttf";
  entry.PostScriptName = "MS-Gothic";
  const bool vertical = IsVertical(RequestedName);
  entry.FaceName = vertical ? "@ＭＳ ゴシック" : "ＭＳ ゴシック";
  entry.EnglishName = vertical ? "@MS Gothic" : "MS Gothic";
  return entry;
}

const std::vector<TFontTable>& FontTableItems() { return Table(); }

int FontTableCount() { return static_cast<int>(Table().size()); }

int PromoteEntry(int Index) {
  auto& table = Table();
  if (Index < 0 || Index >= FontTableCount()) return Index;
  const auto firstUnused =
      std::find_if(table.begin(), table.end(), [](const TFontTable& e) { return e.UsedFlag == 0; });
  const int b = firstUnused == table.end() ? 0 : static_cast<int>(firstUnused - table.begin());
  table[static_cast<std::size_t>(Index)].UsedFlag = 1;
  // Entries b .. Index-1 move one place back; the entry takes place b.
  if (b >= Index) return Index;
  std::rotate(table.begin() + b, table.begin() + Index, table.begin() + Index + 1);
  return b;
}

namespace {

int FaceNameIndex(const std::string& Name) {
  for (int i = 0; i < FontTableCount(); ++i)
    if (Table()[static_cast<std::size_t>(i)].FaceName == Name) return i;
  return -1;
}

int AnyNameIndex(const std::string& Name) {
  // Texts look their face up one after another, mostly under the same name, and the
  // lower case goes through the platform's string conversion twice.
  static std::string lastName, lastLower = LowerCaseName(lastName);
  if (Name != lastName) {
    lastLower = LowerCaseName(Name);
    lastName = Name;
  }
  const std::string& lower = lastLower;
  for (int i = 0; i < FontTableCount(); ++i) {
    const TFontTable& e = Table()[static_cast<std::size_t>(i)];
    if (e.EnglishNameLower == lower || e.FaceNameLower == lower) return i;
  }
  return -1;
}

// Entry Index in place, moved to the faces in use when it is not there yet.
const TFontTable* Used(int Index) {
  if (Index < 0) return nullptr;
  if (Table()[static_cast<std::size_t>(Index)].UsedFlag == 0) Index = PromoteEntry(Index);
  return &Table()[static_cast<std::size_t>(Index)];
}

}  // namespace

void GetFontTableByFaceName(const std::string& Name, std::uint8_t Mode, TFontTable& Entry) {
  const int i = FaceNameIndex(Name);
  if (i >= 0) return Take(i, Entry);
  Entry = Mode == 1 ? TFontTable{} : NotFoundEntry(Name);
}

void GetFontTableByAnyName(const std::string& Name, TFontTable& Entry) {
  const int i = AnyNameIndex(Name);
  if (i >= 0) return Take(i, Entry);
  Entry = NotFoundEntry(Name);
}

const TFontTable* FindFontTableByFaceName(const std::string& Name) { return Used(FaceNameIndex(Name)); }

const TFontTable* FindFontTableByAnyName(const std::string& Name) { return Used(AnyNameIndex(Name)); }

void GetFontTableByEnglishName(const std::string& Name, TFontTable& Entry) {
  const std::string lower = LowerCaseName(Name);
  for (const TFontTable& e : Table())
    if (e.EnglishNameLower == lower) {
      Entry = e;
      return;
    }
  Entry = DefaultFontTableEntry(Name);
}

void AddWindowsJapaneseFaces(std::vector<TFontTable>& Entries) {
  const std::size_t parsed = Entries.size();
  for (const TWindowsJapaneseFace& face : WindowsJapaneseFaces) {
    const std::string faceName = Sjis(face.FaceName);
    const std::string family = Sjis(face.Family);
    const auto begin = Entries.begin(), end = Entries.begin() + static_cast<std::ptrdiff_t>(parsed);
    if (std::any_of(begin, end, [&](const TFontTable& e) { return e.FaceName == faceName; })) continue;
    const auto standIn = std::find_if(begin, end, [&](const TFontTable& e) {
      return e.EnglishName == family && !e.BoldFlag && !e.ItalicFlag;
    });
    if (standIn == end) continue;
    TFontTable entry = *standIn;
    entry.FaceName = faceName;
    entry.EnglishName = Sjis(face.EnglishName);
    entry.PostScriptName = Sjis(face.PostScriptName);
    entry.FontFileName = Sjis(face.FontFileName);
    Entries.push_back(std::move(entry));
  }
}

void AddVerticalTwins(std::vector<TFontTable>& Entries) {
  const std::size_t count = Entries.size();
  Entries.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    TFontTable& e = Entries[i];
    e.FaceNameLower = LowerCaseName(e.FaceName);
    e.EnglishNameLower = LowerCaseName(e.EnglishName);
    TFontTable twin = e;
    for (std::string* s : {&twin.FaceName, &twin.EnglishName, &twin.FaceNameLower, &twin.EnglishNameLower})
      s->insert(0, 1, '@');
    Entries.push_back(std::move(twin));
  }
}

void KeepSelectableFaces(std::vector<TFontTable>& Entries) {
  // Faces the font system cannot select by that name, and "@" twins of faces
  // without Japanese (so without vertical forms), are dropped.
  Entries.erase(std::remove_if(Entries.begin(), Entries.end(),
                               [](const TFontTable& e) { return !IsScreenFontName(e.FaceName); }),
                Entries.end());
  for (TFontTable& e : Entries) {
    e.PitchFlags = (e.PitchFlags & 0xFF) | PitchFlagsMark;
    e.VariablePitch = (e.PitchFlags & PitchVariable) ? 1 : 0;
  }
}

void InstallFontTable(std::vector<TFontTable> Entries) { Table() = std::move(Entries); }

void BuildFontTable() {
  std::vector<TFontTable> entries;
  ParseFontFiles(ListInstalledFontFiles(), entries);
  AddWindowsJapaneseFaces(entries);
  AddVerticalTwins(entries);
  KeepSelectableFaces(entries);
  InstallFontTable(std::move(entries));
}

void ResetFontTable() { Table().clear(); }
