#pragma once
// The search for the end of a text line in a block of bytes: the one scan behind the
// buffered text files' lines and the DXF group reader, which looks for line ends in the
// same buffer. Sixteen bytes, then eight, are tested at a time: DXF lines are short
// and many, and this runs for every one of them.

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace line_scan {

constexpr char EndOfFileMark = 26;  // Ctrl-Z

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the line scan takes the first byte as the lowest");

constexpr std::uint64_t cEachByte = 0x0101010101010101ull;

// The bytes of Word equal to C marked by their high bit; marks above the first true one
// may be wrong (a borrow runs on), so only the lowest mark counts.
inline std::uint64_t BytesEqual(std::uint64_t Word, unsigned char C) {
  const std::uint64_t x = Word ^ (cEachByte * C);
  return (x - cEachByte) & ~x & (cEachByte << 7);
}

}  // namespace line_scan

// Where the first line end (LF or CR, and Ctrl-Z when StopAtMark) lies in Data; Size
// when there is none.
inline std::size_t FindLineStop(const char* Data, std::size_t Size, bool StopAtMark) {
  using namespace line_scan;
  std::size_t n = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time where the processor has the vector compare (every x86-64
  // does): most DXF lines end within the first block.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), mark = _mm_set1_epi8(EndOfFileMark);
  for (; n + 16 <= Size; n += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + n));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr));
    if (StopAtMark) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, mark));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (bits != 0) return n + static_cast<std::size_t>(__builtin_ctz(bits));
  }
#endif
  for (; n + 8 <= Size; n += 8) {
    std::uint64_t w;
    std::memcpy(&w, Data + n, 8);
    std::uint64_t stops = BytesEqual(w, '\n') | BytesEqual(w, '\r');
    if (StopAtMark) stops |= BytesEqual(w, EndOfFileMark);
    if (stops != 0) return n + static_cast<std::size_t>(__builtin_ctzll(stops)) / 8;
  }
  while (n < Size && Data[n] != '\r' && Data[n] != '\n' && !(StopAtMark && Data[n] == EndOfFileMark)) ++n;
  return n;
}

// The line at the start of Data when it ends inside Data in LF or CR LF with no other
// line end before: its length, and in Taken its bytes with the line end. False for any
// other line (one running past Size, a lone CR, a Ctrl-Z when StopAtMark), which the
// line reader's full rules must take.
inline bool FindPlainLine(const char* Data, std::size_t Size, bool StopAtMark, std::size_t& Length,
                          std::size_t& Taken) {
  const std::size_t n = FindLineStop(Data, Size, StopAtMark);
  if (n < Size && Data[n] == '\n') {
    Taken = n + 1;
  } else if (n + 1 < Size && Data[n] == '\r' && Data[n + 1] == '\n') {
    Taken = n + 2;
  } else {
    return false;
  }
  Length = n;
  return true;
}
