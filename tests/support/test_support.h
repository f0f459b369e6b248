#pragma once
// Small helpers shared by every test executable.

#include <cstdint>
#include <string>
#include <vector>

#include "support/source_paths.h"

namespace kvtest {

// "00 4B 69" -> bytes; blanks are ignored.
std::vector<std::uint8_t> Hex(const std::string& Text);
// bytes -> "00 4B 69", for readable failure messages.
std::string ToHex(const std::vector<std::uint8_t>& Bytes);
std::string ToHex(const std::string& Bytes);
// The libraries a shared library or program names as needed (readelf's NEEDED lines),
// one a line; "" when readelf cannot read it.
std::string NeededLibraries(const std::string& OsPath);
}  // namespace kvtest
