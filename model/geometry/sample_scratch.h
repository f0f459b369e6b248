#pragma once
// The process-wide sample buffer of the curve routines: the Bezier distance and
// nearest-point searches put their 1001 samples here and the polygon clipping of the
// hit tests uses it as its work area. Its content means something only during one
// call; none of its users is re-entrant (all run on the user-interface thread).

#include "foundation/geometry_types.h"

// Points the buffer holds at least once it is first used (indices 0 to 5000).
constexpr int SampleScratchInitialCount = 5001;

// The buffer with room for at least MinCount points (never fewer than the initial
// 5001). Growing it moves it: a pointer taken before a larger request is stale.
TPoint2D* SampleScratch(int MinCount = SampleScratchInitialCount);

// Number of points the buffer holds now (0 before first use or after a reset).
int SampleScratchCapacity();

// Frees the buffer; the next request starts again at the initial size. Tests call this
// so no run leaves its samples to the next.
void ResetSampleScratch();
