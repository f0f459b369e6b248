#pragma once
// The list of drawing scales offered to the user, read from "ScaleList.inb" of the
// settings folder: an 11-byte counted header ("2.0.00" for the current layout), a
// 32-bit count, then per entry the denominator and (current layout only) a factor,
// both as length-prefixed decimal texts.

#include <array>
#include <cstdint>

#include "platform/stream.h"

constexpr int MaxScaleListEntries = 20;

// Entries 1..IniScaleCount (element 0 unused).
extern std::int32_t IniScaleCount;
extern std::array<std::uint16_t, MaxScaleListEntries + 1> IniScaleDens;
extern std::array<double, MaxScaleListEntries + 1> IniScaleFactors;

// Reads "ScaleList.inb" when it exists; a missing file leaves the tables as they
// were. A file claiming more than 20 entries gives the first 20. A file the end cuts
// short throws EInOutError, a denominator that is no decimal number
// std::invalid_argument, one outside 0..65535 std::range_error; the tables keep what
// was read before.
void LoadScaleList();
void ReadScaleList(TStream& File);

void ResetScaleList();
