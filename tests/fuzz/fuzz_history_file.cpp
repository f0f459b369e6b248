// Reads arbitrary bytes as an input-history ini file, saves what was read into a second
// file and reads that again. Any input must load without a crash, a hang or more than
// HistoryCount + 1 entries, and what was saved must read back as the same entries
// (less those an ini file cannot hold).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "components/combos/history_store.h"
#include "platform/ini_file.h"
#include "fuzz_scratch.h"
#include "platform/program_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  {
    std::ofstream out(FuzzPath("His_Fuzz.ini"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  std::remove(FuzzPath("Saved.ini").c_str());
  THistoryStore store;
  store.SetHistoryCount(Size > 0 ? Data[0] % 16 : 10);
  store.SetHisIniFile(OsPathToProgramPath(FuzzPath("His_Fuzz.ini")));
  std::vector<std::string> loaded;
  if (!store.LoadEntries("CB_Text", loaded)) return 0;
  if (loaded.size() > static_cast<std::size_t>(store.HistoryCount()) + 1) __builtin_trap();

  store.SetHisIniFile(OsPathToProgramPath(FuzzPath("Saved.ini")));
  store.SaveEntries("CB_Text", loaded);
  // What an ini file cannot hold (a zero byte read from a damaged line) is left out.
  std::vector<std::string> storable;
  std::copy_if(loaded.begin(), loaded.end(), std::back_inserter(storable), TIniFile::ValidValue);
  std::vector<std::string> again;
  store.LoadEntries("CB_Text", again);
  if (again != storable) __builtin_trap();
  return 0;
}
