#include "exchange/pdf_sxf/pdf_format.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/tolerance.h"
#include "platform/codepage.h"
#include "platform/file_stream.h"
#include "platform/system_colors.h"

namespace {

constexpr std::int64_t cScale = 10000;
// Below this many ten-thousandths a value has at most 15 significant digits, which the
// general formatter would keep exactly; the digits are then written straight from the
// integer.
constexpr std::int64_t cExactLimit = 1000000000000000;  // 10^15

std::string TenThousandthsText(std::int64_t N) {
  const bool negative = N < 0;
  const std::int64_t magnitude = negative ? -N : N;
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / cScale);
  std::int64_t fraction = magnitude % cScale;
  if (fraction != 0) {
    char digits[24];  // four digits and the terminator; sized so the compiler sees any value fit
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(fraction));
    std::string_view d(digits, 4);
    while (d.back() == '0') d.remove_suffix(1);
    text += '.';
    text += d;
  }
  return text;
}

bool IsPdfRegularChar(unsigned char C) {
  if (C < 0x21 || C > 0x7E) return false;
  switch (C) {
    case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%': case '#':
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string FloatToPDF(Extended Value) {
  const std::int64_t n = TruncToInt64(Value * cScale + 0.5L);
  if (n > -cExactLimit && n < cExactLimit) return TenThousandthsText(n);
  return FloatToStrPositional(static_cast<Extended>(n) / cScale, 15);
}

std::string PdfNumbers(std::initializer_list<Extended> Values) {
  std::string text;
  for (Extended v : Values) {
    if (!text.empty()) text += ' ';
    text += FloatToPDF(v);
  }
  return text;
}

std::string ToPDFUnicodeHex(const std::string& Text) {
  static const char cDigits[] = "0123456789ABCDEF";
  // Plain UTF-16 with its byte-order mark: readers (pdfinfo, the viewers' document
  // properties) show a language escape as stray characters in front of the text, and an
  // empty text stays empty rather than a mark with nothing after it.
  if (Text.empty()) return std::string();
  const std::u16string units = CodePageToUtf16(cpShiftJis, Text);
  std::string hex = "FEFF";
  hex.reserve(hex.size() + 4 * units.size());
  for (char16_t u : units)
    for (int shift = 12; shift >= 0; shift -= 4) hex += cDigits[(u >> shift) & 0xF];
  return hex;
}

std::string PdfDateText(const TPdfDateTime& T) {
  char text[40];
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", T.Year, T.Month, T.Day, T.Hour, T.Minute,
                T.Second);
  return text;
}

std::string OffsetToStr(std::int64_t Offset) {
  char text[32];
  std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(Offset));
  return text;
}

std::string PdfNameText(std::string_view Name) {
  static const char cDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Name.size());
  for (char ch : Name) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsPdfRegularChar(c)) {
      out += ch;
    } else {
      out += '#';
      out += cDigits[c >> 4];
      out += cDigits[c & 0xF];
    }
  }
  return out;
}

std::string ColorToPDF(std::int32_t Color) {
  const auto rgb = static_cast<std::uint32_t>(Color < 0 ? SystemColorToRgb(Color) : Color);
  return PdfNumbers({(rgb & 0xFF) / 255.0L, ((rgb >> 8) & 0xFF) / 255.0L, ((rgb >> 16) & 0xFF) / 255.0L});
}

void WritePdfText(TStream& Stream, std::string_view Text) {
  if (!Stream.WriteExact(Text.data(), Text.size())) throw EInOutError("PDF: 書き込みに失敗しました");
}

void WritePdfStreamData(TStream& Stream, const std::string& Dictionary, const std::vector<std::uint8_t>& Data) {
  WritePdfText(Stream, Dictionary);
  WritePdfText(Stream, "stream\r\n");
  if (!Stream.WriteExact(Data.data(), Data.size())) throw EInOutError("PDF: 書き込みに失敗しました");
  WritePdfText(Stream, "endstream\r\n");
}
