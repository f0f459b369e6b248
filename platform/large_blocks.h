#pragma once
// Large blocks of memory kept for reuse.
//
// A drawing's record arrays run to tens of megabytes. Memory the process has never
// written costs a page fault and the zeroing of the page the first time it is written,
// and on a virtual machine whose host backs memory lazily that first touch can cost
// more than reading the whole drawing file. The blocks of a drawing that was closed, or
// of an array that grew, are therefore kept (up to a cap) and handed to the next large
// array, already backed. Small requests never come here.
//
// Beyond the first cap, freed blocks are still kept but handed to the kernel lazily
// (MADV_FREE): their pages stay with the process, reused without a fault, until the
// system runs short of memory and takes them back like clean file cache. So a drawing
// of a million records closed and reopened (or an array exploded twice) reuses its
// block, yet the memory is the system's whenever another program or drawing needs it.

#include <cstddef>
#include <new>

// Requests of at least this many bytes are served as large blocks.
constexpr std::size_t LargeBlockBytes = std::size_t{8} << 20;
// Kept free blocks that stay backed never exceed this many bytes in all; beyond it the
// oldest are kept lazily.
constexpr std::size_t KeptLargeBlockBytes = std::size_t{512} << 20;
// Lazily kept blocks never exceed this many bytes in all; the oldest are unmapped. The
// kernel may take their pages at any time, so the cap only bounds what the process
// appears to hold while memory is plentiful.
constexpr std::size_t LazyKeptLargeBlockBytes = std::size_t{2} << 30;

// A block of at least Bytes (>= LargeBlockBytes): a kept one when one is big enough and
// at most twice that, else a fresh mapping on huge pages. Throws std::bad_alloc when
// memory is exhausted.
void* TakeLargeBlock(std::size_t Bytes);
// Gives a block from TakeLargeBlock back for reuse.
void GiveBackLargeBlock(void* Data);
// Gives a block from TakeLargeBlock back to the system at once: for a buffer whose
// memory should not outlast its use (it is not kept for reuse).
void ReleaseLargeBlock(void* Data);
// Gives the memory of the bytes From..To of a block from TakeLargeBlock back to the
// system, in the whole huge pages that lie inside (a reader done with the front of a
// large buffer read once from front to back); those bytes read as zeros afterwards.
void DropLargeBlockPages(void* Data, std::size_t From, std::size_t To);
// The bytes of free blocks kept now, backed and lazily (for tests).
std::size_t KeptLargeBlockTotal();
std::size_t LazyKeptLargeBlockTotal();

// The allocator of the record arrays: large requests through the kept blocks, the rest
// through operator new.
template <typename T>
struct TRecyclingAllocator {
  using value_type = T;
  TRecyclingAllocator() = default;
  template <typename U>
  TRecyclingAllocator(const TRecyclingAllocator<U>&) {}  // NOLINT: rebinding is implicit

  T* allocate(std::size_t N) {
    if (N > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = N * sizeof(T);
    if (bytes >= LargeBlockBytes) return static_cast<T*>(TakeLargeBlock(bytes));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* P, std::size_t N) {
    if (N * sizeof(T) >= LargeBlockBytes)
      GiveBackLargeBlock(P);
    else
      ::operator delete(P);
  }
  template <typename U>
  bool operator==(const TRecyclingAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const TRecyclingAllocator<U>&) const { return false; }
};
