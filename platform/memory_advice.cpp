#include "platform/memory_advice.h"

#include <cstdint>

#include <sys/mman.h>

namespace {
constexpr std::uintptr_t HugePageBytes = std::uintptr_t{2} << 20;
constexpr std::size_t MinAdvisedBytes = std::size_t{8} << 20;
}  // namespace

void AdviseHugePages(void* Data, std::size_t Bytes) {
#ifdef MADV_HUGEPAGE
  if (Data == nullptr || Bytes < MinAdvisedBytes) return;
  // Only the whole huge pages inside the block: madvise wants page-aligned ranges, and
  // the ends may share pages with other allocations.
  const auto start = reinterpret_cast<std::uintptr_t>(Data);
  const std::uintptr_t first = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
  const std::uintptr_t last = (start + Bytes) & ~(HugePageBytes - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Bytes;
#endif
}
