// Runs the import of both converter libraries on arbitrary bytes as an SXF file: the AP202
// build reads them as a .p21 file, the feature comment build as a .sfc file, each with
// and without blocks. Any input ends in a drawing or a negative code with the library's
// or our own texts, never in a crash, a read past the data or a leftover open file; a
// drawing made is written as a native file.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_scratch.h"
#include "platform/stream.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/import/sxf_import.h"
#include "sxfconv/sxflib/sxf_common_lib.h"

namespace {

const sxfconv::SxfLibraryCalls Ap202 = {SXFopen_AP202,
                                        SXFclose_AP202,
                                        SXFread_table_AP202,
                                        SXFread_assembly_name_AP202,
                                        SXFread_next_feature_AP202,
                                        SXFdelete_feature_AP202,
                                        SXFdelete_assembly_AP202,
                                        SXFPopMsg_AP202,
                                        2,
                                        false};
const sxfconv::SxfLibraryCalls Part21 = {SXFopen_part21,      SXFclose_part21,    SXFread_table,
                                         SXFread_assembly_name, SXFread_next_feature, SXFdelete_feature,
                                         SXFdelete_assembly,  SXFPopMsg,          1,
                                         true};

bool Run(const sxfconv::SxfLibraryCalls& Calls, const std::string& Path, std::uint8_t SymbolMode) {
  sxfconv::SxfImportOptions options;
  options.symbolMode = SymbolMode;
  // The fuzzer's memory limit is 512 MB: placements stop far sooner than in the entries.
  options.copyLimit = 20000;
  // One drawing for every run, given fresh tables by assignment: constructing one
  // touches half a megabyte of new pages, which would cost more than the import.
  static const sxfconv::ConvDrawing fresh;
  static sxfconv::ConvDrawing drawing;
  drawing = fresh;
  char* message = nullptr;
  char* detail = nullptr;
  std::int32_t code = 1;
  const std::int32_t result =
      sxfconv::SxfImportDrawing(Calls, Path.c_str(), nullptr, options, drawing, &message, &code, &detail);
  if (result > 0) __builtin_trap();
  if (result < 0) {
    if (code != result || !message || !detail) __builtin_trap();
    return false;
  }
  static TMemoryStream out;
  out.Clear();
  sxfconv::WriteKvdItemsTo(out, drawing);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const std::string path = FuzzPath("in.sxf");
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  for (const sxfconv::SxfLibraryCalls* calls : {&Ap202, &Part21})
    if (Run(*calls, path, 0)) Run(*calls, path, 1);
  return 0;
}
