#include "app/window/render/paint_bands.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/window/render/render_shared.h"

namespace {

constexpr int MaxPaintThreads = 4;

// The kept threads and the one run of bands they share. A thread that wakes takes the
// bands not yet taken, one at a time, until none is left; the caller takes them too,
// then waits until every band taken has run.
class TBandPool {
public:
  void Run(int Count, int ThreadCount, const std::function<void(int)>& Band) {
    std::unique_lock<std::mutex> lock(Lock);
    Grow(ThreadCount - 1);
    Job = &Band;
    Seats = ThreadCount - 1;
    Bands = Count;
    Next = 0;
    Done = 0;
    Error = nullptr;
    ++Generation;
    lock.unlock();
    Wake.notify_all();
    lock.lock();
    TakeBands(lock);
    Finished.wait(lock, [&] { return Done == Bands; });
    Job = nullptr;
    const std::exception_ptr error = Error;
    Error = nullptr;
    lock.unlock();
    if (error) std::rethrow_exception(error);
  }

private:
  // Starts threads until there are Want (fewer when the system gives no more).
  void Grow(int Want) {
    while (int(Threads.size()) < Want) {
      try {
        Threads.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(Lock);
    std::uint64_t seen = Generation;
    for (;;) {
      Wake.wait(lock, [&] { return Generation != seen; });
      seen = Generation;
      if (Seats <= 0) continue;  // the run has the threads it asked for
      --Seats;
      TakeBands(lock);
    }
  }

  // Runs bands not yet taken, the lock released while one runs.
  void TakeBands(std::unique_lock<std::mutex>& Held) {
    while (Job && Next < Bands) {
      const int band = Next++;
      const std::function<void(int)>& job = *Job;
      Held.unlock();
      std::exception_ptr error;
      try {
        job(band);
      } catch (...) {
        error = std::current_exception();
      }
      Held.lock();
      if (error && !Error) Error = error;
      if (++Done == Bands) Finished.notify_all();
    }
  }

  std::mutex Lock;
  std::condition_variable Wake, Finished;
  std::vector<std::thread> Threads;
  const std::function<void(int)>* Job = nullptr;
  int Bands = 0, Next = 0, Done = 0;
  int Seats = 0;  // threads of the pool that may still join the run
  std::uint64_t Generation = 0;
  std::exception_ptr Error;
};

// Never destroyed: its threads wait for work until the process ends.
TBandPool& Pool() {
  static TBandPool* pool = new TBandPool;
  return *pool;
}

// One caller at a time: a second paint meanwhile (another thread's) runs its bands alone.
std::mutex& PoolUse() {
  static std::mutex use;
  return use;
}

int ProcessorsToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace

int PaintThreadCount() {
  int n = RenderShared().PaintThreads;
  if (n <= 0) {
    const char* text = std::getenv("KIVADO_PAINT_THREADS");
    n = text ? std::atoi(text) : 1;
    if (text && n <= 0) {
      static const int processors = ProcessorsToRunOn();
      n = processors;
    }
  }
  return std::clamp(n, 1, MaxPaintThreads);
}

void RunBands(int Count, int Threads, const std::function<void(int)>& Band) {
  if (Count <= 0) return;
  std::unique_lock<std::mutex> use(PoolUse(), std::try_to_lock);
  if (Threads <= 1 || Count == 1 || !use.owns_lock()) {
    std::exception_ptr first;
    for (int i = 0; i < Count; ++i) {
      try {
        Band(i);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
    return;
  }
  Pool().Run(Count, std::min(Threads, Count), Band);
}
