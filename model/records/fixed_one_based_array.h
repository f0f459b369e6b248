#pragma once
// A fixed-size table whose entries are numbered 1..N, as the line-pattern table of a
// drawing is (pattern 1 is the first entry). Indices are checked: a bad one throws
// std::out_of_range instead of touching memory. Routines that walk the table from
// its first entry with a 0-based position use At0.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

template <typename T, int N>
class TFixedOneBasedArray {
public:
  static constexpr int Size = N;

  T& operator[](int Index) { return Items[Checked(Index, 1)]; }
  const T& operator[](int Index) const { return Items[Checked(Index, 1)]; }
  // Entry Index + 1.
  T& At0(int Index) { return Items[Checked(Index + 1, 1)]; }
  const T& At0(int Index) const { return Items[Checked(Index + 1, 1)]; }

  T* begin() { return Items.data(); }
  T* end() { return Items.data() + N; }
  const T* begin() const { return Items.data(); }
  const T* end() const { return Items.data() + N; }

private:
  static std::size_t Checked(int Index, int First) {
    if (Index < First || Index > N)
      throw std::out_of_range("table index " + std::to_string(Index) + " outside 1.." + std::to_string(N));
    return static_cast<std::size_t>(Index - First);
  }

  std::array<T, N> Items{};
};
