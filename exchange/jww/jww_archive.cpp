/*
 * Reads numbers, strings and counts in sequence from the stream S, where every call continues at
 * the position the last one left. A read that cannot be completed throws EJwwReadError, so callers
 * get either a full value or an exception.
 */
#include "exchange/jww/jww_archive.h"

#include "platform/codepage.h"

const char* const JwwTruncatedMessage = "JWWファイルがデータの途中で終わっています";

void TJwwArchiveReader::Need(std::int64_t Count) const {
  if (Count < 0 || S.Remaining() < Count) throw EJwwReadError(JwwTruncatedMessage);
}

std::uint8_t TJwwArchiveReader::U8() {
  std::uint8_t v = 0;
  if (!S.ReadU8(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

std::uint16_t TJwwArchiveReader::U16() {
  std::uint16_t v = 0;
  if (!S.ReadU16(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

std::uint32_t TJwwArchiveReader::U32() {
  std::uint32_t v = 0;
  if (!S.ReadU32(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

double TJwwArchiveReader::F64() {
  double v = 0;
  if (!S.ReadF64(v)) throw EJwwReadError(JwwTruncatedMessage);
  return v;
}

std::string TJwwArchiveReader::Bytes(std::uint32_t Count) {
  // Checked before the allocation, so a damaged length cannot request up to 4 GB for bytes the
  // stream does not hold.
  Need(Count);
  std::string text(Count, '\0');
  if (Count > 0 && !S.ReadExact(&text[0], Count)) throw EJwwReadError(JwwTruncatedMessage);
  return text;
}

std::string TJwwArchiveReader::CString() {
  std::uint32_t n = U8();
  // A first byte of 0xFF is an escape: 0xFF followed by the 16-bit value 300 means 300 bytes.
  if (n == 0xFF) n = U16();
  // Writers of the archive format never store 0xFFFE as a byte length: it marks the
  // Unicode form.
  if (n == 0xFFFE) return WideString();
  return Bytes(n);
}

std::string TJwwArchiveReader::WideString() {
  std::uint32_t units = U8();
  if (units == 0xFF) units = U16();
  if (units == 0xFFFF) units = U32();
  // Two bytes per unit, multiplied in 64 bits because a 32-bit unit count could wrap.
  Need(2 * static_cast<std::int64_t>(units));
  std::u16string text(units, u'\0');
  for (char16_t& c : text) c = U16();
  static const std::string middleDot = "・";
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A character beyond the basic plane (or a broken pair): Shift-JIS has none.
      if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
      out += middleDot;
      ++Lost;
      continue;
    }
    const std::string ch = Utf16ToCodePage(cpShiftJis, std::u16string_view(&c, 1));
    // A "?" result marks a failed conversion unless the source character was itself a question
    // mark.
    if (ch == "?" && c != u'?') {
      out += middleDot;
      ++Lost;
    } else {
      out += ch;
    }
  }
  return out;
}

std::uint32_t TJwwArchiveReader::Count() {
  std::uint32_t n = U16();
  // 0xFFFF announces a 32-bit count, so 65535 itself needs the long form.
  if (n == 0xFFFF) n = U32();
  return n;
}

void TJwwArchiveReader::Skip(std::int64_t Count) {
  Need(Count);
  if (!S.Skip(Count)) throw EJwwReadError(JwwTruncatedMessage);
}
