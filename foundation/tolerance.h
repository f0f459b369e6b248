#pragma once
// Tolerance compares, sign and zero tests, angle normalisation, rounding to integers
// and decimals, grid snapping, the growth rule of growable arrays, value exchange and
// the reduction of a drawing scale to lowest terms.
//
// Every compare is absolute (never relative) and written so that a NaN operand or a
// NaN tolerance makes it false. All floating work is done in 80-bit Extended.

#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"

// The four tolerance values of the whole program, fixed at load.
constexpr Extended LibEpsilon = 1e-8L;            // lengths, coordinates, ratios, sign tests
constexpr Extended AngleTolerance = 1e-8L;        // radians (or degrees where degrees are compared)
constexpr Extended CoordTolerance = 0.001L;       // coinciding entities, picked coordinates
constexpr Extended DrawCommandTolerance = 0.001L; // read by two drawing commands alone

// The full turn and pi as held in 80 bits.
constexpr Extended PiExt = 3.14159265358979323846264338327950288L;
constexpr Extended TwoPiExt = 2 * PiExt;

// --- Tolerance compares (Tol always last) ---
// |A - B| < Tol, written as "Tol greater than the difference" so that any NaN gives
// false; inline, as the writers and hit tests ask it for every coordinate.
inline bool IsEqualTol(Extended A, Extended B, Extended Tol) { return std::fabs(A - B) < Tol; }
bool IsLessEqualTol(Extended A, Extended B, Extended Tol);     // A < B or equal within Tol
bool IsLessTol(Extended A, Extended B, Extended Tol);          // A < B and not equal within Tol
bool IsGreaterEqualTol(Extended A, Extended B, Extended Tol);  // A > B or equal within Tol
bool IsGreaterTol(Extended A, Extended B, Extended Tol);       // A > B and not equal within Tol
// Angles in radians: equal when the normalised difference is within Tol.
bool IsEqualAngleTol(Extended A, Extended B, Extended Tol);
bool IsAngleLessEqualTol(Extended A, Extended B, Extended Tol);
bool IsAngleLessTol(Extended A, Extended B, Extended Tol);
bool IsAngleGreaterTol(Extended A, Extended B, Extended Tol);
// IsEqualTol on X, then Y, then Z.
bool SamePoint3D(const TPoint3D& P1, const TPoint3D& P2, Extended Tol);

// --- Sign and zero against LibEpsilon ---
std::int8_t SignTol(Extended X);  // -1 for X <= -eps, +1 for X >= eps, else 0
bool IsNearZero(Extended X);      // |X| < eps

// --- Angle normalisation (finite values; NaN and infinities come back as NaN) ---
Extended NormalizeAngle(Extended A);      // (-pi, pi]
Extended NormalizeAngle2Pi(Extended A);   // [0, 2 pi]
Extended NormalizeDegrees(Extended A);    // [0, 360]

// --- Rounding to 64-bit integers ---
// A value whose truncation does not fit 64 bits (or a NaN) gives INT64_MIN, the
// "indefinite" integer of the x87 conversion, instead of undefined behaviour.
std::int64_t TruncToInt64(Extended X);            // towards zero
std::int64_t CeilToInt64(Extended X);             // towards +infinity
std::int64_t FloorToInt64(Extended X);            // towards -infinity
std::int64_t RoundHalfUp(Extended X);             // halves towards +infinity: -2.5 -> -2
std::int64_t RoundHalfAwayFromZero(Extended X);   // halves away from zero: -2.5 -> -3
std::int64_t RoundHalfToEven(Extended X);         // halves to the even neighbour: 2.5 -> 2
// RoundHalfUp of a double, the same for every double, in double arithmetic: the x87
// conversion switches the unit's control word twice, which counts in writers that
// round every record's angles.
std::int64_t RoundHalfUpOfDouble(double X);

// --- Rounding to decimals ---
// Mode 1 half up, 2 floor, 3 ceiling, anything else returns X unchanged.
// Digits above 18 throw std::invalid_argument (10^Digits no longer fits 64 bits).
Extended RoundToDigits(std::uint8_t Mode, std::uint8_t Digits, Extended X);
// The same rounding written with exactly Digits decimals ("2.50", "0.9", "3").
std::string RoundToDigitsStr(std::uint8_t Mode, std::uint8_t Digits, Extended X);
// Origin + Step * RoundHalfUp((X - Origin) / Step).
Extended SnapToStep(Extended X, Extended Origin, Extended Step);
// General number text with 3 significant digits.
std::string FloatToStr3(float X);

// --- Growable arrays ---
// N + N div 4 above 64, N + 16 for 9..64, N + 4 up to 8; std::overflow_error past 32 bits.
std::int32_t GrowCapacity(std::int32_t N);

// --- Exchange ---
void ExchangeMem(void* A, void* B, std::int32_t Size);  // Size <= 0 does nothing
void ExchangeLongint(std::int32_t& A, std::int32_t& B);
void ExchangeInteger(std::int32_t& A, std::int32_t& B);
void ExchangeDouble(double& A, double& B);
void ExchangeExtended(Extended& A, Extended& B);

// --- Scales ---
// Euclid with the remainder taking the dividend's sign (the result may be negative).
std::int32_t GreatestCommonDivisor(std::int32_t A, std::int32_t B);
// Reduces A : B to lowest terms at three decimals (1.5 : 100 -> 3 : 200).
// std::range_error when A * 1000 rounds outside 32 bits, std::overflow_error when
// B * 1000 overflows. A pair whose divisor would be 0 (A rounds to 0, B = 0) is left as is.
void ReduceScaleRatio(double& A, std::int32_t& B);
