// Frames of the link between programs arrive from another process: the decoder must
// take any byte stream without reading past it or allocating what a length claims.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/link_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string Buffer(reinterpret_cast<const char*>(Data), Size);
  TLinkFrame Frame;
  for (int i = 0; i < 64; ++i) {
    if (DecodeLinkFrame(Buffer, Frame) != TLinkDecode::Frame) break;
    std::string Again;
    if (!EncodeLinkFrame(Frame, Again)) __builtin_trap();
  }
  return 0;
}
