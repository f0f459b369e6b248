#pragma once
// The message a failed read of a drawing file shows. The open and insert and the file
// browser's preview take it from here, so that one file says the same wherever it is
// read.

#include <cstdint>
#include <string>

// A file of no bytes, and a DXF file the reader refused: its contents are no drawing.
extern const char* const BadDataFormatMessage;

// The message of a native or parts reader's failure result; empty for none (-300: the
// reader has already reported).
std::string ReadFailureMessage(std::int32_t Result, const std::string& FileName);
