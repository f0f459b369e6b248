/*
 * Does the arithmetic, text and box work that the converters share. Rounding to integers passes
 * through ClampInt32, so RoundDigits and FormatScaleText inherit its 32-bit limits. The tolerant
 * order tests build on NearlyEqual. WriteLenString and ReadLenString are the two halves of one
 * stream format, and the string pool keeps its texts and ids in parallel vectors.
 */
#include "sxfconv/core/conv_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/float_text.h"
#include "platform/sjis_bytes.h"
#include "platform/stream.h"

namespace sxfconv {

namespace {

// Casting a NaN or an out-of-range double to an integer is undefined, so both are caught before
// the cast.
std::int32_t ClampInt32(double V) {
  if (std::isnan(V)) return 0;
  if (V >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (V <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(V);
}

}  // namespace

double AbsDiff(double A, double B) { return std::fabs(A - B); }
// The compare is strict: a difference of exactly Tol does not count as equal, nor does a NaN.
bool NearlyEqual(double A, double B, double Tol) { return std::fabs(A - B) < Tol; }
bool IsLess(double A, double B, double Tol) { return A < B && !NearlyEqual(A, B, Tol); }
bool IsLessOrEqual(double A, double B, double Tol) { return A < B || NearlyEqual(A, B, Tol); }
bool IsGreaterOrEqual(double A, double B, double Tol) { return A > B || NearlyEqual(A, B, Tol); }

std::int32_t ConvSignTol(double X) {
  if (NearlyEqual(X, 0, ConvTol)) return 0;
  return X < 0 ? -1 : 1;
}
std::int16_t ConvSignTol16(double X) { return static_cast<std::int16_t>(ConvSignTol(X)); }
std::uint8_t ConvSignTolByte(double X) { return static_cast<std::uint8_t>(ConvSignTol(X) & 0xFF); }

// Halves go towards positive infinity: 2.5 gives 3, and -2.5 gives -2.
std::int32_t RoundHalfUp(double X) { return ClampInt32(std::floor(X + 0.5)); }
std::int32_t FloorInt(double X) { return ClampInt32(std::floor(X)); }
std::int32_t CeilInt(double X) { return ClampInt32(std::ceil(X)); }

// The scaled value must fit 32 bits, so with 3 digits results stop near 2147483.647. Mode 1 with 3
// digits takes 1.23456 to 1234.56, then 1235, then 1.235.
double RoundDigits(double X, int Mode, int Digits) {
  const double s = std::pow(10.0, Digits);
  switch (Mode) {
    case 1: return RoundHalfUp(X * s) / s;
    case 2: return FloorInt(X * s) / s;
    case 3: return CeilInt(X * s) / s;
    default: return X;
  }
}

// Truncation goes towards zero: -1.2345 gives -1234, where a floor would give -1235.
std::int32_t MulThousand(double X) { return ClampInt32(std::trunc(X * 1000)); }

double DegToRad(double X) { return X * ConvPi / 180; }
double RadToDeg(double X) { return X * 57.29577951308232; }
double Distance(double X1, double Y1, double X2, double Y2) { return std::hypot(X2 - X1, Y2 - Y1); }
double LineAngle(double X1, double Y1, double X2, double Y2) { return std::atan2(Y2 - Y1, X2 - X1); }

ConvPoint PolarPoint(double X, double Y, double Angle, double R) {
  return {X + R * std::cos(Angle), Y + R * std::sin(Angle)};
}

ConvPoint ConvRotateVector(double X, double Y, double Angle) {
  if (Angle == 0) return {X, Y};
  const double c = std::cos(Angle), s = std::sin(Angle);
  return {X * c - Y * s, X * s + Y * c};
}

ConvPoint RotatePoint(double X, double Y, double CX, double CY, double Angle) {
  // Returning early spares the point the rounding of subtracting and adding the centre.
  if (Angle == 0) return {X, Y};
  const ConvPoint v = ConvRotateVector(X - CX, Y - CY, Angle);
  return {CX + v.x, CY + v.y};
}

ConvPoint ConvBezierPoint(const ConvPoint& P0, const ConvPoint& P1, const ConvPoint& P2, const ConvPoint& P3,
                          double T) {
  // The four weights sum to 1; at T = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  const double u = 1 - T;
  const double a = u * u * u, b = 3 * T * u * u, c = 3 * T * T * u, d = T * T * T;
  return {a * P0.x + b * P1.x + c * P2.x + d * P3.x, a * P0.y + b * P1.y + c * P2.y + d * P3.y};
}

void NormalizeArcDegrees(double& Start, double& End) {
  // fmod of an infinity is NaN, so non-finite angles are left as they came.
  if (!std::isfinite(Start) || !std::isfinite(End)) return;
  double s = std::fmod(RadToDeg(Start), 360.0);
  double e = std::fmod(RadToDeg(End), 360.0);
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  // Keeps the end from lying before the start: -10 and 10 degrees become 350 and 370. Equal angles
  // stay equal.
  if (e < s) e += 360;
  Start = DegToRad(s);
  End = DegToRad(e);
}

void PointsBounds(const ConvPoint* Points, std::int32_t Count, double& MinX, double& MinY, double& MaxX,
                  double& MaxY) {
  MinX = MinY = 2147483647.0;
  MaxX = MaxY = -2147483648.0;
  for (std::int32_t i = 0; i < Count; ++i) {
    // fmin and fmax ignore a NaN operand, so one bad coordinate does not spoil the bounds.
    MinX = std::fmin(MinX, Points[i].x);
    MinY = std::fmin(MinY, Points[i].y);
    MaxX = std::fmax(MaxX, Points[i].x);
    MaxY = std::fmax(MaxY, Points[i].y);
  }
}

std::int32_t AddPoolString(ConvStringPool& Pool, const std::string& Text) {
  if (Text.empty()) return 0;
  Pool.texts.push_back(Text);
  // Taken after the push, the size is the new text's position plus 1, which keeps 0 free for "no
  // text".
  const std::int32_t id = static_cast<std::int32_t>(Pool.texts.size());
  Pool.ids.push_back(id);
  return id;
}

std::string GetPoolString(const ConvStringPool& Pool, std::int32_t& Id) {
  if (Id > 0) {
    // The shorter length bounds the search in case the two vectors differ in size.
    const std::size_t n = std::min(Pool.ids.size(), Pool.texts.size());
    for (std::size_t i = 0; i < n; ++i)
      if (Pool.ids[i] == Id) return Pool.texts[i];
  }
  // Clearing the caller's id keeps it from holding a number that has no text.
  Id = 0;
  return std::string();
}

bool WriteLenString(TStream& File, const std::string& Text) {
  // Text after an embedded zero is dropped, so the written length matches what a reader sees. "AB"
  // is written as 3 and three bytes, an empty text as 1 and a single zero.
  const std::string t = Text.substr(0, Text.find('\0'));
  return File.WriteI32(static_cast<std::int32_t>(t.size() + 1)) && File.WriteExact(t.c_str(), t.size() + 1);
}

bool ReadLenString(TStream& File, std::string& Text, std::size_t Max) {
  std::int32_t n = 0;
  // Checking against the remaining bytes first stops a damaged length from causing a huge read.
  // Text is assigned only at the end, so a failure leaves it untouched.
  if (!File.ReadI32(n) || n < 0 || n > File.Remaining()) return false;
  // One byte beyond Max shows whether the cut would split a double-byte character.
  const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(n), Max + 1);
  std::string bytes(keep, '\0');
  if (keep > 0 && !File.ReadExact(&bytes[0], keep)) return false;
  // Skips the uncopied rest so that the stream stands at the next field: with n = 300 and Max =
  // 260, 261 bytes are read and 39 skipped.
  if (!File.Skip(n - static_cast<std::int64_t>(keep))) return false;
  Text.assign(bytes.data(), SjisCutLength(bytes.data(), bytes.size(), Max));
  return true;
}

std::int32_t CountSjisChars(const std::string& Text) {
  std::int32_t n = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(Text[i]);
    if (IsSjisLeadByte(b)) {
      if (i + 1 < Text.size()) {
        const unsigned char t = static_cast<unsigned char>(Text[i + 1]);
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) {
          ++n;
          // Steps over the trail byte so the pair counts once: 82 A0 41 gives 2. An invalid trail
          // is not consumed and is examined by itself in the next round.
          ++i;
        }
      }
      continue;  // a lead byte without its trail counts nothing
    }
    ++n;
  }
  return n;
}

std::string FormatScaleText(double Scale, double& Numerator, std::int32_t& Denominator) {
  if (IsGreaterOrEqual(Scale, 1, ConvTol)) {
    Numerator = RoundDigits(Scale, 1, 3);
    Denominator = 1;
  } else {
    Numerator = 1.0;
    // 0.3 gives 3.33, rounded to 3, hence "1.000000/3". Scale 0 gives infinity, which the rounding
    // holds at 2147483647.
    Denominator = RoundHalfUp(1 / Scale);
  }
  return FloatToStrFixed(Numerator, 6) + "/" + std::to_string(Denominator);
}

void PlaceBoxBase(ConvBox& Box) {
  // Other base types leave the base point as it was.
  if (Box.baseType < 1 || Box.baseType > 9) return;
  const int column = (Box.baseType - 1) / 3;  // 0 left, 1 centre, 2 right
  const int row = (Box.baseType - 1) % 3;     // 0 top, 1 middle, 2 bottom
  const double along = Box.width * column / 2;
  // Offsets are measured from the bottom left corner: type 3 gives (0, 0), type 5 half the width
  // and half the height, type 7 the full width and height. They are then turned by the box angle.
  const double across = Box.height * (2 - row) / 2;
  const double c = std::cos(Box.angle), s = std::sin(Box.angle);
  Box.baseX = Box.originX + along * c - across * s;
  Box.baseY = Box.originY + along * s + across * c;
}

}  // namespace sxfconv
