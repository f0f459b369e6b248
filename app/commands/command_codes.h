#pragma once
// The numbers every command tests: the event codes of the input record, the key codes
// the drawing area forwards, and the step values shared across commands.

#include <cstdint>

#include "app/window/ope_input.h"
#include "platform/virtual_keys.h"

// Event codes (a release is 1 or 3, plus the bits; a key is cIeKey plus its virtual
// key), as the drawing window defines them.
constexpr std::int32_t cIeNone = 0;
constexpr std::int32_t cIeLeft = OpeEvent::Left;
constexpr std::int32_t cIeRight = OpeEvent::Right;
constexpr std::int32_t cIeDrag = OpeEvent::Dragged;
constexpr std::int32_t cIeShift = OpeEvent::Shift;
constexpr std::int32_t cIeDouble = OpeEvent::DoubleClick;
constexpr std::int32_t cIeCtrl = OpeEvent::Ctrl;
constexpr std::int32_t cIeAlt = OpeEvent::Alt;
constexpr std::int32_t cIeKey = OpeEvent::Key;

constexpr std::int32_t cKeyEnter = cIeKey + VK_RETURN;
constexpr std::int32_t cKeyShift = cIeKey + VK_SHIFT;
constexpr std::int32_t cKeyCtrl = cIeKey + VK_CONTROL;
constexpr std::int32_t cKeyAlt = cIeKey + VK_MENU;
constexpr std::int32_t cKeyEsc = cIeKey + VK_ESCAPE;
constexpr std::int32_t cKeyLeft = cIeKey + VK_LEFT;
constexpr std::int32_t cKeyUp = cIeKey + VK_UP;
constexpr std::int32_t cKeyRight = cIeKey + VK_RIGHT;
constexpr std::int32_t cKeyDown = cIeKey + VK_DOWN;
constexpr std::int32_t cKeyDelete = cIeKey + VK_DELETE;
constexpr std::int32_t cKeyF2 = cIeKey + VK_F2;
constexpr std::int32_t cKeyF3 = cIeKey + VK_F3;
constexpr std::int32_t cKeyF4 = cIeKey + VK_F4;
static_assert(cKeyEnter == 65549 && cKeyF2 == 65649 && cKeyDelete == 65582, "key numbers of the input record");

// Step values with a meaning across commands.
constexpr std::uint8_t cStepStart = 0;         // where every command starts: nothing input yet
constexpr std::uint8_t cStepSecondPick = 1;    // the next pick, once the host kept the first element
constexpr std::uint8_t cStepFirstPoint = 0;    // the first point of a command drawing point to point
constexpr std::uint8_t cStepNextPoint = 1;     // its next point (a chain's every point after the first)
constexpr std::uint8_t cStepThirdPoint = 2;    // the third point of an arc
constexpr std::uint8_t cStepFourthPoint = 3;   // the fourth input of a command taking four (a centre line's end)
constexpr std::uint8_t cStepPlace = 10;        // place the element (paste, properties)
constexpr std::uint8_t cStepMirror = 20;       // pick the mirror line
constexpr std::uint8_t cStepFileBase = 30;     // the parts save's file base point
constexpr std::uint8_t cStepBlockBase = 40;    // the base point of slot 40
constexpr std::uint8_t cStepMeasureText = 78;  // measuring output placed as text
constexpr std::uint8_t cStepMeasureTable = 79; // ... or as a table
constexpr std::uint8_t cStepPick = 100;        // element picking
