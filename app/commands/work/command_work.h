#pragma once
// The work state the drawing commands' step machines share, as data: the points of the
// construction under way, the hit lists of the accepted picks, the element rows kept
// from each pick and those of the element under the cursor; and the pending chain of
// the continuous line and the free polygon (the main window's pending element list),
// with the limit of its vertex count.
//
// Nothing here draws. The calls that show or withdraw the rubber band around these
// changes belong to the preview protocol and are made by the commands.

#include <array>
#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/geometry/rect2d.h"
#include "model/records/cad_rec.h"

// An anchor with no point: both values at this mark.
constexpr double EmptyAnchor = -888888.0;

// The snap kind, the hover hits and the first point of the rubber band are the
// preview state's; this is the rest.
struct TCommandWork {
  std::array<std::int32_t, 22> HitList{};       // entry 0: 1-based element under the point, 0 none
  std::array<std::int32_t, 22> HitList2{};      // of a construction's second pick
  std::array<std::int32_t, 11> PreviewHits{};   // of the element the rubber band highlights
  bool PreviewHidden = false;
  TPoint2D BasePoint, EndPoint, CursorPoint, PickPoint, AuxPoint;  // sheet coordinates
  TPoint2D DragRect{EmptyAnchor, EmptyAnchor};
  bool MoveStartFlag = false;
  std::int32_t HitRowCount = 0;  // the hit rows of the last pick, shown with the prompt
  // PickRows1..3 with PickCounts1..3: the rows kept from picks 1..3 (entry 0 of a count
  // array is the number of records of row 0; 0 is empty even with rows allocated).
  std::array<TAry_CadRec_D2, 3> PickRows;
  std::array<TAry_Longint, 3> PickCounts;

  bool DragRectEmpty() const { return DragRect.X == EmptyAnchor && DragRect.Y == EmptyAnchor; }
};

// Every pick count array gets length 2 with entry 0 at 0.
void ResetWorkLists(TCommandWork& Work);
// What ends a command: the pick buffers empty (their rows stay allocated).
void EmptyPickBuffers(TCommandWork& Work);

// The element just picked, kept as pick N (1..3): the hit rows copied into the buffer
// and the records of its first row marked selected exactly where the search marked the
// hit. A polyline vertex without a marked segment cannot be kept (Kept false, nothing
// changed). Segment is the picked segment, for the drawing window's reference segment
// N - 1.
struct TKeptPick {
  bool Kept = false;
  TLine2D Segment;
  std::int32_t MarkedIndex = 0;  // 1-based in row 0; 0 when no record carries the mark
};
TKeptPick KeepPickRows(TCommandWork& Work, int N, std::int32_t HitRowCount, const TAry_CadRec_D2& HitRows,
                       const TAry_Longint& HitCounts);

// Grows Acc (the empty start rectangle or a union so far) to hold R; an empty R adds
// nothing. (A union with the empty start value would span everything.)
void UniteRect(TRect2D& Acc, const TRect2D& R);

// --- The pending chain ---

// A chain, open or closed, holds at most this many vertices.
constexpr std::int32_t MaxChainVertices = 10000;

// Whether one more point may join a chain of Pending segments: an open chain of n
// segments has n + 1 vertices, a closed one its first vertex once more.
bool ChainTakesAnotherPoint(std::int32_t Pending, bool Closed);

// The attributes of a pending segment: the write area, selection -1 (drawn as pending),
// layer 0, pen 1, line type 1, width 0.13, full opacity.
TCadAttr PendingSegmentAttr(std::uint8_t WriteArea);

// Appends the segment From-To (sheet coordinates) as pending record Count + 1 and counts
// it; records beyond Count are left-overs of dropped segments and are written over.
void AppendPendingSegment(TAry_CadRec& Recs, std::int32_t& Count, const TPoint2D& From, const TPoint2D& To,
                          std::uint8_t WriteArea, bool EdgeScaleFix, const TAry_CadCutArea& Areas);

// The chain's vertices in sheet coordinates: the start of each pending segment, the end
// of the last, and for a closed chain the first vertex again. Empty without segments.
TAry_Point2D ChainVertices(const TAry_CadRec& Recs, std::int32_t Count, bool Closed, const TAry_CadCutArea& Areas);

// One point taken back: the last pending segment is dropped and BasePoint becomes the
// chain's new end (its first point when no segment remains). False, nothing changed,
// when nothing is pending.
bool DropLastPendingSegment(const TAry_CadRec& Recs, std::int32_t& Count, const TAry_CadCutArea& Areas,
                            TPoint2D& BasePoint);
