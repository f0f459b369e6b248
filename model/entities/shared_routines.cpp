/*
 * Builds and searches the QCOMM part of a command line, looks up block definitions by id and
 * corrects single values in place. The routines keep no state between calls.
 */
#include "model/entities/shared_routines.h"

#include "foundation/tolerance.h"

const char* const QcommArgWord = "QCOMM";

void MakeQcommArgs(const std::vector<std::string>& Ids, std::string& Out) {
  Out = " ";
  Out += QcommArgWord;
  for (const std::string& id : Ids) {
    Out += ' ';
    Out += id;
  }
}

void GetQcommArg(const std::vector<std::string>& Params, std::int32_t N, std::string& Out) {
  Out.clear();
  for (std::size_t k = 1; k < Params.size(); ++k) {
    if (Params[k] != QcommArgWord) continue;
    // Signed and 64 bits wide so that a negative N can be range-checked too: with QCOMM at 1, N =
    // 2 gives element 3, while N = -2 gives -1 and leaves Out empty.
    std::int64_t wanted = static_cast<std::int64_t>(k) + N;
    if (wanted >= 0 && wanted < static_cast<std::int64_t>(Params.size()))
      Out = Params[static_cast<std::size_t>(wanted)];
    return;
  }
}

bool FindBlockG(const TAry_BlockG& Blocks, std::uint32_t BHandle, std::int32_t& Index) {
  for (std::size_t i = 0; i < Blocks.size(); ++i) {
    if (Blocks[i].BHandle == BHandle) {
      Index = static_cast<std::int32_t>(i);
      return !Blocks[i].External;
    }
  }
  Index = -1;
  return false;
}

void ResetIfAbove6(std::uint8_t& Value) {
  if (Value > 6) Value = 0;
}

void ResetIfAbove13(std::uint8_t& Value) {
  if (Value > 13) Value = 0;
}

bool ZeroIfTiny(double& Value) {
  if (IsEqualTol(Value, 0, LibEpsilon)) Value = 0;
  return false;
}
