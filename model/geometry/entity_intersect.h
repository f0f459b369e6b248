#pragma once
// The intersection point of two primitives nearest to a reference point (the
// cursor): the heart of the intersection snap. Line-line, line-circle and
// circle-circle pairs are solved in closed form; every pair with an ellipse or a
// Bezier curve is solved numerically on the Bezier pieces of the arcs nearest to the
// reference point. Work areas are fixed arrays on the stack: nothing is allocated.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/geometry/cad_prim.h"

// True with (X, Y) the intersection of A and B (of several, the one nearest to P; of
// equally near ones the one found later). Side picks one of the two crossings of a
// segment with an arc (as the line-ellipse intersection does); the numeric pairs (a
// Bezier involved, or two arcs) are solved only for Side -1 and give false otherwise.
// A segment meets a Bezier along its whole line. Two plain circles meet where their
// full circles do, whatever their angles. Pairs solved through the line intersection
// may overwrite X and Y even when they give false; the others leave them untouched.
bool RecsIntersection(std::int8_t Side, const TCadPrim& A, const TCadPrim& B, Extended PX, Extended PY,
                      Extended& X, Extended& Y);
