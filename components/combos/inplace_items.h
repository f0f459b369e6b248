#pragma once
// The item list of the self-painting combo boxes: a string list (Shift-JIS texts, each
// with an integer object) that reports every change to its owner, so that the shared
// editor showing the list at that moment can follow it change by change. It accepts
// duplicates; while Sorted, new texts go to their sorted place.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TItemsChange {
  enum TKind { Inserted, Deleted, Exchanged, Moved, Cleared, Replaced, Reordered };
  TKind Kind;
  int A = 0;  // the index concerned (Moved: from, Exchanged: first)
  int B = 0;  // Moved: to, Exchanged: second
};

class TInplaceItems {
public:
  using TChangeHandler = std::function<void(const TItemsChange&)>;

  TInplaceItems() = default;
  TInplaceItems(const TInplaceItems&) = delete;
  TInplaceItems& operator=(const TInplaceItems&) = delete;

  // The owner's handler; called after each change.
  void SetChangeHandler(TChangeHandler Handler) { OnChanged = std::move(Handler); }

  int Count() const { return static_cast<int>(Texts.size()); }
  // Index outside 0..Count-1 throws std::out_of_range, as the list index error.
  const std::string& Strings(int Index) const;
  std::intptr_t Objects(int Index) const;
  const std::vector<std::string>& List() const { return Texts; }

  int Add(const std::string& S) { return AddObject(S, 0); }
  int AddObject(const std::string& S, std::intptr_t Object);
  void AddStrings(const std::vector<std::string>& List);
  // Inserts at Index (0..Count); a sorted list puts the text in its sorted place instead.
  void Insert(int Index, const std::string& S);
  void Delete(int Index);
  void Exchange(int A, int B);
  void Move(int From, int To);
  void Clear();
  void Put(int Index, const std::string& S);
  // Clear, then AddStrings.
  void Assign(const std::vector<std::string>& List);

  // First item equal to S (exact bytes), -1 when none.
  int IndexOf(const std::string& S) const;
  // First item, in list order, that begins with Prefix (exact bytes), -1 when none.
  int FirstWithPrefix(const std::string& Prefix) const;

  bool Sorted() const { return IsSorted; }
  // Switching on sorts the list (case ignored, equal texts keep their order).
  void SetSorted(bool Value);

private:
  int SortedPosition(const std::string& S) const;
  void Changed(TItemsChange::TKind Kind, int A = 0, int B = 0);
  void CheckIndex(int Index) const;

  std::vector<std::string> Texts;
  std::vector<std::intptr_t> Objs;
  bool IsSorted = false;
  TChangeHandler OnChanged;
};

// Order of a sorted item list: Shift-JIS texts compared as text, case ignored.
int CompareItemText(const std::string& A, const std::string& B);
