#include "platform/large_blocks.h"

#include <cstring>
#include <set>
#include <vector>

#include <sys/mman.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Both builds: a released block is never kept for reuse.
TEST(LargeBlocks, ReleasedBlockIsNotKept) {
  const std::size_t keptBefore = KeptLargeBlockTotal(), lazyBefore = LazyKeptLargeBlockTotal();
  void* block = TakeLargeBlock(LargeBlockBytes);
  std::memset(block, 0x5A, LargeBlockBytes);
  ReleaseLargeBlock(block);
  EXPECT_EQ(KeptLargeBlockTotal(), keptBefore);
  EXPECT_EQ(LazyKeptLargeBlockTotal(), lazyBefore);
  int local = 0;
  ReleaseLargeBlock(&local);  // not a large block: nothing happens
  ReleaseLargeBlock(nullptr);
}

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


// mincore answers for mapped pages only: whether Block is still the process's memory.
bool Mapped(void* Block) {
  unsigned char resident = 0;
  return ::mincore(Block, 4096, &resident) == 0;
}

TEST(LargeBlocks, BlocksPastTheCapAreKeptLazilyAndServeTheNextRequests) {
  // Larger than any block the other tests leave kept, so best fit picks only these.
  const std::size_t each = KeptLargeBlockBytes / 4 + (std::size_t{6} << 20);
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(TakeLargeBlock(each));
  for (void* b : blocks) std::memset(b, 0x33, 4096);
  for (void* b : blocks) GiveBackLargeBlock(b);
  EXPECT_LE(KeptLargeBlockTotal(), KeptLargeBlockBytes);
  EXPECT_GE(LazyKeptLargeBlockTotal(), 2 * each);  // at least the two oldest went lazy
  // All six come back, none a fresh mapping; the backed ones first.
  std::set<void*> again;
  for (int i = 0; i < 6; ++i) {
    const std::size_t lazyBefore = LazyKeptLargeBlockTotal();
    void* b = TakeLargeBlock(each);
    again.insert(b);
    if (i < 3) EXPECT_EQ(LazyKeptLargeBlockTotal(), lazyBefore) << "a lazy block taken before a backed one";
    auto* bytes = static_cast<volatile unsigned char*>(b);
    bytes[0] = bytes[each - 1] = 0x44;  // a lazy block written again is the owner's memory
    EXPECT_EQ(bytes[0] + bytes[each - 1], 2 * 0x44);
  }
  EXPECT_EQ(again, std::set<void*>(blocks.begin(), blocks.end()));
  for (void* b : blocks) GiveBackLargeBlock(b);
}

TEST(LargeBlocks, AKeptBlockMoreThanTwiceARequestIsLeftForALargeOne) {
  const std::size_t large = std::size_t{1} << 30;  // no other test keeps a block near it
  void* big = TakeLargeBlock(large);
  GiveBackLargeBlock(big);
  void* small = TakeLargeBlock(large / 2 - (std::size_t{4} << 20));
  void* half = TakeLargeBlock(large / 2);  // exactly half: the kept block serves it
  EXPECT_NE(small, big);
  EXPECT_EQ(half, big);
  GiveBackLargeBlock(small);
  GiveBackLargeBlock(half);
}

TEST(LargeBlocks, LazyBlocksPastTheirCapAreUnmappedOldestFirst) {
  // Never written: mapping them costs address space only.
  const std::size_t each = LazyKeptLargeBlockBytes / 4 + (std::size_t{2} << 20);
  std::vector<void*> blocks;
  for (int i = 0; i < 7; ++i) blocks.push_back(TakeLargeBlock(each));
  for (void* b : blocks) GiveBackLargeBlock(b);
  EXPECT_LE(KeptLargeBlockTotal(), KeptLargeBlockBytes);
  EXPECT_LE(LazyKeptLargeBlockTotal(), LazyKeptLargeBlockBytes);
  EXPECT_FALSE(Mapped(blocks.front()));
  EXPECT_TRUE(Mapped(blocks.back()));
  // What is kept is not lost to later requests: the newest block serves the next one.
  void* again = TakeLargeBlock(each);
  EXPECT_EQ(again, blocks.back());
  GiveBackLargeBlock(again);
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
