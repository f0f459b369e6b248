#pragma once
// Colour values as the settings files and drawings store them: 0x00BBGGRR, or a
// negative system-colour code (0x80000000 + index of the Windows system colour). A
// system colour is resolved from a fixed table of the standard Windows scheme, so a
// settings file reads the same on every desktop.

#include <cstdint>

// The plain 0x00BBGGRR value; non-negative values are returned unchanged, unknown
// system-colour indices give 0 (black), as the system does.
std::int32_t SystemColorToRgb(std::int32_t Color);

// The system colours the controls paint with (0x80000000 + the system-colour index).
enum : std::int32_t {
  clWindow = static_cast<std::int32_t>(0x80000005u),
  clWindowText = static_cast<std::int32_t>(0x80000008u),
  clHighlight = static_cast<std::int32_t>(0x8000000Du),
  clHighlightText = static_cast<std::int32_t>(0x8000000Eu),
  clBtnFace = static_cast<std::int32_t>(0x8000000Fu),
  clGrayText = static_cast<std::int32_t>(0x80000011u),
};

class QColor;
// The colour to paint with for a stored colour value (system colours resolved first).
QColor SystemColorToQColor(std::int32_t Color);
