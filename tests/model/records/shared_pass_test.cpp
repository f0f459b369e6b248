#include "model/records/shared_pass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Calls per chunk of one pass, counted from whichever thread made them.
struct TChunkCalls {
  explicit TChunkCalls(std::size_t Chunks) : Calls(Chunks) {}
  std::vector<std::atomic<int>> Calls;
  void Run() {
    RunSharedPass(Calls.size(), [this](std::size_t K) { Calls[K].fetch_add(1); });
  }
  bool EachOnce() const {
    for (const std::atomic<int>& c : Calls)
      if (c.load() != 1) return false;
    return true;
  }
};

// A gate chunks wait at until it is opened.
struct TGate {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Open = false;
  int Waiting = 0;
  void Wait() {
    std::unique_lock<std::mutex> guard(Lock);
    ++Waiting;
    Changed.notify_all();
    Changed.wait(guard, [this] { return Open; });
  }
  void WaitForWaiters(int N) {
    std::unique_lock<std::mutex> guard(Lock);
    Changed.wait(guard, [&] { return Waiting >= N; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(Lock);
    Open = true;
    Changed.notify_all();
  }
};

}  // namespace

// Every chunk is worked once, and all of them before the pass returns, for passes of no,
// one, a few and many chunks, one after the other and from several threads at once.
TEST(SharedPassTest, EveryChunkIsWorkedOnceBeforeThePassReturns) {
  for (std::size_t chunks : {0u, 1u, 2u, 7u, 1000u}) {
    SCOPED_TRACE(chunks);
    for (int round = 0; round < 20; ++round) {
      TChunkCalls pass(chunks);
      pass.Run();
      ASSERT_TRUE(pass.EachOnce());
    }
  }
  std::vector<std::unique_ptr<TChunkCalls>> passes;
  for (int t = 0; t < 4; ++t) passes.push_back(std::make_unique<TChunkCalls>(500));
  std::vector<std::thread> callers;
  for (auto& p : passes)
    callers.emplace_back([&p] {
      for (int round = 0; round < 10; ++round) {
        for (std::atomic<int>& c : p->Calls) c = 0;
        p->Run();
        if (!p->EachOnce()) return;
      }
    });
  for (std::thread& t : callers) t.join();
  for (const auto& p : passes) EXPECT_TRUE(p->EachOnce());
}

// A pass never waits for the helper while it serves another pass: it is worked whole
// on its own caller, however long the other pass's chunks take.
TEST(SharedPassTest, APassDoesNotWaitForAHelperBusyElsewhere) {
  TGate gate;
  std::thread held([&gate] { RunSharedPass(2, [&gate](std::size_t) { gate.Wait(); }); });
  gate.WaitForWaiters(1);  // the held pass is open: its caller waits in a chunk
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  TChunkCalls pass(64);
  RunSharedPass(pass.Calls.size(), [&](std::size_t K) {
    if (std::this_thread::get_id() != self) elsewhere.fetch_add(1);
    pass.Calls[K].fetch_add(1);
  });
  EXPECT_TRUE(pass.EachOnce());
  EXPECT_EQ(elsewhere.load(), 0);
  gate.Release();
  held.join();
}
