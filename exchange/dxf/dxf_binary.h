#pragma once
// Binary DXF files: the groups of a text DXF file, written as a 22-byte sentinel and
// then, group after group, the group code (one byte in files of R12 and before, 255
// and two more bytes for a code beyond a byte; two bytes from R13 on, all little-endian)
// and the value in the binary form of its code's range: a string ends at a zero byte,
// reals take 8 bytes, 16-, 32- and 64-bit integers 2, 4 and 8, flags one byte, and a
// binary chunk one byte of length and the bytes. The passes read DXF text by lines, so
// a binary file is turned into the text it stands for before they read it.

#include <cstdint>
#include <string_view>
#include <vector>

// What every binary DXF file starts with.
inline constexpr std::string_view BinaryDxfSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

// Whether Bytes start as a binary DXF file does.
bool IsBinaryDxf(std::string_view Bytes);

// The text of the groups of the binary DXF file Bytes (its sentinel included), each a
// code line and a value line, as a text DXF file holds them: reals in the fewest digits
// that read back as the same number, a chunk as hexadecimal digits. A line break or a
// Ctrl-Z inside a string, which would end the line or the file of the text, becomes a
// space. A group the bytes end inside, and anything after it, is left out, as the end of
// a cut-off text file would be.
std::vector<std::uint8_t> BinaryDxfAsText(std::string_view Bytes);
