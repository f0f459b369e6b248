// Reads arbitrary bytes as a settings backup archive: opens it, lists its entries, checks
// and classifies every entry as the restore does, and reads each planned entry in full
// (CRC checked). Any input must end without a crash, a hang or a huge allocation; a
// planned entry never leads out of its folder, is never a link and never passes the
// size limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/env_backup.h"
#include "platform/sjis_bytes.h"
#include "platform/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TZipReader zip;
  if (!zip.OpenMemory(Data, Size)) return 0;
  std::vector<TRestoreEntry> plan;
  std::string reason;
  if (!PlanRestoreEntries(zip, plan, reason)) {
    if (reason.empty()) __builtin_trap();
    return 0;
  }
  std::uint64_t total = 0;
  for (const TRestoreEntry& e : plan) {
    std::string name;
    if (e.Zip.IsLink || e.Zip.Size > RestoreEntryLimit || !NormalizeEntryName(e.Zip.Name, name)) __builtin_trap();
    total += e.Zip.Size;
    if (total > RestoreTotalLimit) __builtin_trap();
    // The stored name has no ".." part and no separator at its start.
    if (e.Relative.empty() || e.Relative[0] == '\\') __builtin_trap();
    std::string part;
    for (std::size_t i = 0; i <= e.Relative.size(); ++i) {
      const bool end = i == e.Relative.size();
      if (!end && IsSjisLeadByte(static_cast<unsigned char>(e.Relative[i])) && i + 1 < e.Relative.size()) {
        part.append(e.Relative, i++, 2);
      } else if (end || e.Relative[i] == '\\') {
        if (part == "..") __builtin_trap();
        part.clear();
      } else {
        part += e.Relative[i];
      }
    }
    std::vector<std::uint8_t> bytes;
    // Read with a small cap: the fuzzer must not spend its memory on one entry.
    if (zip.ReadEntry(e.Zip, bytes, 1 << 20) && bytes.size() != e.Zip.Size) __builtin_trap();
  }
  return 0;
}
