#pragma once
// Ear-clipping triangulation of one simple polygon at a time, for the exporters whose
// formats hold only filled triangles. The state is process-wide and not re-entrant:
// load the polygon, set the tolerance, run, read the triangles, clear.
//
// The polygon must be counter-clockwise (callers orient it first): a clockwise
// polygon of four or more points finds no ear and the run fails.
//
// Cost: an ear test looks only at the ring edges whose boxes come near the diagonal
// (a tree of edge boxes over the input order), so a run takes about N log N for
// polygons whose diagonals pass few edges.

#include <vector>

#include "foundation/geometry_types.h"

struct TTriangle2D {
  TPoint2D P[3];
};

// Tolerance of the orientation test (0 until first set).
void TriSetEpsilon(double Tol);

// Replaces the ring with the first N points of Points and empties the triangles.
// A negative N loads nothing. An N larger than the points given is refused: the ring
// is left empty and the result is false (so a following TriRun fails cleanly instead
// of reading past the array).
bool TriSetPolygon(int N, const std::vector<TPoint2D>& Points);

// False when fewer than 3 points are loaded or when the polygon has no ear at some
// stage (not simple, or clockwise); the triangles cut off until then remain readable.
// Every run starts again from the loaded polygon, so running twice gives the same
// triangles, not a second set.
bool TriRun();

int TriCount();

// False (Tri untouched) when I is outside 0 .. TriCount() - 1.
bool TriGet(int I, TTriangle2D& Tri);

// Empties the ring (point count 0). The triangles stay until the next TriSetPolygon.
void TriClear();

// Back to the state at program start: no ring, no triangles, tolerance 0. For tests.
void TriResetState();
