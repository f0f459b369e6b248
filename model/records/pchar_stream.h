#pragma once
// The length-prefixed text record that several binary files carry: a 32-bit length N
// (text bytes + 1), then the Shift-JIS text and one zero byte; at most 255 text bytes.

#include <string>

#include "platform/stream.h"

constexpr int MaxPCharTextBytes = 255;

// Writes Text (cut at its first zero byte, and to at most 255 bytes at a character
// boundary, so the record stays within the format's limit). False when the stream did
// not take the whole record.
bool WriteStreamPChar(TStream& Stream, const std::string& Text);

// Reads one record. A length outside 1..256 (a damaged or foreign file) or a record the
// end of the stream cuts short gives false, Text empty, and nothing read past the data.
// A zero byte inside the text ends it.
bool ReadStreamPChar(TStream& Stream, std::string& Text);
