#include "platform/float_text.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FloatToText(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  if (Value == 0) return "0";
  // "d.dddddddddddddde-XX": the 15 digits after rounding and the decimal exponent.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(Value));
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = Value < 0 ? "-" : "";
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent >= 0) {
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

bool ParseLeadingFloat(std::string_view Text, double& Value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  // from_chars would also take "inf" and "nan", which are no numbers for a setting.
  if (i >= Text.size() || !((Text[i] >= '0' && Text[i] <= '9') || Text[i] == '.')) return false;
  double v = 0;
  const auto r = std::from_chars(Text.data() + i, Text.data() + Text.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  Value = negative ? -v : v;
  return true;
}

bool ParseLeadingInteger(std::string_view Text, std::int32_t& Value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  int base = 10;
  if (i + 2 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(Text[i + 2]))) {
    base = 16;
    i += 2;
  }
  std::int64_t v = 0;
  std::size_t start = i;
  for (; i < Text.size(); ++i) {
    const char c = Text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (v <= (std::int64_t{1} << 40)) v = v * base + d;  // stays far inside 64 bits
  }
  if (i == start) return false;
  // A hexadecimal value names 32 bits ("0xFFFFFFFF" is -1), as colour values are kept.
  if (base == 16 && v <= 0xFFFFFFFFll) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  Value = static_cast<std::int32_t>(v);
  return true;
}
