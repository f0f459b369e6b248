#pragma once
// Colour values as the settings files and drawings store them: 0x00BBGGRR, or a
// negative system-colour code (0x80000000 + index of the Windows system colour). A
// system colour is resolved from a fixed table of the standard Windows scheme, so a
// settings file reads the same on every desktop.

#include <cstdint>

// The plain 0x00BBGGRR value; non-negative values are returned unchanged, unknown
// system-colour indices give 0 (black), as the system does.
std::int32_t SystemColorToRgb(std::int32_t Color);
