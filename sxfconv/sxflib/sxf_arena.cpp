#include "sxfconv/sxflib/sxf_arena.h"

#include <algorithm>
#include <new>

#include "platform/large_blocks.h"

namespace sxflib {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kFirstBlock = std::size_t{256} << 10;
}  // namespace

void* SxfArena::Allocate(std::size_t Bytes) {
  if (Bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
  Bytes = (std::max<std::size_t>(Bytes, 1) + kAlign - 1) & ~(kAlign - 1);
#if defined(__SANITIZE_ADDRESS__)
  // Every piece a block of its own, so that the sanitizer sees each one freed at close
  // and a record used after it.
  blocks.push_back({static_cast<char*>(::operator new(Bytes)), Bytes, false});
  return blocks.back().data;
#else
  if (Bytes > room) {
    // The first block small, the rest large ones (a piece larger than a block gets a
    // block of its own size).
    const bool large = !blocks.empty() || Bytes > kFirstBlock;
    const std::size_t size = large ? std::max(Bytes, LargeBlockBytes) : kFirstBlock;
    char* data = static_cast<char*>(large ? TakeLargeBlock(size) : ::operator new(size));
    blocks.push_back({data, size, large});
    at = data;
    room = size;
  }
  void* p = at;
  at += Bytes;
  room -= Bytes;
  return p;
#endif
}

void SxfArena::Release() {
  for (const Block& b : blocks) {
    if (b.large) GiveBackLargeBlock(b.data);
    else ::operator delete(b.data);
  }
  blocks.clear();
  blocks.shrink_to_fit();
  at = nullptr;
  room = 0;
}

}  // namespace sxflib
