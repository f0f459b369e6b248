// Runs arbitrary bytes through the DXF text decoders: the character escapes of every
// string value and the three cleaners of TEXT, dimension and MTEXT values. Any input
// must end in a text or, for an MTEXT size code that is no number, in the documented
// std::invalid_argument, never in a crash, a hang or a text growing beyond bounds.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "exchange/dxf/dxf_text_decoding.h"
#include "model/records/cad_rec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  std::string t = input;
  DecodeDxfEscapes(t);
  if (t.size() > input.size() * 2) __builtin_trap();
  t = input;
  DecodeDxfText(t);
  if (t.size() > input.size() * 2) __builtin_trap();
  t = input;
  DecodeDxfDimText(t);
  std::string r;
  ReplaceDimMeasurement(t, "12.5", r);
  TCadRec rec;
  rec.Height = 2.5;
  rec.Width = 2.5;
  t = input;
  try {
    DecodeDxfMText(t, rec);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
