// Reads arbitrary bytes as a drawing's XML side file and updates them as a save does.
// Any input must end in a result code, never a crash, a hang or a huge allocation; and
// whatever the update writes must read back as the values it stored and stay as it is
// when the same values are stored again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/xml_side_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  bool printed = false;
  std::uint8_t count = 0;
  const TPrintInfoXmlResult read = ReadPrintInfoXmlText(bytes, printed, count);
  if (read != pxrOk && (printed || count != 0)) __builtin_trap();

  std::string updated;
  if (UpdatePrintInfoXmlText(bytes, true, 7, updated) != pxrOk) return 0;
  if (read != pxrOk) __builtin_trap();  // only a readable side file is ever rewritten
  if (ReadPrintInfoXmlText(updated, printed, count) != pxrOk || !printed || count != 7) __builtin_trap();
  std::string again;
  if (UpdatePrintInfoXmlText(updated, true, 7, again) != pxrOk || again != updated) __builtin_trap();
  return 0;
}
