#pragma once
// What the program asks about the running system.

#include <cstdint>
#include <string>

// Total size in bytes of the file system holding Path (a program path); -1 on failure.
std::int64_t FileSystemTotalBytes(const std::string& Path);

// Major and minor number of the running kernel ("6.1.0-18-amd64" gives 6 and 1).
bool KernelVersion(int& Major, int& Minor);
