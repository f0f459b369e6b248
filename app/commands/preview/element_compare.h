#pragma once
// Whether two element records make the same figure, and the copy of an element into a
// command's pending buffer as a selected element.

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// Same kind and, by kind, the same geometry within the kernel's tolerance: points by
// position, lines end for end (a reversed line differs), circles by centre, radius,
// tilt and ratio, arcs also by their angles. Other kinds are never the same.
bool SameGeometryOf(const TCadRec& A, const TCadRec& B);

// Dst := Src marked selected; a polyline vertex becomes the line of the first segment
// with no end shapes. Other kinds stay an exact copy. A vertex without a segment stays
// an exact copy too, and the result is false.
bool CopyElementMovedOf(TCadRec& Dst, const TCadRec& Src, const TAry_Line2D& Segments);
