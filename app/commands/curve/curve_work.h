#pragma once
// What the curve command keeps while a curve is entered: the points clicked (or the
// kept samples of a freehand stroke) with their parameters, the Bezier chain built from
// them and its vertex records, the handle ends of the anchor being dragged, and the
// curve kind remembered between starts. The curve as last shown is the main window's
// curve preview list, the Bezier anchors its pending element list.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// The curve kinds (the command's sub-modes).
namespace CurveMode {
constexpr std::uint8_t Bezier = 38;
constexpr std::uint8_t Natural = 39;
constexpr std::uint8_t BSpline = 40;
constexpr std::uint8_t Freehand = 41;
}  // namespace CurveMode

// A freehand stroke holds at most this many samples (and one segment fewer).
constexpr std::int32_t MaxFreehandSamples = 10000;

struct TCurveWork {
  TAry_Point2D Points;  // CurvePoints
  std::int32_t PointCount = 0;
  TAry_Double Params;  // CurveParams
  TAry_Point2D BezierPoints;
  std::int32_t BezierCount = 0;
  TAry_CadRec Vertices;  // the built curve, or the segments of a freehand stroke
  std::int32_t VertexCount = 0;
  TPoint2D HandleOut, HandleIn;  // the dragged anchor's outgoing and mirrored incoming handle ends
  std::uint8_t RememberedMode = 0;  // 0 until a kind was chosen
  bool StrokeFull = false;          // the stroke reached its limit (beeped once)

  void Clear() {
    const std::uint8_t mode = RememberedMode;
    *this = TCurveWork();
    RememberedMode = mode;
  }
};
