/*
 * Reads the scale list into two parallel global arrays that share the count IniScaleCount.
 * LoadScaleList opens the file and ReadScaleList decodes the stream, passing each denominator text
 * through ParseDenominator. Failures leave as exceptions, with the entries already stored kept.
 */
#include "model/environment/scale_list.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/float_text.h"
#include "model/records/pchar_stream.h"
#include "model/environment/settings_folder.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

std::int32_t IniScaleCount = 0;
std::array<std::uint16_t, MaxScaleListEntries + 1> IniScaleDens{};
std::array<double, MaxScaleListEntries + 1> IniScaleFactors{};

namespace {

std::string ReadText(TStream& File) {
  std::string text;
  if (!ReadStreamPChar(File, text)) throw EInOutError("ScaleList.inb: damaged or cut short");
  return text;
}

// A decimal integer with optional blanks and sign, as the run time's integer
// conversion reads it.
std::uint16_t ParseDenominator(const std::string& Text) {
  std::size_t i = 0, end = Text.size();
  while (i < end && Text[i] == ' ') ++i;
  while (end > i && Text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  // Blanks alone or a lone sign end up here, with no digit left to read.
  if (i == end) throw std::invalid_argument("'" + Text + "' is not a valid integer value");
  long long value = 0;
  for (; i < end; ++i) {
    if (Text[i] < '0' || Text[i] > '9') throw std::invalid_argument("'" + Text + "' is not a valid integer value");
    value = value * 10 + (Text[i] - '0');
    // Checked at each digit, so value cannot overflow however long the text is: "70000" throws at
    // its last zero.
    if (value > 65535) throw std::range_error("scale denominator '" + Text + "' out of range");
  }
  // "-0" passes as 0; "-5" is out of range.
  if (negative && value != 0) throw std::range_error("scale denominator '" + Text + "' out of range");
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void ReadScaleList(TStream& File) {
  std::uint8_t header[11];
  if (!File.ReadExact(header, sizeof header)) throw EInOutError("ScaleList.inb: no header");
  // Only 10 bytes follow the length byte, so a larger length must not be used as it stands.
  const std::size_t headerLength = std::min<std::size_t>(header[0], 10);
  const bool withFactors = std::string(reinterpret_cast<const char*>(header + 1), headerLength) == "2.0.00";
  std::int32_t count = 0;
  if (!File.ReadI32(count)) throw EInOutError("ScaleList.inb: no count");
  count = std::clamp(count, 0, MaxScaleListEntries);
  for (std::int32_t i = 1; i <= count; ++i) {
    IniScaleDens[static_cast<std::size_t>(i)] = ParseDenominator(ReadText(File));
    // Without the "2.0.00" header no factor text is stored; reading one would swallow the next
    // denominator.
    IniScaleFactors[static_cast<std::size_t>(i)] = withFactors ? static_cast<double>(StrToFloat(ReadText(File))) : 1.0;
    // Raised only once both values are stored: if entry 3 throws, the count stays 2.
    IniScaleCount = i;
  }
  // Needed for an empty list, where the loop never sets the count.
  IniScaleCount = count;
}

void LoadScaleList() {
  const std::string name = SettingsDir + "ScaleList.inb";
  if (!FileExists(name)) return;
  TFileStream file(name, TFileMode::OpenRead);
  if (!file.IsOpen()) throw EInOutError("cannot open " + name, file.LastError());
  ReadScaleList(file);
}

void ResetScaleList() {
  IniScaleCount = 0;
  IniScaleDens.fill(0);
  IniScaleFactors.fill(0);
}
