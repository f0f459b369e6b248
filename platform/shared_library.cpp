#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/program_path.h"

TSharedLibrary::~TSharedLibrary() { Free(); }

bool TSharedLibrary::Load(const std::string& FileName) {
  Free();
  if (!IsAbsoluteProgramPath(FileName)) return false;
  const std::string os = ProgramPathToOsPath(FileName);
  // A name with a slash is never searched for; ProgramPathToOsPath of an absolute path
  // always starts with one, and the check keeps it that way.
  if (os.empty() || os[0] != '/') return false;
  // RTLD_LOCAL keeps the library's own symbols from resolving anyone else's.
  Handle = ::dlopen(os.c_str(), RTLD_NOW | RTLD_LOCAL);
  return Handle != nullptr;
}

void TSharedLibrary::Free() {
  if (Handle != nullptr) ::dlclose(Handle);
  Handle = nullptr;
}

void* TSharedLibrary::Symbol(const char* Name) const {
  return Handle != nullptr ? ::dlsym(Handle, Name) : nullptr;
}

std::string SharedLibraryFileName(const std::string& Name) { return "lib" + Name + ".so"; }
