/*
 * Keeps two parallel vectors, texts and their objects, in step and reports each finished change to
 * one handler. The mutators change both vectors first and call Changed last, so the handler
 * already sees the new contents. Additions go through AddObject, which picks the sorted place or
 * the end, while Assign is built from Clear and AddStrings and so reports one clear plus one
 * insertion per text.
 */
#include "components/combos/inplace_items.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "platform/codepage.h"

// Decoding comes first because the second byte of a Shift-JIS character can have the value of an
// ASCII letter, so ignoring case on raw bytes could treat different characters as equal.
int CompareItemText(const std::string& A, const std::string& B) {
  return SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive);
}

void TInplaceItems::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("TInplaceItems: List index out of bounds (" + std::to_string(Index) + ")");
}

const std::string& TInplaceItems::Strings(int Index) const {
  CheckIndex(Index);
  return Texts[static_cast<std::size_t>(Index)];
}

std::intptr_t TInplaceItems::Objects(int Index) const {
  CheckIndex(Index);
  return Objs[static_cast<std::size_t>(Index)];
}

void TInplaceItems::Changed(TItemsChange::TKind Kind, int A, int B) {
  if (OnChanged) OnChanged(TItemsChange{Kind, A, B});
}

// The binary search needs Texts to be in CompareItemText order already. With "a", "B", "c" the
// position for "b" is 2, behind its equal "B".
int TInplaceItems::SortedPosition(const std::string& S) const {
  // After every equal text, so equal texts keep the order they were added in.
  const auto at = std::upper_bound(Texts.begin(), Texts.end(), S,
                                   [](const std::string& a, const std::string& b) { return CompareItemText(a, b) < 0; });
  return static_cast<int>(at - Texts.begin());
}

int TInplaceItems::AddObject(const std::string& S, std::intptr_t Object) {
  const int at = IsSorted ? SortedPosition(S) : Count();
  Texts.insert(Texts.begin() + at, S);
  Objs.insert(Objs.begin() + at, Object);
  Changed(TItemsChange::Inserted, at);
  return at;
}

void TInplaceItems::AddStrings(const std::vector<std::string>& List) {
  for (const std::string& s : List) Add(s);
}

// A sorted list ignores Index entirely, so even an out-of-range one does not throw there.
// Otherwise Index equal to Count is allowed and appends.
void TInplaceItems::Insert(int Index, const std::string& S) {
  if (IsSorted) {
    Add(S);
    return;
  }
  if (Index < 0 || Index > Count())
    throw std::out_of_range("TInplaceItems: List index out of bounds (" + std::to_string(Index) + ")");
  Texts.insert(Texts.begin() + Index, S);
  Objs.insert(Objs.begin() + Index, 0);
  Changed(TItemsChange::Inserted, Index);
}

void TInplaceItems::Delete(int Index) {
  CheckIndex(Index);
  Texts.erase(Texts.begin() + Index);
  Objs.erase(Objs.begin() + Index);
  Changed(TItemsChange::Deleted, Index);
}

void TInplaceItems::Exchange(int A, int B) {
  CheckIndex(A);
  CheckIndex(B);
  std::swap(Texts[static_cast<std::size_t>(A)], Texts[static_cast<std::size_t>(B)]);
  std::swap(Objs[static_cast<std::size_t>(A)], Objs[static_cast<std::size_t>(B)]);
  Changed(TItemsChange::Exchanged, A, B);
}

// To is the index the item has afterwards, counted with the item already taken out: moving 0 to 2
// in a, b, c, d gives b, c, a, d. Equal indexes return before the range checks, so they neither
// throw nor report.
void TInplaceItems::Move(int From, int To) {
  if (From == To) return;
  CheckIndex(From);
  CheckIndex(To);
  const std::string text = Texts[static_cast<std::size_t>(From)];
  const std::intptr_t object = Objs[static_cast<std::size_t>(From)];
  Texts.erase(Texts.begin() + From);
  Objs.erase(Objs.begin() + From);
  Texts.insert(Texts.begin() + To, text);
  Objs.insert(Objs.begin() + To, object);
  Changed(TItemsChange::Moved, From, To);
}

void TInplaceItems::Clear() {
  Texts.clear();
  Objs.clear();
  Changed(TItemsChange::Cleared);
}

void TInplaceItems::Put(int Index, const std::string& S) {
  CheckIndex(Index);
  Texts[static_cast<std::size_t>(Index)] = S;
  Changed(TItemsChange::Replaced, Index);
}

void TInplaceItems::Assign(const std::vector<std::string>& List) {
  const std::vector<std::string> copy = List;  // List may be this list's own texts
  Clear();
  AddStrings(copy);
}

// Unlike the sort order, this match respects case: a list holding only "ABC" gives -1 for "abc".
int TInplaceItems::IndexOf(const std::string& S) const {
  const auto at = std::find(Texts.begin(), Texts.end(), S);
  return at == Texts.end() ? -1 : static_cast<int>(at - Texts.begin());
}

// An empty Prefix matches the first item, and an empty list gives -1.
int TInplaceItems::FirstWithPrefix(const std::string& Prefix) const {
  // Byte prefixes of Shift-JIS texts: Prefix ends on a character boundary, and the
  // same bytes at the start of an item split into the same characters.
  for (std::size_t i = 0; i < Texts.size(); ++i)
    if (Texts[i].size() >= Prefix.size() && Texts[i].compare(0, Prefix.size(), Prefix) == 0)
      return static_cast<int>(i);
  return -1;
}

void TInplaceItems::SetSorted(bool Value) {
  if (Value == IsSorted) return;
  IsSorted = Value;
  if (!Value) return;
  // Sorting indexes instead of texts lets one order rearrange both vectors: texts b, a with
  // objects 1, 2 give order 1, 0 and then a, b with 2, 1. The texts are moved out only after
  // sorting, since the comparison still reads them.
  std::vector<std::size_t> order(Texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return CompareItemText(Texts[a], Texts[b]) < 0; });
  std::vector<std::string> texts;
  std::vector<std::intptr_t> objs;
  for (std::size_t i : order) {
    texts.push_back(std::move(Texts[i]));
    objs.push_back(Objs[i]);
  }
  Texts = std::move(texts);
  Objs = std::move(objs);
  Changed(TItemsChange::Reordered);
}
