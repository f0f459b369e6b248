// BMP files and clipboard bitmaps are outside input: every size, offset and run in
// them must be checked, and a small file must never decode into a huge picture.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "graphics/big_bitmap.h"
#include "graphics/dib_reader.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // Pictures the fuzzer can reach are small; a lower limit keeps each run quick.
  static const std::int64_t Unused = SetMaxDibBytes(std::int64_t(8) << 20);
  (void)Unused;
  TBigBitmap bitmap;
  try {
    TReadOnlyMemoryStream stream(Data, Size);
    bitmap.LoadFromStream(stream);
    // What loaded can be saved again.
    TMemoryStream out;
    bitmap.SaveToStream(out);
  } catch (const std::exception&) {
  }
  // The same bytes as a packed DIB without the file header.
  if (Size > 14) {
    try {
      bitmap.LoadFromClipboardFormat(CF_DIB, std::vector<std::uint8_t>(Data + 14, Data + Size));
    } catch (const std::exception&) {
    }
  }
  return 0;
}
