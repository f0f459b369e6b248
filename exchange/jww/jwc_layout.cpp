/*
 * Turns the comma-separated text areas of a JWC header into field records and back, and maps layer
 * and line type numbers between file and drawing. Reading runs from JwcCommaArea, which bounds the
 * raw bytes, to a Parse function that takes the fields in order; a number that does not convert
 * ends it with EJwcReadError. Writing runs from a Format function to StoreJwcCommaArea, which fits
 * the text into its fixed line. The only state of a parse is the remaining text in a local string.
 */
#include "exchange/jww/jwc_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/sjis_string.h"
#include "platform/float_text.h"

const char* const JwcSignature = "jw_cad(c)data.......";
const char* const JwkSignature = "jw_cad(c)sym........";

namespace {

// The comma areas are blank padded; blanks and control bytes around a field are no
// part of its number.
std::string TrimmedField(const std::string& S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 0x20) --e;
  return S.substr(b, e - b);
}


}  // namespace

void NextCommaField(const std::string& Separator, std::string& Rest, std::string& Field) {
  CutFirstField(Separator, Rest, Field);
}

void CutAtNul(const std::string& S, std::string& R) {
  std::size_t i = 0;
  while (i < S.size() && S[i] != '\0') i += IsSjisLeadByte(static_cast<unsigned char>(S[i])) ? 2 : 1;
  // A lead byte at the very end steps i one past the size, so it is clamped.
  R = S.substr(0, std::min(i, S.size()));
}

std::uint8_t JwcGroupOfLayer(std::uint8_t Layer) { return Layer / 16; }

std::uint8_t JwcToLineType(std::uint8_t JwcType) {
  switch (JwcType) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: case 4: return 2;
    case 5: case 6: return 4;
    case 7: case 8: return 5;
    case 9: return 99;
    default: return 0;
  }
}

// No exact inverse of JwcToLineType: file types 3 and 4 both read as 2, which goes back as 3, and
// file type 0 reads as 0 but goes back as 9.
std::uint8_t LineTypeToJwc(std::uint16_t LineType) {
  switch (LineType) {
    case 0: case 99: return 9;
    case 2: return 3;
    case 3: return 2;
    case 4: return 5;
    case 5: return 7;
    default: return 1;
  }
}

std::int32_t JwcFieldToInt(const std::string& Field) {
  const std::string t = TrimmedField(Field);
  std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  bool digits = i < t.size();
  // strtoll would stop quietly at a stray character and take "12x" as 12, so every character after
  // the sign must be a digit. An empty field or a lone sign fails too.
  for (std::size_t k = i; k < t.size(); ++k) digits = digits && t[k] >= '0' && t[k] <= '9';
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  const long long v = digits ? std::strtoll(t.c_str(), nullptr, 10) : 0;
  if (!digits || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    throw EJwcReadError("'" + Field + "' は有効な整数値ではありません");
  return static_cast<std::int32_t>(v);
}

double JwcFieldToFloat(const std::string& Field) {
  double v = 0;
  if (!TryStrToFloat(TrimmedField(Field), v)) throw EJwcReadError("'" + Field + "' は有効な浮動小数点値ではありません");
  return v;
}

std::string JwcCommaArea(const std::uint8_t* Head, int Offset) {
  // The text ends at its zero byte (what follows it is no part of it) and before the
  // line's line feed.
  const char* text = reinterpret_cast<const char*>(Head + Offset);
  const void* nul = std::memchr(text, '\0', JwcCommaTextBytes);
  std::size_t n = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : JwcCommaTextBytes;
  // The blanks that pad it are no part of its last field.
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

TJwcFirstArea ParseJwcFirstArea(const std::string& Area) {
  TJwcFirstArea a;
  std::string rest = Area, field;
  for (int i = 1; i <= 9; ++i) {
    NextCommaField(",", rest, field);
    a.Ints[static_cast<std::size_t>(i)] = JwcFieldToInt(field);
  }
  NextCommaField(",", rest, field);
  a.Scale = JwcFieldToFloat(field);
  NextCommaField(",", rest, field);
  a.Field11 = JwcFieldToInt(field);
  NextCommaField(",", rest, field);
  a.PaperSize = JwcFieldToInt(field);
  NextCommaField(",", rest, field);
  a.Field13 = JwcFieldToInt(field);
  NextCommaField(",", rest, field);
  a.Field14 = JwcFieldToInt(field);
  // Kept as text, so these fields need not be numbers and can be written back as they were read.
  for (std::string& kept : a.Kept) NextCommaField(",", rest, kept);
  NextCommaField(",", rest, field);
  a.Resolution = JwcFieldToInt(field);
  // The writer divides the paper width by this value, so it must not stay 0.
  if (a.Resolution == 0) a.Resolution = JwcDefaultResolution;
  return a;
}

TJwcSecondArea ParseJwcSecondArea(const std::string& Area) {
  TJwcSecondArea a;
  std::string rest = Area;
  NextCommaField(",", rest, a.Field1);
  NextCommaField(",", rest, a.Field2);
  for (std::string& kept : a.Kept) NextCommaField(",", rest, kept);
  return a;
}

std::string FormatJwcFirstArea(const TJwcFirstArea& A) {
  std::string s;
  for (int i = 1; i <= 9; ++i) s += std::to_string(A.Ints[static_cast<std::size_t>(i)]) + ",";
  s += FloatToStrGeneral(A.Scale) + ",";
  s += std::to_string(A.Field11) + "," + std::to_string(A.PaperSize) + ",";
  s += std::to_string(A.Field13) + "," + std::to_string(A.Field14) + ",";
  for (const std::string& kept : A.Kept) s += kept + ",";
  s += std::to_string(A.Resolution == 0 ? JwcDefaultResolution : A.Resolution) + ",";
  return s;
}

std::string FormatJwcSecondArea(const TJwcSecondArea& A) {
  std::string s = A.Field1 + "," + A.Field2 + ",";
  // Field 2 already ends in a comma, so the first kept field follows two.
  for (const std::string& kept : A.Kept) s += "," + kept;
  return s;
}

void StoreJwcCommaArea(std::uint8_t* Head, int Offset, const std::string& Area) {
  // The text (cut where it would reach the zero byte's place, and at a zero byte of its
  // own), its zero byte, blanks, and the line feed that ends every 200-byte line.
  std::size_t kept = std::min(Area.size(), static_cast<std::size_t>(JwcCommaTextBytes - 1));
  // Without a zero byte find gives npos, the largest size, and kept stays as it is.
  kept = std::min(kept, Area.find('\0'));
  std::memcpy(Head + Offset, Area.data(), kept);
  Head[Offset + kept] = '\0';
  // With 10 bytes of text the zero byte is at 10, 188 blanks fill 11 to 198, and the line feed
  // goes to 199. With 198 bytes no blanks remain.
  std::memset(Head + Offset + kept + 1, ' ', JwcCommaTextBytes - kept - 1);
  Head[Offset + JwcCommaTextBytes] = '\n';
}

void FrameJwcHeaderLines(std::uint8_t* Head, int Bytes) {
  // For 800 bytes this sets 199, 399, 599 and 799, replacing what stood there.
  for (int end = JwcCommaAreaBytes - 1; end < Bytes; end += JwcCommaAreaBytes) Head[end] = '\n';
}
