#pragma once
// The numbers every command tests: the event codes of the input record, the key codes
// the drawing area forwards, and the step values shared across commands.

#include <cstdint>

// Event codes (a release is 1 or 3, plus the bits; a key is cIeKey plus its virtual key).
constexpr std::int32_t cIeNone = 0;
constexpr std::int32_t cIeLeft = 1;
constexpr std::int32_t cIeRight = 3;
constexpr std::int32_t cIeDrag = 4;
constexpr std::int32_t cIeShift = 8;
constexpr std::int32_t cIeDouble = 16;
constexpr std::int32_t cIeCtrl = 32;
constexpr std::int32_t cIeAlt = 64;
constexpr std::int32_t cIeKey = 65536;

constexpr std::int32_t cKeyEnter = 65549;
constexpr std::int32_t cKeyShift = 65552;
constexpr std::int32_t cKeyCtrl = 65553;
constexpr std::int32_t cKeyAlt = 65554;
constexpr std::int32_t cKeyEsc = 65563;
constexpr std::int32_t cKeyLeft = 65573;
constexpr std::int32_t cKeyUp = 65574;
constexpr std::int32_t cKeyRight = 65575;
constexpr std::int32_t cKeyDown = 65576;
constexpr std::int32_t cKeyDelete = 65582;
constexpr std::int32_t cKeyF2 = 65649;
constexpr std::int32_t cKeyF3 = 65650;
constexpr std::int32_t cKeyF4 = 65651;

// Step values with a meaning across commands.
constexpr std::uint8_t cStepPlace = 10;        // place the element (paste, properties)
constexpr std::uint8_t cStepMirror = 20;       // pick the mirror line
constexpr std::uint8_t cStepFileBase = 30;     // the parts save's file base point
constexpr std::uint8_t cStepBlockBase = 40;    // the base point of slot 40
constexpr std::uint8_t cStepAngleRef = 77;     // a reference line for an angle
constexpr std::uint8_t cStepMeasureText = 78;  // measuring output placed as text
constexpr std::uint8_t cStepMeasureTable = 79; // ... or as a table
constexpr std::uint8_t cStepPick = 100;        // element picking
