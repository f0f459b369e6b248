#pragma once
// Side-by-side figures for the benchmark table. The contenders of one figure (the
// sizes of a growth, or our routine and the bare call it is measured against) run in
// rounds, each once per round in turn, so that a change of the shared machine's speed
// touches all of them alike; each contender's figure is its median processor time.
// The counters carry the ratio beside the times, named with the bound the ratio must
// keep, so that the table shows at a glance what holds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_clock.h"

struct TContender {
  std::string Name;
  std::function<void()> Run;
  // Untimed, after each run: waits for work the run left going on other threads, so
  // that it is not counted in the next contender's time.
  std::function<void()> After = nullptr;
};

inline double MedianOf(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const std::size_t n = V.size();
  return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

// Each contender's processor seconds in each of Rounds rounds (after one round not
// counted, which fills the caches and the kept memory blocks), contender by contender.
// Clock may be the wall clock instead, for contenders whose work is shared out between
// threads.
inline std::vector<std::vector<double>> RoundSeconds(const std::vector<TContender>& Contenders, int Rounds,
                                                     double (*Clock)() = CpuSeconds) {
  for (const TContender& c : Contenders) {
    c.Run();
    if (c.After) c.After();
  }
  std::vector<std::vector<double>> times(Contenders.size());
  for (int r = 0; r < Rounds; ++r) {
    for (std::size_t i = 0; i < Contenders.size(); ++i) {
      const double t0 = Clock();
      Contenders[i].Run();
      times[i].push_back(Clock() - t0);
      if (Contenders[i].After) Contenders[i].After();
    }
  }
  return times;
}

// The median processor seconds of each contender over Rounds rounds (see RoundSeconds).
inline std::vector<double> MedianSeconds(const std::vector<TContender>& Contenders, int Rounds,
                                         double (*Clock)() = CpuSeconds) {
  std::vector<double> medians;
  for (const auto& t : RoundSeconds(Contenders, Rounds, Clock)) medians.push_back(MedianOf(t));
  return medians;
}

// The median over the rounds of A's time over B's time in the same round. A core of the
// shared virtual machine runs at one of two speeds that change from one run to another
// at random (the same JWW read takes some 45 or some 75 ms, with no page fault), and
// where that falls near half and half, the median of each contender's own rounds lands
// at either speed for either contender: ratios of 0.8 and 1.4 for the same build. The
// ratio of two runs side by side at one speed is the work's; its median leaves out the
// rounds whose two runs fell at different speeds, unless most of them did.
inline double MedianRoundRatio(const std::vector<double>& A, const std::vector<double>& B) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < A.size() && r < B.size(); ++r)
    if (B[r] > 0) ratios.push_back(A[r] / B[r]);
  return MedianOf(ratios);
}

// Freed memory stays with the process, blocks of any size included: otherwise each run
// faults the pages of a fresh block in, which on a shared virtual machine costs more
// than the work (some 45 us a page here) and would be timed as the routine's. The
// setting holds for the rest of the benchmark program.
inline void KeepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// Undoes KeepFreedMemory for the benchmarks that follow: freed memory above the
// allocator's usual 128 KB goes back to the system again, so that faulting it in afresh
// is timed as part of the routine (as it is in the programs).
inline void GiveBackFreedMemory() {
  mallopt(M_MMAP_MAX, 65536);
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
}

// "10k/1k" style names for the sizes of a growth figure.
inline std::string SizeName(long long N) {
  char text[32];
  if (N >= 1000000 && N % 1000000 == 0) std::snprintf(text, sizeof text, "%lldM", N / 1000000);
  else if (N >= 1000 && N % 1000 == 0) std::snprintf(text, sizeof text, "%lldk", N / 1000);
  else std::snprintf(text, sizeof text, "%lld", N);
  return text;
}

// Runs Fn(size) for each size in rounds, sizes in turn, after one round not counted;
// Fn returns the processor seconds of the part it measures (see CpuSeconds), so that
// preparing its input stays out of the figure. Reports each size's median time in
// milliseconds and the ratio of each size's time to the one before; with PerItem, the
// nanoseconds per item and the ratio of each size's time per item to the smallest's.
// Bound names the limit of the last ratio in its counter's name.
inline void ReportGrowth(benchmark::State& State, const std::vector<long long>& Sizes, int Rounds, bool PerItem,
                         const std::string& Bound, const std::function<double(long long)>& Fn) {
  // Freed memory stays with the process (up to 32 MB a block): otherwise the larger
  // sizes' blocks go back to the system after each run and their pages are faulted in
  // afresh in the next, which on a shared virtual machine costs more than the work and
  // would be timed as growth of the routine.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  std::vector<double> medians;
  for (auto _ : State) {
    for (long long n : Sizes) Fn(n);
    std::vector<std::vector<double>> times(Sizes.size());
    for (int r = 0; r < Rounds; ++r)
      for (std::size_t i = 0; i < Sizes.size(); ++i) times[i].push_back(Fn(Sizes[i]));
    medians.clear();
    for (const auto& t : times) medians.push_back(MedianOf(t));
  }
  for (std::size_t i = 0; i < Sizes.size(); ++i) {
    const double figure = PerItem ? medians[i] * 1e9 / static_cast<double>(Sizes[i]) : medians[i] * 1e3;
    State.counters[SizeName(Sizes[i]) + (PerItem ? "_ns/item" : "_ms")] = figure;
    if (i == 0) continue;
    const std::size_t peer = PerItem ? 0 : i - 1;
    const double before = medians[peer] / (PerItem ? static_cast<double>(Sizes[peer]) : 1.0);
    const double now = medians[i] / (PerItem ? static_cast<double>(Sizes[i]) : 1.0);
    std::string name = SizeName(Sizes[i]) + "/" + SizeName(Sizes[peer]);
    if (i + 1 == Sizes.size() && !Bound.empty()) name += "(" + Bound + ")";
    State.counters[name] = before > 0 ? now / before : 0;
  }
}
