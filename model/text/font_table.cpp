#include "model/text/font_table.h"

#include <QString>
#include <algorithm>
#include <mutex>

#include "model/text/font_file_parser.h"
#include "platform/codepage.h"
#include "platform/font_files.h"
#include "platform/font_map.h"

namespace {

// The entries never move once installed, so that an entry a lookup handed out stays
// where it is while another thread's lookup moves a face to those in use: the order
// the lookups search (the faces in use first) is kept apart, as positions into the
// entries. The thumbnail reads measure texts on a thread of their own while the
// interface thread draws texts: every look at the order and every move in it holds the
// lock.
struct TTable {
  std::vector<TFontTable> Entries;
  std::vector<std::size_t> Order;  // the entries' positions, in the order searched
};

TTable& Table() {
  static TTable table;
  return table;
}

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

// The platform's lower case of a Shift-JIS text (full-width letters included).
std::string LowerCaseName(const std::string& Text) { return QStringToSjis(SjisToQString(Text).toLower()); }

bool IsVertical(const std::string& Name) { return !Name.empty() && Name[0] == '@'; }

std::string Sjis(QStringView Text) { return QStringToSjis(Text.toString()); }

// The entry at place Index of the order (lock held).
TFontTable& At(int Index) { return Table().Entries[Table().Order[static_cast<std::size_t>(Index)]]; }

int Count() { return static_cast<int>(Table().Order.size()); }

// Marks the entry at place Index used and moves it behind the entries already in use
// (lock held); its new place.
int Promote(int Index) {
  if (Index < 0 || Index >= Count()) return Index;
  auto& order = Table().Order;
  const auto firstUnused = std::find_if(order.begin(), order.end(),
                                        [](std::size_t e) { return Table().Entries[e].UsedFlag == 0; });
  const int b = firstUnused == order.end() ? 0 : static_cast<int>(firstUnused - order.begin());
  At(Index).UsedFlag = 1;
  // Places b .. Index-1 move one back; the entry takes place b.
  if (b >= Index) return Index;
  std::rotate(order.begin() + b, order.begin() + Index, order.begin() + Index + 1);
  return b;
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

std::vector<TFontTable> FontTableItems() {
  const std::lock_guard<std::mutex> guard(TableLock());
  std::vector<TFontTable> items;
  items.reserve(Table().Order.size());
  for (std::size_t e : Table().Order) items.push_back(Table().Entries[e]);
  return items;
}

int FontTableCount() {
  const std::lock_guard<std::mutex> guard(TableLock());
  return Count();
}

int PromoteEntry(int Index) {
  const std::lock_guard<std::mutex> guard(TableLock());
  return Promote(Index);
}

namespace {

// The place of the entry whose FaceName is Name, -1 when none (lock held).
int FaceNameIndex(const std::string& Name) {
  for (int i = 0; i < Count(); ++i)
    if (At(i).FaceName == Name) return i;
  return -1;
}

// The place of the entry whose English or face name is Name, case ignored (lock held).
int AnyNameIndex(const std::string& Name) {
  // Texts look their face up one after another, mostly under the same name, and the
  // lower case goes through the platform's string conversion twice. Per thread: the
  // names of two threads' texts would overwrite each other's.
  thread_local std::string lastName, lastLower = LowerCaseName(lastName);
  if (Name != lastName) {
    lastLower = LowerCaseName(Name);
    lastName = Name;
  }
  const std::string& lower = lastLower;
  for (int i = 0; i < Count(); ++i) {
    const TFontTable& e = At(i);
    if (e.EnglishNameLower == lower || e.FaceNameLower == lower) return i;
  }
  return -1;
}

// The entry at place Index in place, moved to the faces in use when it is not there
// yet (lock held).
const TFontTable* Used(int Index) {
  if (Index < 0) return nullptr;
  if (At(Index).UsedFlag == 0) Index = Promote(Index);
  return &At(Index);
}

// Copies the entry at place Index out and moves it to the faces in use when it is not
// there yet (lock held).
void Take(int Index, TFontTable& Entry) {
  Entry = At(Index);
  if (Entry.UsedFlag == 0) Promote(Index);
}

}  // namespace

void GetFontTableByFaceName(const std::string& Name, std::uint8_t Mode, TFontTable& Entry) {
  std::unique_lock<std::mutex> guard(TableLock());
  const int i = FaceNameIndex(Name);
  if (i >= 0) return Take(i, Entry);
  guard.unlock();
  Entry = Mode == 1 ? TFontTable{} : NotFoundEntry(Name);
}

void GetFontTableByAnyName(const std::string& Name, TFontTable& Entry) {
  std::unique_lock<std::mutex> guard(TableLock());
  const int i = AnyNameIndex(Name);
  if (i >= 0) return Take(i, Entry);
  guard.unlock();
  Entry = NotFoundEntry(Name);
}

bool FontTableHasFace(const std::string& Name) {
  const std::lock_guard<std::mutex> guard(TableLock());
  return FaceNameIndex(Name) >= 0;
}

const TFontTable* FindFontTableByFaceName(const std::string& Name) {
  const std::lock_guard<std::mutex> guard(TableLock());
  return Used(FaceNameIndex(Name));
}

const TFontTable* FindFontTableByAnyName(const std::string& Name) {
  const std::lock_guard<std::mutex> guard(TableLock());
  return Used(AnyNameIndex(Name));
}

void GetFontTableByEnglishName(const std::string& Name, TFontTable& Entry) {
  const std::string lower = LowerCaseName(Name);
  {
    const std::lock_guard<std::mutex> guard(TableLock());
    for (int i = 0; i < Count(); ++i)
      if (At(i).EnglishNameLower == lower) {
        Entry = At(i);
        return;
      }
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

void InstallFontTable(std::vector<TFontTable> Entries) {
  const std::lock_guard<std::mutex> guard(TableLock());
  TTable& t = Table();
  t.Entries = std::move(Entries);
  t.Order.resize(t.Entries.size());
  for (std::size_t i = 0; i < t.Order.size(); ++i) t.Order[i] = i;
}

void BuildFontTable() {
  std::vector<TFontTable> entries;
  ParseFontFiles(ListInstalledFontFiles(), entries);
  AddWindowsJapaneseFaces(entries);
  AddVerticalTwins(entries);
  KeepSelectableFaces(entries);
  InstallFontTable(std::move(entries));
}

void ResetFontTable() {
  const std::lock_guard<std::mutex> guard(TableLock());
  Table().Entries.clear();
  Table().Order.clear();
}
