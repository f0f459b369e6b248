#pragma once
// A growable array whose elements are numbered 1..Count, as the record arrays of the
// drawing are: element 0 exists but is never used, and the count lives beside the
// elements. Indices are checked; a bad one throws std::out_of_range instead of
// touching memory. Capacity grows by the program's common capacity rule.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tolerance.h"
#include "platform/large_blocks.h"

template <typename T>
class TOneBasedArray {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  TOneBasedArray() : Items(1) {}

  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size() - 1); }
  bool Empty() const { return Items.size() == 1; }
  // Elements the array holds room for without reallocating (element 0 not counted).
  std::int32_t Capacity() const { return static_cast<std::int32_t>(Items.capacity() - 1); }

  T& operator[](std::int32_t Index) { return Items[CheckedIndex(Index)]; }
  const T& operator[](std::int32_t Index) const { return Items[CheckedIndex(Index)]; }
  T& Last() { return (*this)[Count()]; }
  const T& Last() const { return (*this)[Count()]; }

  // Makes the array hold NewCount elements; new ones are value-initialised (all
  // zero for the record types), existing ones up to NewCount are kept.
  void SetLength(std::int32_t NewCount) {
    if (NewCount < 0) throw std::range_error("array length " + std::to_string(NewCount));
    std::size_t n = static_cast<std::size_t>(NewCount) + 1;
    if (n > Items.capacity()) ReserveExact(n);  // exact size, as a reader sizes it
    Items.resize(n);
  }

  // Room for at least NewCapacity elements, so that a caller that knows how many it
  // will append grows the array once.
  void Reserve(std::int32_t NewCapacity) {
    if (NewCapacity < 0) throw std::range_error("array capacity " + std::to_string(NewCapacity));
    ReserveExact(static_cast<std::size_t>(NewCapacity) + 1);
  }

  // Room for Extra more elements appended in several steps: the capacity at least
  // doubles when it grows, so that repeated calls cost linear time in all.
  void ReserveMore(std::int32_t Extra) {
    if (Extra < 0) throw std::range_error("array extra capacity " + std::to_string(Extra));
    const std::int64_t needed = std::int64_t{Count()} + Extra;
    if (needed <= Capacity()) return;
    const std::int64_t doubled = std::min<std::int64_t>(2 * std::int64_t{Capacity()}, std::numeric_limits<std::int32_t>::max() - 1);
    if (needed > std::numeric_limits<std::int32_t>::max() - 1) throw std::overflow_error("array count overflow");
    Reserve(static_cast<std::int32_t>(std::max(needed, doubled)));
  }

  // Appends one element (a zeroed one by default) and returns it: Count grows by one.
  T& Append(const T& Item = T()) {
    if (Count() == std::numeric_limits<std::int32_t>::max())
      throw std::overflow_error("array count overflow");
    if (Items.size() == Items.capacity()) {
      T copy(Item);  // Item may be one of our own elements, which growing moves
      Reserve(GrowCapacity(Count() + 1));
      Items.push_back(std::move(copy));
    } else {
      Items.push_back(Item);
    }
    return Items.back();
  }

  // Count becomes 0; the capacity is kept for the next fill.
  void Clear() { Items.resize(1); }

  // Removes element Index; the later ones move down by one.
  void Delete(std::int32_t Index) {
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(Index)));
  }

  // Compacts the array: removes every element for which Drop is true, keeping the order
  // of the others. Returns how many were removed.
  template <typename Pred>
  std::int32_t RemoveIf(Pred Drop) {
    std::size_t kept = 1;
    for (std::size_t i = 1; i < Items.size(); ++i) {
      if (Drop(static_cast<const T&>(Items[i]))) continue;
      if (kept != i) Items[kept] = std::move(Items[i]);
      ++kept;
    }
    std::int32_t removed = static_cast<std::int32_t>(Items.size() - kept);
    Items.resize(kept);
    return removed;
  }

  // Iteration runs over elements 1..Count.
  iterator begin() { return Items.data() + 1; }
  iterator end() { return Items.data() + Items.size(); }
  const_iterator begin() const { return Items.data() + 1; }
  const_iterator end() const { return Items.data() + Items.size(); }

private:
  // Grows the storage to N elements. Large blocks come on huge pages and are reused
  // once freed (platform/large_blocks.h), which makes reading a drawing of many
  // records a good deal cheaper.
  void ReserveExact(std::size_t N) {
    if (N <= Items.capacity()) return;
    TItems grown;
    grown.reserve(N);
    grown.insert(grown.end(), std::make_move_iterator(Items.begin()), std::make_move_iterator(Items.end()));
    Items.swap(grown);
  }

  std::size_t CheckedIndex(std::int32_t Index) const {
    if (Index < 1 || Index > Count())
      throw std::out_of_range("index " + std::to_string(Index) + " outside 1.." +
                              std::to_string(Count()));
    return static_cast<std::size_t>(Index);
  }

  using TItems = std::vector<T, TRecyclingAllocator<T>>;
  TItems Items;  // Items[0] is the unused element 0; size() == Count + 1
};
