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
// PrefetchRecordHead, and for the geometry of a nearer one, whose kind has arrived by
// then, with PrefetchRecordGeometry. About half the cache lines of a whole record.
inline void PrefetchRecordHead(const TCadRec* R) {
  const char* p = reinterpret_cast<const char*>(R);
  for (std::size_t at = 0; at < offsetof(TCadRec, X); at += 64) __builtin_prefetch(p + at);
  __builtin_prefetch(p + offsetof(TCadRec, Kind));
}
inline void PrefetchRecordGeometry(const TCadRec* R) {
  std::size_t from = 0, to = 0;  // the geometry fields of the kind, [from, to)
  switch (R->Kind) {
    case CadKind::Point: from = offsetof(TCadRec, X), to = offsetof(TCadRec, X1); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: from = offsetof(TCadRec, X1), to = offsetof(TCadRec, CX); break;
    case CadKind::Circle:
    case CadKind::Arc: from = offsetof(TCadRec, EdgeScaleFix), to = offsetof(TCadRec, MKX); break;
    case CadKind::Text: from = offsetof(TCadRec, MKX), to = offsetof(TCadRec, PointFlag); break;
    case CadKind::Vertex:
      // X, Y and Z first, then the vertex's own fields.
      __builtin_prefetch(reinterpret_cast<const char*>(R) + offsetof(TCadRec, Z));
      from = offsetof(TCadRec, PointFlag), to = offsetof(TCadRec, BHandle);
      break;
    default: from = offsetof(TCadRec, BHandle), to = sizeof(TCadRec); break;
  }
  const char* p = reinterpret_cast<const char*>(R);
  for (std::size_t at = from; at < to; at += 64) __builtin_prefetch(p + at);
  __builtin_prefetch(p + to - 1);
}

// A hint for a pass that tests circles and arcs picked out of the records: the kind and
// the centre, radius, angles, slant and flattening, on three cache lines.
inline void PrefetchRecordCurve(const TCadRec* R) {
  const char* p = reinterpret_cast<const char*>(R);
  __builtin_prefetch(p + offsetof(TCadRec, Kind));
  __builtin_prefetch(p + offsetof(TCadRec, CX));
  __builtin_prefetch(p + offsetof(TCadRec, FlatRatio));
}
