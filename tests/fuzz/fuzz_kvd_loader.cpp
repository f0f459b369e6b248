// Reads arbitrary bytes as a drawing file through the whole loader: the file header
// or the version text of the raw generation, the raw layout of old versions (records,
// pictures, old text codes) or the tagged main part, and every step after the read.
// Any input must end in a result code, never in a crash, a hang or an allocation
// beyond what its bytes account for; a watcher of the elements is told of each once,
// in order, after it began.
#include <cstddef>
#include <cstdint>

#include "files/kvd_document.h"
#include "files/kvd_loader.h"
#include "files/kvd_reader.h"
#include "model/records/string_pool.h"

namespace {
class TCheckingWatcher final : public TKvdElementWatcher {
public:
  void Begin(const TKvdDrawingRefs& D) override {
    if (Begun || D.Paper == nullptr || D.Areas == nullptr || D.StringPool == nullptr) __builtin_trap();
    Begun = true;
  }
  void TakeFinal(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last) override {
    if (!Begun || First != Next || Last < First || Last > Elements.Count()) __builtin_trap();
    for (std::int32_t i = First; i <= Last; ++i)
      if (static_cast<std::int32_t>(Elements[i].Attr.Tag) != 0) __builtin_trap();
    Next = Last + 1;
  }
  bool Begun = false;
  std::int32_t Next = 1;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ResetStrPool();
  ResetKvdReaderState();
  TReadOnlyMemoryStream file(Data, Size);
  TKvdDrawingStore drawing;
  TKvdLoadArgs args;
  args.Drawing = drawing.Refs();
  TCheckingWatcher watcher;
  args.Watcher = &watcher;
  args.HeaderOnly = Size > 0 && Data[Size - 1] == 0x5A;  // now and then, the header alone
  args.SummaryOnly = Size > 0 && Data[Size - 1] == 0x5B;  // or the summary up to the elements
  const std::int32_t result = LoadKvdStream(file, "/nonexistent/fuzz/input.kvd", args);
  if (result < -300 || file.Position() > file.Size()) __builtin_trap();
  // Told of every element of a read that ended well.
  if (result >= 0 && watcher.Begun && watcher.Next != drawing.Elements.Count() + 1) __builtin_trap();
  return 0;
}
