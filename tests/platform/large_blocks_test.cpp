#include "platform/large_blocks.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer blocks are not kept: a freed large array must be memory the
// sanitizer knows is freed, so that reading it afterwards is reported.
TEST(LargeBlocks, UnderTheSanitizerAFreedLargeArrayIsFreedMemory) {
  TRecyclingAllocator<std::uint64_t> alloc;
  const std::size_t n = LargeBlockBytes / sizeof(std::uint64_t) + 1;
  std::uint64_t* p = alloc.allocate(n);
  p[n - 1] = 1;
  EXPECT_FALSE(__asan_address_is_poisoned(p + n / 2));
  alloc.deallocate(p, n);
  EXPECT_TRUE(__asan_address_is_poisoned(p + n / 2));
  EXPECT_EQ(KeptLargeBlockTotal(), 0u);
  int local = 0;
  GiveBackLargeBlock(&local);  // not a large block: nothing happens
  GiveBackLargeBlock(nullptr);
}
#else
TEST(LargeBlocks, FreedBlockServesTheNextLargeRequestAlreadyWritten) {
  void* first = TakeLargeBlock(LargeBlockBytes + 1);
  std::memset(first, 0x5A, LargeBlockBytes + 1);
  const std::size_t keptBefore = KeptLargeBlockTotal();
  GiveBackLargeBlock(first);
  EXPECT_GT(KeptLargeBlockTotal(), keptBefore);
  // A smaller large request takes the kept block; its bytes are as they were left.
  void* again = TakeLargeBlock(LargeBlockBytes);
  EXPECT_EQ(again, first);
  EXPECT_EQ(static_cast<unsigned char*>(again)[LargeBlockBytes - 1], 0x5A);
  EXPECT_EQ(KeptLargeBlockTotal(), keptBefore);
  GiveBackLargeBlock(again);
}

TEST(LargeBlocks, KeptBlocksStayUnderTheCapOldestFirst) {
  std::vector<void*> blocks;
  const std::size_t each = KeptLargeBlockBytes / 4;
  for (int i = 0; i < 6; ++i) blocks.push_back(TakeLargeBlock(each));
  for (void* b : blocks) GiveBackLargeBlock(b);
  EXPECT_LE(KeptLargeBlockTotal(), KeptLargeBlockBytes);
  // The newest block given back is still kept and serves the next request.
  void* again = TakeLargeBlock(each);
  EXPECT_EQ(again, blocks.back());
  GiveBackLargeBlock(again);
  GiveBackLargeBlock(nullptr);  // harmless, as is a pointer that is not a large block
  int local = 0;
  GiveBackLargeBlock(&local);
}

#endif

TEST(LargeBlocks, VectorGrowsAcrossTheThresholdKeepingItsElements) {
  std::vector<std::uint64_t, TRecyclingAllocator<std::uint64_t>> v;
  const std::size_t n = 2 * LargeBlockBytes / sizeof(std::uint64_t);
  for (std::size_t i = 0; i < n; ++i) v.push_back(i * 7);
  for (std::size_t i = 0; i < n; i += 4099) ASSERT_EQ(v[i], i * 7);
  v.clear();
  v.shrink_to_fit();
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_GT(KeptLargeBlockTotal(), 0u);
#endif
}


}  // namespace
