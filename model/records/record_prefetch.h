#pragma once
// A hint for loops over a drawing's records that copy or fill each record whole, one
// after the other: a large drawing's records lie far beyond the caches, and such a loop
// asks for the memory of the record a few places on while it works on the current one.

#include <cstddef>

#include "model/records/cad_rec.h"

// Asks the processor to fetch every cache line of the record at R now (to be written
// when ForWrite). Only a hint: R must lie inside the array's storage (its capacity),
// not necessarily among its elements.
template <bool ForWrite>
inline void PrefetchRecord(const TCadRec* R) {
  const char* p = reinterpret_cast<const char*>(R);
  for (std::size_t b = 0; b < sizeof(TCadRec); b += 64) __builtin_prefetch(p + b, ForWrite ? 1 : 0, 3);
}
