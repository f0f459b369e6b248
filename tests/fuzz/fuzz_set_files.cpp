// Reads arbitrary bytes as each kind of binary named settings set: the single-item
// sets (pens, layers, text styles, line patterns, paper sizes) and the whole set with
// every combination of its flags. Any input must end in the readers' documented errors
// (EInOutError, std::out_of_range for a pattern or paper number outside its range),
// never in a read past the data, a write outside a table, a hang or a huge allocation,
// and a table is either left as it was or replaced by a whole one.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "model/environment/binary_settings_writer.h"
#include "model/environment/line_patterns.h"
#include "model/environment/named_sets.h"
#include "model/environment/paper_sizes.h"
#include "platform/file_stream.h"

namespace {

template <typename F>
void Guarded(const std::uint8_t* Data, std::size_t Size, F Read) {
  TReadOnlyMemoryStream in(Data, Size);
  try {
    Read(in);
  } catch (const EInOutError&) {
  } catch (const std::out_of_range&) {
  }
  if (in.Position() > in.Size()) __builtin_trap();
  if (IniLinePatCount < 0 || IniLinePatCount > MaxLinePats - 1) __builtin_trap();
  if (IniPaperCount < 0 || static_cast<std::size_t>(IniPaperCount) >= IniPapers.size())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  IniLinePatCount = 0;
  IniPaperCount = 0;
  IniPapers.assign(1, TPaperSize());
  for (int item : {1, 2, 3, 6, 7}) Guarded(Data, Size, [item](TStream& S) { ReadSingleItemSet(S, item); });
  for (int flags : {0, 1, 4, 5}) Guarded(Data, Size, [flags](TStream& S) { ReadWholeSetInb(S, flags); });
  // The bodies alone, as a whole set hands them over after their item number.
  Guarded(Data, Size, [](TStream& S) { ReadInbLineTypes(S, InbFormat, true); });
  Guarded(Data, Size, [](TStream& S) { ReadInbPapers(S, InbFormat, true); });
  return 0;
}
