#include "platform/float_text.h"
#include "platform/float_chars.h"
#include "platform/float_text_plain.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>


namespace {

// The decimal digits a text is made from: value = 0.D1 D2 ... x 10^Exponent.
struct TDecimalDigits {
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;  // significant digits without trailing zeros; empty for zero
};

// The run time worked from 18 significant digits, the most an 80-bit value holds.
constexpr int kMaxDigits = 18;

void StripTrailingZeros(TDecimalDigits& D) {
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  if (D.Digits.empty()) D.Exponent = 0;
}

// 18 significant digits of a finite X, correctly rounded. std::to_chars ignores the
// process locale, which Qt sets from the environment.
TDecimalDigits ToDecimalDigits(Extended X) {
  TDecimalDigits D;
  D.Negative = std::signbit(X);
  X = std::fabs(X);
  if (X == 0) return D;
  char buf[64];
  // A value that a double holds exactly converts through the double overload: the same
  // correctly rounded digits of the same binary value, many times faster than the long
  // double one (which goes through printf).
  const double asDouble = static_cast<double>(X);
  const auto res = static_cast<Extended>(asDouble) == X
                       ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, kMaxDigits - 1)
                       : std::to_chars(buf, buf + sizeof buf, X, std::chars_format::scientific, kMaxDigits - 1);
  const std::string text(buf, res.ptr);  // "d.ddddddddddddddddde+XXXX"
  const std::size_t e = text.find('e');
  D.Digits = text.substr(0, 1) + text.substr(2, e - 2);
  D.Exponent = std::atoi(text.c_str() + e + 1) + 1;
  StripTrailingZeros(D);
  return D;
}

// Keeps Count significant digits, rounding the magnitude half away from zero. Count 0
// can still round up to a single "1" a place higher; a negative Count leaves zero.
void RoundToCount(TDecimalDigits& D, int Count) {
  if (static_cast<int>(D.Digits.size()) <= Count) return;
  if (Count < 0) {
    D.Digits.clear();
    D.Exponent = 0;
    return;
  }
  const bool up = D.Digits[Count] >= '5';
  D.Digits.resize(Count);
  if (up) {
    int i = Count - 1;
    while (i >= 0 && D.Digits[i] == '9') D.Digits[i--] = '0';
    if (i < 0) {
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Exponent;
    } else {
      ++D.Digits[i];
    }
  }
  StripTrailingZeros(D);
}

std::string SignText(const TDecimalDigits& D) { return D.Negative && !D.Digits.empty() ? "-" : ""; }

std::string PositionalText(const TDecimalDigits& D) {
  if (D.Digits.empty()) return "0";
  std::string s = SignText(D);
  const int n = static_cast<int>(D.Digits.size());
  const int e = D.Exponent;
  if (e <= 0) {
    s += "0.";
    s.append(-e, '0');
    s += D.Digits;
  } else if (n <= e) {
    s += D.Digits;
    s.append(e - n, '0');
  } else {
    s += D.Digits.substr(0, e);
    s += '.';
    s += D.Digits.substr(e);
  }
  return s;
}

// "1E-5", "1.5E20", "-2.25E-7": no plus sign and no leading zeros in the exponent.
std::string ExponentText(const TDecimalDigits& D) {
  std::string s = SignText(D);
  s += D.Digits[0];
  if (D.Digits.size() > 1) {
    s += '.';
    s += D.Digits.substr(1);
  }
  s += 'E';
  s += std::to_string(D.Exponent - 1);
  return s;
}

// NaN and infinities, which have no digits; empty for a finite value.
std::string SpecialText(Extended X) {
  if (std::isnan(X)) return "NAN";
  if (std::isinf(X)) return X < 0 ? "-INF" : "INF";
  return {};
}

int ClampDigits(int Digits) { return std::clamp(Digits, 1, kMaxDigits); }

TDecimalDigits GeneralDigits(Extended X, int Digits) {
  TDecimalDigits D = ToDecimalDigits(X);
  RoundToCount(D, ClampDigits(Digits));
  return D;
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The parts of a number text that passed the grammar check.
struct TNumberText {
  bool Negative = false;
  std::string_view Body;  // mantissa and exponent without sign, as std::from_chars reads it
  int Magnitude = 0;      // decimal exponent of the leading non-zero digit, saturated
  bool AllZero = true;
};

// The body is one stretch of Text (after the sign, before the trailing blanks), so it is
// kept as a view into it rather than copied.
bool ScanNumberText(std::string_view Text, TNumberText& N) {
  std::size_t i = 0;
  const std::size_t len = Text.size();
  while (i < len && IsBlank(Text[i])) ++i;
  if (i < len && (Text[i] == '+' || Text[i] == '-')) N.Negative = Text[i++] == '-';
  const std::size_t bodyStart = i;
  int digits = 0;
  int intDigitsAfterLead = 0;  // integer digits from the first non-zero one on
  int fracZerosBeforeLead = 0;
  while (i < len && IsDigit(Text[i])) {
    if (Text[i] != '0') N.AllZero = false;
    if (!N.AllZero) ++intDigitsAfterLead;
    ++i;
    ++digits;
  }
  if (i < len && Text[i] == '.') {
    ++i;
    while (i < len && IsDigit(Text[i])) {
      if (N.AllZero && Text[i] == '0') ++fracZerosBeforeLead;
      if (Text[i] != '0') N.AllZero = false;
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return false;
  long exponent = 0;
  if (i < len && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < len && (Text[i] == '+' || Text[i] == '-')) {
      negExp = Text[i] == '-';
      ++i;
    }
    if (i >= len || !IsDigit(Text[i])) return false;
    while (i < len && IsDigit(Text[i])) {
      exponent = std::min(exponent * 10 + (Text[i] - '0'), 1000000000L);
      ++i;
    }
    if (negExp) exponent = -exponent;
  }
  N.Body = Text.substr(bodyStart, i - bodyStart);
  while (i < len && IsBlank(Text[i])) ++i;
  if (i != len) return false;
  const long lead = intDigitsAfterLead > 0 ? intDigitsAfterLead : -fracZerosBeforeLead;
  N.Magnitude = static_cast<int>(std::clamp(exponent + lead, -2000000000L, 2000000000L));
  return true;
}

// The common case, a number in range: std::from_chars reads the same grammar once the
// blanks and the sign are off and the text starts with a digit or the point (which
// keeps out "inf" and "nan"). Anything else, an out-of-range value included, takes the
// full scan.
template <typename Float>
std::from_chars_result ReadNumberBody(const char* First, const char* Last, Float& Value) {
  return std::from_chars(First, Last, Value);
}

// The eight bytes at Text as a number when they are all decimal digits (the byte tricks
// of the fast float readers: a digit is 0x30..0x39, and adding 6 keeps it below 0x40).
bool TryEightDigits(const char* Text, std::uint32_t& Value) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first digit is taken as the lowest byte");
  std::uint64_t v;
  std::memcpy(&v, Text, 8);
  if (((v & 0xF0F0F0F0F0F0F0F0ull) | (((v + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) !=
      0x3333333333333333ull)
    return false;
  // Little-endian: the first digit is the lowest byte. Pairs, then fours, then all eight.
  v -= 0x3030303030303030ull;
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
       ((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >> 32;
  Value = static_cast<std::uint32_t>(v);
  return true;
}

// The run of decimal digits that starts the eight bytes at Text when it ends inside
// them: its length (0 to 7) and in Value its number; 8 when all eight are digits (Value
// is then not set). The digit test of TryEightDigits, byte by byte: a carry out of a
// byte only follows a byte that is no digit itself, so the first mismatch is true.
int ShortDigitRun(const char* Text, std::uint32_t& Value) {
  std::uint64_t v;
  std::memcpy(&v, Text, 8);
  const std::uint64_t mismatch =
      ((v & 0xF0F0F0F0F0F0F0F0ull) | (((v + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ^
      0x3333333333333333ull;
  if (mismatch == 0) return 8;
  const int n = __builtin_ctzll(mismatch) / 8;
  if (n == 0) return 0;
  // The n digits moved to the top as the last of eight, behind zeros, and combined as
  // TryEightDigits does.
  v = (v - 0x3030303030303030ull) << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
       ((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >> 32;
  Value = static_cast<std::uint32_t>(v);
  return n;
}

// Digits with an optional point and no exponent whose significant digits form an integer
// M below 2^53 and whose fraction has at most 22 digits: M and the power of ten are
// exact doubles, and one division rounds their quotient correctly, which is the value
// std::from_chars gives. Most coordinates in drawing files are such numbers; those of up
// to 18 significant digits beyond 2^53 take the extended quotient. Anything else is
// std::from_chars's.
template <>
std::from_chars_result ReadNumberBody(const char* First, const char* Last, double& Value) {
  static constexpr double cPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t cExactLimit = std::uint64_t{1} << 53;
  const char* p = First;
  std::uint64_t m = 0;
  int significant = 0, fraction = 0, digits = 0;
  // An integer part of up to seven digits that starts with a non-zero one (so every
  // digit counts) is read at once where eight bytes are there to look at.
  std::uint32_t run = 0;
  if (Last - p >= 8 && *p >= '1' && *p <= '9') {
    const int n = ShortDigitRun(p, run);
    if (n < 8) {
      m = run;
      significant = digits = n;
      p += n;
    }
  }
  for (; p != Last && IsDigit(*p); ++p, ++digits) {
    m = m * 10 + static_cast<unsigned>(*p - '0');
    if (m != 0 && ++significant > 18) return std::from_chars(First, Last, Value);
  }
  if (p != Last && *p == '.') {
    ++p;
    // Eight fraction digits at a time while every one of them counts and they stay
    // within the 18 significant digits.
    for (std::uint32_t eight = 0; m != 0 && significant <= 10 && Last - p >= 8 && TryEightDigits(p, eight);
         p += 8, digits += 8, fraction += 8, significant += 8)
      m = m * 100000000 + eight;
    for (; p != Last && IsDigit(*p); ++p, ++digits, ++fraction) {
      m = m * 10 + static_cast<unsigned>(*p - '0');
      if (m != 0 && ++significant > 18) return std::from_chars(First, Last, Value);
    }
  }
  if (digits == 0 || fraction > 22 || (p != Last && (*p == 'e' || *p == 'E'))) return std::from_chars(First, Last, Value);
  if (m <= cExactLimit) {
    Value = static_cast<double>(m) / cPowersOfTen[fraction];
  } else if (!plain_decimal::TryExtendedQuotient(m, fraction, Value)) {
    return std::from_chars(First, Last, Value);
  }
  return {p, std::errc()};
}

}  // namespace

namespace {

template <typename Float>
bool TryPlainNumber(std::string_view Text, Float& Value) {
  std::size_t i = 0;
  const std::size_t len = Text.size();
  while (i < len && IsBlank(Text[i])) ++i;
  bool negative = false;
  if (i < len && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  if (i >= len || !(IsDigit(Text[i]) || Text[i] == '.')) return false;
  Float v = 0;
  const auto res = ReadNumberBody(Text.data() + i, Text.data() + len, v);
  if (res.ec != std::errc()) return false;
  for (const char* p = res.ptr; p != Text.data() + len; ++p)
    if (!IsBlank(*p)) return false;
  Value = negative ? -v : v;
  return true;
}

template <typename Float>
bool TryStrToFloatAs(std::string_view Text, Float& Value) {
  if (TryPlainNumber(Text, Value)) return true;
  TNumberText n;
  if (!ScanNumberText(Text, n)) return false;
  Float v = 0;
  const auto res = std::from_chars(n.Body.data(), n.Body.data() + n.Body.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large fails; too small for the type reads as zero.
    if (n.Magnitude > 0 && !n.AllZero) return false;
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != n.Body.data() + n.Body.size()) {
    return false;
  }
  Value = n.Negative ? -v : v;
  return true;
}

}  // namespace

namespace {

// FloatToStrGeneral of a finite, non-zero double, written straight into Out: the same 18
// correctly rounded digits, the same rounding to Digits and the same two forms, without
// the temporary strings of the general path. The exporters format millions of
// coordinates, which all take this path.
// The 18 significant digits std::to_chars gives a V > 0 ("%.17e": the exact binary value
// rounded half to even), as an integer N with 10^17 <= N < 10^18, and the decimal
// exponent of its first digit. Worked out exactly in 128-bit integers for the values
// drawings are made of, from 1E-5 up to 2^53; false for any other value.
bool EighteenDigits(double V, std::uint64_t& N, int& Exponent10) {
  std::uint64_t bits;
  std::memcpy(&bits, &V, sizeof bits);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  if (biased == 0 || biased == 0x7FF) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int shift = 1075 - biased;  // V = m / 2^shift
  if (shift < 0 || shift > 120) return false;
  constexpr std::uint64_t cLow = 100000000000000000ull, cHigh = 1000000000000000000ull;  // 10^17, 10^18
  // floor(log10 V) or one less, from the binary exponent; corrected by the digits of N.
  int e10 = ((biased - 1023) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int q = 17 - e10;
    if (q < 0 || q > 22) return false;
    unsigned __int128 scaled = m;
    for (int i = 0; i < q; ++i) scaled *= 10;
    unsigned __int128 n = scaled >> shift;
    if (shift > 0) {
      const unsigned __int128 rest = scaled - (n << shift), half = static_cast<unsigned __int128>(1) << (shift - 1);
      if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }
    if (n >= cHigh) ++e10;
    else if (n < cLow) --e10;
    else {
      N = static_cast<std::uint64_t>(n);
      Exponent10 = e10;
      return true;
    }
  }
  return false;
}

// FloatToStrGeneral of a finite, non-zero double, written straight into Out: the same 18
// correctly rounded digits, the same rounding to Digits and the same two forms, without
// the temporary strings of the general path. The exporters format millions of
// coordinates, which all take this path.
char* DoubleGeneralChars(char* Out, double V, int Digits) {
  char d[kMaxDigits + 1];
  int n = 0;
  int e = 0;
  std::uint64_t digits = 0;
  if (EighteenDigits(std::fabs(V), digits, e)) {
    for (int i = kMaxDigits - 1; i >= 0; --i, digits /= 10) d[i] = static_cast<char>('0' + digits % 10);
    n = kMaxDigits;
    ++e;
  } else {
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(V), std::chars_format::scientific, kMaxDigits - 1);
    const char* p = buf;
    d[n++] = *p++;
    if (*p == '.') ++p;
    while (p < res.ptr && *p != 'e') d[n++] = *p++;
    bool negative = false;  // the exponent after 'e', read up to the end of the digits (no terminator)
    for (++p; p < res.ptr; ++p) {
      if (*p == '-') negative = true;
      else if (*p >= '0' && *p <= '9') e = e * 10 + (*p - '0');
    }
    e = (negative ? -e : e) + 1;
  }
  if (n > Digits) {
    const bool up = d[Digits] >= '5';
    n = Digits;
    if (up) {
      int i = n - 1;
      while (i >= 0 && d[i] == '9') d[i--] = '0';
      if (i < 0) {
        d[0] = '1';
        n = 1;
        ++e;
      } else {
        ++d[i];
      }
    }
  }
  while (n > 0 && d[n - 1] == '0') --n;
  char* out = Out;
  if (std::signbit(V)) *out++ = '-';
  if (e > Digits || e < -3) {
    *out++ = d[0];
    if (n > 1) {
      *out++ = '.';
      for (int i = 1; i < n; ++i) *out++ = d[i];
    }
    *out++ = 'E';
    out = std::to_chars(out, out + 8, e - 1).ptr;
  } else if (e <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -e; ++i) *out++ = '0';
    for (int i = 0; i < n; ++i) *out++ = d[i];
  } else {
    for (int i = 0; i < std::max(n, e); ++i) {
      if (i == e) *out++ = '.';
      *out++ = i < n ? d[i] : '0';
    }
  }
  return out;
}

}  // namespace

char* FloatToCharsGeneral(char* Out, double X) {
  if (std::isfinite(X) && X != 0) return DoubleGeneralChars(Out, X, 15);
  const std::string text = FloatToStrGeneral(X);
  return std::copy(text.begin(), text.end(), Out);
}

std::string FloatToStrGeneral(Extended X, int Digits) {
  const double asDouble = static_cast<double>(X);
  if (std::isfinite(asDouble) && asDouble != 0 && static_cast<Extended>(asDouble) == X) {
    char text[kGeneralCharsRoom];
    return std::string(text, DoubleGeneralChars(text, asDouble, ClampDigits(Digits)));
  }
  const std::string special = SpecialText(X);
  if (!special.empty()) return special;
  const int digits = ClampDigits(Digits);
  const TDecimalDigits D = GeneralDigits(X, digits);
  if (D.Digits.empty()) return "0";
  if (D.Exponent > digits || D.Exponent < -3) return ExponentText(D);
  return PositionalText(D);
}

std::string FloatToStrPositional(Extended X, int Digits) {
  const std::string special = SpecialText(X);
  if (!special.empty()) return special;
  return PositionalText(GeneralDigits(X, Digits));
}

std::string FloatToStrFixed(Extended X, int Decimals) {
  const std::string special = SpecialText(X);
  if (!special.empty()) return special;
  const int decimals = std::clamp(Decimals, 0, kMaxDigits);
  TDecimalDigits D = ToDecimalDigits(X);
  if (D.Exponent > kMaxDigits) return FloatToStrGeneral(X, kMaxDigits);
  RoundToCount(D, std::min(D.Exponent + decimals, kMaxDigits));
  std::string s = PositionalText(D);
  if (decimals > 0) {
    std::size_t point = s.find('.');
    if (point == std::string::npos) {
      point = s.size();
      s += '.';
    }
    const std::size_t have = s.size() - point - 1;
    if (have < static_cast<std::size_t>(decimals)) s.append(decimals - have, '0');
  }
  return s;
}

bool TryStrToFloat(std::string_view Text, Extended& Value) { return TryStrToFloatAs(Text, Value); }

bool TryStrToFloat(std::string_view Text, double& Value) {
  // Most texts are plain decimals, read here from a copy with the room the plain reading
  // looks at.
  if (!Text.empty() && Text.size() < PlainDecimalLookahead) {
    char padded[PlainDecimalLookahead] = {};
    std::memcpy(padded, Text.data(), Text.size());
    double v;
    if (ReadPlainDecimal(padded, v) == Text.size()) {
      Value = v;
      return true;
    }
  }
  return TryStrToFloatAs(Text, Value);
}

Extended StrToFloat(const std::string& Text) {
  Extended v = 0;
  if (!TryStrToFloat(std::string_view(Text), v))
    throw std::invalid_argument("'" + Text + "' is not a valid floating point value");
  return v;
}
bool TryStrToInt(std::string_view Text, std::int32_t& Value) {
  std::size_t i = 0;
  const std::size_t len = Text.size();
  while (i < len && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < len && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  int base = 10;
  if (i < len && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < len && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == len) return false;
  // Decimal values may reach 2^31 in magnitude (for -2147483648); hexadecimal ones name
  // 32 bits.
  std::uint64_t v = 0;
  if (base == 10) {
    const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    for (; i < len; ++i) {
      const unsigned d = static_cast<unsigned char>(Text[i]) - unsigned{'0'};
      if (d > 9) return false;
      v = v * 10 + d;
      if (v > limit) return false;
    }
  } else {
    for (; i < len; ++i) {
      const char c = Text[i];
      unsigned d;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      v = v << 4 | d;
      if (v > 0xFFFFFFFFull) return false;
    }
  }
  std::uint32_t bits = static_cast<std::uint32_t>(v);
  if (negative) bits = 0u - bits;
  Value = static_cast<std::int32_t>(bits);
  return true;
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
