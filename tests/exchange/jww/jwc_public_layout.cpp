// The checks of jwc_public_layout.h, on the bytes alone.
#include "jwc_public_layout.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kvtest {
namespace {

// Checks the bytes of a JWC file against fixed offsets and collects a message for each departure
// found. The fixed header is read first; its counts and text addresses then give the start of each
// section, and the records are checked section by section. The little-endian reads here have no
// bounds checks, so the checker returns early when the file is too short for a header or when its
// sections do not add up to its size. Other problems are noted and the checks go on, so one run
// can list several.
struct TBytes {
  const std::string& B;
  std::uint8_t U8(std::size_t At) const { return static_cast<std::uint8_t>(B[At]); }
  std::uint16_t U16(std::size_t At) const { return static_cast<std::uint16_t>(U8(At) | U8(At + 1) << 8); }
  // The upper half is widened before the shift; as a promoted 16-bit value it would be shifted
  // into the sign bit of an int.
  std::uint32_t U32(std::size_t At) const { return U16(At) | static_cast<std::uint32_t>(U16(At + 2)) << 16; }
  std::int32_t I32(std::size_t At) const { return static_cast<std::int32_t>(U32(At)); }
  float F32(std::size_t At) const {
    const std::uint32_t v = U32(At);
    float f;
    // Copies the bit pattern, which avoids both an unaligned read and a pointer cast between
    // types.
    std::memcpy(&f, &v, 4);
    return f;
  }
};

// The text of a 199-byte line up to its zero byte; false when it has none.
bool LineText(const std::string& B, std::size_t At, std::string& Text) {
  const std::size_t nul = B.find('\0', At);
  // The search runs on through the whole file, so a zero byte found past this line's 199 bytes
  // counts as none.
  if (nul == std::string::npos || nul >= At + 199) return false;
  Text = B.substr(At, nul - At);
  return true;
}

std::vector<std::string> Split(const std::string& S) {
  // Starting with one empty field makes "" one field and "1,,2" three, so positions match the
  // commas.
  std::vector<std::string> out(1);
  for (char c : S) {
    if (c == ',') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

bool Integer(const std::string& S, long& V) {
  if (S.empty()) return false;
  char* end = nullptr;
  V = std::strtol(S.c_str(), &end, 10);
  // Digits have to reach the end of the text: "12" passes, while "12x" stops at the x and fails.
  return *end == '\0';
}

// A "ssss:oooo" far address.
bool FarAddress(const std::string& S, unsigned& Segment, unsigned& Offset) {
  if (S.size() != 9 || S[4] != ':') return false;
  // Each digit is checked first because strtoul would also take blanks, a sign or a 0x prefix.
  // "1A2B:00FF" gives segment 0x1A2B and offset 0xFF.
  for (std::size_t i = 0; i < 9; ++i)
    if (i != 4 && !std::isxdigit(static_cast<unsigned char>(S[i]))) return false;
  Segment = static_cast<unsigned>(std::strtoul(S.substr(0, 4).c_str(), nullptr, 16));
  Offset = static_cast<unsigned>(std::strtoul(S.substr(5).c_str(), nullptr, 16));
  return true;
}

// The gap from A0 to DF is left out because Shift_JIS uses it for single-byte characters.
bool SjisLead(unsigned char C) { return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC); }
bool SjisTrail(unsigned char C) { return C >= 0x40 && C <= 0xFC && C != 0x7F; }

}  // namespace

std::vector<std::string> JwcLayoutProblems(const std::string& Bytes) {
  std::vector<std::string> p;
  auto fail = [&p](const std::string& What) { p.push_back(What); };
  const TBytes b{Bytes};
  // The shorter of the two header forms plus the layer names; past this test the fixed header
  // offsets below are inside the file.
  if (Bytes.size() < 2389 + 2304) return {"shorter than a header and the names"};
  if (Bytes.compare(0, 20, "jw_cad(c)data.......") != 0) fail("signature");
  if (Bytes[20] != 'a') fail("byte 20 is not 'a'");
  const bool floats = Bytes[22] == 'f';
  if (!floats && Bytes[22] != '.') fail("byte 22 is neither 'f' nor '.'");
  for (std::size_t end : {199u, 399u, 599u, 799u})
    if (Bytes[end] != '\n') fail("no line feed at byte " + std::to_string(end));

  std::string first, second;
  if (!LineText(Bytes, 200, first)) fail("the counts' line has no zero byte");
  if (!LineText(Bytes, 600, second)) fail("the addresses' line has no zero byte");
  const std::vector<std::string> f = Split(first), s = Split(second);
  long counts[4] = {0, 0, 0, 0};
  if (f.size() < 31) fail("the counts' line has " + std::to_string(f.size()) + " fields");
  for (int i = 0; i < 4 && i < static_cast<int>(f.size()); ++i)
    if (!Integer(f[static_cast<std::size_t>(i)], counts[i]) || counts[i] < 0) fail("count " + std::to_string(i + 1));
  long paper = -1, width = 0;
  // The length test comes first so that a short line is reported without reading a field it does
  // not have.
  if (f.size() < 12 || !Integer(f[11], paper) || paper < 0 || paper > 4) fail("paper code");
  if (f.size() < 31 || !Integer(f[30], width) || width <= 0) fail("drawing width");
  unsigned seg1 = 0, off1 = 0, seg2 = 0, off2 = 0;
  if (s.size() < 2 || !FarAddress(s[0], seg1, off1) || !FarAddress(s[1], seg2, off2)) {
    fail("the text area's addresses: " + second.substr(0, 40));
  } else {
    if (seg1 == 0 || seg1 != seg2) fail("the text area's segment");
    if (off2 < off1) fail("the text area ends before it starts");
  }
  // Both addresses share a segment, so the offsets alone give the length: 0x0100 to 0x0110 is 16
  // bytes.
  const std::size_t poolLength = off2 - off1;

  for (int i = 0; i < 11; ++i) {
    const unsigned pen = b.U16(1709 + 2 * static_cast<std::size_t>(i));
    if (pen < 1 || pen > 9) fail("text style " + std::to_string(i) + " has pen " + std::to_string(pen));
  }
  // Sixteen scales take 64 bytes as floats and 32 as 16-bit integers, hence the 32 bytes between
  // the two header sizes.
  const std::size_t scales = 1797, header = floats ? 2421 : 2389;
  for (int g = 0; g < 16; ++g) {
    const double v = floats ? b.F32(scales + 4 * static_cast<std::size_t>(g)) : b.U16(scales + 2 * static_cast<std::size_t>(g));
    if (!std::isfinite(v) || v <= 0) fail("scale of layer group " + std::to_string(g));
  }
  // Each section starts where the one before ends. With a 2421-byte header, two lines and one arc,
  // the arcs start at 2465 and the texts at 2497.
  const std::size_t lines = header, arcs = lines + static_cast<std::size_t>(counts[0]) * 22;
  const std::size_t texts = arcs + static_cast<std::size_t>(counts[1]) * 32;
  const std::size_t pool = texts + static_cast<std::size_t>(counts[2]) * 24;
  const std::size_t points = pool + poolLength, names = points + static_cast<std::size_t>(counts[3]) * 12;
  // The sum has to hit the file's size exactly; the record loops below rely on it to stay inside
  // the bytes.
  if (names + 2304 != Bytes.size()) {
    fail("the sections end at " + std::to_string(names + 2304) + ", the file at " + std::to_string(Bytes.size()));
    return p;
  }
  auto finite = [&](std::size_t At, int N) {
    for (int k = 0; k < N; ++k)
      if (!std::isfinite(b.F32(At + 4 * static_cast<std::size_t>(k)))) return false;
    return true;
  };
  for (long i = 0; i < counts[0]; ++i) {
    const std::size_t r = lines + static_cast<std::size_t>(i) * 22;
    if (!finite(r, 4)) fail("line " + std::to_string(i) + " coordinates");
    if (b.U8(r + 16) > 9) fail("line " + std::to_string(i) + " type");
    if (b.U8(r + 17) < 1 || b.U8(r + 17) > 9) fail("line " + std::to_string(i) + " pen " + std::to_string(b.U8(r + 17)));
  }
  // Angles are degrees in 16.16 fixed point, so 90 degrees is stored as 5898240 and a whole turn
  // as 23592960.
  constexpr std::int64_t turn = 360LL * 65536;
  for (long i = 0; i < counts[1]; ++i) {
    const std::size_t r = arcs + static_cast<std::size_t>(i) * 32;
    const std::string n = "arc " + std::to_string(i);
    if (!finite(r, 3) || !(b.F32(r + 8) > 0)) fail(n + " centre or radius");
    const unsigned flat = b.U16(r + 12);
    if (flat < 1 || flat > 10000) fail(n + " flatness " + std::to_string(flat));
    const std::int64_t start = b.I32(r + 14), end = b.I32(r + 18), tilt = b.I32(r + 22);
    if (start < 0 || start >= turn) fail(n + " start angle " + std::to_string(start / 65536.0));
    if (end < 0 || end > turn) fail(n + " end angle " + std::to_string(end / 65536.0));
    // Together with the next check this leaves one spelling for a full circle, 0 to 360: 90 to 360
    // and 90 to 90 are both reported.
    if (end == turn && start != 0) fail(n + " ends at a whole turn from " + std::to_string(start / 65536.0));
    if (start == end) fail(n + " full circle written with equal angles");
    if (tilt < 0 || tilt >= turn) fail(n + " tilt " + std::to_string(tilt / 65536.0));
    if (b.U8(r + 27) < 1 || b.U8(r + 27) > 9) fail(n + " pen " + std::to_string(b.U8(r + 27)));
  }
  // Holds the offset the next text should have, counted from the start of the text area. "AB" and
  // "C" lie at 0 and 3 and leave it at 5, which must be the area's length.
  std::size_t next = 0;  // the texts follow each other in the text area
  for (long i = 0; i < counts[2]; ++i) {
    const std::size_t r = texts + static_cast<std::size_t>(i) * 24;
    const std::string n = "text " + std::to_string(i);
    if (!finite(r, 4)) fail(n + " coordinates");
    // The upper 16 bits name the segment and the lower 16 the offset in it.
    const std::uint32_t ref = b.U32(r + 16);
    if ((ref >> 16) != seg1) fail(n + " names segment " + std::to_string(ref >> 16) + ", not the text area's");
    const std::size_t off = ref & 0xFFFF;
    if (off != next) fail(n + " does not follow the text before it");
    if (off >= poolLength) {
      fail(n + " lies beyond the text area");
      // Skipping the rest leaves the expected offset where it was, so the texts after this one are
      // measured against the last readable text.
      continue;
    }
    const std::size_t nul = Bytes.find('\0', pool + off);
    if (nul == std::string::npos || nul >= points) {
      fail(n + " has no zero byte");
      continue;
    }
    const std::size_t length = nul - pool - off;
    if (length == 0) fail(n + " is empty");
    if (length > 255) fail(n + " holds " + std::to_string(length) + " bytes");
    for (std::size_t k = pool + off; k < nul; ++k)
      if (SjisLead(b.U8(k)) && (k + 1 >= nul || !SjisTrail(b.U8(k + 1)))) {
        fail(n + " ends inside a character");
        break;
      } else if (SjisLead(b.U8(k))) {
        // Steps over the trail byte, which may itself lie in the lead range and would otherwise be
        // taken for the start of another character.
        ++k;
      }
    if (b.U8(r + 20) < 1 || b.U8(r + 20) > 10) fail(n + " style " + std::to_string(b.U8(r + 20)));
    next = off + length + 1;
  }
  // Left out for a drawing without texts, where the length of the area is not judged.
  if (counts[2] > 0 && next != poolLength) fail("the text area holds more than its texts");
  for (long i = 0; i < counts[3]; ++i) {
    const std::size_t r = points + static_cast<std::size_t>(i) * 12;
    if (!finite(r, 2)) fail("point " + std::to_string(i) + " coordinates");
    if (b.U8(r + 9) < 1 || b.U8(r + 9) > 9) fail("point " + std::to_string(i) + " pen");
  }
  return p;
}

std::string JwcLayoutReport(const std::string& Bytes) {
  std::string out;
  for (const std::string& line : JwcLayoutProblems(Bytes)) out += line + "\n";
  return out;
}

}  // namespace kvtest
