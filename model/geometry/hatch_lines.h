#pragma once
// The hatch line generator's geometry: the closed polygon of a picked boundary (lines
// and arcs in order around it, or one circle), and the pattern of rows, strokes,
// crosses, boxes or circles that fills it, clipped to that polygon. Everything is in
// sheet coordinates (area origins already added); storing the result as elements is
// the caller's.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// The eight patterns of the hatch panel's list, by index.
namespace HatchPattern {
constexpr int Single = 0;   // one line per row
constexpr int Double = 1;   // two lines, Q apart
constexpr int Triple = 2;   // three lines, Q apart
constexpr int Brick = 3;    // rows Q apart with strokes staggered by half a brick
constexpr int Dash = 4;     // short dashes of length T
constexpr int Plus = 5;     // crosses T wide and Y high
constexpr int Box = 6;      // rectangles T wide and Y high
constexpr int Circle = 7;   // circles of radius T
constexpr int Count = 8;
}  // namespace HatchPattern

// The chords that stand for a circle boundary.
constexpr std::int32_t HatchCircleChords = 1000;
// Generated pieces a single run may make before clipping; above it nothing is made.
constexpr double HatchSegmentLimit = 200000;

struct THatchParams {
  int Pattern = HatchPattern::Single;
  double AngleDeg = 0;    // the rows' direction, counter-clockwise from +X
  double Pitch = 10;      // P, the row pitch (Q for the brick pattern)
  double YPitch = 10;     // Q
  double YokoL = 10;      // Y
  double TateL = 10;      // T
  double Scale = 1;       // S: the area's scale ratio, applied to every length
  TPoint2D Base;          // the rows and columns pass through it
};

// A circle boundary (the last boundary element of kind 2) replaced by exactly
// HatchCircleChords line copies (kind 1, line type 20, selection value 1) in
// counter-clockwise order, each chord's angle computed from its index so that the last
// one ends exactly where the first begins. Count becomes their number. False, nothing
// changed, when there is no circle to replace.
bool ReplaceCircleBoundary(TAry_CadRec& Recs, std::int32_t& Count);

// The closed polygon through boundary elements 1..Count (a line gives its start, an arc
// 50 samples in the direction the chain runs through it; other kinds nothing), its
// first point repeated last. Consecutive repeated points are dropped. Poly grows as
// needed.
void BuildHatchPolygon(const TAry_CadRec& Recs, std::int32_t Count, TAry_Point2D& Poly);

struct THatchResult {
  std::vector<TLine2D> Lines;       // clipped pieces, in the order made
  std::vector<TPoint2D> Centres;    // circle centres of the circle pattern
  double CircleRadius = 0;
};

enum class THatchStatus {
  Done,          // Result holds the pattern (possibly empty)
  NoBoundary,    // fewer than three polygon points: nothing to fill
  BadValue,      // a pitch that is not a positive finite length, or another value not finite
  TooMany,       // the pattern would make more than HatchSegmentLimit pieces
};

// How many pieces the pattern makes over Poly before clipping (rows times pieces per
// row); infinite for pitches that are no positive length.
double EstimateHatchPieces(const THatchParams& P, const TAry_Point2D& Poly);

// Fills Poly (closed, as BuildHatchPolygon makes it) with the pattern of P. The rows run
// at P.AngleDeg through the turned base point; each piece is clipped against the
// polygon (at most 500 pieces of one segment kept); a circle is kept when its centre
// does not lie outside the polygon.
THatchStatus GenerateHatch(const THatchParams& P, const TAry_Point2D& Poly, THatchResult& Result);
