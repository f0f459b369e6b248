#pragma once
// The reading of the plain decimals that make up most numbers of drawing files, built
// into its callers: the DXF reader runs it for every coordinate of a file.

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// How many bytes ReadPlainDecimal looks at, whatever the length of the number.
constexpr std::size_t PlainDecimalLookahead = 32;

namespace plain_decimal {

// M / 10^Fraction for M beyond 2^53 and below 2^63 (the 17 significant digits of the
// shortest text of most doubles): M and the power of ten are exact in the 64-bit
// mantissa of the extended type, whose division rounds the quotient to 64 bits. That
// rounded to 53 bits is the correctly rounded quotient unless it lies exactly halfway
// between two doubles (its 11 dropped bits 10000000000): no other halfway point can lie
// between it and the exact quotient, as each is itself an extended value. False then
// and where the extended type is not the x87 one.
inline bool TryExtendedQuotient(std::uint64_t M, int Fraction, double& Value) {
#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
  static constexpr long double cExtendedPowersOfTen[] = {
      1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L,
      1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L};
  if (M >= (std::uint64_t{1} << 63)) return false;
  const long double q = static_cast<long double>(static_cast<std::int64_t>(M)) / cExtendedPowersOfTen[Fraction];
  std::uint64_t mantissa;
  std::memcpy(&mantissa, &q, sizeof mantissa);  // the low eight bytes: the whole mantissa
  if ((mantissa & 0x7FF) == 0x400) return false;
  Value = static_cast<double>(q);
  return true;
#else
  (void)M;
  (void)Fraction;
  (void)Value;
  return false;
#endif
}

// The value of eight digit bytes less '0' each, the first byte the most significant
// (the lowest, on a little-endian machine): pairs, then fours, then all eight.
[[gnu::always_inline]] inline std::uint32_t EightDigitsValue(std::uint64_t V) {
  V = V * 10 + (V >> 8);
  V = ((V & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
       ((V >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >> 32;
  return static_cast<std::uint32_t>(V);
}

inline constexpr std::uint64_t cIntegerPowersOfTen[] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull,
                                                 10000000000000000ull};

inline constexpr std::uint64_t cDigitZeros = 0x3030303030303030ull;

inline std::uint64_t EightBytesAt(const char* Text) {
  std::uint64_t v;
  std::memcpy(&v, Text, 8);
  return v;
}

// The number of the first Count (0 to 8) of the eight bytes at Text, known to be digits.
// The bytes beyond them are shifted out before they count (by up to 64 bits, in two
// halves, as a single shift by 64 is undefined); taking '0' off them cannot disturb the
// digits, as a borrow only runs upwards, towards the later bytes.
[[gnu::always_inline]] inline std::uint64_t ShortDigitRunValue(const char* Text, unsigned Count) {
  const unsigned shift = (8 - Count) * 4;
  return EightDigitsValue(((EightBytesAt(Text) - cDigitZeros) << shift) << shift);
}

// The number of the Count (0 to 16) decimal digits at Text, known to be digits, without
// a branch on Count: the first eight of them (or all, when fewer) from the eight bytes at
// Text, the rest from the eight bytes that end with the last digit, so that nothing past
// Text + max(Count, 8) is read.
[[gnu::always_inline]] inline std::uint64_t DigitRunValue(const char* Text, unsigned Count) {
  const unsigned first = Count < 8 ? Count : 8, rest = Count - first;
  const unsigned tailShift = (8 - rest) * 4;
  const std::uint64_t tail = EightBytesAt(Text + rest) - cDigitZeros;  // ends at Text + max(Count, 8)
  const std::uint64_t tailDigits = (((tail >> tailShift) >> tailShift) << tailShift) << tailShift;
  return ShortDigitRunValue(Text, first) * cIntegerPowersOfTen[rest] + EightDigitsValue(tailDigits);
}

// The digits of a plain decimal as one integer: Count (1 to 19) digits at Text, the
// point (if any) after the first IntegerDigits of them.
#ifdef __SSE2__
// The inverse of 5^K modulo 2^64 (odd numbers have one): for N a multiple of 10^K,
// (N >> K) times it is N / 10^K exactly.
constexpr std::uint64_t InverseOfPowerOfFive(unsigned K) {
  std::uint64_t five = 1;
  for (unsigned i = 0; i < K; ++i) five *= 5;
  std::uint64_t inverse = five;  // right in the lowest three bits; each step doubles them
  for (int i = 0; i < 5; ++i) inverse *= 2 - five * inverse;
  return inverse;
}

inline constexpr std::uint64_t cInversesOfPowersOfFive[] = {
    InverseOfPowerOfFive(0),  InverseOfPowerOfFive(1),  InverseOfPowerOfFive(2),  InverseOfPowerOfFive(3),
    InverseOfPowerOfFive(4),  InverseOfPowerOfFive(5),  InverseOfPowerOfFive(6),  InverseOfPowerOfFive(7),
    InverseOfPowerOfFive(8),  InverseOfPowerOfFive(9),  InverseOfPowerOfFive(10), InverseOfPowerOfFive(11),
    InverseOfPowerOfFive(12), InverseOfPowerOfFive(13), InverseOfPowerOfFive(14), InverseOfPowerOfFive(15)};

// Sixteen bytes of 0xFF, then sixteen of 0: the sixteen from 16 - N on keep the first N
// bytes of a block.
alignas(32) inline constexpr unsigned char cLeadingBytes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i LeadingBytesMask(unsigned N) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cLeadingBytes + 16 - N));
}

// The sixteen digit values (0 to 9) of Digits as a number, the first byte the most
// significant: pairs, fours and eights by multiply-adds of 16-bit lanes.
inline std::uint64_t SixteenDigitsValue(__m128i Digits) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pairs = _mm_set1_epi32(0x0001000A), fours = _mm_set1_epi32(0x00010064),
                eights = _mm_set1_epi32(0x00012710);  // (10, 1), (100, 1), (10000, 1)
  const __m128i twos = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(Digits, zero), pairs),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(Digits, zero), pairs));
  const __m128i quads = _mm_madd_epi16(twos, fours);
  const __m128i octs = _mm_madd_epi16(_mm_packs_epi32(quads, quads), eights);
  const std::uint64_t both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(octs));
  return (both & 0xFFFFFFFFull) * 100000000ull + (both >> 32);
}

// The number of the first Count (0 to 3) of the four bytes at Text, known to be digits:
// ShortDigitRunValue in four bytes.
inline std::uint32_t FewDigitsValue(const char* Text, unsigned Count) {
  std::uint32_t v;
  std::memcpy(&v, Text, sizeof v);
  const unsigned shift = (4 - Count) * 4;
  v = ((v - 0x30303030u) << shift) << shift;
  v = v * 10 + (v >> 8);  // pairs in the first and the third byte
  return (v & 0xFF) * 100 + ((v >> 16) & 0xFF);
}

// The first sixteen digits without the point (the block at Text up to the point, the one
// a byte on from there), those beyond Count zeroed, give M times 10^(16 - Count) when
// Count is at most 16; the up to three digits beyond them lie all after the point.
inline std::uint64_t DigitsValue(const char* Text, unsigned IntegerDigits, unsigned Count) {
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text + 1));
  const __m128i before = LeadingBytesMask(IntegerDigits);
  const __m128i joined = _mm_or_si128(_mm_and_si128(before, here), _mm_andnot_si128(before, next));
  const __m128i digits =
      _mm_and_si128(_mm_sub_epi8(joined, _mm_set1_epi8('0')), LeadingBytesMask(Count < 16 ? Count : 16));
  const unsigned missing = Count < 16 ? 16 - Count : 0, extra = Count > 16 ? Count - 16 : 0;
  const std::uint64_t first = (SixteenDigitsValue(digits) >> missing) * cInversesOfPowersOfFive[missing];
  return first * cIntegerPowersOfTen[extra] + FewDigitsValue(Text + 17, extra);
}
#else
inline std::uint64_t DigitsValue(const char* Text, unsigned IntegerDigits, unsigned Count) {
  const unsigned fractionDigits = Count - IntegerDigits;
  // Integer parts of up to eight digits are the common ones.
  const std::uint64_t integer =
      IntegerDigits <= 8 ? ShortDigitRunValue(Text, IntegerDigits) : DigitRunValue(Text, IntegerDigits);
  return integer * cIntegerPowersOfTen[fractionDigits] + DigitRunValue(Text + IntegerDigits + 1, fractionDigits);
}
#endif

// Bit I set in Number where byte I of the 32 at Text is a decimal digit or a point, and
// in Points where it is a point.
inline void MarkNumberBytesAndPoints(const char* Text, std::uint32_t& Number, std::uint32_t& Points) {
#ifdef __SSE2__
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), point = _mm_set1_epi8('.');
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text + 16));
  // A digit less '0' is at most 9 as an unsigned byte, every other byte more.
  const auto number = [&](__m128i Block) {
    const __m128i value = _mm_sub_epi8(Block, zero);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(value, nine), value), _mm_cmpeq_epi8(Block, point))));
  };
  const auto points = [&](__m128i Block) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Block, point)));
  };
  Number = number(low) | number(high) << 16;
  Points = points(low) | points(high) << 16;
#else
  Number = Points = 0;
  for (unsigned i = 0; i < 32; ++i) {
    Number |= static_cast<std::uint32_t>((Text[i] >= '0' && Text[i] <= '9') || Text[i] == '.') << i;
    Points |= static_cast<std::uint32_t>(Text[i] == '.') << i;
  }
#endif
}


}  // namespace plain_decimal

// The plain decimal that starts Text: an optional sign, then digits with at most one
// point (at least one digit), up to the first byte that can be no part of it. Its length,
// with its value in Value, when the number has at most 19 digits and at most 16 on either
// side of the point (the coordinates drawing files write); 0, with Value unchanged, for
// anything else and for the few such numbers it leaves to the full reading (those whose
// digits make an integer beyond 2^53 and lie exactly halfway between two doubles, or
// make 2^63 or more), which TryStrToFloat reads. The value is the one TryStrToFloat
// gives the same characters. The PlainDecimalLookahead bytes from Text on must be
// readable; past the number they may hold anything.
[[gnu::always_inline]] inline std::size_t ReadPlainDecimal(const char* Text, double& Value) {
  using namespace plain_decimal;
  static constexpr double cPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                            1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  constexpr std::uint64_t cExactLimit = std::uint64_t{1} << 53;
  std::uint32_t number, points;
  MarkNumberBytesAndPoints(Text, number, points);
  const unsigned sign = Text[0] == '-' || Text[0] == '+';
  const std::uint32_t numberBytes = number | sign;
  if (numberBytes == ~std::uint32_t{0}) return 0;
  // The number runs up to the first byte that cannot be part of it; all bytes before it
  // but the sign and the one point are digits.
  const unsigned length = static_cast<unsigned>(__builtin_ctz(~numberBytes));
  points &= (std::uint32_t{1} << length) - 1;
  if ((points & (points - 1)) != 0) return 0;
  const unsigned point = points != 0 ? static_cast<unsigned>(__builtin_ctz(points)) : length;
  const unsigned integerDigits = point - sign;
  const unsigned fractionDigits = points != 0 ? length - point - 1 : 0;
  if (integerDigits + fractionDigits == 0 || integerDigits > 16 || fractionDigits > 16 ||
      integerDigits + fractionDigits > 19)
    return 0;
  // All digits as one integer M below 10^19: the number is M / 10^fractionDigits.
  const std::uint64_t m = DigitsValue(Text + sign, integerDigits, integerDigits + fractionDigits);
  double v;
  if (m <= cExactLimit) v = static_cast<double>(static_cast<std::int64_t>(m)) / cPowersOfTen[fractionDigits];
  else if (!TryExtendedQuotient(m, static_cast<int>(fractionDigits), v)) return 0;
  // The sign set on the bits: the value is never a NaN, and -0.0 comes out as negation gives it.
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits |= static_cast<std::uint64_t>(Text[0] == '-') << 63;
  std::memcpy(&Value, &bits, sizeof bits);
  return length;
}
