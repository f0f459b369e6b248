#pragma once
// The numbers of the 45 operation slots: the index of a command in the item and
// mode-button tables, and the value of the current operation the commands compare.

#include <cstdint>

namespace OpeSlot {
constexpr std::uint8_t None = 0;  // the idle item of the window
constexpr std::uint8_t Select = 1;
constexpr std::uint8_t DirectSelect = 2;  // anchor select
constexpr std::uint8_t Paste = 3;
constexpr std::uint8_t Line = 4;
constexpr std::uint8_t Curve = 5;
constexpr std::uint8_t Rect = 6;
constexpr std::uint8_t Circle = 7;
constexpr std::uint8_t MultiText = 8;
constexpr std::uint8_t LeaderText = 9;
constexpr std::uint8_t SingleText = 10;
constexpr std::uint8_t Point = 11;
constexpr std::uint8_t Move = 12;
constexpr std::uint8_t Copy = 13;
constexpr std::uint8_t Delete = 14;
constexpr std::uint8_t Change = 15;
constexpr std::uint8_t Info = 16;  // element information
constexpr std::uint8_t AreaResize = 17;
constexpr std::uint8_t AreaMove = 18;
constexpr std::uint8_t AreaDelete = 19;
constexpr std::uint8_t AreaSort = 20;
constexpr std::uint8_t AreaAdd = 21;
constexpr std::uint8_t Dimension = 22;
constexpr std::uint8_t SunCP = 23;  // no button, no input
constexpr std::uint8_t DoubleLine = 24;
constexpr std::uint8_t CentreLine = 25;
constexpr std::uint8_t Offset = 26;
constexpr std::uint8_t Trim = 27;
constexpr std::uint8_t Fillet = 28;
constexpr std::uint8_t Corner = 29;
constexpr std::uint8_t LineCut = 30;
constexpr std::uint8_t Division = 31;
constexpr std::uint8_t ViewMove = 32;
constexpr std::uint8_t Hatch = 33;
constexpr std::uint8_t Stretch = 34;  // parametric deformation
constexpr std::uint8_t Envelope = 35;
constexpr std::uint8_t Overlap = 36;
constexpr std::uint8_t Measure = 37;
constexpr std::uint8_t Compass = 38;
constexpr std::uint8_t PartsSave = 39;
constexpr std::uint8_t BlockBase = 40;  // the select item a second time, without a button
constexpr std::uint8_t Trace = 41;
constexpr std::uint8_t Origin = 42;
constexpr std::uint8_t Print = 43;
constexpr std::uint8_t Empty = 44;  // holds no item
constexpr int Count = 45;
}  // namespace OpeSlot
