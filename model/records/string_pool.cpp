/*
 * Keeps texts under 32-bit ids in insertion order, hands out the lowest unused id, and turns the
 * whole set into a line-based byte form and back. The entries live in a std::list, and FirstById
 * holds iterators into it, which stay valid while other entries come and go. The free ranges
 * mirror that index: an id leaves them when its first entry is appended and returns when its last
 * one is removed, so both must change together. Loading rebuilds the pool line by line through
 * Append.
 */
#include "model/records/string_pool.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::int32_t MaxId = std::numeric_limits<std::int32_t>::max();
constexpr char IdMark = '\x08';  // between the id and the text of a line

void CheckInvariant(bool Holds, const char* What) {
  if (!Holds) throw std::logic_error(What);
}

// The five bytes that would break a line of the stream form, and their escapes.
void AppendEscaped(std::string& Out, const std::string& Text) {
  // Escaping keeps the id mark, line ends and zero bytes out of the text, so the loader can split
  // lines first and undo escapes afterwards. "a?b" becomes "a?0b", because a bare "?" would read
  // as the start of an escape.
  for (char c : Text) {
    switch (c) {
      case '\x00': Out += "?1"; break;
      case '\x08': Out += "?2"; break;
      case '\x0A': Out += "?3"; break;
      case '\x0D': Out += "?4"; break;
      case '\x3F': Out += "?0"; break;
      default: Out += c;
    }
  }
}

// Undoes the escapes; "?" followed by any other byte drops both, a "?" at the very
// end is dropped as well.
std::string Unescaped(const char* Begin, const char* End) {
  // Indexed by the digit after the "?", so it must stay in step with AppendEscaped: "?0" gives the
  // question mark itself, "?3" a line feed.
  static const char Unescape[] = {'\x3F', '\x00', '\x08', '\x0A', '\x0D'};
  std::string text;
  text.reserve(static_cast<std::size_t>(End - Begin));
  for (const char* p = Begin; p < End; ++p) {
    if (*p != '?') {
      text += *p;
      continue;
    }
    if (++p == End) break;
    if (*p >= '0' && *p <= '4') text += Unescape[*p - '0'];
  }
  return text;
}

// The id part of a line: an optional sign and decimal digits within 32 bits.
std::int32_t ParseId(const char* Begin, const char* End) {
  const char* p = Begin;
  bool negative = false;
  if (p < End && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == End) throw std::invalid_argument("string pool: missing id");
  std::int64_t value = 0;
  for (; p < End; ++p) {
    if (*p < '0' || *p > '9') throw std::invalid_argument("string pool: id is not a decimal number");
    value = value * 10 + (*p - '0');
    // Checked after each digit, so a long run of digits throws before the 64-bit value can
    // overflow. The limit is one above MaxId to let "-2147483648" through; without the minus that
    // number is refused below.
    if (value > static_cast<std::int64_t>(MaxId) + 1) throw std::invalid_argument("string pool: id out of range");
  }
  if (negative) value = -value;
  if (value > MaxId) throw std::invalid_argument("string pool: id out of range");
  return static_cast<std::int32_t>(value);
}

// One line of the stream form: "<id> 08 <escaped text>"; a line without the mark or
// with nothing after it holds no entry.
void LoadLine(TStrPool& Pool, const char* Begin, const char* End) {
  const char* mark = std::find(Begin, End, IdMark);
  // Such lines leave before ParseId, so a blank or unmarked line is skipped instead of throwing.
  if (mark == End || mark + 1 == End) return;
  const std::int32_t id = ParseId(Begin, mark);
  Pool.Append(id, Unescaped(mark + 1, End));
}

}  // namespace

void TFreeIdSet::Reset() {
  Ranges.clear();
  Ranges.emplace(1, MaxId);
}

std::int32_t TFreeIdSet::Lowest() const {
  if (Ranges.empty()) throw std::overflow_error("string pool: every id is in use");
  return Ranges.begin()->first;
}

void TFreeIdSet::Take(std::int32_t Id) {
  // The only range that can hold Id is the last one starting at or below it, just before the upper
  // bound.
  auto it = Ranges.upper_bound(Id);
  CheckInvariant(it != Ranges.begin(), "string pool: id taken twice");
  --it;
  const std::int32_t first = it->first, last = it->second;
  CheckInvariant(Id >= first && Id <= last, "string pool: id taken twice");
  // The range is replaced by what is left on either side: taking 5 from 1..9 leaves 1..4 and 6..9,
  // taking 1 leaves 2..9. Id + 1 cannot overflow, since it is formed only when Id is below last.
  it = Ranges.erase(it);
  if (Id < last) it = Ranges.emplace_hint(it, Id + 1, last);
  if (first < Id) Ranges.emplace_hint(it, first, Id - 1);
}

void TFreeIdSet::Release(std::int32_t Id) {
  auto next = Ranges.upper_bound(Id);
  auto prev = next == Ranges.begin() ? Ranges.end() : std::prev(next);
  CheckInvariant(prev == Ranges.end() || prev->second < Id, "string pool: free id released");
  // Joining keeps the ranges from ever touching: with 1..4 and 6..9 free, releasing 5 gives 1..9
  // again. Id + 1 is formed only when a higher range exists, so Id is then below MaxId.
  const bool joinsPrev = prev != Ranges.end() && prev->second == Id - 1;
  const bool joinsNext = next != Ranges.end() && next->first == Id + 1;
  if (joinsPrev && joinsNext) {
    prev->second = next->second;
    Ranges.erase(next);
  } else if (joinsPrev) {
    prev->second = Id;
  } else if (joinsNext) {
    const std::int32_t last = next->second;
    // A map key cannot be changed in place, so the range is entered again under its new, lower
    // first id.
    Ranges.emplace_hint(Ranges.erase(next), Id, last);
  } else {
    Ranges.emplace_hint(next, Id, Id);
  }
}

TStrPool::TStrPool(const TStrPool& Other) {
  // Copying the members would leave FirstById pointing into the other pool's list; appending each
  // entry builds an index into this one.
  for (const TStrPoolEntry& e : Other.List) Append(e.Id, e.Text);
}

TStrPool& TStrPool::operator=(const TStrPool& Other) {
  if (this != &Other) {
    // The copy is finished before this pool changes, so a failure while copying leaves it as it
    // was. Moving a list keeps its iterators valid, so the index moves along with it.
    TStrPool copy(Other);
    *this = std::move(copy);
  }
  return *this;
}

const std::string* TStrPool::Find(std::int32_t Id) const {
  auto it = FirstById.find(Id);
  return it == FirstById.end() ? nullptr : &it->second->Text;
}

std::string* TStrPool::Find(std::int32_t Id) {
  auto it = FirstById.find(Id);
  return it == FirstById.end() ? nullptr : &it->second->Text;
}

void TStrPool::Append(std::int32_t Id, std::string Text) {
  auto entry = List.insert(List.end(), TStrPoolEntry{Id, std::move(Text)});
  if (Id <= 0) return;  // kept for the stream form, never found by id
  // An id already present keeps its earlier entry, so the first one wins. Only that first entry
  // takes the id from the free set; a second Take would throw.
  auto [it, inserted] = FirstById.emplace(Id, entry);
  if (inserted)
    FreeIds.Take(Id);
  else
    ++RepeatsById[Id];
}

bool TStrPool::Remove(std::int32_t Id) {
  auto found = FirstById.find(Id);
  if (found == FirstById.end()) return false;
  // With three entries under id 5 the repeat count is 2: two removals move the index on to the
  // next entry, and the third frees the id. The list entry is erased last, because the search for
  // its successor starts from it.
  const TEntries::iterator entry = found->second;
  auto repeats = RepeatsById.find(Id);
  if (repeats == RepeatsById.end()) {
    FirstById.erase(found);
    FreeIds.Release(Id);
  } else {
    // The next entry with the same id now comes first.
    auto next = std::find_if(std::next(entry), List.end(), [Id](const TStrPoolEntry& e) { return e.Id == Id; });
    CheckInvariant(next != List.end(), "string pool: repeated id lost");
    found->second = next;
    if (--repeats->second == 0) RepeatsById.erase(repeats);
  }
  List.erase(entry);
  return true;
}

void TStrPool::Clear() {
  List.clear();
  FirstById.clear();
  RepeatsById.clear();
  FreeIds.Reset();
}

void StrPoolGet(const TStrPool& Pool, std::int32_t& Id, std::string& String) {
  const std::string* text = Id > 0 ? Pool.Find(Id) : nullptr;
  if (text) {
    String = *text;
  } else {
    String.clear();
    Id = 0;
  }
}

void StrPoolSet(TStrPool& Pool, std::int32_t& Id, const std::string& String) {
  // The text changes in place, so every holder of this id sees the new one.
  if (std::string* text = Id > 0 ? Pool.Find(Id) : nullptr)
    *text = String;
  else
    Id = StrPoolAdd(Pool, String);
}

std::int32_t StrPoolAdd(TStrPool& Pool, const std::string& String) {
  if (String.empty()) return 0;
  const std::int32_t id = Pool.LowestFreeId();
  Pool.Append(id, String);
  return id;
}

void StrPoolDelete(TStrPool& Pool, std::int32_t& Id) {
  if (Id > 0) Pool.Remove(Id);
  Id = 0;
}

bool SaveStrPool(const TStrPool& Pool, TStream& Stream) {
  std::string text;
  for (const TStrPoolEntry& e : Pool.Entries()) {
    text += std::to_string(e.Id);
    text += IdMark;
    AppendEscaped(text, e.Text);
    text += "\r\n";
  }
  // The byte count precedes the text, so everything is built and measured before the first write.
  if (text.size() > static_cast<std::size_t>(MaxId)) throw std::overflow_error("string pool: too large to save");
  return Stream.WriteI32(static_cast<std::int32_t>(text.size())) && Stream.WriteExact(text.data(), text.size());
}

bool LoadStrPool(TStrPool& Pool, TStream& Stream) {
  Pool.Clear();
  std::int32_t count = 0;
  if (!Stream.ReadI32(count)) return false;
  if (count == 0) return true;
  if (count < 0) return false;

  const std::int64_t remaining = std::max<std::int64_t>(Stream.Remaining(), 0);
  // The buffer is sized by what the stream still holds, so a damaged count cannot demand a huge
  // allocation. With a count of 100 and 40 bytes left, those 40 are loaded and the result is
  // false.
  std::vector<char> text(static_cast<std::size_t>(std::min<std::int64_t>(count, remaining)));
  if (!Stream.ReadExact(text.data(), text.size())) return false;

  // A zero byte ends the whole text; CR LF, a lone LF and a lone CR end a line.
  const char* end = std::find(text.data(), text.data() + text.size(), '\0');
  for (const char* line = text.data(); line < end;) {
    const char* lineEnd = std::find_if(line, end, [](char c) { return c == '\r' || c == '\n'; });
    LoadLine(Pool, line, lineEnd);
    line = lineEnd;
    if (line < end && *line == '\r') ++line;
    if (line < end && *line == '\n') ++line;
  }
  return text.size() == static_cast<std::size_t>(count);
}

thread_local TStrPool StrPool;

void ResetStrPool() { StrPool.Clear(); }
