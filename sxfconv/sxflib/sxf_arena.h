#pragma once
// The storage of one open SXF file's records: pieces cut from a few large blocks, all
// given back at once when the file is closed. A file of a hundred thousand features
// holds tens of megabytes of records; taken piece by piece from the heap and handed
// back at close, those pages went back to the system and were faulted in again by the
// next file, which cost more than reading the file. The large blocks come from the
// kept blocks of the platform (already backed, on huge pages), as the drawing's record
// arrays do; the first block of a file is small, so a small file stays small.

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace sxflib {

class SxfArena {
public:
  SxfArena() = default;
  SxfArena(const SxfArena&) = delete;
  SxfArena& operator=(const SxfArena&) = delete;
  ~SxfArena() { Release(); }

  // Bytes of storage aligned for any record; lives until Release. Throws std::bad_alloc.
  void* Allocate(std::size_t Bytes);
  // Gives every block back; what was allocated must no longer be used.
  void Release();

private:
  struct Block {
    char* data;
    std::size_t size;
    bool large;  // from the kept large blocks
  };
  std::vector<Block> blocks;
  char* at = nullptr;  // the next free byte of the last block
  std::size_t room = 0;
};

// A std::allocator stand-in over an arena (or the heap without one): storage goes back
// only with the arena.
template <class T> struct SxfArenaAllocator {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  SxfArena* arena = nullptr;

  SxfArenaAllocator() = default;
  explicit SxfArenaAllocator(SxfArena* A) : arena(A) {}
  template <class U> SxfArenaAllocator(const SxfArenaAllocator<U>& O) : arena(O.arena) {}  // NOLINT: rebinding

  T* allocate(std::size_t N) {
    if (N > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(arena ? arena->Allocate(N * sizeof(T)) : ::operator new(N * sizeof(T)));
  }
  void deallocate(T* P, std::size_t) {
    if (!arena) ::operator delete(P);
  }
  template <class U> bool operator==(const SxfArenaAllocator<U>& O) const { return arena == O.arena; }
  template <class U> bool operator!=(const SxfArenaAllocator<U>& O) const { return arena != O.arena; }
};

}  // namespace sxflib
