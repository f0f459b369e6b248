#pragma once
// Coinciding entities: the records that lie on top of a picked one, in array order
// (later records are drawn later and lie in front), for the pop-up commands that step
// to the front-most, the next in front, the next behind and the rearmost of them.

#include <cstdint>

#include "model/records/cad_rec.h"

// Modes of FindDuplicateRecs.
namespace DuplicateStep {
constexpr std::uint8_t FrontMost = 1;
constexpr std::uint8_t NextInFront = 2;  // the picked one's own Handle when it is in front
constexpr std::uint8_t NextBehind = 3;   // the picked one's own Handle when it is rearmost
constexpr std::uint8_t RearMost = 4;
}  // namespace DuplicateStep

// The Handle the mode asks for among the records 1..Count that coincide with the first
// record whose Handle is Handle. Records coincide when they share ParentNo and Kind and
//  - points: X and Y are equal;
//  - circles and arcs: CX, CY, R, SA and EA are equal;
//  - texts: MKX, MKY, Posi, Height, Angle, Width and Dire are equal (not the strings);
//  - lines, rectangles and ovals: one's segment lies within the other's (0.001 slack);
//  - vertex runs (Handle names the run's first vertex): the runs have the same number
//    of vertices, each with equal X, Y, Z and handles, and end alike (open or closed).
// With another mode, or when nothing coincides, the result is the picked record's
// index (0 when no record has the Handle).
std::int32_t FindDuplicateRecs(std::uint8_t Mode, std::uint32_t Handle, std::int32_t Count, std::int32_t Unused1,
                               std::int32_t Unused2, const TAry_CadRec& Recs);
