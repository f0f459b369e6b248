#pragma once
// The small routines both converter directions share: tolerance compares, rounding,
// angle units, the string pool, Shift-JIS character counts, scale texts, extents
// boxes, and the conversion of the SXF line feature. Every caller passes the tolerance
// ConvTol, the value the converters also give the SXF library when they open a file.

#include <cstdint>
#include <string>
#include <vector>

#include "sxfconv/core/conv_model.h"

class TStream;

namespace sxfconv {

constexpr double ConvTol = 1e-11;
constexpr double ConvPi = 3.14159265358979323846;

struct ConvPoint {
  double x = 0, y = 0;
};

double AbsDiff(double A, double B);
bool NearlyEqual(double A, double B, double Tol);       // |A - B| < Tol
bool IsLess(double A, double B, double Tol);            // A < B and not nearly equal
bool IsLessOrEqual(double A, double B, double Tol);     // A < B or nearly equal
bool IsGreaterOrEqual(double A, double B, double Tol);  // A > B or nearly equal
// -1, 0 or 1 with tolerance ConvTol; the byte form gives 255 for -1.
std::int32_t ConvSignTol(double X);
std::int16_t ConvSignTol16(double X);
std::uint8_t ConvSignTolByte(double X);

// Rounding to 32-bit integers. Values beyond the 32-bit range stop at its ends; a NaN
// gives 0.
std::int32_t RoundHalfUp(double X);  // floor(X + 0.5)
std::int32_t FloorInt(double X);
std::int32_t CeilInt(double X);
// Mode 1 half up, 2 floor, 3 ceiling to Digits decimals; any other mode X unchanged.
double RoundDigits(double X, int Mode, int Digits);
std::int32_t MulThousand(double X);  // X * 1000 truncated

double DegToRad(double X);
double RadToDeg(double X);
double Distance(double X1, double Y1, double X2, double Y2);
double LineAngle(double X1, double Y1, double X2, double Y2);
ConvPoint PolarPoint(double X, double Y, double Angle, double R);
// The vector turned by Angle (unchanged when Angle is exactly 0).
ConvPoint ConvRotateVector(double X, double Y, double Angle);
// The point turned about (CX, CY) (unchanged when Angle is exactly 0).
ConvPoint RotatePoint(double X, double Y, double CX, double CY, double Angle);
ConvPoint ConvBezierPoint(const ConvPoint& P0, const ConvPoint& P1, const ConvPoint& P2, const ConvPoint& P3,
                          double T);
// Both angles (radians) into 0..360 degrees; an end below the start gains a turn.
void NormalizeArcDegrees(double& Start, double& End);
// Minimum x, y and maximum x, y; with no points the minima are 2147483647 and the
// maxima -2147483648.
void PointsBounds(const ConvPoint* Points, std::int32_t Count, double& MinX, double& MinY, double& MaxX,
                  double& MaxY);

// String pool: an empty text stores nothing and has id 0; otherwise id = position + 1.
std::int32_t AddPoolString(ConvStringPool& Pool, const std::string& Text);
// The text of the first equal id; id 0 or below, or not found: Id becomes 0, "" returned.
std::string GetPoolString(const ConvStringPool& Pool, std::int32_t& Id);

// int32 length including the terminating zero, the bytes, the zero.
bool WriteLenString(TStream& File, const std::string& Text);
// int32 n, then n bytes; the text ends at its first zero byte and keeps at most Max
// bytes (cut at a character boundary). False when n is negative or runs past the end.
bool ReadLenString(TStream& File, std::string& Text, std::size_t Max = 260);

// The characters of a Shift-JIS text (a lead byte without a valid trail counts nothing).
std::int32_t CountSjisChars(const std::string& Text);
// "%f/%d" of the scale as numerator and denominator: "1.000000/50" for 0.02.
std::string FormatScaleText(double Scale, double& Numerator, std::int32_t& Denominator);

// Sets the base point from origin, size, angle and base type 1..9.
void PlaceBoxBase(ConvBox& Box);

// One width of the SXF width table and its code.
struct SxfWidthEntry {
  double width = 0;
  std::int32_t code = 0;
};
using SxfWidthTable = std::vector<SxfWidthEntry>;

// The SXF line feature as the converter takes it.
struct ConvSxfLine {
  std::int32_t layer = 1, color = 1, type = 1, lineWidth = 1;
  double startX = 0, startY = 0, endX = 0, endY = 0;
};

void BuildLineEntity(ConvEntity& Rec, std::int32_t& IdCounter, const ConvSxfLine& Line, const ConvAttr& Attr,
                     const SxfWidthTable& Widths);

}  // namespace sxfconv
