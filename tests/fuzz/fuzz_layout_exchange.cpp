// The layout exchange file comes from another program: any bytes must end in a refusal
// or in a layout whose record count and pool the bytes really held, without a crash,
// a hang or an allocation larger than the input claims room for.
#include <cstddef>
#include <cstdint>

#include "files/layout_exchange_file.h"
#include "model/records/cad_rec_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TLayoutExchange got;
  if (ReadLayoutExchangeBytes(Data, Size, got) != TLayoutReadResult::Ok) {
    if (got.Recs.Count() != 0 || !got.Area.Name.empty()) __builtin_trap();  // refused means untouched
    return 0;
  }
  // Every record came from the bytes: the count times the record size fits in them.
  if (std::size_t(got.Recs.Count()) * CadRecBytes + 349 + 8 > Size) __builtin_trap();
  if (got.Area.ScaleDen <= 0 || !(got.Area.Scale > 0)) __builtin_trap();
  return 0;
}
