// Exports arbitrary bytes, read as the native drawing file an SXF export is handed, to
// both kinds of SXF file. Whatever the drawing holds (damaged tables, inserts of missing
// or nested blocks, huge arrays, any numbers), the export must end in a result: a file
// written, or a code with its texts, never a crash, a hang or a call left open.
#include <cstddef>
#include <cstdint>

#include "fuzz_scratch.h"
#include "platform/stream.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/export/sxf_export.h"
#include "sxfconv/sxflib/sxf_common_lib.h"

namespace {
const sxfconv::SxfWriteCalls Sfc = {SXFopen_part21,         SXFclose_part21,       SXFwrite_table,
                                    SXFwrite_assembly_name, SXFwrite_next_feature, SXFPopMsg,
                                    1,                      "sfc"};
const sxfconv::SxfWriteCalls P21 = {SXFopen_AP202,           SXFclose_AP202,           SXFwrite_table_AP202,
                                    SXFwrite_assembly_name_AP202, SXFwrite_next_feature_AP202, SXFPopMsg_AP202,
                                    2,                       "p21"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const sxfconv::ConvDrawing fresh;
  static sxfconv::ConvDrawing drawing;
  static const std::string folder = FuzzFolder().path().toStdString();
  TReadOnlyMemoryStream file(Data, Size);
  drawing = fresh;
  if (sxfconv::ReadKvdForExport(file, drawing) != 0) return 0;
  sxfconv::SxfExportOptions options;
  // Small limits keep every input fast; the options come from the input's last byte.
  options.workLimit = 20000;
  const std::uint8_t o = Size > 0 ? Data[Size - 1] : 0;
  options.blockMode = o & 1, options.scaleMode = (o >> 1) & 3, options.hidden = (o >> 3) & 1;
  options.colourSource = static_cast<std::uint8_t>(1 + ((o >> 4) % 3)), options.widthSource = options.colourSource;
  options.keepAreaScale = (o >> 6) & 1, options.moveAreas = o >> 7;
  sxfconv::ConvDrawing copy = drawing;
  const auto a = sxfconv::SxfExportDrawing(Sfc, drawing, folder + "/out.sfc", folder, options);
  const auto b = sxfconv::SxfExportDrawing(P21, copy, folder + "/out.p21", folder, options);
  // A stopped export leaves no file open: the next open succeeds.
  if ((a.code == 0 && !a.detail.empty()) || (b.code == 0 && !b.detail.empty())) __builtin_trap();
  char none[1] = "";
  if (SXFopen_part21((folder + "/probe.sfc").c_str(), 1, 1e-11, 1e-11, 1e-11, 2, 1, none, none, none, none) < 0)
    __builtin_trap();
  SXFclose_part21();
  return 0;
}
