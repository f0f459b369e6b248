#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/atomic_file.h"
#include "platform/file_stream.h"

namespace {
constexpr std::size_t cTextBufferSize = 64 * 1024;
constexpr char cEndOfFileMark = 26;  // Ctrl-Z
}

TTextFile::TTextFile() = default;
TTextFile::~TTextFile() = default;

bool TTextFile::OpenRead(const std::string& FileName, TLineEnding LineEnding) {
  Close();
  auto r = std::make_unique<TFileStream>(FileName, TFileMode::OpenRead);
  if (!r->IsOpen()) return false;
  OpenRead(std::move(r), LineEnding);
  return true;
}

void TTextFile::OpenRead(std::unique_ptr<TStream> Stream, TLineEnding LineEnding) {
  Close();
  if (!Stream) return;
  Reader = std::move(Stream);
  Ending = LineEnding;
  AtEndMark = false;
  // No bigger than the file: a small file costs a small buffer.
  Buffer.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(Reader->Size(), 1, cTextBufferSize)));
  BufPos = BufLen = 0;
}

bool TTextFile::OpenWrite(const std::string& FileName) {
  Close();
  auto w = std::make_unique<TAtomicFileWriter>(FileName);
  if (!w->IsOpen()) return false;
  Writer = std::move(w);
  return true;
}

bool TTextFile::Close() {
  bool ok = true;
  if (Writer) ok = Writer->Commit();
  Writer.reset();
  Reader.reset();
  BufPos = BufLen = 0;
  Ending = TLineEnding::AnyBreak;
  AtEndMark = false;
  return ok;
}

bool TTextFile::IsOpen() const { return Reader != nullptr || Writer != nullptr; }

bool TTextFile::FillBuffer() {
  if (!Reader) return false;
  BufPos = 0;
  BufLen = Reader->Read(Buffer.data(), Buffer.size());
  return BufLen > 0;
}

bool TTextFile::EofSlow() {
  if (!Reader || AtEndMark) return true;
  if (BufPos >= BufLen && !FillBuffer()) return true;
  if (Ending == TLineEnding::LineFeed && Buffer[BufPos] == cEndOfFileMark) AtEndMark = true;
  return AtEndMark;
}

bool TTextFile::ReadLine(std::string& Line) {
  Line.clear();
  if (Eof()) return false;
  const bool lineFeed = Ending == TLineEnding::LineFeed;
  for (;;) {
    if (BufPos >= BufLen && !FillBuffer()) return true;  // last line without a line end
    const char* start = Buffer.data() + BufPos;
    const std::size_t left = BufLen - BufPos;
    std::size_t n = 0;
    while (n < left && start[n] != '\r' && start[n] != '\n' && !(lineFeed && start[n] == cEndOfFileMark)) ++n;
    Line.append(start, n);
    BufPos += n;
    if (n == left) continue;
    const char end = Buffer[BufPos];
    if (end == cEndOfFileMark) {
      AtEndMark = true;  // what came before it is the last line
      return true;
    }
    ++BufPos;
    if (lineFeed) {
      if (end == '\r') continue;  // dropped, wherever it stands
      return true;
    }
    if (end == '\r' && (BufPos < BufLen || FillBuffer()) && Buffer[BufPos] == '\n') ++BufPos;
    return true;
  }
}

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the line scan takes the first byte as the lowest");

constexpr std::uint64_t cEachByte = 0x0101010101010101ull;

// The bytes of Word equal to C marked by their high bit; marks above the first true one
// may be wrong (a borrow runs on), so only the lowest mark counts.
std::uint64_t BytesEqual(std::uint64_t Word, unsigned char C) {
  const std::uint64_t x = Word ^ (cEachByte * C);
  return (x - cEachByte) & ~x & (cEachByte << 7);
}

// Where the first line end (LF or CR, and Ctrl-Z when it ends the file) lies in Data,
// Size when there is none. Sixteen bytes, then eight, are tested at a time: DXF lines
// are short and many, and this runs for every one of them.
std::size_t FindLineStop(const char* Data, std::size_t Size, bool StopAtMark) {
  std::size_t n = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time where the processor has the vector compare (every x86-64
  // does): most DXF lines end within the first block.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), mark = _mm_set1_epi8(cEndOfFileMark);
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
    if (StopAtMark) stops |= BytesEqual(w, cEndOfFileMark);
    if (stops != 0) return n + static_cast<std::size_t>(__builtin_ctzll(stops)) / 8;
  }
  while (n < Size && Data[n] != '\r' && Data[n] != '\n' && !(StopAtMark && Data[n] == cEndOfFileMark)) ++n;
  return n;
}

}  // namespace

bool TTextFile::ReadLineView(std::string_view& Line, std::string& Spill) {
  if (Eof()) {
    Line = std::string_view();
    Spill.clear();
    return false;
  }
  const char* start = Buffer.data() + BufPos;
  const std::size_t left = BufLen - BufPos;
  const std::size_t n = FindLineStop(start, left, Ending == TLineEnding::LineFeed);
  // The plain endings LF and CR LF inside the buffer; anything else is ReadLine's.
  std::size_t ending = 0;
  if (n < left && start[n] == '\n') ending = 1;
  else if (n + 1 < left && start[n] == '\r' && start[n + 1] == '\n') ending = 2;
  if (ending == 0) {
    ReadLine(Spill);
    Line = Spill;
    return true;
  }
  Line = std::string_view(start, n);
  BufPos += n + ending;
  return true;
}

bool TTextFile::Write(std::string_view Text) { return Writer && Writer->WriteExact(Text.data(), Text.size()); }

bool TTextFile::WriteLine(std::string_view Text) { return Write(Text) && Write("\r\n"); }

std::int64_t TTextFile::Position() const {
  if (Reader) return Reader->Position() - static_cast<std::int64_t>(BufLen - BufPos);
  if (Writer) return Writer->Position();
  return 0;
}

std::int64_t TTextFile::FileSize() const {
  if (Reader) return Reader->Size();
  if (Writer) return Writer->Size();
  return 0;
}
