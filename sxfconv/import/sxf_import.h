#pragma once
// The SXF import: one SXF file read through the calls of one build of the SXF file
// library becomes one native drawing file. Tables, composite curves, symbol definitions
// and the sheet are read in that order; the features become plain native elements
// (a dimension, label or balloon a group of lines, arcs and texts; a placed symbol a
// block insert, a drawing area or its moved contents; a fill its outline).

#include <cstdint>

#include "sxfconv/core/conv_model.h"

namespace sxfconv {

// The calls of the build the converter library links, fixed when it is built.
struct SxfLibraryCalls {
  int (*open)(const char*, int, double, double, double, int, int, char*, char*, char*, char*);
  int (*close)();
  int (*readTable)(int, void*, int*);
  int (*readAssembly)(int, void*&, int*);
  int (*readFeature)(char*, void*&, int*);
  int (*deleteFeature)(const char*, void*&);
  int (*deleteAssembly)(int, void*&);
  int (*popMsg)(char*&, int*, char*&);
  int form;                   // the open's last integer: 2 AP202 files, 1 feature comment files
  bool featureCommentCurves;  // the feature comment build's closing pass over composite curves
};

// Our own codes beside the library's: symbol placements and fill copies that would make
// more records than the limit, and memory that ran out.
constexpr std::int64_t SxfImportCopyLimit = 2000000;
constexpr std::int32_t SxfImportErrLimit = -950;
constexpr std::int32_t SxfImportErrMemory = -951;

// The options of one import (the entry's option bytes).
struct SxfImportOptions {
  std::uint8_t symbolMode = 0;     // 1: symbol definitions of kinds 3 and 4 become blocks
  std::uint8_t layerNameMode = 0;  // 2: layers take the second names of the pattern file
  std::int64_t copyLimit = SxfImportCopyLimit;  // lower only where memory is scarce (tests, fuzzing)
};

// Converts SxfPath into Drawing (fresh tables), reading the pattern exchange file
// first. 0 when the file was read and closed; otherwise the code the library popped
// into Message, Code and Detail, or one of ours with our own static texts there.
std::int32_t SxfImportDrawing(const SxfLibraryCalls& Calls, const char* SxfPath, const char* PatternPath,
                              const SxfImportOptions& Options, ConvDrawing& Drawing, char** Message,
                              std::int32_t* Code, char** Detail);

// The whole entry: SxfImportDrawing, then the native file written to KvdPath on
// success (the writer's own result is not reported: the caller finds the file missing).
// No exception leaves it.
std::int32_t SxfImportToKvd(const SxfLibraryCalls& Calls, const char* SxfPath, const char* KvdPath,
                            const char* PatternPath, const SxfImportOptions& Options, char** Message,
                            std::int32_t* Code, char** Detail);

}  // namespace sxfconv
