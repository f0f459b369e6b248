// Reads arbitrary bytes as a tagged item stream, item after item, as the drawing
// file reader does. Any input must end in a clean false (or the pool's documented
// conversion error), never in a read past the data or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "model/records/string_pool.h"
#include "model/records/tagged_item.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ResetStrPool();
  TReadOnlyMemoryStream stream(Data, Size);
  std::uint16_t tag = 0;
  TTaggedValue value;
  try {
    while (ReadStreamTaggedItem(stream, tag, value)) {
    }
  } catch (const std::invalid_argument&) {
    // A string pool line whose id is not a number: the reader's caller reports it.
  }
  if (stream.Position() > stream.Size()) __builtin_trap();
  return 0;
}
