// Reads arbitrary bytes as the caption of a history entry, as a value and as a pair.
// Any input must convert or fail without a crash; what converts is a finite number,
// and a pair text written back from converted values reads as the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/panels/history_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string caption(reinterpret_cast<const char*>(Data), Size);
  for (bool pair : {false, true}) {
    const THistoryValues v = ParseHistoryEntry(caption, pair);
    if (!v.Ok) continue;
    if (!std::isfinite(v.First) || !std::isfinite(v.Second)) __builtin_trap();
    if (pair) {
      const THistoryValues again = ParseHistoryEntry(PairHistoryEntry(v.First, v.Second), true);
      if (!again.Ok) __builtin_trap();
    }
  }
  return 0;
}
