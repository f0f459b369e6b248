/*
 * Turns typed text into numbers and numbers into display text. The scale and percent readers
 * filter the text down to a sign, digits and one point, convert that, then clamp it or fall back
 * to a fixed value. ValInt parses byte by byte instead and saturates. The dimension formatters
 * split a value into whole part and fraction, round only the fraction and put the text together
 * again. Nothing here keeps state between calls, so the routines can be called in any order.
 */
#include "model/environment/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/float_text.h"
#include "foundation/tolerance.h"

namespace {

constexpr std::int32_t kMaxDenom = 10000000;
constexpr Extended kMaxNumer = 1000;
constexpr std::int32_t kMaxPercent = 10000000;
constexpr std::size_t kShortStringLength = 255;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

std::string KeptNumberText(const std::string& Text) {
  std::string kept;
  bool point = false;
  for (char c : Text) {
    if (c == '-') {
      if (kept.empty()) kept += c;
    } else if (c == '.') {
      // A second point is dropped but the digits after it stay, so "1.2.3" is kept as "1.23".
      if (!point) kept += kept.empty() ? "0." : ".";
      point = true;
    } else if (IsDigit(c)) {
      kept += c;
    }
  }
  return kept;
}

Extended ConvertKept(const std::string& Kept) {
  if (Kept.empty() || Kept == "-") return 0;
  return StrToFloat(Kept);
}

std::string Trim(const std::string& S) {
  const std::size_t first = S.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = S.find_last_not_of(" \t");
  return S.substr(first, last - first + 1);
}

// Commas every three digits from the right of the digit run that follows any leading
// blanks and sign, so "-123" stays "-123" and "-1234" becomes "-1,234". A text that
// is not a plain integer (an exponent form, "NAN") is left alone.
std::string GroupThousands(const std::string& Int) {
  std::size_t start = 0;
  while (start < Int.size() && (Int[start] == ' ' || Int[start] == '-' || Int[start] == '+')) ++start;
  const std::string digits = Int.substr(start);
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return Int;
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The i > 0 test keeps a comma from leading the text: "123456" gets one comma, before the 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return Int.substr(0, start) + grouped;
}

// Clamps while still in 64 bits, so the narrowing cast cannot change the value.
std::int32_t ClampToInt32(std::int64_t V, std::int32_t Low, std::int32_t High) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(V, Low, High));
}

// The integer text of a whole Extended value, also beyond 64 bits.
std::string WholeNumberText(Extended V) {
  // NaN fails both comparisons and so never reaches the integer cast, which would be undefined for
  // it.
  if (V > -9223372036854775808.0L && V < 9223372036854775808.0L) return std::to_string(static_cast<std::int64_t>(V));
  return FloatToStrGeneral(V);
}

}  // namespace

Extended StrToFloatDigits(const std::string& Text) { return ConvertKept(KeptNumberText(Text)); }

Extended ShortStrToFloatDigits(const std::string& Text) {
  // The cut counts raw bytes before filtering, so bytes that are dropped later use up the limit
  // too.
  return ConvertKept(KeptNumberText(Text.substr(0, kShortStringLength)));
}

std::int32_t ValInt(const std::string& Text) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';

  bool hex = false;
  if (i < Text.size() && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  if (hex) {
    // Up to 32 bits of hexadecimal, read as the bit pattern ("$FFFFFFFF" is -1).
    std::uint32_t bits = 0;
    for (int n = 0; n < 8 && i < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[i])); ++n, ++i) {
      const char c = Text[i];
      // Setting bit 0x20 folds "A".."F" onto "a".."f", so one subtraction serves both cases.
      const unsigned digit = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
      bits = bits << 4 | digit;
    }
    // Unsigned negation wraps without overflow: "-$1" becomes the bit pattern FFFFFFFF, which is
    // -1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  std::int64_t value = 0;
  // Saturating at 2^32 keeps a long digit run from overflowing 64 bits, yet stays outside the
  // 32-bit range on either side, so "9999999999" still clamps to 2147483647.
  for (; i < Text.size() && IsDigit(Text[i]); ++i)
    value = std::min<std::int64_t>(value * 10 + (Text[i] - '0'), std::int64_t{1} << 32);
  return ClampToInt32(negative ? -value : value, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max());
}

std::int32_t ScaleTextToDenom(const std::string& Text) {
  if (Text.empty()) return 0;
  const std::size_t slash = Text.find('/');
  if (slash == std::string::npos) return 1;
  std::int64_t denom = kMaxDenom;
  try {
    // Only ten bytes after the slash are read. "1/2.5" rounds to 3, while "1/" and "1/0.4" round
    // to 0 and are raised to 1 by the clamp.
    const std::int64_t r = RoundHalfUp(StrToFloatDigits(Text.substr(slash + 1, 10)));
    if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()) denom = r;
  } catch (const std::invalid_argument&) {
    // An unreadable denominator counts as the largest one.
  }
  return ClampToInt32(denom, 1, kMaxDenom);
}

Extended ScaleTextToNumer(const std::string& Text) {
  if (Text.empty()) return 1;
  const std::size_t slash = Text.find('/');
  Extended numer = kMaxNumer;
  try {
    // The slash kept by the substr is harmless, because the digit filter drops it.
    numer = StrToFloatDigits(slash == std::string::npos ? Text : Text.substr(0, slash + 1));
  } catch (const std::invalid_argument&) {
    // An unreadable numerator counts as the largest one.
  }
  if (numer <= 0) return 1;
  return std::min(numer, kMaxNumer);
}

bool PercentTextIsPlainNumber(const std::string& Text) {
  std::string number = Text;
  if (!number.empty() && number.back() == '%') number.pop_back();
  if (number.empty()) return false;
  for (char c : number)
    if ((c < '0' || c > '9') && c != '.') return false;
  double v = 0;
  // The character loop lets "." and "1.2.3" through, so the conversion has the last word; its
  // value is not used.
  return TryStrToFloat(number, v);
}

TTypedNumber TypedWholeNumber(const std::string& Text, bool AfterZero) {
  const bool digits = Text.find_first_of("0123456789") != std::string::npos;
  // Tested before the refusal below, so that an empty text or a lone "-" counts as Zero.
  if (!digits) return TTypedNumber::Zero;
  if (Text.find_first_not_of("0123456789") != std::string::npos) return TTypedNumber::Refuse;
  return AfterZero && Text.size() > 1 && Text[0] == '0' ? TTypedNumber::Refuse : TTypedNumber::Take;
}

std::int32_t PercentTextToInt(const std::string& Text) {
  if (Text.empty()) return 0;
  Extended value = 0;
  try {
    value = StrToFloatDigits(Text.substr(0, Text.find('%')));
  } catch (const std::invalid_argument&) {
    // "-." reads like "-": nothing, which the lower bound then takes.
  }
  // RoundHalfUp gives INT64_MIN past 64 bits; the clamp below covers the 32-bit range.
  const Extended bounded = std::clamp<Extended>(value, -1, static_cast<Extended>(kMaxPercent) + 1);
  return ClampToInt32(RoundHalfUp(bounded), 1, kMaxPercent);
}

void ScaleToText(double& Numer, std::int32_t& Denom, std::uint8_t Mode, double Factor, std::uint8_t Digits,
                 std::string& Text) {
  const Extended f = std::fabs(static_cast<Extended>(Factor));
  double numer = 1;
  std::int64_t denom = 1;
  // The tolerance matters for Mode 1: a factor a hair below 1 has an inverse a hair above 1, which
  // CeilToInt64 would turn into 1/2.
  if (IsGreaterEqualTol(f, 1, LibEpsilon)) {
    numer = static_cast<double>(RoundToDigits(Mode == 1 ? 2 : 1, Digits, f));
  } else {
    const Extended inverse = 1 / f;
    // For a factor of 0.3 the inverse is 3.33, giving 1/4 in Mode 1 and 1/3 otherwise.
    denom = Mode == 1 ? CeilToInt64(inverse) : RoundHalfUp(inverse);
    if (denom < 1 || denom > std::numeric_limits<std::int32_t>::max())
      throw std::range_error("ScaleToText: scale denominator out of range");
  }
  if (Factor < 0) numer = -numer;
  // The outputs are assigned only after the range check, so a range_error leaves the caller's
  // values as they were.
  Numer = numer;
  Denom = static_cast<std::int32_t>(denom);
  Text = Trim(FloatToStrGeneral(numer)) + "/" + std::to_string(denom);
}

void FormatNumberParts(std::uint8_t Digits, bool Commas, std::uint8_t Mode, double X, bool KeepZeros,
                       std::string& IntText, std::string& FracText) {
  IntText.clear();
  FracText.clear();
  if (Digits > 18) return;
  const Extended whole = std::trunc(static_cast<Extended>(X));
  // Mode + 1 translates to the numbering of RoundToDigits. As trunc cuts towards zero, the
  // fraction carries the sign of X: -1.25 splits into -1 and -0.25.
  const Extended value = whole + RoundToDigits(static_cast<std::uint8_t>(Mode + 1), Digits, X - whole);
  std::string s = FloatToStrFixed(value, Digits);
  if (s.size() < 7) s.insert(0, 7 - s.size(), ' ');  // the "%7.Nf" field width

  if (Digits == 0) {
    IntText = s;
    // With no decimals there is no point to cut at; this single character is cleared by the length
    // test below.
    FracText = s.substr(s.size() - 1);
  } else {
    // The cut falls just before the point: "1234.57" with 2 digits splits into "1234" and ".57".
    const std::size_t cut = s.size() >= Digits + 1u ? s.size() - (Digits + 1u) : 0;
    IntText = s.substr(0, cut);
    FracText = s.substr(cut);
  }
  if (!KeepZeros)
    while (!FracText.empty() && FracText.back() == '0') FracText.pop_back();
  // A length of 1 means that only the point is left, as when ".00" loses its zeros.
  if (FracText.size() <= 1) FracText.clear();
  IntText = Trim(IntText);
  FracText = Trim(FracText);
  // Must come before the point is appended, since GroupThousands leaves a text with a point
  // ungrouped.
  if (Commas) IntText = GroupThousands(IntText);
  if (!FracText.empty() && FracText[0] == '.') {
    IntText += '.';
    FracText.erase(0, 1);
  }
}

std::string FormatRounded(std::uint8_t Digits, std::uint8_t Mode, double X) {
  const Extended x = X;
  // With floor, Mode 1 rounds towards minus infinity: -1.25 with 1 digit splits into -2 and 0.75,
  // keeps 0.7 and gives -1.3, where Mode 2 gives -1.2.
  const Extended whole = std::floor(x);
  const Extended d = x - whole;  // 0 <= d < 1 for every finite X
  // Written as a negation so that the NaN fraction of an infinite or NaN X also ends here.
  if (!(d > 0)) return WholeNumberText(std::isfinite(whole) ? whole : x);
  if (Digits == 0) {
    const std::int64_t up = Mode == 1 ? 0 : (Mode == 2 ? CeilToInt64(d) : RoundHalfUp(d));
    return WholeNumberText(whole + up);
  }
  const Extended scale = std::pow(10.0L, std::min<int>(Digits, 18));
  const Extended scaled = d * scale;
  const std::int64_t steps =
      Mode == 1 ? FloorToInt64(scaled) : (Mode == 2 ? CeilToInt64(scaled) : RoundHalfUp(scaled));
  // The fraction may round up to a full 1, which the final sum carries into the whole part: 4.996
  // with 2 digits has 100 steps, h is 1 and the result is 5.
  const Extended h = steps / scale;
  if (h == 0) return WholeNumberText(whole);
  return FloatToStrGeneral(whole + h);
}

std::string AddThousandsSeparators(const std::string& Text, bool Commas, std::int32_t Decimals) {
  const std::size_t point = Text.find('.');
  // Without a point, find returns npos and the whole text is the integer part.
  std::string intPart = Text.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : Text.substr(point + 1);
  if (Commas) intPart = GroupThousands(intPart);
  if (Decimals >= 0) {
    // The resize both pads and cuts: with Decimals 2, "5" becomes "50" and "14159" becomes "14".
    frac.resize(static_cast<std::size_t>(Decimals), '0');
    if (intPart.empty()) intPart = "0";
  }
  if (point != std::string::npos || Decimals >= 0) return intPart + "." + frac;
  return intPart;
}
