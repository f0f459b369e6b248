#pragma once
// The SXF export: a plain native drawing file becomes one SXF file written through the
// calls of one build of the SXF file library. The tables come first (layers, colours,
// line types, widths, fonts: only what the written elements use), then the composite
// curves that bound the filled elements, one symbol per block definition (block
// setting 1), one symbol per drawing area that holds elements, and last the sheet with
// the areas' placements and the elements of the base sheet.
//
// Every result of the library is checked: a refused table entry, assembly or feature
// stops the export with the library's code and texts, and the previous SXF file stays
// as it was (the library writes into a folder of its own beside the native file, and
// the finished file is put in place in one step).

#include <cstdint>
#include <string>

#include "sxfconv/core/conv_model.h"

namespace sxfconv {

// The write calls of the build the converter library links.
struct SxfWriteCalls {
  int (*open)(const char*, int, double, double, double, int, int, char*, char*, char*, char*);
  int (*close)();
  int (*writeTable)(int, void*);
  int (*writeAssembly)(int, void*);
  int (*writeFeature)(const char*, void*);
  int (*popMsg)(char*&, int*, char*&);
  int form;             // the open's last integer: 2 AP202 files, 1 feature comment files
  const char* format;   // "p21" or "sfc", for the texts that name the format
};

// The option bytes of one export (arguments 4 to 13 of the entry).
struct SxfExportOptions {
  std::uint8_t hidden = 0;        // write elements of line type 0
  std::uint8_t auxiliary = 0;     // write elements of line type 99
  std::uint8_t allLayers = 0;     // all 256 layers into the layer table
  std::uint8_t blockMode = 0;     // 1: blocks become symbols, inserts are placed
  std::uint8_t scaleMode = 0;     // 1: sheet elements scaled by the base ratio; 2 forces 12 := 1, 13 := 0
  std::uint8_t layerNames = 1;    // 1: the drawing's names, otherwise the layers' output names
  std::uint8_t colourSource = 3;  // 1 pen, 2 layer, 3 each element's own mode
  std::uint8_t widthSource = 3;   // 1 pen, 2 layer, 3 each element's own mode
  std::uint8_t keepAreaScale = 0;
  std::uint8_t moveAreas = 0;
  // Block expansion stops beyond this many placed copies and written features.
  std::int64_t workLimit = 4000000;
};

// Our own codes beside the library's.
constexpr std::int32_t SxfExportErrLimit = -960;   // inserts expand past the work limit
constexpr std::int32_t SxfExportErrCycle = -961;   // a block holds an insert of itself
constexpr std::int32_t SxfExportErrMemory = -962;
constexpr std::int32_t SxfExportErrWrite = -963;   // the finished file could not be put in place

// What one export reports: 0 and an empty detail on success (Note then says how many
// line types, colours and widths did not fit the tables and took a near predefined
// one); otherwise the code, the library's message and detail, or ours.
struct SxfExportResult {
  std::int32_t code = 0;
  std::string message, detail, note;
};

// Converts Drawing (as ReadKvdForExport left it; changed on the way) to SxfPath. The
// library writes into WorkFolder first (a program path that exists or can be made).
SxfExportResult SxfExportDrawing(const SxfWriteCalls& Calls, ConvDrawing& Drawing, const std::string& SxfPath,
                                 const std::string& WorkFolder, const SxfExportOptions& Options);

// The whole entry: reads KvdPath, exports beside it, reports as the entry does. No
// exception leaves it. Message and Detail point to the caller's 256-byte buffers.
std::int32_t SxfExportFromKvd(const SxfWriteCalls& Calls, const char* KvdPath, const char* SxfPath,
                              const SxfExportOptions& Options, char** Message, std::int32_t* Code, char** Detail);

// The option bytes as the entry takes them (arguments 4 to 13).
SxfExportOptions SxfExportOptionsFromArgs(const std::int32_t (&Args)[10]);

}  // namespace sxfconv
