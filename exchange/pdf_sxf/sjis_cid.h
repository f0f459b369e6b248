#pragma once
// The Adobe-Japan1 CID of a Shift-JIS character under the CMap "90msp-RKSJ-H", the
// encoding of every font the PDF writer defines.

#include <cstdint>
#include <string_view>

// Code: the byte of a one-byte character, or lead byte x 256 + trail byte. Every code
// the CMap leaves unmapped (control bytes, user-defined characters) gives CID 1.
std::uint16_t SjisCodeToCid(std::uint16_t Code);

// The CID of one Shift-JIS character held in one or two bytes; an empty text gives 1.
std::uint16_t SjisToCid(std::string_view Ch);
