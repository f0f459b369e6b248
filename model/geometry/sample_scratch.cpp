#include "model/geometry/sample_scratch.h"

#include <stdexcept>
#include <vector>

#include "foundation/tolerance.h"

namespace {
// Each thread samples into its own buffer (the file browser reads drawings on a worker
// while the interface thread draws).
std::vector<TPoint2D>& Buffer() {
  static thread_local std::vector<TPoint2D> buffer;
  return buffer;
}
}  // namespace

TPoint2D* SampleScratch(int MinCount) {
  if (MinCount < 0) throw std::range_error("sample buffer size is negative");
  std::vector<TPoint2D>& buffer = Buffer();
  if (buffer.size() < static_cast<size_t>(SampleScratchInitialCount))
    buffer.assign(SampleScratchInitialCount, TPoint2D{});
  if (buffer.size() < static_cast<size_t>(MinCount)) buffer.resize(GrowCapacity(MinCount));
  return buffer.data();
}

int SampleScratchCapacity() { return static_cast<int>(Buffer().size()); }

void ResetSampleScratch() { std::vector<TPoint2D>().swap(Buffer()); }
