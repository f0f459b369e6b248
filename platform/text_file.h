#pragma once
// Buffered text files, read line by line or written, by program path. Bytes pass
// unchanged (Shift-JIS stays Shift-JIS). A read line ends at CR LF, LF or CR, which is
// not part of it; files opened with TLineEnding::LineFeed follow the classic run time's
// rules instead (see there). Writing goes through the atomic writer: Close() puts the
// new file in place, and a file that is dropped or fails is never left half written.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFileStream;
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
  bool OpenWrite(const std::string& FileName);
  // Reading: true. Writing: true when every byte reached the new file and it is in place.
  bool Close();

  bool IsOpen() const;
  bool IsReading() const { return Reader != nullptr; }
  bool IsWriting() const { return Writer != nullptr; }

  // False at the end of the file (Line is then empty).
  bool ReadLine(std::string& Line);
  bool Eof();
  bool Write(std::string_view Text);
  bool WriteLine(std::string_view Text);  // Text and CR LF

  // Bytes the program has consumed (reading) or written (writing) so far: the system
  // file position less what still waits unread in the buffer, or plus what waits to be
  // written. 0 when not open.
  std::int64_t Position() const;
  std::int64_t FileSize() const;

private:
  bool FillBuffer();
  bool ReadLineFeedLine(std::string& Line);

  std::unique_ptr<TFileStream> Reader;
  std::unique_ptr<TAtomicFileWriter> Writer;
  std::vector<char> Buffer;
  std::size_t BufPos = 0, BufLen = 0;
  TLineEnding Ending = TLineEnding::AnyBreak;
  bool AtEndMark = false;  // a Ctrl-Z ended a LineFeed file
};
