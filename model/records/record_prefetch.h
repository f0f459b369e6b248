#pragma once
// A hint for loops over a drawing's records that copy or fill each record whole, one
// after the other: a large drawing's records lie far beyond the caches, and such a loop
// asks for the memory of the record a few places on while it works on the current one.

#include <cstddef>  // offsetof

#include "model/records/cad_rec.h"

// Asks the processor to fetch every cache line of the record at R now (to be written
// when ForWrite). Only a hint: R must lie inside the array's storage (its capacity),
// not necessarily among its elements.
template <bool ForWrite>
inline void PrefetchRecord(const TCadRec* R) {
  const char* p = reinterpret_cast<const char*>(R);
  for (std::size_t b = 0; b < sizeof(TCadRec); b += 64) __builtin_prefetch(p + b, ForWrite ? 1 : 0, 3);
}

// Two hints for a pass that reads the fields every record has (the handles, the box,
// the attribute block and the kind, all before the geometry) and only the geometry of
// the record's own kind: it asks for the common part of a record far ahead with
// PrefetchRecordHead, and for the geometry of a nearer one with PrefetchRecordGeometry.
inline void PrefetchRecordHead(const TCadRec* R) {
  const char* p = reinterpret_cast<const char*>(R);
  for (std::size_t at = 0; at < offsetof(TCadRec, GeometryBytes); at += 64) __builtin_prefetch(p + at);
  __builtin_prefetch(p + offsetof(TCadRec, GeometryBytes) - 1);
}
inline void PrefetchRecordGeometry(const TCadRec* R) {
  // The kinds share one geometry block of two or three cache lines.
  const char* p = reinterpret_cast<const char*>(R);
  for (std::size_t at = offsetof(TCadRec, GeometryBytes); at < sizeof(TCadRec); at += 64) __builtin_prefetch(p + at);
  __builtin_prefetch(p + sizeof(TCadRec) - 1);
}

// A hint for a pass that tests circles and arcs picked out of the records: the kind and
// the centre, radius, angles, slant and flattening, on three cache lines.
inline void PrefetchRecordCurve(const TCadRec* R) {
  const char* p = reinterpret_cast<const char*>(R);
  __builtin_prefetch(p + offsetof(TCadRec, Kind));
  __builtin_prefetch(p + offsetof(TCadRec, CX));
  __builtin_prefetch(p + offsetof(TCadRec, FlatRatio));
}
