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

// The kept threads and the one run of bands they share. Each thread of a run (the
// caller first, then the kept threads in the order they were started) has a seat, and
// each seat a run of bands in order: a thread takes its own seat's bands from the front
// and, when they are gone, the last band of the seat with the most left, until none is
// left; the caller then waits until every band taken has run. A thread thus paints the
// same part of the picture paint after paint (its stamp store holds that part's arcs),
// and a thread that gets its processor late leaves its bands to the others.
class TBandPool {
public:
  void Run(int Count, int ThreadCount, const std::function<void(int)>& Band) {
    std::unique_lock<std::mutex> lock(Lock);
    Grow(ThreadCount - 1);
    Job = &Band;
    SeatCount = std::min(ThreadCount, int(Threads.size()) + 1);
    Front.assign(std::size_t(SeatCount), 0);
    Back.assign(std::size_t(SeatCount), 0);
    for (int seat = 0; seat < SeatCount; ++seat) {
      Front[std::size_t(seat)] = int(std::int64_t(Count) * seat / SeatCount);
      Back[std::size_t(seat)] = int(std::int64_t(Count) * (seat + 1) / SeatCount);
    }
    Bands = Count;
    Done = 0;
    Error = nullptr;
    ++Generation;
    lock.unlock();
    Wake.notify_all();
    lock.lock();
    TakeBands(lock, 0);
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
      const int seat = int(Threads.size()) + 1;
      try {
        Threads.emplace_back([this, seat] { Serve(seat); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void Serve(int Seat) {
    std::unique_lock<std::mutex> lock(Lock);
    std::uint64_t seen = Generation;
    for (;;) {
      Wake.wait(lock, [&] { return Generation != seen; });
      seen = Generation;
      if (Seat < SeatCount) TakeBands(lock, Seat);  // else the run has the threads it asked for
    }
  }

  // The next band for Seat: its own first, else one of the seat with the most left;
  // -1 when none is left.
  int NextBand(int Seat) {
    const std::size_t own = std::size_t(Seat);
    if (Front[own] < Back[own]) return Front[own]++;
    std::size_t most = own;
    for (std::size_t s = 0; s < Front.size(); ++s)
      if (Back[s] - Front[s] > Back[most] - Front[most]) most = s;
    if (Front[most] >= Back[most]) return -1;
    return --Back[most];
  }

  // Runs bands not yet taken, the lock released while one runs.
  void TakeBands(std::unique_lock<std::mutex>& Held, int Seat) {
    while (Job) {
      const int band = NextBand(Seat);
      if (band < 0) return;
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
  int Bands = 0, Done = 0;
  int SeatCount = 0;                 // the caller's and the kept threads' seats in the run
  std::vector<int> Front, Back;      // each seat's bands not yet taken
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
    n = text ? std::atoi(text) : 0;
    if (n <= 0) n = ProcessorsToRunOn();  // asked each time: the mask can change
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
