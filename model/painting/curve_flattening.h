#pragma once
// Runs of cubic Bezier segments as polylines (ten samples per curved segment, two
// points per straight one, shared end points once), for the exchange writers, the
// renderer and the command that turns curves into lines.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// Flattens the Count control points (3N + 1) of Ctrl into Out[0 .. n] and returns n
// (-1 for none). Out grows by the capacity rule; Capacity is the length the caller
// knows Out to have (0: size it here). Control points after the last whole segment
// are ignored.
std::int32_t FlattenBezierRun(std::int32_t Count, const TAry_Point2D& Ctrl, TAry_Point2D& Out, std::int32_t Capacity);

// One line record in Lines for every chord of every vertex run in Recs[First .. Last]
// (Lines is refilled from index 1); the number of lines. The lines take the attribute
// block of their run's last vertex and keep the vertices' area coordinates (the area
// origin the line builder subtracts is added first, so the lines lie on the curve).
// A run closed by a segment back to its first vertex (flag 3) closes with the last
// vertex's outgoing and the first vertex's incoming handle.
std::int32_t CurveRunToLines(std::int32_t First, std::int32_t Last, std::uint32_t& NextId, TAry_CadRec& Lines,
                             const TAry_CadRec& Recs, const TAry_CadCutArea& Areas);
