#include "model/records/shared_pass.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The helper thread and the pass it is offered. Open, Next and Chunks describe the pass
// being shared; Busy counts the helper's chunks under way.
struct THelper {
  std::mutex Lock;
  std::condition_variable Offered, Idle;
  const std::function<void(std::size_t)>* Open = nullptr;
  std::size_t Next = 0, Chunks = 0;
  bool Busy = false;

  void Serve() {
    std::unique_lock<std::mutex> guard(Lock);
    for (;;) {
      Offered.wait(guard, [this] { return Open != nullptr && Next < Chunks; });
      const std::size_t k = Next++;
      const std::function<void(std::size_t)>& work = *Open;
      Busy = true;
      guard.unlock();
      work(k);
      guard.lock();
      Busy = false;
      Idle.notify_all();
    }
  }
};

// Started on first use and never stopped: it sleeps between passes, and at exit it is
// left asleep like the process's other static state.
THelper* Helper() {
  static THelper* const helper = []() -> THelper* {
    auto* h = new THelper;
    try {
      std::thread(&THelper::Serve, h).detach();
    } catch (const std::system_error&) {
      delete h;
      return nullptr;  // no thread to be had: every pass runs on its caller
    }
    return h;
  }();
  return helper;
}

}  // namespace

void RunSharedPass(std::size_t Chunks, const std::function<void(std::size_t)>& Work) {
  THelper* h = Chunks > 1 ? Helper() : nullptr;
  bool shared = false;
  if (h != nullptr) {
    std::lock_guard<std::mutex> guard(h->Lock);
    if (h->Open == nullptr) {
      h->Open = &Work;
      h->Next = 0;
      h->Chunks = Chunks;
      shared = true;
    }
  }
  if (!shared) {
    for (std::size_t k = 0; k < Chunks; ++k) Work(k);
    return;
  }
  h->Offered.notify_one();
  for (;;) {
    std::size_t k = 0;
    {
      std::lock_guard<std::mutex> guard(h->Lock);
      if (h->Next >= h->Chunks) break;
      k = h->Next++;
    }
    Work(k);
  }
  // Every chunk is taken: only the one the helper may be in is left to wait for.
  std::unique_lock<std::mutex> guard(h->Lock);
  h->Idle.wait(guard, [h] { return !h->Busy; });
  h->Open = nullptr;
}
