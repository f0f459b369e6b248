// Reads arbitrary bytes as each of the binary settings files: the table file
// Kivad.inb (either layout), the scale list and the list of settings folders. Any
// input must end in the readers' documented errors, never in a read past the data, a
// write outside a table, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/environment/binary_settings.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "platform/file_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  {
    TReadOnlyMemoryStream inb(Data, Size);
    try {
      ReadEnvInb(inb);
    } catch (const EInOutError&) {
    }
    if (inb.Position() > inb.Size()) __builtin_trap();
  }
  {
    TReadOnlyMemoryStream scales(Data, Size);
    try {
      ReadScaleList(scales);
    } catch (const EInOutError&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::range_error&) {
    }
    if (IniScaleCount < 0 || IniScaleCount > MaxScaleListEntries) __builtin_trap();
  }
  std::vector<std::string> folders;
  ParseSettingsList(Data, Size, folders);
  if (folders.size() > Size) __builtin_trap();
  return 0;
}
