#pragma once
// The exports of the installer's helper library (lib_kvinst.so), for an install
// script. Texts are zero-terminated Shift-JIS; results are 16-bit. No export lets an
// exception out; each call is independent.
//   GetEnvMulti()                    1: settings are kept per user
//   GetEnvVer(folder)                settings generation of the installation, 0, or -1
//   CopyEnv(folder, mode, scope)     0 done, -1 no such installation folder, -2 a mark
//                                    could not be written

#include <cstdint>

extern "C" {
using TGetEnvMultiFunc = std::int16_t (*)();
using TGetEnvVerFunc = std::int16_t (*)(const char* InstallFolder);
using TCopyEnvFunc = std::int16_t (*)(const char* InstallFolder, const char* ModeLetter, const char* ScopeLetter);

std::int16_t GetEnvMulti();
std::int16_t GetEnvVer(const char* InstallFolder);
std::int16_t CopyEnv(const char* InstallFolder, const char* ModeLetter, const char* ScopeLetter);
}

// The library's name for SharedLibraryFileName.
constexpr const char* KvInstLibraryName = "_kvinst";
