#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

int CallingThreadNice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

// The reading threads of a thumbnail run lower their own priority: the thread that
// started them (the interface thread) must keep its own.
TEST(ThreadPriority, LowersTheCallingThreadAloneByItsSteps) {
  const int before = CallingThreadNice();
  int inside = 0, after = 0;
  bool lowered = false;
  std::thread worker([&] {
    const int start = CallingThreadNice();
    lowered = LowerCallingThreadPriority(3);
    inside = CallingThreadNice() - start;
  });
  worker.join();
  after = CallingThreadNice();
  if (before + 3 > 19) GTEST_SKIP() << "the process runs at the lowest priority already";
  EXPECT_TRUE(lowered);
  EXPECT_EQ(inside, 3);
  EXPECT_EQ(after, before);
}

}  // namespace
