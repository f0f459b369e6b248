#pragma once
// Shared libraries the program loads while it runs (the code-page library, the SXF
// converters, the installer's helper), opened only by absolute path: a bare name would
// let the system's search order pick whatever file of that name comes first (the current
// folder, a library path from the environment), so a file planted there would run
// inside the program.

#include <string>

class TSharedLibrary {
public:
  TSharedLibrary() = default;
  ~TSharedLibrary();  // frees the library
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // Opens the library file FileName (a program path). A relative name is refused
  // without touching the file system. False when it cannot be opened; any library held
  // before is freed first.
  bool Load(const std::string& FileName);
  void Free();
  bool Loaded() const { return Handle != nullptr; }
  // The address of the export Name, nullptr when the library has none or none is open.
  void* Symbol(const char* Name) const;

private:
  void* Handle = nullptr;
};

// The platform's file name of a library called Name ("Tranzel" -> "libTranzel.so").
std::string SharedLibraryFileName(const std::string& Name);
