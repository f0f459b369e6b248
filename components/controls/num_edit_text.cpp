/*
 * Converts between what is typed into a number field, the plain number text and its decorated
 * display. NormalizeNumberText runs three steps in order: half-width conversion, character filter,
 * length limits. The functions for display and caret split that plain text into sign, integer and
 * fraction, then add separators and marks. Plain text carries no commas or marks, and the display
 * functions rely on that. The remaining functions tidy zeros and convert to and from a numeric
 * value.
 */
#include "components/controls/num_edit_text.h"

#include <cmath>

#include "platform/float_text.h"
#include "platform/sjis_bytes.h"

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Step 1 of normalising: walks by Shift-JIS character, turning full-width number
// characters half-width; any other double-byte character, or a lead byte without its
// trail byte, ends the text.
std::string HalfWidthText(const std::string& Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto b = static_cast<unsigned char>(Text[i]);
    if (!IsSjisLeadByte(b)) {
      out += Text[i];
      continue;
    }
    if (i + 1 >= Text.size()) break;
    const auto code = static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(Text[i + 1]));
    const int half = HalfWidthNumberChar(code);
    if (half < 0) break;
    // Zero stands for a full-width comma: it adds nothing, but the walk goes on.
    if (half > 0) out += static_cast<char>(half);
    ++i;
  }
  return out;
}

// Step 2: the leading run of characters that can make a number, separators dropped.
std::string FilterNumberChars(const std::string& Text, const TNumTextRules& Rules) {
  std::string out;
  bool point = false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == ',') continue;
    if (c == '.') {
      // A point ends the text when no decimals are allowed or when one was already taken.
      if (Rules.DecimalLength == 0 || point) break;
      point = true;
    } else if (c == '-') {
      // The position is counted before separators are dropped, so ",-5" ends at the minus and
      // yields an empty text.
      if (!Rules.Minus || i != 0) break;
    } else if (!IsDigit(c)) {
      break;
    }
    out += c;
  }
  return out;
}

// Step 3: the length limits.
std::string LimitDigits(std::string Text, const TNumTextRules& Rules) {
  if (Text.empty()) return Text;
  const bool negative = Text[0] == '-';
  const std::size_t intStart = negative ? 1 : 0;
  const std::size_t point = Text.find('.');
  const auto intLen = static_cast<std::size_t>(Rules.IntegerLength < 0 ? 0 : Rules.IntegerLength);
  if (point == std::string::npos) {
    // Without a point the surplus digits are cut off: with IntegerLength 3, "12345" becomes "123".
    if (Text.size() - intStart > intLen) Text.resize(intStart + intLen);
    return Text;
  }
  const auto decLen = static_cast<std::size_t>(Rules.DecimalLength < 0 ? 0 : Rules.DecimalLength);
  if (Text.size() - point - 1 > decLen) Text.resize(point + 1 + decLen);
  // With a point, too long an integer part is replaced by the largest value that fits, and the
  // fraction is dropped: with IntegerLength 3, "12345.6" becomes "999".
  if (point - intStart > intLen) return (negative ? "-" : "") + std::string(intLen, '9');
  return Text;
}

std::string GroupThousands(const std::string& Digits) {
  std::string out;
  const std::size_t n = Digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits remains: "1234567" gets them before
    // indexes 1 and 4, giving "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += Digits[i];
  }
  return out;
}

struct TNumberParts {
  bool Negative = false;
  bool HasPoint = false;
  std::string Integer, Fraction;
};

// HasPoint keeps "12." apart from "12", as both have an empty Fraction; a point just typed
// therefore stays in the display.
TNumberParts SplitNumber(const std::string& Text) {
  TNumberParts p;
  std::string rest = Text;
  if (!rest.empty() && rest[0] == '-') {
    p.Negative = true;
    rest.erase(0, 1);
  }
  const std::size_t point = rest.find('.');
  p.HasPoint = point != std::string::npos;
  p.Integer = rest.substr(0, point);
  if (p.HasPoint) p.Fraction = rest.substr(point + 1);
  return p;
}

std::string DisplayInteger(const TNumberParts& P, const TNumTextRules& Rules) {
  std::string integer = Rules.Comma ? GroupThousands(P.Integer) : P.Integer;
  if (Rules.DecimalFixed && integer.empty()) integer = "0";
  return integer;
}

}  // namespace

// Returns the half-width character, 0 for a separator to drop, or -1 for a character that ends the
// number. For example, 0x8251 gives '0' + 2 = '2'.
int HalfWidthNumberChar(std::uint16_t SjisCode) {
  if (SjisCode >= 0x824F && SjisCode <= 0x8258) return '0' + (SjisCode - 0x824F);
  if (SjisCode == 0x817C) return '-';
  if (SjisCode == 0x8144) return '.';
  if (SjisCode == 0x8143) return 0;
  return -1;
}

std::string NormalizeNumberText(const std::string& Text, const TNumTextRules& Rules) {
  return LimitDigits(FilterNumberChars(HalfWidthText(Text), Rules), Rules);
}

// "007" becomes "7", "000" becomes "0", "-00.5" becomes "-0.5" and ".5" becomes "0.5". An empty
// text or a lone minus has no zeros to strip and stays as it is.
std::string StripLeadingZeros(const std::string& Text) {
  const bool negative = !Text.empty() && Text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  std::size_t first = start;
  while (first < Text.size() && Text[first] == '0') ++first;
  std::string rest = Text.substr(first);
  const bool hadZeros = first > start;
  // An all-zero integer part keeps one zero; a part that starts with the point gets one.
  if (rest.empty() ? hadZeros : rest[0] == '.') rest.insert(0, "0");
  return (negative ? "-" : "") + rest;
}

std::string TrimFraction(const std::string& Text) {
  // Without this test the zeros of a whole number such as "100" would be stripped too.
  if (Text.find('.') == std::string::npos) return Text;
  std::string out = Text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string FormatNumberDisplay(const std::string& Text, const TNumTextRules& Rules) {
  const TNumberParts p = SplitNumber(Text);
  std::string fraction = p.Fraction;
  // Pads or cuts to the fixed length without rounding: with three decimals "5" becomes "500" and
  // "1239" becomes "123".
  if (Rules.DecimalFixed) fraction.resize(static_cast<std::size_t>(Rules.DecimalLength < 0 ? 0 : Rules.DecimalLength), '0');
  std::string out = DisplayInteger(p, Rules);
  if (p.HasPoint || Rules.DecimalFixed) out += "." + fraction;
  if (p.Negative) out.insert(0, "-");
  // An empty field shows nothing, not even its marks.
  if (out.empty()) return out;
  return Rules.LeftMark + out + Rules.RightMark;
}

// The part of the display left of the caret when the caret stands at the end of Text. With fixed
// decimals the padding zeros must not count: for "1.5" with three decimals the display holds
// "1.500", but the prefix ends at "1.5".
std::string CaretDisplayPrefix(const std::string& Text, const TNumTextRules& Rules) {
  if (!Rules.DecimalFixed) {
    std::string display = FormatNumberDisplay(Text, Rules);
    if (!display.empty() && display.size() >= Rules.RightMark.size())
      display.resize(display.size() - Rules.RightMark.size());
    return display;
  }
  const TNumberParts p = SplitNumber(Text);
  std::string out = Rules.LeftMark + (p.Negative ? "-" : "") + DisplayInteger(p, Rules);
  if (p.HasPoint) out += "." + p.Fraction;
  return out;
}

Extended NumberTextValue(const std::string& Text) {
  Extended value = 0;
  // Text that is no number, such as a lone minus, counts as 0.
  if (Text.empty() || !TryStrToFloat(Text, value)) return 0;
  return value;
}

std::string ValueToFixedText(Extended Value) {
  // "%.16f": the fixed form, which for 1E18 and beyond is all integer digits (the
  // fixed formatter would switch to an exponent there).
  const std::string text = std::isfinite(Value) && std::fabs(Value) >= 1e18L ? FloatToStrPositional(Value, 18)
                                                                             : FloatToStrFixed(Value, 16);
  return TrimFraction(text);
}

std::string TextOnExit(const std::string& Text, bool ZeroDisplay) {
  if (Text == "-") return std::string();
  if (Text == "0." && !ZeroDisplay) return std::string();
  std::string out = Text;
  if (out.find('.') != std::string::npos)
    while (!out.empty() && out.back() == '0') out.pop_back();
  // Tested again because "0.00" becomes "0." only after its zeros are gone.
  if (out == "0." && !ZeroDisplay) return std::string();
  return out;
}
