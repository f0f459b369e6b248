// Runs arbitrary bytes through the code-page library as the DXF reader reaches it: as
// the hexadecimal text of each of the four decoding routines, and as a string value
// whose \M+2 to \M+5 escapes call them. Any input must end in a result, never in a
// crash, a read beyond the counted text or a decoded text longer than its digits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/dxf/dxf_code_page_binding.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "platform/program_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool loaded = [] {
    LoadCodePageLibraryFrom(OsPathToProgramPath(KV_TRANZEL_FOLDER));
    return IsCodePageExportBound("GetBig5");
  }();
  if (!loaded) __builtin_trap();  // fuzzing without the library would test nothing
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  using TDecode = bool (*)(const std::string&, std::string&);
  for (TDecode decode : {DxfBig5CharToAnsi, DxfWansungCharToAnsi, DxfJohabCharToAnsi, DxfGb2312CharToAnsi}) {
    std::string ch;
    decode(input, ch);
    // A pair of digits is one byte and decodes to at most one character of two bytes.
    if (ch.size() > input.size() + 2) __builtin_trap();
  }
  std::string t = input;
  DecodeDxfEscapes(t);
  if (t.size() > input.size() * 2) __builtin_trap();
  return 0;
}
