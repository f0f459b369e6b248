/*
 * Offers the installer helper to an install script as plain C functions, turning null texts into
 * empty ones and exceptions into error codes, since no C++ exception may cross into a C caller.
 */
#include "install/kvinst/kvinst_exports.h"

#include <algorithm>
#include <string>

#include "install/common/installer_helper.h"

#define KVINST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string Text(const char* S) { return S != nullptr ? std::string(S) : std::string(); }

// Clamped because a plain cast would wrap: 40000 would become -25536 and look like an error, while
// here it gives 32767.
std::int16_t Result16(int V) { return static_cast<std::int16_t>(std::clamp(V, -32768, 32767)); }

}  // namespace

KVINST_EXPORT std::int16_t GetEnvMulti() { return 1; }

KVINST_EXPORT std::int16_t GetEnvVer(const char* InstallFolder) {
  try {
    return Result16(EnvGeneration(Text(InstallFolder)));
  } catch (...) {
    return -1;
  }
}

KVINST_EXPORT std::int16_t CopyEnv(const char* InstallFolder, const char* ModeLetter, const char* ScopeLetter) {
  try {
    return Result16(CopyEnvFolders(Text(InstallFolder), Text(ModeLetter), Text(ScopeLetter)));
  } catch (...) {
    return CopyEnvWriteFailed;
  }
}
