#pragma once
// The steps of single commands at which the shared preview draws differently, and the
// measure kinds it tells apart. The
// preview draws from the running command's values alone (so that it runs without the
// host and its families), so it cannot ask a family what its step means: the family's
// step enum takes its number from here instead, and the two cannot drift apart.

#include <cstdint>

namespace PreviewStep {
// A two-point dimension's line being placed, and the leader text's text being placed:
// neither shows the size label.
constexpr std::uint8_t DimensionLinePosition = 2;
constexpr std::uint8_t LeaderTextPlace = 2;
// The measure's second and third points: the coordinate's long arms, the angle's arc.
constexpr std::uint8_t MeasureNext = 1;
constexpr std::uint8_t MeasureThird = 2;
// The measure's result placed as text: the text follows the cursor. The number is the
// angle-reference pick's (cStepAngleRef); the measure command has no such pick, so in
// it 77 is always the text placement, and what reads 77 without asking the command
// (the snap search leaves out the nearest point, the preview ends before the rubber
// band) treats the placement as it treats the pick.
constexpr std::uint8_t MeasureText = 77;
// Elements follow the cursor: the offset's copy, the stretch's drag.
constexpr std::uint8_t OffsetPlace = 5;
constexpr std::uint8_t StretchDrag = 105;
}  // namespace PreviewStep

// The measuring kinds of the main window's measure-kind byte.
namespace MeasureKind {
constexpr std::uint8_t Distance = 0, Circle = 1, Angle = 2, Coordinate = 3, Polygon = 4, CircleArea = 5;
}
