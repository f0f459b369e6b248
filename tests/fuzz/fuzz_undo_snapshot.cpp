// Reads arbitrary bytes as an undo snapshot file, as crash recovery does with what an
// earlier run left behind. Any input must end in a clean result, never in a read past
// the data, a crash or an allocation beyond what its counts and bytes account for.
#include <cstddef>
#include <cstdint>

#include "app/window/undo_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TReadOnlyMemoryStream file(Data, Size);
  TSnapshotDrawing drawing;
  ReadUndoSnapshot(file, drawing);
  if (file.Position() > file.Size()) __builtin_trap();
  return 0;
}
