#pragma once
// The fuzz targets of the corpus replay program, by name: the build generates the table
// from the files tests/fuzz/fuzz_NAME.cpp, whose entry points it renames after them.
// Initialize is null for a target that defines no LLVMFuzzerInitialize.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TFuzzEntry {
  const char* Name;
  int (*TestOneInput)(const std::uint8_t* Data, std::size_t Size);
  int (*Initialize)(int* Argc, char*** Argv);
};

const std::vector<TFuzzEntry>& FuzzEntries();
