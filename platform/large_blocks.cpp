#include "platform/large_blocks.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// The whole huge pages of From..To (offsets into a block).
bool WholePagesWithin(std::size_t From, std::size_t To, std::size_t& First, std::size_t& Last) {
  First = (From + HugePageBytes - 1) & ~(HugePageBytes - 1);
  Last = To & ~(HugePageBytes - 1);
  return Last > First;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block comes from operator new and goes back to it at
// once: a kept block, or a mapping of our own, is memory the sanitizer never sees
// freed, so a use after free in a large record array would go unnoticed. Pages given
// back with DropLargeBlockPages are poisoned instead, so a read of them is caught.
namespace {
struct TSanitizedBlocks {
  std::mutex Lock;
  std::unordered_map<void*, std::size_t> InUse;
};
TSanitizedBlocks& Blocks() {
  static auto* blocks = new TSanitizedBlocks;  // never destroyed, as below
  return *blocks;
}
}  // namespace

void* TakeLargeBlock(std::size_t Bytes) {
  void* data = ::operator new(Bytes);
  std::lock_guard<std::mutex> guard(Blocks().Lock);
  Blocks().InUse.emplace(data, Bytes);
  return data;
}

void GiveBackLargeBlock(void* Data) {
  std::size_t bytes = 0;
  {
    std::lock_guard<std::mutex> guard(Blocks().Lock);
    const auto it = Blocks().InUse.find(Data);
    if (it == Blocks().InUse.end()) return;  // not ours: nothing to give back
    bytes = it->second;
    Blocks().InUse.erase(it);
  }
  ASAN_UNPOISON_MEMORY_REGION(Data, bytes);
  ::operator delete(Data);
}

void ReleaseLargeBlock(void* Data) { GiveBackLargeBlock(Data); }

void DropLargeBlockPages(void* Data, std::size_t From, std::size_t To) {
  std::size_t first = 0, last = 0;
  if (Data != nullptr && WholePagesWithin(From, To, first, last))
    ASAN_POISON_MEMORY_REGION(static_cast<std::uint8_t*>(Data) + first, last - first);
}

std::size_t KeptLargeBlockTotal() { return 0; }
std::size_t LazyKeptLargeBlockTotal() { return 0; }
#else
namespace {

std::size_t RoundToHugePages(std::size_t Bytes) {
  if (Bytes > static_cast<std::size_t>(-1) - HugePageBytes) throw std::bad_alloc();
  return (Bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
}

// A fresh mapping of Bytes (a multiple of the huge page) aligned to a huge page, so
// the kernel can back all of it with huge pages: one fault per 2 MB instead of 512.
void* MapHugeAligned(std::size_t Bytes) {
  const std::size_t mapped = Bytes + HugePageBytes;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~(std::uintptr_t{HugePageBytes} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t tail = start + mapped - (aligned + Bytes);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + Bytes), tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), Bytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

struct TBlock {
  void* Data;
  std::size_t Bytes;
  bool Lazy;  // handed to the kernel with MADV_FREE: its pages may be taken back
};

struct TBlockStore {
  std::mutex Lock;
  std::unordered_map<void*, std::size_t> InUse;  // block -> its mapped bytes
  std::deque<TBlock> Kept;                        // free blocks, oldest first
  std::size_t KeptBytes = 0;                      // of the backed ones
  std::size_t LazyBytes = 0;
};

TBlockStore& Store() {
  // Never destroyed: arrays of static objects may give blocks back after exit began.
  static auto* store = new TBlockStore;
  return *store;
}

// The pages of a free block become the kernel's to take when memory runs short; until
// then they stay mapped and are used again without a fault (a write cancels the free).
// Done under the store's lock: once the block is listed free, another thread may take
// it, and a late MADV_FREE would throw away what that thread wrote.
bool FreeLazily(const TBlock& B) {
#ifdef MADV_FREE
  return ::madvise(B.Data, B.Bytes, MADV_FREE) == 0;
#else
  (void)B;
  return false;
#endif
}

// Keeps the store under its caps: the oldest backed blocks past the first become lazy,
// the oldest lazy ones past the second (and any the kernel refuses to free lazily) go
// to Released for unmapping outside the lock.
void KeepUnderCaps(TBlockStore& S, std::deque<TBlock>& Released) {
  for (auto it = S.Kept.begin(); S.KeptBytes > KeptLargeBlockBytes && it != S.Kept.end();) {
    if (it->Lazy) {
      ++it;
      continue;
    }
    S.KeptBytes -= it->Bytes;
    if (!FreeLazily(*it)) {
      Released.push_back(*it);
      it = S.Kept.erase(it);
      continue;
    }
    it->Lazy = true;
    S.LazyBytes += it->Bytes;
    ++it;
  }
  for (auto it = S.Kept.begin(); S.LazyBytes > LazyKeptLargeBlockBytes && it != S.Kept.end();) {
    if (!it->Lazy) {
      ++it;
      continue;
    }
    S.LazyBytes -= it->Bytes;
    Released.push_back(*it);
    it = S.Kept.erase(it);
  }
}

}  // namespace

void* TakeLargeBlock(std::size_t Bytes) {
  const std::size_t wanted = RoundToHugePages(Bytes);
  TBlockStore& s = Store();
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    // The smallest kept block that holds the request, and not more than twice over (a
    // large one stays for a large need, and a small array does not hold it meanwhile);
    // of equal ones the newest, which is a backed one if any is (blocks turn lazy
    // oldest first).
    auto best = s.Kept.end();
    for (auto it = s.Kept.begin(); it != s.Kept.end(); ++it)
      if (it->Bytes >= wanted && it->Bytes / 2 <= wanted && (best == s.Kept.end() || it->Bytes <= best->Bytes))
        best = it;
    if (best != s.Kept.end()) {
      const TBlock b = *best;
      s.Kept.erase(best);
      (b.Lazy ? s.LazyBytes : s.KeptBytes) -= b.Bytes;
      s.InUse.emplace(b.Data, b.Bytes);
      return b.Data;
    }
  }
  void* data = MapHugeAligned(wanted);
  std::lock_guard<std::mutex> guard(s.Lock);
  s.InUse.emplace(data, wanted);
  return data;
}

void GiveBackLargeBlock(void* Data) {
  if (Data == nullptr) return;
  TBlockStore& s = Store();
  std::deque<TBlock> released;
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    const auto it = s.InUse.find(Data);
    if (it == s.InUse.end()) return;  // not ours: nothing to give back
    const TBlock b{Data, it->second, false};
    s.InUse.erase(it);
    s.Kept.push_back(b);
    s.KeptBytes += b.Bytes;
    KeepUnderCaps(s, released);
  }
  for (const TBlock& b : released) ::munmap(b.Data, b.Bytes);
}

void ReleaseLargeBlock(void* Data) {
  if (Data == nullptr) return;
  TBlockStore& s = Store();
  std::size_t bytes = 0;
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    const auto it = s.InUse.find(Data);
    if (it == s.InUse.end()) return;  // not ours: nothing to give back
    bytes = it->second;
    s.InUse.erase(it);
  }
  ::munmap(Data, bytes);
}

void DropLargeBlockPages(void* Data, std::size_t From, std::size_t To) {
  std::size_t first = 0, last = 0;
  if (Data != nullptr && WholePagesWithin(From, To, first, last))
    ::madvise(static_cast<std::uint8_t*>(Data) + first, last - first, MADV_DONTNEED);
}

std::size_t KeptLargeBlockTotal() {
  TBlockStore& s = Store();
  std::lock_guard<std::mutex> guard(s.Lock);
  return s.KeptBytes;
}

std::size_t LazyKeptLargeBlockTotal() {
  TBlockStore& s = Store();
  std::lock_guard<std::mutex> guard(s.Lock);
  return s.LazyBytes;
}
#endif
