#pragma once
// The curves the curve command builds, as plain functions: the natural cubic spline
// through points at the parameters 0, 1, 2 …, the uniform cubic B-spline of control
// points, both as a Bezier chain (knot, handle, handle, knot …), the vertex records of
// a chain, and the resampling of a freehand stroke. Nothing here draws or reads the
// window; the command keeps the buffers.

#include <cstdint>
#include <functional>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// B := the Bezier chain of the natural cubic spline (second derivative 0 at both ends)
// through P[0 .. N - 1] at the parameters 0 .. N - 1: 3(N - 1) + 1 points with the
// knots B[3i] = P[i]; returns that count, 0 for N below 2. B is grown when short.
std::int32_t NaturalSplineBezier(const TAry_Point2D& P, std::int32_t N, TAry_Point2D& B);

// B := the Bezier chain of the cubic B-spline of the control points C[0 .. N - 1]
// (N >= 4) over the uniform knots 0 .. N - 3, clamped to its first and last control
// point; returns 3(N - 3) + 1, 0 for N below 4. Params and B are grown when short.
std::int32_t ControlSplineBezier(const TAry_Point2D& C, std::int32_t N, TAry_Double& Params, TAry_Point2D& B);

// The closed through-curve's join at its closing point: the natural spline through
// Before, At and After (parameters 0, 1, 2) gives the handles on either side of At.
// Out and In are chain points 4 and 2 of that spline.
void ClosingJoinHandles(const TPoint2D& Before, const TPoint2D& At, const TPoint2D& After, TPoint2D& Out,
                        TPoint2D& In);

// The marks of a curve under construction: -1 a vertex, -22 the first vertex of the
// last segment, -20 the last vertex.
constexpr std::int32_t CurveMarkVertex = -1, CurveMarkLastSegment = -22, CurveMarkLast = -20;

// Recs := the vertex records of the chain B[0 .. BCount - 1] (one per knot): the first
// with flag 1, the last with flag 4 when Closed else 2, the others 0, each knot with
// its neighbouring handles (the end knots with their own point as the outer handle),
// marked as under construction. The first vertex advances NextId; all share it.
// Returns the record count.
std::int32_t EmitCurveVertices(const TAry_Point2D& B, std::int32_t BCount, bool Closed, TCadAttr Attr,
                               std::uint32_t& NextId, TAry_CadRec& Recs, const TAry_CadCutArea& Areas);

// The kept positions of a freehand stroke of Count segments Starts[j] -> Ends[j]: the
// first and last positions always, in between each position that lies at least
// MinPixels (as PixelLength measures a sheet length) along the stroke from the one
// kept before. With ClosedTail the end of the second-to-last segment is kept too.
TAry_Point2D ResampleStroke(const TAry_Point2D& Starts, const TAry_Point2D& Ends, std::int32_t Count, bool ClosedTail,
                            std::int32_t MinPixels, const std::function<std::int32_t(double)>& PixelLength);
