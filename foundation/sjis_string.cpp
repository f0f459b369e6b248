/*
 * Walks CP932 byte strings character by character from the front to search, cut, split, trim and
 * widen them. Two step functions set the pace: RangeRuleCharLength checks the trail byte and
 * ScanRuleCharLength does not, so the two can number a malformed text differently. PosSjis carries
 * the line and field cutting, while LengthMB and the range-rule start list carry PosMB and
 * SplitByChars. A trail byte can look like a lead byte or an ASCII character, so character
 * boundaries are found by scanning forwards; even the trim at the end of a text uses starts
 * collected that way.
 */
#include "foundation/sjis_string.h"

#include <algorithm>
#include <array>

namespace {

const std::string LineSeparator = "\x5C\x50";  // "\P"
const std::string HalfBlank = "\x20";
const std::string FullBlank = "\x81\x40";

// Plain char is signed on x86, so without the cast bytes from 0x80 up would be negative, failing
// the lead-byte ranges and indexing outside the width tables.
unsigned char ByteAt(const std::string& S, std::size_t I) { return static_cast<unsigned char>(S[I]); }

// Bytes of the character at I as CopyMB numbers them (range rule; a lead byte
// without a valid trail byte stands alone).
std::size_t RangeRuleCharLength(const std::string& S, std::size_t I) {
  // The length test comes before the trail byte is read. The bytes 0x81 0x40 give 2; 0x81 0x20
  // gives 1, and 0x20 then starts the next character.
  if (IsSjisLeadByte(ByteAt(S, I)) && I + 1 < S.size() && IsSjisTrailByte(ByteAt(S, I + 1))) return 2;
  return 1;
}

// Byte offsets at which the characters of S start under the range rule, with S.size()
// appended, so character k (0-based) is the bytes [Starts[k], Starts[k + 1]).
std::vector<std::size_t> RangeRuleCharStarts(const std::string& S) {
  std::vector<std::size_t> starts;
  starts.reserve(S.size() + 1);
  for (std::size_t i = 0; i < S.size(); i += RangeRuleCharLength(S, i)) starts.push_back(i);
  // For "A", 0x81, 0x40, "B" the list is 0, 1, 3, 4. An empty S gives just 0, so the character
  // count is size() - 1 in either case.
  starts.push_back(S.size());
  return starts;
}

// Bytes of the character at I under the scan rule (I must be a character start).
std::size_t ScanRuleCharLength(const std::string& S, std::size_t I) {
  // A lead byte at the very end counts as one byte, so a scan lands exactly on S.size() and never
  // beyond it. Unlike the range rule, 0x81 0x20 is one character of two bytes here.
  return IsSjisLeadByte(ByteAt(S, I)) && I + 1 < S.size() ? 2 : 1;
}

// Byte offsets of the character starts under the scan rule (trail bytes left out).
std::vector<std::size_t> ScanRuleCharStarts(const std::string& S) {
  std::vector<std::size_t> starts;
  starts.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); i += ScanRuleCharLength(S, i)) starts.push_back(i);
  return starts;
}

bool IsBlankAt(const std::string& S, std::size_t I, std::size_t Len) {
  return S.compare(I, Len, Len == 1 ? HalfBlank : FullBlank) == 0;
}

// Full-width character of each half-width byte; 0 for bytes without one.
using TWidthTable = std::array<std::uint16_t, 256>;

// A byte left at 0, such as 0x60, has no full-width form, and HanToZen copies it as it is. Each
// loop bound must match the length of its array: reading past one fails to compile because the
// table is constexpr, but stopping early would silently leave zeros.
constexpr TWidthTable MakeFullWidthTable() {
  TWidthTable t{};
  constexpr std::uint16_t punct20[] = {0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
                                       0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E};
  constexpr std::uint16_t punct3A[] = {0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197};
  constexpr std::uint16_t punct5B[] = {0x816D, 0x818F, 0x816E, 0x814F, 0x8151};
  constexpr std::uint16_t punct7B[] = {0x816F, 0x8162, 0x8170, 0x8160};
  // Half-width kana and punctuation 0xA1-0xDF, in byte order.
  constexpr std::uint16_t kanaA1[] = {
      0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383,
      0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,
      0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
      0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,
      0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F,
      0x8393, 0x814A, 0x814B};
  for (int i = 0; i < 16; ++i) t[0x20 + i] = punct20[i];
  // Digits and letters have consecutive full-width codes, so they are computed: "7" is 0x37, i is
  // 7 and the code is 0x8256.
  for (int i = 0; i < 10; ++i) t[0x30 + i] = static_cast<std::uint16_t>(0x824F + i);
  for (int i = 0; i < 7; ++i) t[0x3A + i] = punct3A[i];
  for (int i = 0; i < 26; ++i) t[0x41 + i] = static_cast<std::uint16_t>(0x8260 + i);
  for (int i = 0; i < 5; ++i) t[0x5B + i] = punct5B[i];
  for (int i = 0; i < 26; ++i) t[0x61 + i] = static_cast<std::uint16_t>(0x8281 + i);
  for (int i = 0; i < 4; ++i) t[0x7B + i] = punct7B[i];
  for (int i = 0; i < 63; ++i) t[0xA1 + i] = kanaA1[i];
  return t;
}

// Full-width voiced kana of ｳ ｶ-ﾄ ﾊ-ﾎ followed by the half-width voiced mark 0xDE.
constexpr TWidthTable MakeVoicedTable() {
  // Indexed by the kana byte, not by the mark after it. A 0 means that the pair does not combine.
  TWidthTable t{};
  constexpr std::uint16_t kaToTo[] = {0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359,
                                      0x835B, 0x835D, 0x835F, 0x8361, 0x8364, 0x8366, 0x8368};
  constexpr std::uint16_t haToHo[] = {0x836F, 0x8372, 0x8375, 0x8378, 0x837B};
  t[0xB3] = 0x8394;
  for (int i = 0; i < 15; ++i) t[0xB6 + i] = kaToTo[i];
  for (int i = 0; i < 5; ++i) t[0xCA + i] = haToHo[i];
  return t;
}

// Full-width semi-voiced kana of ﾊ-ﾎ followed by the half-width semi-voiced mark 0xDF.
constexpr TWidthTable MakeSemiVoicedTable() {
  TWidthTable t{};
  constexpr std::uint16_t paToPo[] = {0x8370, 0x8373, 0x8376, 0x8379, 0x837C};
  for (int i = 0; i < 5; ++i) t[0xCA + i] = paToPo[i];
  return t;
}

constexpr TWidthTable FullWidthOfHalf = MakeFullWidthTable();
constexpr TWidthTable VoicedOf = MakeVoicedTable();
constexpr TWidthTable SemiVoicedOf = MakeSemiVoicedTable();

// The high byte goes first because it is the lead byte: 0x8140 is appended as 0x81, 0x40.
void AppendCode(std::string& R, std::uint16_t Code) {
  R += static_cast<char>(Code >> 8);
  R += static_cast<char>(Code & 0xFF);
}

}  // namespace

std::int32_t PosSjis(const std::string& Sub, const std::string& S, std::int32_t From) {
  if (Sub.empty() || S.size() < Sub.size()) return 0;
  const std::size_t from = From < 1 ? 0 : static_cast<std::size_t>(From) - 1;
  // The walk starts at byte 0 even for a large From, since only a scan from the front knows the
  // character starts; From merely filters matches. In 0x83 0x5C 0x50 a search for 0x5C 0x50 finds
  // nothing, as offset 1 is a trail byte and is stepped over.
  for (std::size_t i = 0; i + Sub.size() <= S.size(); i += ScanRuleCharLength(S, i))
    if (i >= from && S.compare(i, Sub.size(), Sub) == 0) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::string LeftBytes(const std::string& S, std::int32_t N) {
  if (N <= 0) return std::string();
  return S.substr(0, static_cast<std::size_t>(N));
}

std::string LeftBytesMB(const std::string& S, std::int32_t N) {
  if (N <= 0) return std::string();
  const std::size_t limit = static_cast<std::size_t>(N);
  if (S.size() <= limit) return S;
  std::size_t cut = 0;
  while (cut < S.size()) {
    const std::size_t step = RangeRuleCharLength(S, cut);
    // With "A", 0x81, 0x40 and N = 2, cut is 1 and the next step would reach 3, so the result is
    // "A", one byte short of the limit.
    if (cut + step > limit) break;
    cut += step;
  }
  return S.substr(0, cut);
}

std::string RightBytes(const std::string& S, std::int32_t N) {
  if (N <= 0) return std::string();
  // Capping at the length keeps S.size() - n from wrapping around below zero.
  const std::size_t n = std::min(static_cast<std::size_t>(N), S.size());
  return S.substr(S.size() - n);
}

void RepeatString(const std::string& S, std::int32_t N, std::string& R) {
  // R is emptied before S is read, so the two must be different objects.
  R.clear();
  if (N <= 0) return;
  R.reserve(S.size() * static_cast<std::size_t>(N));
  for (std::int32_t i = 0; i < N; ++i) R += S;
}

std::int32_t LengthMB(const std::string& S) {
  std::int32_t count = 0;
  std::size_t i = 0;
  while (i < S.size()) {
    if (!IsSjisLeadByte(ByteAt(S, i))) {
      ++count;
      ++i;
    } else if (i + 1 < S.size() && IsSjisTrailByte(ByteAt(S, i + 1))) {
      ++count;
      i += 2;
    } else {
      ++i;  // a broken lead byte is not counted; the next byte is classified afresh
    }
  }
  return count;
}

void CopyMB(const std::string& S, std::int32_t Start, std::int32_t Count, std::string& R) {
  R.clear();
  if (S.empty() || Start == 0) return;
  const std::int64_t first = Start;
  // 64 bits keep the sum from overflowing when Count is very large. A negative Start uses up part
  // of Count before the text begins: Start = -1 with Count = 3 gives last = 1, so only the first
  // character is copied.
  const std::int64_t last = static_cast<std::int64_t>(Start) + Count - 1;
  std::int64_t number = 1;
  for (std::size_t i = 0; i < S.size() && number <= last; ++number) {
    const std::size_t len = RangeRuleCharLength(S, i);
    if (number >= first) R.append(S, i, len);
    i += len;
  }
}

// Counts with LengthMB and cuts with CopyMB's numbering. A lead byte without a valid
// trail byte is a character for CopyMB but not for LengthMB, so on such a text the
// search stops that many characters short of the end.
std::int32_t PosMB(const std::string& Sub, const std::string& S) {
  const std::vector<std::size_t> starts = RangeRuleCharStarts(S);
  const std::size_t copyCount = starts.size() - 1;
  const auto m = static_cast<std::size_t>(LengthMB(S));
  const auto n = static_cast<std::size_t>(LengthMB(Sub));
  for (std::size_t i = 0; i < m; ++i) {
    // The cap lets the slice run short near the end, where it can no longer equal Sub. LengthMB
    // never exceeds copyCount, so starts[i] is always a valid entry.
    const std::size_t end = starts[std::min(i + n, copyCount)];
    if (S.compare(starts[i], end - starts[i], Sub) == 0) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

// Takes LengthMB(S) characters as CopyMB numbers them, so it stops short in the same
// way as PosMB.
void SplitByChars(const std::string& S, const std::string& Delims, TSjisStringList& List) {
  const std::vector<std::size_t> starts = RangeRuleCharStarts(S);
  const auto m = static_cast<std::size_t>(LengthMB(S));
  std::string piece;
  for (std::size_t k = 0; k < m; ++k) {
    const std::string c = S.substr(starts[k], starts[k + 1] - starts[k]);
    // Comparing whole characters keeps a delimiter from matching half of a double-byte one. A lone
    // lead byte has LengthMB 0, so PosMB compares it with empty slices and it stays in the piece
    // as ordinary text.
    if (PosMB(c, Delims) > 0) {
      List.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) List.push_back(piece);
}

std::int32_t CountTextLines(const std::string& S) {
  std::int32_t separators = 0;
  // Adding 2 resumes just past the separator. An empty text counts as one line, and a separator at
  // the end opens one more, empty line.
  for (std::int32_t p = PosSjis(LineSeparator, S); p > 0; p = PosSjis(LineSeparator, S, p + 2)) ++separators;
  return separators + 1;
}

void GetTextLine(const std::string& S, std::int32_t N, std::string& Line) {
  std::string rest = S;
  std::string lastCut;
  std::int32_t i = 1;
  // Testing i <= N first stops the cutting once line N is in lastCut. For "a\Pb", N = 1 ends with
  // i = 2 and lastCut "a"; N = 2 finds no second separator and ends with i = 2 and rest "b"; N = 3
  // also ends with i = 2, which is below N.
  for (std::int32_t p; i <= N && (p = PosSjis(LineSeparator, rest)) > 0; ++i) {
    lastCut = rest.substr(0, static_cast<std::size_t>(p - 1));
    rest.erase(0, static_cast<std::size_t>(p - 1) + LineSeparator.size());
  }
  if (i == N)
    Line = rest;
  else if (i > N)
    Line = lastCut;  // empty for N <= 0
  else
    Line.clear();  // the text has fewer than N lines
}

void CutFirstField(const std::string& Delim, std::string& S, std::string& Field) {
  std::int32_t p = PosSjis(Delim, S);
  if (p == 1) {
    // ",a,b" becomes "a,b" with p = 2, giving Field "a" and S "b". Just one leading delimiter is
    // dropped, so ",,b" gives an empty Field and S "b".
    S.erase(0, 1);
    const std::size_t q = S.find(Delim);
    p = q == std::string::npos ? 0 : static_cast<std::int32_t>(q + 1);
  }
  if (!S.empty() && p > 0) {
    Field = S.substr(0, static_cast<std::size_t>(p - 1));
    S.erase(0, static_cast<std::size_t>(p));
  } else {
    // S is left as it was, so a further call yields the same field again; GetCsvField relies on
    // this past the last field.
    Field = S;
  }
}

void GetCsvField(const std::string& S, std::int32_t N, std::string& Field) {
  std::string rest = S;
  Field.clear();
  for (std::int32_t i = 0; i < N; ++i) {
    // The blank stops CutFirstField from dropping a leading comma, which would lose the empty
    // field and shift the numbering. In "a,,b" the second round sees " ,b", so field 2 is " " and
    // field 3 is "b".
    if (!rest.empty() && rest[0] == ',') rest.insert(0, 1, ' ');
    CutFirstField(",", rest, Field);
  }
}

void SetCommaTextMB(TSjisStringList& List, const std::string& Text) {
  // List is cleared before Text is read, so Text must not be one of its elements.
  List.clear();
  const std::size_t n = Text.size();
  std::size_t p = 0;
  auto skipBlanks = [&] {
    while (p < n && ByteAt(Text, p) >= 0x01 && ByteAt(Text, p) <= 0x20) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string field;
    if (Text[p] == '"') {
      for (++p; p < n;) {
        if (Text[p] == '"') {
          ++p;
          // A second quote straight after the first stands for one literal quote: "a""b" in quotes
          // reads as a"b. Otherwise the first one closes the field; without a closing quote the
          // field runs to the end of Text.
          if (p < n && Text[p] == '"') {
            field += '"';
            ++p;
          } else {
            break;
          }
        } else {
          // Stepping by character keeps a trail byte from being taken for a quote.
          const std::size_t len = ScanRuleCharLength(Text, p);
          field.append(Text, p, len);
          p += len;
        }
      }
    } else {
      const std::size_t begin = p;
      while (p < n && Text[p] != ',') p += ScanRuleCharLength(Text, p);
      field = Text.substr(begin, p - begin);
    }
    List.push_back(field);
    skipBlanks();
    if (p < n && Text[p] == ',') {
      // A comma as the last byte has one more, empty field after it, which the loop would not
      // reach: "a," gives "a" and "".
      if (p + 1 == n) List.emplace_back();
      ++p;
      skipBlanks();
    }
  }
}

std::string AddTrailingBackslashMB(const std::string& Path) {
  if (!Path.empty() && Path.back() == '\x5C') {
    const std::vector<std::size_t> starts = ScanRuleCharStarts(Path);
    // Path is not empty here, so starts has a last entry. For 0x83 0x5C that entry is 0 rather
    // than 1: the 0x5C is a trail byte, and a backslash is still added.
    if (starts.back() == Path.size() - 1) return Path;  // the backslash is a character of its own
  }
  return Path + '\x5C';
}

std::string TrimZenSpaces(const std::string& S) {
  if (PosSjis(HalfBlank, S) == 0 && PosSjis(FullBlank, S) == 0) return S;

  std::string front;
  for (std::size_t i = 0; i < S.size(); i += ScanRuleCharLength(S, i)) {
    if (!IsBlankAt(S, i, ScanRuleCharLength(S, i))) {
      front = S.substr(i);
      break;
    }
  }

  // Taken from front, not S, so the offsets fit the shortened text. If S was all blanks, front is
  // empty, the loop does not run and the result is empty.
  const std::vector<std::size_t> starts = ScanRuleCharStarts(front);
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const std::size_t len = ScanRuleCharLength(front, *it);
    if (!IsBlankAt(front, *it, len)) return front.substr(0, *it + len);
  }
  return std::string();
}

std::string HanToZen(const std::string& S) {
  std::string r;
  r.reserve(S.size() * 2);
  std::size_t i = 0;
  while (i < S.size()) {
    const unsigned char b = ByteAt(S, i);
    if (IsSjisLeadByte(b)) {
      if (i + 1 < S.size()) r.append(S, i, 2);  // a lead byte at the very end is dropped
      i += 2;
      continue;
    }
    if (i + 1 < S.size()) {
      const unsigned char next = ByteAt(S, i + 1);
      // The pair is tried before the single byte, or the mark would be widened separately. 0xB6
      // 0xDE becomes 0x834B; a byte with no combined form is widened alone, and the mark follows
      // in the next round.
      const std::uint16_t combined = next == 0xDE ? VoicedOf[b] : next == 0xDF ? SemiVoicedOf[b] : 0;
      if (combined != 0) {
        AppendCode(r, combined);
        i += 2;
        continue;
      }
    }
    // The backslash and "P" both have entries, so a "\P" separator is widened too and the line
    // routines no longer find it in the result.
    if (FullWidthOfHalf[b] != 0)
      AppendCode(r, FullWidthOfHalf[b]);
    else
      r += static_cast<char>(b);
    ++i;
  }
  return r;
}
