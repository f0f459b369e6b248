#pragma once
// Small arcs and circles as pixel stamps. The Bezier pieces of an arc in pixels are
// its centre plus integer offsets that depend only on its integer radii, tilt and
// angles (with a coordinate lying a hair off a rounding tie, also on which way the
// centre's rounding tips it); the canvas strokes pieces of integer points the same
// wherever they stand on the image. So the pixels of an arc, once drawn, are kept
// relative to its centre and set directly the next time, which costs a handful of
// pixel writes instead of a painter path per piece.

#include <cstddef>
#include <cstdint>

class TCanvas;

// Draws the arc as ArcToBezierPath with the canvas pen would, through a stamp when the
// pen and canvas allow one (a plain one-pixel copy pen on an image, no open path, every
// point of its pieces on the image; a clip drops the pixels outside it); false when the
// caller must draw it itself, as also for an arc met the first time on a clipped canvas.
bool DrawArcStamp(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                  double StartAngle, double EndAngle);
// The band the calling thread paints next of a paint shared out between threads
// (Paint a number of its own for each such paint, 0 for none): an arc across two bands
// is met in both, which does not count as meeting it again.
void SetArcStampBand(std::uint64_t Paint, int Band);
// Forgets the stamps (tests).
void ClearArcStamps();
// How many stamps, and how many of their pixels in all, the store holds at most, 0 for
// its own limits (tests).
void SetArcStampCapacity(std::size_t Stamps, std::size_t Pixels = 0);
// Whether the store holds the arc's stamp (tests).
bool ArcStampKept(std::int32_t RX, std::int32_t RY, double Tilt, double StartAngle, double EndAngle);
