#pragma once
// The clocks the side-by-side benchmarks read.

#include <time.h>
#include <x86intrin.h>

#include <cstdint>

// The process's processor time, which a busy shared machine disturbs far less than the
// wall clock.
inline double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The calling thread's processor time.
inline double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The processor's time-stamp counter (constant-rate on this machine), read in a few
// nanoseconds where the clocks above cost a system call of one to three microseconds:
// for timing single events of a few microseconds, whose medians over many events leave
// out the few a busy machine interrupts.
inline std::uint64_t StampTicks() {
  _mm_lfence();
  const std::uint64_t t = __rdtsc();
  _mm_lfence();
  return t;
}

// Time-stamp ticks a second, measured once against the wall clock over 20 ms.
inline double StampTicksPerSecond() {
  static const double rate = [] {
    const double w0 = WallSeconds();
    const std::uint64_t t0 = StampTicks();
    while (WallSeconds() - w0 < 0.02) {
    }
    return double(StampTicks() - t0) / (WallSeconds() - w0);
  }();
  return rate;
}
