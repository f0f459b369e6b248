// Reads arbitrary bytes as a native drawing file, as the loader does: with the file
// header when the bytes start with the magic (a compressed main part through the zlib
// stream), otherwise as a bare main part. Any input must end in a clean result, never
// in a read past the data, a crash or an allocation beyond what its bytes and the
// lists' fixed allowance of skipped index entries account for.
#include <cstddef>
#include <cstdint>

#include "files/kvd_document.h"
#include "files/kvd_format.h"
#include "files/kvd_reader.h"
#include "files/zlib_stream.h"
#include "model/records/string_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ResetStrPool();
  ResetKvdReaderState();
  TReadOnlyMemoryStream file(Data, Size);
  TKvdDrawingStore drawing;
  TKvdReadOptions options;
  options.HeaderOnly = Size > 0 && Data[Size - 1] == 0x5A;  // now and then, the header alone
  options.SummaryOnly = Size > 0 && Data[Size - 1] == 0x5B;  // or the summary up to the elements
  TKvdReadOutcome outcome;
  TKvdFileHeader header;
  if (ReadKvdFileHeader(file, header) && header.Compressed) {
    // As the loader does: a whole read inflates the stream in one go, by the length field.
    const bool whole = !options.HeaderOnly && !options.SummaryOnly;
    TInflateStream inflate(file, whole ? KvdMainPartBytes(header) : -1);
    ReadKvdMainPart(file, &inflate, "C:\\fuzz\\input.kvd", drawing.Refs(), options, outcome);
  } else {
    ReadKvdMainPart(file, nullptr, "C:\\fuzz\\input.kvd", drawing.Refs(), options, outcome);
  }
  if (file.Position() > file.Size()) __builtin_trap();
  return 0;
}
