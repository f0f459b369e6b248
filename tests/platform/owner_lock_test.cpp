// The lock file that names its holder: who counts as live, who as left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/owner_lock.h"
#include "platform/scratch_folder.h"

namespace {

// A process id that ran and has ended.
long EndedPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace

// A lock held in this process is refused to a second taker and looked at as held; given
// up, it is gone and can be taken again.
TEST(OwnerLockTest, AHeldLockIsRefusedAndGoesWithItsHolder) {
  TScratchFolder dir;
  const std::string name = dir.Path("~Kivad1.lock");
  std::unique_ptr<TOwnerLock> first = TOwnerLock::TryTake(name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dir.Get("~Kivad1.lock"), std::to_string(::getpid()) + "\n" + OwnerLockHost() + "\n" + OwnerLockBoot() + "\n");
  EXPECT_EQ(TOwnerLock::TryTake(name), nullptr);
  EXPECT_TRUE(TOwnerLock::IsHeld(name));
  EXPECT_EQ(TOwnerLock::TryTake(name), nullptr);
  first.reset();
  EXPECT_FALSE(dir.Exists("~Kivad1.lock"));
  EXPECT_FALSE(TOwnerLock::IsHeld(name));
  EXPECT_NE(TOwnerLock::TryTake(name), nullptr);
}

// What a lock file nobody holds says decides: another machine's holder may be live (only
// that machine can tell); on this machine, a holder of an ended boot or an ended process
// is not, and neither is a file that names nobody.
TEST(OwnerLockTest, AnUnheldLockFileIsJudgedByWhatItNames) {
  const std::string host = OwnerLockHost(), boot = OwnerLockBoot();
  const std::string ended = std::to_string(EndedPid());
  const struct {
    const char* What;
    std::string Text;
    bool Held;
  } cases[] = {
      {"another machine, a live pid", std::to_string(::getpid()) + "\n" + host + "-b\n" + boot + "\n", true},
      {"another machine, an ended pid", ended + "\n" + host + "-b\n" + boot + "\n", true},
      {"this machine, an ended boot", std::to_string(::getpid()) + "\n" + host + "\nan-ended-boot\n", false},
      {"this machine and boot, an ended pid", ended + "\n" + host + "\n" + boot + "\n", false},
      {"this machine and boot, no file lock", std::to_string(::getppid()) + "\n" + host + "\n" + boot + "\n", false},
      {"empty", "", false},
      {"no host", ended + "\n", false},
      {"not a pid", "x\n" + host + "\n" + boot + "\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TScratchFolder dir;
    dir.Put("~Kivad2.lock", c.Text);
    const std::string name = dir.Path("~Kivad2.lock");
    EXPECT_EQ(TOwnerLock::IsHeld(name), c.Held);
    std::unique_ptr<TOwnerLock> taken = TOwnerLock::TryTake(name);
    EXPECT_EQ(taken == nullptr, c.Held);
    if (c.Held) {
      EXPECT_EQ(dir.Get("~Kivad2.lock"), c.Text) << "another's lock is left as it was";
    }
  }
}
