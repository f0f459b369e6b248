#pragma once
// What the section readers of the native drawing file share while one main part is
// read: the stream the items come from, the drawing's folder for relative paths, the
// id counters to raise, and the rule that keeps a damaged index from allocating what
// the file cannot describe.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/tolerance.h"
#include "model/records/one_based_array.h"
#include "platform/stream.h"

class TKvdItemCursor;

// The highest ids in use; raised to the largest id read.
struct TKvdIdCounters {
  std::int32_t LastEntityId = 0;
  std::int32_t LastGroupNo = 0;
  std::int32_t LastBlockId = 0;
  std::int32_t LastPictureId = 0;
};

// Ids are compared unsigned, as the file stores them, except the group numbers.
inline void RaiseUnsigned(std::int32_t& Last, std::uint32_t Id) {
  if (static_cast<std::uint32_t>(Last) < Id) Last = static_cast<std::int32_t>(Id);
}
inline void RaiseSigned(std::int32_t& Last, std::int32_t Id) {
  if (Last < Id) Last = Id;
}

// The smallest entry a list item can be stored in: its index item, a 2-byte code and a
// 4-byte value. An index may skip entries only when the data still ahead could have
// held them at that size.
constexpr std::int64_t cKvdMinEntryBytes = 6;

class TKvdReadContext {
public:
  TKvdItemCursor* Items = nullptr;  // where items come from now
  std::string Folder;                  // the drawing file's folder, base of relative paths
  TKvdIdCounters* Ids = nullptr;
  std::string LastText;                // the most recent text item (codes 2..9)

  // True when the data ahead can account for Entries list entries that an index item
  // creates without filling them. Bytes that vouched for one gap do not vouch for
  // another, so a run of index items cannot multiply what a small file allocates.
  bool RoomForGap(std::int64_t Entries);
  // Items come from elsewhere from now on (the file, for the picture trailer).
  void SwitchTo(TKvdItemCursor& NewItems);

private:
  std::int64_t VouchedUntil = 0;  // stream position up to which bytes vouch for a gap
};

// The capacity a list that must hold Count entries grows to: at least the program's
// capacity step, and at least double, so that a file of a few hundred thousand
// records is not copied dozens of times while it is read.
inline std::int32_t GrownCapacity(std::int32_t Count, std::int32_t OldCapacity) {
  const std::int64_t doubled = std::int64_t{OldCapacity} * 2;
  const std::int32_t step = GrowCapacity(Count);
  return doubled > step && doubled < 0x7FFFFFF0 ? static_cast<std::int32_t>(doubled) : step;
}

// Index selection of a 1-based list: Index beyond the count makes it the count, the
// new entries copies of Fill. False, with nothing changed, for an index below 1 or a
// gap the data cannot account for.
template <typename T>
bool SelectListEntry(TOneBasedArray<T>& List, std::int64_t Index, TKvdReadContext& Context, const T& Fill = T()) {
  if (Index < 1 || Index >= 0x7FFFFFFF) return false;
  const std::int32_t count = List.Count();
  if (Index <= count) return true;
  if (!Context.RoomForGap(Index - count - 1)) return false;
  const auto newCount = static_cast<std::int32_t>(Index);
  if (newCount > List.Capacity()) List.Reserve(GrownCapacity(newCount, List.Capacity()));
  if (newCount == count + 1) {
    List.Append(Fill);
  } else {
    List.SetLength(newCount);
    for (std::int32_t i = count + 1; i <= newCount; ++i) List[i] = Fill;
  }
  return true;
}

// The same for a 0-based table (the block definitions): Index at or beyond the size
// makes the size Index + 1.
template <typename T>
bool SelectTableEntry(std::vector<T>& Table, std::int64_t Index, TKvdReadContext& Context) {
  if (Index < 0 || Index >= 0x7FFFFFFE) return false;
  const auto size = static_cast<std::int64_t>(Table.size());
  if (Index < size) return true;
  if (!Context.RoomForGap(Index - size)) return false;
  const auto newSize = static_cast<std::int32_t>(Index + 1);
  if (static_cast<std::size_t>(newSize) > Table.capacity())
    Table.reserve(static_cast<std::size_t>(GrownCapacity(newSize, static_cast<std::int32_t>(Table.capacity()))));
  Table.resize(static_cast<std::size_t>(newSize));
  return true;
}
