#include "foundation/tolerance.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/float_text.h"

// --- Tolerance compares ---

bool IsLessEqualTol(Extended A, Extended B, Extended Tol) { return A < B || IsEqualTol(A, B, Tol); }

bool IsLessTol(Extended A, Extended B, Extended Tol) { return A < B && !IsEqualTol(A, B, Tol); }

bool IsGreaterEqualTol(Extended A, Extended B, Extended Tol) { return A > B || IsEqualTol(A, B, Tol); }

bool IsGreaterTol(Extended A, Extended B, Extended Tol) { return A > B && !IsEqualTol(A, B, Tol); }

bool IsEqualAngleTol(Extended A, Extended B, Extended Tol) { return std::fabs(NormalizeAngle(A - B)) < Tol; }

bool IsAngleLessEqualTol(Extended A, Extended B, Extended Tol) { return A < B || IsEqualAngleTol(A, B, Tol); }

bool IsAngleLessTol(Extended A, Extended B, Extended Tol) { return A < B && !IsEqualAngleTol(A, B, Tol); }

bool IsAngleGreaterTol(Extended A, Extended B, Extended Tol) { return A > B && !IsEqualAngleTol(A, B, Tol); }

bool SamePoint3D(const TPoint3D& P1, const TPoint3D& P2, Extended Tol) {
  return IsEqualTol(P1.X, P2.X, Tol) && IsEqualTol(P1.Y, P2.Y, Tol) && IsEqualTol(P1.Z, P2.Z, Tol);
}

// --- Sign and zero ---

std::int8_t SignTol(Extended X) {
  if (IsLessTol(X, 0, LibEpsilon)) return -1;
  if (IsLessTol(0, X, LibEpsilon)) return 1;
  return 0;
}

bool IsNearZero(Extended X) { return std::fabs(X) < LibEpsilon; }

// --- Angle normalisation ---

namespace {

// Values within a few turns are brought into range by adding or subtracting whole
// turns one at a time, so their results stay bit for bit those of the step loop. A
// value farther away is first reduced with fmod: stepping would take as many loops as
// turns, and once a turn is below the value's resolution the step changes nothing and
// the loop would never end. Infinities reduce to NaN and leave at once.
Extended ReduceFarTurns(Extended A, Extended Turn) {
  constexpr Extended kStepTurns = 64;
  if (std::fabs(A) > kStepTurns * Turn || std::isinf(A)) return std::fmod(A, Turn);
  return A;
}

}  // namespace

Extended NormalizeAngle(Extended A) {
  A = ReduceFarTurns(A, TwoPiExt);
  while (A <= -PiExt) A += TwoPiExt;
  while (A > PiExt) A -= TwoPiExt;
  return A;
}

Extended NormalizeAngle2Pi(Extended A) {
  A = ReduceFarTurns(A, TwoPiExt);
  while (A < 0) A += TwoPiExt;
  while (A > TwoPiExt) A -= TwoPiExt;
  return A;
}

Extended NormalizeDegrees(Extended A) {
  A = ReduceFarTurns(A, 360);
  while (A < 0) A += 360;
  while (A > 360) A -= 360;
  return A;
}

// --- Rounding to 64-bit integers ---

std::int64_t TruncToInt64(Extended X) {
  constexpr Extended kTwo63 = 9223372036854775808.0L;
  if (X > -kTwo63 - 1 && X < kTwo63) return static_cast<std::int64_t>(X);
  return std::numeric_limits<std::int64_t>::min();
}

std::int64_t CeilToInt64(Extended X) {
  const std::int64_t t = TruncToInt64(X);
  if (X - std::trunc(X) > 0) {
    if (t == std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::min();
    return t + 1;
  }
  return t;
}

std::int64_t FloorToInt64(Extended X) {
  const std::int64_t t = TruncToInt64(X);
  // Within range t is X truncated, exactly (64 bits hold it), so X lies below it just
  // when X has a fraction below zero; then X > -2^63 - 1 and not integral, so
  // t > INT64_MIN. Outside the range (or for a NaN) X has no fraction and t stays
  // INT64_MIN. Comparing with t spares the libm call of truncating X again.
  if (t != std::numeric_limits<std::int64_t>::min() && X < static_cast<Extended>(t)) return t - 1;
  return t;
}

std::int64_t RoundHalfUp(Extended X) { return FloorToInt64(X + 0.5L); }

std::int64_t RoundHalfUpOfDouble(double X) {
  // X - floor(X) is exact but for X in (-1, 0), where rounding it keeps which side of
  // 1/2 it lies on; X + 1/2 in extended precision is exact or (for |X| < 2^-11) stays
  // strictly between 0 and 1, so both ways give the same integer.
  constexpr double kTwo63 = 9223372036854775808.0;
  const double f = std::floor(X);
  const double r = X - f >= 0.5 ? f + 1 : f;
  if (r >= -kTwo63 && r < kTwo63) return static_cast<std::int64_t>(r);
  return std::numeric_limits<std::int64_t>::min();
}

std::int64_t RoundHalfAwayFromZero(Extended X) { return TruncToInt64(std::round(X)); }

std::int64_t RoundHalfToEven(Extended X) {
  const Extended f = std::floor(X);
  const Extended rest = X - f;
  if (rest > 0.5L) return TruncToInt64(f + 1);
  if (rest < 0.5L) return TruncToInt64(f);
  return TruncToInt64(std::fmod(f, 2) == 0 ? f : f + 1);
}

// --- Rounding to decimals ---

namespace {

Extended DecimalScale(std::uint8_t Digits) {
  if (Digits > 18) throw std::invalid_argument("RoundToDigits: more than 18 decimals do not fit a 64-bit scale");
  std::int64_t scale = 1;
  for (int i = 0; i < Digits; ++i) scale *= 10;
  return static_cast<Extended>(scale);
}

}  // namespace

Extended RoundToDigits(std::uint8_t Mode, std::uint8_t Digits, Extended X) {
  const Extended scale = DecimalScale(Digits);
  switch (Mode) {
    case 1: return static_cast<Extended>(RoundHalfUp(X * scale)) / scale;
    case 2: return static_cast<Extended>(FloorToInt64(X * scale)) / scale;
    case 3: return static_cast<Extended>(CeilToInt64(X * scale)) / scale;
    default: return X;
  }
}

std::string RoundToDigitsStr(std::uint8_t Mode, std::uint8_t Digits, Extended X) {
  const Extended r = RoundToDigits(Mode, Digits, X);
  // The digits of the general 15-digit text, but always positional: an exponent form
  // ("1E-5") cut and padded by decimals would give a text such as "1E-5.00000".
  const std::string t = FloatToStrPositional(r, 15);
  const std::size_t point = t.find('.');
  if (point == std::string::npos) return Digits == 0 ? t : t + "." + std::string(Digits, '0');
  const std::string whole = t.substr(0, point);
  if (Digits == 0) return whole;
  std::string frac = t.substr(point + 1) + std::string(Digits, '0');
  frac.resize(Digits);
  return whole + "." + frac;
}

Extended SnapToStep(Extended X, Extended Origin, Extended Step) {
  return Origin + Step * static_cast<Extended>(RoundHalfUp((X - Origin) / Step));
}

std::string FloatToStr3(float X) { return FloatToStrGeneral(X, 3); }

// --- Growable arrays ---

std::int32_t GrowCapacity(std::int32_t N) {
  const std::int32_t delta = N > 64 ? N / 4 : (N > 8 ? 16 : 4);
  std::int32_t grown = 0;
  if (__builtin_add_overflow(N, delta, &grown)) throw std::overflow_error("GrowCapacity: capacity overflows 32 bits");
  return grown;
}

// --- Exchange ---

void ExchangeMem(void* A, void* B, std::int32_t Size) {
  if (Size <= 0 || A == B) return;
  std::vector<unsigned char> temp(static_cast<std::size_t>(Size));
  std::memcpy(temp.data(), A, temp.size());
  std::memcpy(A, B, temp.size());
  std::memcpy(B, temp.data(), temp.size());
}

void ExchangeLongint(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }
void ExchangeInteger(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }
void ExchangeDouble(double& A, double& B) { std::swap(A, B); }
void ExchangeExtended(Extended& A, Extended& B) { std::swap(A, B); }

// --- Scales ---

std::int32_t GreatestCommonDivisor(std::int32_t A, std::int32_t B) {
  while (B != 0) {
    // x mod -1 is 0; computing INT32_MIN % -1 would trap on x86.
    const std::int32_t r = B == -1 ? 0 : A % B;
    A = B;
    B = r;
  }
  return A;
}

void ReduceScaleRatio(double& A, std::int32_t& B) {
  const Extended scaled = static_cast<Extended>(A) * 1000;
  const std::int64_t p = RoundHalfUp(scaled);
  // A NaN rounds to the indefinite INT64_MIN and fails here too.
  if (p < std::numeric_limits<std::int32_t>::min() || p > std::numeric_limits<std::int32_t>::max())
    throw std::range_error("ReduceScaleRatio: scale numerator out of range");
  std::int32_t q = 0;
  if (__builtin_mul_overflow(B, 1000, &q)) throw std::overflow_error("ReduceScaleRatio: scale denominator overflows");
  const std::int32_t g = GreatestCommonDivisor(static_cast<std::int32_t>(p), q);
  if (g == 0) return;  // 0 : 0 has no lowest terms; leave the pair as it was
  A = static_cast<double>(scaled / g);
  // g divides q, so the quotient fits (q, a multiple of 1000, is never INT32_MIN).
  B = q / g;
}
