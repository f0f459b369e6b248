#pragma once
// Buffered text files, read line by line or written, by program path. Bytes pass
// unchanged (Shift-JIS stays Shift-JIS). A read line ends at CR LF, LF or CR, which is
// not part of it; files opened with TLineEnding::LineFeed follow the classic run time's
// rules instead (see there). Writing goes through the atomic writer: Close() puts the
// new file in place, and a file that is dropped or fails is never left half written.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStream;
class TAtomicFileWriter;

// How a file open for reading splits its lines.
enum class TLineEnding : std::uint8_t {
  AnyBreak,  // CR LF, LF or CR end a line
  // Only LF ends a line; a CR is dropped wherever it stands (so CR LF ends a line like
  // LF, and a file of CR-only line ends reads as one long line), and a byte 26 (Ctrl-Z)
  // ends the file. The rules the DXF readers of other programs keep.
  LineFeed,
};

class TTextFile {
public:
  TTextFile();
  ~TTextFile();  // a file open for writing and not closed is discarded
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  bool OpenRead(const std::string& FileName, TLineEnding Ending = TLineEnding::AnyBreak);
  // Reads the text of a stream the file takes over (a file already in memory).
  void OpenRead(std::unique_ptr<TStream> Stream, TLineEnding Ending = TLineEnding::AnyBreak);
  bool OpenWrite(const std::string& FileName);
  // Reading: true. Writing: true when every byte reached the new file and it is in place.
  bool Close();

  bool IsOpen() const;
  bool IsReading() const { return Reader != nullptr; }
  bool IsWriting() const { return Writer != nullptr; }

  // False at the end of the file (Line is then empty).
  bool ReadLine(std::string& Line);
  // The same line as a view: into the file's buffer when the line lies whole inside it
  // with nothing to drop, else into Spill, where ReadLine put it. The view lasts until
  // the next read or until Spill changes.
  bool ReadLineView(std::string_view& Line, std::string& Spill);
  // Inline for the common case of bytes left in the buffer: readers ask before every
  // line.
  bool Eof() {
    if (!AheadOfNextLine().empty()) return false;
    return EofSlow();
  }
  // Ahead() when Eof() can tell from the buffer alone that a line follows; empty when
  // it cannot (Eof() then looks further). A reader that asks before every line takes
  // the answer and the bytes in one step.
  std::string_view AheadOfNextLine() const {
    if (Reader && !AtEndMark && BufPos < BufLen && !(Ending == TLineEnding::LineFeed && Buffer[BufPos] == 26))
      return std::string_view(Buffer.data() + BufPos, BufLen - BufPos);
    return std::string_view();
  }
  // The bytes read ahead into the buffer and not yet taken (none once the file has
  // ended): a reader that recognises the lines of its own format there moves past them
  // with Skip, and leaves every other line to ReadLine. The view lasts until the next
  // read.
  std::string_view Ahead() const {
    if (!Reader || AtEndMark) return std::string_view();
    return std::string_view(Buffer.data() + BufPos, BufLen - BufPos);
  }
  void Skip(std::size_t Count) { BufPos += std::min(Count, BufLen - BufPos); }
  // Skip of bytes a reader found in Ahead(): Count is at most its size.
  void SkipAhead(std::size_t Count) { BufPos += Count; }
  bool Write(std::string_view Text);
  bool WriteLine(std::string_view Text);  // Text and CR LF

  // Bytes the program has consumed (reading) or written (writing) so far: the system
  // file position less what still waits unread in the buffer, or plus what waits to be
  // written. 0 when not open.
  std::int64_t Position() const;
  std::int64_t FileSize() const;

private:
  bool FillBuffer();
  bool EofSlow();

  std::unique_ptr<TStream> Reader;
  std::unique_ptr<TAtomicFileWriter> Writer;
  std::vector<char> Buffer;
  std::size_t BufPos = 0, BufLen = 0;
  TLineEnding Ending = TLineEnding::AnyBreak;
  bool AtEndMark = false;  // a Ctrl-Z ended a LineFeed file
};
