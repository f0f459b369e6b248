#pragma once
// Small helpers shared by every test executable.

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// "00 4B 69" -> bytes; blanks are ignored.
std::vector<std::uint8_t> Hex(const std::string& Text);
// bytes -> "00 4B 69", for readable failure messages.
std::string ToHex(const std::vector<std::uint8_t>& Bytes);
std::string ToHex(const std::string& Bytes);
// Full path of a file under tests/data/.
std::string DataPath(const std::string& Relative);

}  // namespace kvtest
