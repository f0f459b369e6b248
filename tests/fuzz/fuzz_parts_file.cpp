// Reads arbitrary bytes as a parts file: the current header with its tagged main part,
// or the version text and fixed layout of old parts files with their pictures. Any
// input must end in a result code, never in a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "files/parts_file.h"
#include "model/records/string_pool.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ResetStrPool();
  TReadOnlyMemoryStream file(Data, Size);
  TPartsLoadArgs args;
  args.HeaderOnly = Size > 0 && Data[Size - 1] == 0x5A;
  args.OffsetX = 100;
  args.Scale = 2;
  TPartsData parts;
  const std::int32_t result = LoadPartsStream(file, args, parts);
  if (result < -300 || file.Position() > file.Size()) __builtin_trap();
  return 0;
}
