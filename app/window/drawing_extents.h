#pragma once
// The extents that zoom-all shows: the drawing areas and the live records of the base
// area on shown layers and of shown kinds, optionally starting from the paper.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/geometry/rect2d.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// UseStart starts from the rectangle (0, 0)-(StartX, StartY). With nothing found and no
// start the result stays inverted (minimum above maximum): callers take that as empty.
TRect2D CalcDrawingExtents(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                           const std::array<std::uint8_t, 21>& KindShown, const std::array<std::uint8_t, 256>& LayerShown,
                           const TAry_CadRec& Recs, const TStrPool& Pool, const TAry_CadCutArea& Areas);

// CalcDrawingExtents taken record by record, for a pass over a drawing's records that
// has other work to do on each of them while it is in the cache: Take every record
// 1..Count once, each once it is final, in order unless TakenInAnyOrder, then Finish.
// The result is the one CalcDrawingExtents gives for the records as they stand at the
// end, bit for bit.
class TDrawingExtentsPass {
public:
  TDrawingExtentsPass(TPaintBoxView& Box, bool UseStart, double StartX, double StartY,
                      const std::array<std::uint8_t, 21>& KindShown, const std::array<std::uint8_t, 256>& LayerShown,
                      const TStrPool& Pool, const TAry_CadCutArea& Areas);
  // Record Index of Recs; a vertex's predecessor must be final too.
  void Take(const TAry_CadRec& Recs, std::int32_t Index);
  // Take of a text record whose frame's corners are known to lie within Within (see
  // MovedTextFrameWithin): the text is measured only when Within could still widen the
  // rectangle, and then once the other records are in, unless the order they are taken
  // in could matter (see TakenInAnyOrder).
  void TakeTextWithin(const TAry_CadRec& Recs, std::int32_t Index, const TRect2D& Within);
  // Take of records First..Last, from the last to the first, of a drawing just read
  // whose texts' boxes were set from their measured frames: such a text is taken by
  // TakeTextWithin the box its frame lies within (see MovedTextFrameWithin).
  void TakeReadFromLast(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last);
  TRect2D Finish(const TAry_CadRec& Recs);
  // Whether the result is the same, bit for bit, whatever the order the records are
  // taken in: the rectangle is a union, and with a start corner beyond zero on both
  // axes a zero of either sign never becomes one of its sides (a value only replaces a
  // side it lies beyond), so that no signed zero depends on which record came first.
  bool TakenInAnyOrder() const { return AnyOrder; }

private:
  void TakeShown(const TCadRec& Rec, const TAry_CadRec& Recs, std::int32_t Index);
  void TakeShownTextWithin(const TAry_CadRec& Recs, std::int32_t Index, const TRect2D& Within);
  void TakeMeasured(const TAry_CadRec& Recs, std::int32_t Index);
  bool Shown(const TCadRec& Rec) const {
    return Rec.Attr.ParentNo == 0 && LayerShown[Rec.Attr.Layer] && Rec.Kind < KindShown.size() && KindShown[Rec.Kind];
  }
  TPaintBoxView& Box;
  const std::array<std::uint8_t, 21>& KindShown;
  const std::array<std::uint8_t, 256>& LayerShown;
  const TStrPool& Pool;
  TRect2D R;
  // Circles, arcs and vertices, taken last (see CalcDrawingExtents).
  std::vector<std::int32_t> Curves;
  // Texts known to lie within a rectangle that did not lie within this one when they
  // were taken.
  struct TTextWithin {
    std::int32_t Index;
    TRect2D Within;
  };
  std::vector<TTextWithin> Texts;
  bool AnyOrder = false;
};

// The fields a zoom-all pass tests and measures a record by sit on four or five of its
// cache lines: asks for them.
inline void FetchTakenFields(const TCadRec& Rec) {
  __builtin_prefetch(&Rec.Attr.ParentNo);
  __builtin_prefetch(&Rec.Kind);
  __builtin_prefetch(&Rec.X1);
  __builtin_prefetch(&Rec.Y2);
  __builtin_prefetch(&Rec.FlatRatio);
}

// Visit(Index) for records 1..Count of Recs in order. A large drawing's records lie far
// beyond the caches: they are fetched a few records ahead, so that the pass is close to
// a plain scan of memory.
template <class TVisit>
void VisitFetchingAhead(const TAry_CadRec& Recs, TVisit&& Visit) {
  constexpr std::ptrdiff_t fetchAhead = 8;
  const TCadRec* const endRec = Recs.end();
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    const TCadRec& rec = Recs[i];
    if (endRec - &rec > fetchAhead) FetchTakenFields((&rec)[fetchAhead]);
    Visit(i);
  }
}

// VisitFetchingAhead from the last record to the first: a pass right after a read finds
// the records read last still in the cache, and going back from them it meets them
// before they are pushed out by the fetches of the others.
template <class TVisit>
void VisitFromLastFetchingAhead(const TAry_CadRec& Recs, TVisit&& Visit) {
  constexpr std::int32_t fetchAhead = 8;
  for (std::int32_t i = Recs.Count(); i >= 1; --i) {
    if (i > fetchAhead) FetchTakenFields(Recs[i - fetchAhead]);
    Visit(i);
  }
}

// The zoom-all extents a pass over the records gathered, with the paper corner they
// started from: good for a zoom-all of the same records that starts from that corner.
struct TGatheredExtents {
  double StartX = 0, StartY = 0;
  TRect2D Extents;
};

// The world rectangle (MinX, MinY, MaxX, MaxY) around the selected elements 1..Count,
// each shifted by its area's origin offset; from (2147483647, 2147483647) to
// (-2147483646, -2147483646) when none is selected. With Enough, the pass ends at the
// first selected element after which Enough holds for the rectangle so far (which more
// elements only widen): for a caller that only needs to know whether it grows past a size.
TRect2D SelectionExtents(TPaintBoxView& Box, const TAry_CadRec& Elements, std::int32_t Count,
                         const TAry_CadCutArea& Areas, const TStrPool& Pool,
                         const std::function<bool(const TRect2D&)>& Enough = nullptr);
