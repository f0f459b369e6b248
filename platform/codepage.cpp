#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sjis_bytes.h"

// Conversion is table-driven. The first use of a code page builds its tables once from
// iconv (one cached handle per direction, kept open only while building): every single
// byte and every lead/trail pair is decoded, and the encoder is the exact inverse of the
// decoder. Building the inverse ourselves is what keeps out best-fit substitutes: glibc
// encodes for instance U+00A5 or U+2014 to bytes that decode to something else, while
// Windows without best fit writes "?". Where several byte sequences decode to the same
// character (the NEC and IBM duplicates of code page 932), iconv's own choice among them
// is taken, which matches the one Windows writes.
//
// Byte-sequence rule (as Windows' table conversion): a lead byte followed by any byte
// other than zero forms one two-byte unit, and a unit the code page does not define
// becomes one default character; a lead byte at the end of the text or before a zero
// byte is one default character on its own.

namespace {

constexpr std::uint16_t cNoBytes = 0xFFFF;  // no lead byte is 0xFF, so no pair is this

struct TLeadRange {
  std::uint8_t First, Last;
};

struct TCodePageInfo {
  int CodePage;
  const char* IconvName;
  char16_t DefaultChar;  // what an undefined byte sequence decodes to
  std::array<TLeadRange, 3> Leads;
};

// Lead-byte ranges as the system reports them for each code page. Code page 932 decodes
// undefined sequences to U+30FB "・", the others to "?".
const TCodePageInfo cCodePages[] = {
    {cpShiftJis, "CP932", u'\u30FB', {{{0x81, 0x9F}, {0xE0, 0xFC}, {0, 0}}}},
    {cpGb2312, "CP936", u'?', {{{0x81, 0xFE}, {0, 0}, {0, 0}}}},
    {cpWansung, "CP949", u'?', {{{0x81, 0xFE}, {0, 0}, {0, 0}}}},
    {cpBig5, "CP950", u'?', {{{0x81, 0xFE}, {0, 0}, {0, 0}}}},
    {cpJohab, "JOHAB", u'?', {{{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}}},
    {cpKoreanWansungAlt, "EUC-KR", u'?', {{{0xA1, 0xFE}, {0, 0}, {0, 0}}}},
    {cpGb2312Alt, "GB2312", u'?', {{{0xA1, 0xFE}, {0, 0}, {0, 0}}}},
};

// Single bytes Windows' code page 932 defines beyond the published table.
struct TSingleOverride {
  std::uint8_t Byte;
  char16_t Char;
};
const TSingleOverride cShiftJisSingles[] = {
    {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'},
};

// Characters that JIS X 0208 maps to a code of code page 932 whose Windows character is
// a look-alike (0x8160 is the wave dash U+301C in JIS, U+FF5E in Windows). Japanese
// input methods on Linux type the JIS characters, so they are written to those codes
// too. Nothing else is substituted.
struct TOneWayEncoding {
  char16_t Char;
  std::uint16_t Bytes;
};
const TOneWayEncoding cShiftJisJisForms[] = {
    {u'\u00A2', 0x8191}, {u'\u00A3', 0x8192}, {u'\u00AC', 0x81CA},
    {u'\u2016', 0x8161}, {u'\u2212', 0x817C}, {u'\u301C', 0x8160},
};

struct TCodePageTables {
  char16_t DefaultChar = u'?';
  std::array<bool, 256> IsLead{};
  std::array<char16_t, 256> Single{};      // 0 only for byte 0; undefined -> default char
  std::vector<char16_t> Double;            // [lead << 8 | trail], 0 = undefined
  std::vector<std::uint16_t> Encode;       // [UTF-16 unit] -> byte or pair, cNoBytes = none
};

class TIconvHandle {
public:
  TIconvHandle(const char* To, const char* From) : Cd(iconv_open(To, From)) {}
  ~TIconvHandle() {
    if (Ok()) iconv_close(Cd);
  }
  TIconvHandle(const TIconvHandle&) = delete;
  TIconvHandle& operator=(const TIconvHandle&) = delete;
  bool Ok() const { return Cd != reinterpret_cast<iconv_t>(-1); }

  // Converts In completely; false on any error (undefined or incomplete input).
  bool Convert(const void* In, std::size_t InLen, void* Out, std::size_t OutCap, std::size_t& OutLen) {
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = static_cast<char*>(const_cast<void*>(In));
    char* op = static_cast<char*>(Out);
    std::size_t il = InLen, ol = OutCap;
    if (iconv(Cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return false;
    if (iconv(Cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return false;
    OutLen = OutCap - ol;
    return true;
  }

private:
  iconv_t Cd;
};

// Decodes Bytes as exactly one UTF-16 unit of the BMP; 0 when iconv rejects them or
// they decode to anything else.
char16_t DecodeOne(TIconvHandle& Dec, const std::uint8_t* Bytes, std::size_t Len) {
  std::uint8_t out[8];
  std::size_t n = 0;
  if (!Dec.Convert(Bytes, Len, out, sizeof out, n) || n != 2) return 0;
  return static_cast<char16_t>(out[0] | (out[1] << 8));
}

void BuildDecoder(const TCodePageInfo& Info, TIconvHandle& Dec, TCodePageTables& T) {
  T.DefaultChar = Info.DefaultChar;
  for (const TLeadRange& r : Info.Leads)
    for (int b = r.First; r.First != 0 && b <= r.Last; ++b) T.IsLead[b] = true;
  T.Double.assign(65536, 0);
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t one = static_cast<std::uint8_t>(b);
    if (T.IsLead[b]) {
      T.Single[b] = T.DefaultChar;
      for (int t = 1; t < 256; ++t) {
        const std::uint8_t pair[2] = {one, static_cast<std::uint8_t>(t)};
        T.Double[b << 8 | t] = DecodeOne(Dec, pair, 2);
      }
    } else if (b == 0) {
      T.Single[0] = 0;
    } else {
      const char16_t c = DecodeOne(Dec, &one, 1);
      T.Single[b] = c != 0 ? c : T.DefaultChar;
    }
  }
  if (Info.CodePage == cpShiftJis)
    for (const TSingleOverride& o : cShiftJisSingles) T.Single[o.Byte] = o.Char;
}

// The encoder maps a character to the bytes that decode to it (for characters with
// several such byte sequences, iconv picks), plus the JIS forms above.
void BuildEncoder(const TCodePageInfo& Info, TIconvHandle& Enc, TCodePageTables& T) {
  T.Encode.assign(65536, cNoBytes);
  std::vector<bool> several(65536, false);
  auto add = [&](char16_t c, std::uint16_t bytes) {
    if (T.Encode[c] == cNoBytes) T.Encode[c] = bytes;
    else several[c] = true;
  };
  for (int b = 0; b < 256; ++b)
    if (!T.IsLead[b] && (T.Single[b] != T.DefaultChar || b == T.DefaultChar)) add(T.Single[b], static_cast<std::uint16_t>(b));
  for (int code = 0x0100; code < 0x10000; ++code)
    if (T.Double[code] != 0) add(T.Double[code], static_cast<std::uint16_t>(code));
  for (int c = 0; c < 65536; ++c) {
    if (!several[c]) continue;
    const std::uint8_t in[2] = {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
    std::uint8_t out[4];
    std::size_t n = 0;
    if (!Enc.Convert(in, 2, out, sizeof out, n)) continue;
    std::uint16_t bytes = cNoBytes;
    if (n == 1 && !T.IsLead[out[0]] && T.Single[out[0]] == c) bytes = out[0];
    if (n == 2 && T.IsLead[out[0]] && T.Double[out[0] << 8 | out[1]] == c) bytes = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    if (bytes != cNoBytes) T.Encode[c] = bytes;
  }
  if (Info.CodePage == cpShiftJis)
    for (const TOneWayEncoding& e : cShiftJisJisForms) T.Encode[e.Char] = e.Bytes;
}

const TCodePageInfo* FindInfo(int CodePage) {
  for (const TCodePageInfo& i : cCodePages)
    if (i.CodePage == CodePage) return &i;
  return nullptr;
}

// Tables are built on first use of each code page and kept for the process.
const TCodePageTables* Tables(int CodePage) {
  static std::once_flag once[std::size(cCodePages)];
  static std::unique_ptr<TCodePageTables> tables[std::size(cCodePages)];
  const TCodePageInfo* info = FindInfo(CodePage);
  if (info == nullptr) return nullptr;
  const std::size_t k = static_cast<std::size_t>(info - cCodePages);
  std::call_once(once[k], [&] {
    TIconvHandle dec("UTF-16LE", info->IconvName);
    TIconvHandle enc(info->IconvName, "UTF-16LE");
    if (!dec.Ok() || !enc.Ok()) return;
    auto t = std::make_unique<TCodePageTables>();
    BuildDecoder(*info, dec, *t);
    BuildEncoder(*info, enc, *t);
    tables[k] = std::move(t);
  });
  return tables[k].get();
}

const TCodePageTables& TablesOrThrow(int CodePage) {
  const TCodePageTables* t = Tables(CodePage);
  if (t == nullptr) throw std::invalid_argument("code page not available: " + std::to_string(CodePage));
  return *t;
}

void AppendBytes(std::string& Out, std::uint16_t Bytes) {
  if (Bytes > 0xFF) Out += static_cast<char>(Bytes >> 8);
  Out += static_cast<char>(Bytes & 0xFF);
}

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

}  // namespace

bool IsSupportedCodePage(int CodePage) { return Tables(CodePage) != nullptr; }

std::u16string CodePageToUtf16(int CodePage, std::string_view Bytes) {
  const TCodePageTables& t = TablesOrThrow(CodePage);
  // Reserved to the number of characters, not of bytes: a short text then stays in the
  // string itself.
  std::size_t units = 0;
  for (std::size_t i = 0; i < Bytes.size(); ++i, ++units)
    if (t.IsLead[static_cast<std::uint8_t>(Bytes[i])] && i + 1 < Bytes.size() && Bytes[i + 1] != '\0') ++i;
  std::u16string out;
  out.reserve(units);
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const std::uint8_t b = static_cast<std::uint8_t>(Bytes[i]);
    if (!t.IsLead[b]) {
      out += t.Single[b];
    } else if (i + 1 < Bytes.size() && Bytes[i + 1] != '\0') {
      const char16_t c = t.Double[b << 8 | static_cast<std::uint8_t>(Bytes[++i])];
      out += c != 0 ? c : t.DefaultChar;
    } else {
      out += t.DefaultChar;
    }
  }
  return out;
}

std::string Utf16ToCodePage(int CodePage, std::u16string_view Text) {
  const TCodePageTables& t = TablesOrThrow(CodePage);
  std::string out;
  out.reserve(Text.size() * 2);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    // None of these code pages holds a character beyond the BMP: a surrogate pair is
    // one character and becomes one "?", as does a lone surrogate.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) ++i;
    const std::uint16_t bytes = (c >= 0xD800 && c <= 0xDFFF) ? cNoBytes : t.Encode[c];
    if (bytes == cNoBytes) out += '?';
    else AppendBytes(out, bytes);
  }
  return out;
}

QString SjisToQString(std::string_view Sjis) {
  const std::u16string u = CodePageToUtf16(cpShiftJis, Sjis);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string QStringToSjis(const QString& Text) {
  return Utf16ToCodePage(cpShiftJis, std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                                         static_cast<std::size_t>(Text.size())));
}

std::string SjisToUtf8(std::string_view Sjis) {
  // Decoded code page 932 text holds no surrogates, so each unit is one character.
  const std::u16string u = CodePageToUtf16(cpShiftJis, Sjis);
  std::string out;
  out.reserve(u.size() * 3);
  for (char16_t c : u) AppendUtf8(out, c);
  return out;
}

std::string Utf8ToSjis(std::string_view Utf8) {
  // Qt turns broken UTF-8 into U+FFFD, which code page 932 writes as "?".
  return QStringToSjis(QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size())));
}

namespace {

bool IsContinuation(std::uint8_t B) { return (B & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at Bytes[I] and its code point, or
// 0 when the bytes there are not one (the table of well-formed sequences of the
// Unicode standard, section 3.9).
std::size_t DecodeUtf8Sequence(std::string_view Bytes, std::size_t I, char32_t& C) {
  const std::uint8_t b0 = static_cast<std::uint8_t>(Bytes[I]);
  if (b0 < 0x80) {
    C = b0;
    return 1;
  }
  std::size_t n;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (I + n > Bytes.size()) return 0;
  const std::uint8_t b1 = static_cast<std::uint8_t>(Bytes[I + 1]);
  if (b1 < lo || b1 > hi) return 0;
  char32_t c = b0 & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    const std::uint8_t b = static_cast<std::uint8_t>(Bytes[I + k]);
    if (!IsContinuation(b)) return 0;
    c = c << 6 | (b & 0x3F);
  }
  C = c;
  return n;
}

}  // namespace

bool TryUtf8ToUtf16(std::string_view Utf8, std::u16string& Text) {
  std::u16string out;
  out.reserve(Utf8.size());
  for (std::size_t i = 0; i < Utf8.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8Sequence(Utf8, i, c);
    if (n == 0) return false;
    i += n;
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  }
  Text = std::move(out);
  return true;
}

bool TryUtf8ToSjis(std::string_view Utf8, std::string& Sjis) {
  std::u16string u;
  if (!TryUtf8ToUtf16(Utf8, u)) return false;
  Sjis = Utf16ToCodePage(cpShiftJis, u);
  return true;
}

namespace {

// The pair that carries byte B (0x80..0xFF) of a file name.
void AppendNameByte(std::string& Out, std::uint8_t B) {
  Out += static_cast<char>(0xF0 + (B >> 6) - 2);
  Out += static_cast<char>(0x80 | (B & 0x3F));
}

bool IsNameBytePair(std::uint8_t Lead, std::uint8_t Trail) {
  return (Lead == 0xF0 || Lead == 0xF1) && Trail >= 0x80 && Trail <= 0xBF;
}

// A character of the user-defined area that code page 932 writes as such a pair.
bool IsNameByteChar(char32_t C) {
  if (C < 0xE000 || C > 0xF8FF) return false;
  const char16_t u = static_cast<char16_t>(C);
  const std::string b = Utf16ToCodePage(cpShiftJis, std::u16string_view(&u, 1));
  return b.size() == 2 && IsNameBytePair(static_cast<std::uint8_t>(b[0]), static_cast<std::uint8_t>(b[1]));
}

}  // namespace

std::string OsNameToSjis(std::string_view Os) {
  std::string out;
  std::size_t run = 0;  // start of the well-formed text not yet converted
  for (std::size_t i = 0; i < Os.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8Sequence(Os, i, c);
    if (n != 0 && !IsNameByteChar(c)) {
      i += n;
      continue;
    }
    out += Utf8ToSjis(Os.substr(run, i - run));
    for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) AppendNameByte(out, static_cast<std::uint8_t>(Os[i + k]));
    i += std::max<std::size_t>(n, 1);
    run = i;
  }
  if (run == 0) return Utf8ToSjis(Os);
  out += Utf8ToSjis(Os.substr(run));
  return out;
}

std::string SjisToOsName(std::string_view Sjis) {
  std::string out;
  std::size_t run = 0;
  for (std::size_t i = 0; i < Sjis.size();) {
    const std::uint8_t b = static_cast<std::uint8_t>(Sjis[i]);
    if (!IsSjisLeadByte(b) || i + 1 == Sjis.size()) {
      ++i;
      continue;
    }
    const std::uint8_t t = static_cast<std::uint8_t>(Sjis[i + 1]);
    if (!IsNameBytePair(b, t)) {
      i += 2;
      continue;
    }
    out += SjisToUtf8(Sjis.substr(run, i - run));
    out += static_cast<char>(((b - 0xF0 + 2) << 6) | (t & 0x3F));
    i += 2;
    run = i;
  }
  if (run == 0) return SjisToUtf8(Sjis);
  out += SjisToUtf8(Sjis.substr(run));
  return out;
}
