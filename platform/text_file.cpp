/*
 * Reads text line by line through a buffer, or writes it through an atomic file writer; one object
 * does one of the two at a time. Each open closes what was open before. Reading consumes Buffer
 * from BufPos to BufLen and refills it when it is used up, while AtEndMark holds the end once a
 * mark has been met in LineFeed mode.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/line_scan.h"

namespace {
constexpr std::size_t cTextBufferSize = 64 * 1024;
constexpr char cEndOfFileMark = line_scan::EndOfFileMark;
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
  // Commit is called only here, so a writer must call Close and check its result to know that the
  // file was stored.
  if (Writer) ok = Writer->Commit();
  Writer.reset();
  Reader.reset();
  BufPos = BufLen = 0;
  Ending = TLineEnding::AnyBreak;
  AtEndMark = false;
  return ok;
}

bool TTextFile::IsOpen() const { return Reader != nullptr || Writer != nullptr; }

// Overwrites the buffer, so it may run only when all of it is consumed; views into it end here.
bool TTextFile::FillBuffer() {
  if (!Reader) return false;
  BufPos = 0;
  BufLen = Reader->Read(Buffer.data(), Buffer.size());
  return BufLen > 0;
}

bool TTextFile::EofSlow() {
  if (!Reader || AtEndMark) return true;
  if (BufPos >= BufLen && !FillBuffer()) return true;
  // In the other mode the mark is an ordinary character.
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
    // The line goes on past the buffer: keep this part, refill and append the rest.
    if (n == left) continue;
    const char end = Buffer[BufPos];
    if (end == cEndOfFileMark) {
      AtEndMark = true;  // what came before it is the last line
      return true;
    }
    ++BufPos;
    if (lineFeed) {
      // In LineFeed mode "a\rb\n" gives "ab".
      if (end == '\r') continue;  // dropped, wherever it stands
      return true;
    }
    // A CR LF pair may be split between two buffers, so refill before looking for the LF;
    // otherwise it would count as an extra empty line. A lone CR also ends the line.
    if (end == '\r' && (BufPos < BufLen || FillBuffer()) && Buffer[BufPos] == '\n') ++BufPos;
    return true;
  }
}

// The view points into Buffer or Spill and holds only until the next read, or until Spill changes.
bool TTextFile::ReadLineView(std::string_view& Line, std::string& Spill) {
  if (Eof()) {
    Line = std::string_view();
    Spill.clear();
    return false;
  }
  const char* start = Buffer.data() + BufPos;
  std::size_t length = 0, taken = 0;
  // The plain endings LF and CR LF inside the buffer; anything else is ReadLine's.
  if (!FindPlainLine(start, BufLen - BufPos, Ending == TLineEnding::LineFeed, length, taken)) {
    ReadLine(Spill);
    Line = Spill;
    return true;
  }
  Line = std::string_view(start, length);
  BufPos += taken;
  return true;
}

bool TTextFile::Write(std::string_view Text) { return Writer && Writer->WriteExact(Text.data(), Text.size()); }

bool TTextFile::WriteLine(std::string_view Text) { return Write(Text) && Write("\r\n"); }

std::int64_t TTextFile::Position() const {
  // The reader is ahead by what is still unread: 65536 bytes read and 100 consumed give position
  // 100.
  if (Reader) return Reader->Position() - static_cast<std::int64_t>(BufLen - BufPos);
  if (Writer) return Writer->Position();
  return 0;
}

std::int64_t TTextFile::FileSize() const {
  if (Reader) return Reader->Size();
  if (Writer) return Writer->Size();
  return 0;
}
