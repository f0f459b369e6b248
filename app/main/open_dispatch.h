#pragma once
// What the open and insert dispatcher decides by itself: the extension it branches on
// and the message it shows for a reader's result.

#include <cstdint>
#include <string>

// The last three characters of the name, ASCII upper-cased ("KVD").
std::string DispatchExtension(const std::string& FileName);
// The message of a native or parts reader's failure result; empty for none (-300: the
// reader has already reported).
std::string ReadFailureMessage(std::int32_t Result, const std::string& FileName);
