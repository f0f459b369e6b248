// Reads arbitrary bytes as a drawing file through the whole loader: the file header
// or the version text of the raw generation, the raw layout of old versions (records,
// pictures, old text codes) or the tagged main part, and every step after the read.
// Any input must end in a result code, never in a crash, a hang or an allocation
// beyond what its bytes account for.
#include <cstddef>
#include <cstdint>

#include "files/kvd_document.h"
#include "files/kvd_loader.h"
#include "files/kvd_reader.h"
#include "model/records/string_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ResetStrPool();
  ResetKvdReaderState();
  TReadOnlyMemoryStream file(Data, Size);
  TKvdDrawingStore drawing;
  TKvdLoadArgs args;
  args.Drawing = drawing.Refs();
  args.HeaderOnly = Size > 0 && Data[Size - 1] == 0x5A;  // now and then, the header alone
  args.SummaryOnly = Size > 0 && Data[Size - 1] == 0x5B;  // or the summary up to the elements
  const std::int32_t result = LoadKvdStream(file, "/nonexistent/fuzz/input.kvd", args);
  if (result < -300 || file.Position() > file.Size()) __builtin_trap();
  return 0;
}
