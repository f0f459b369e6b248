#pragma once
// Binary DXF files: the groups of a text DXF file, written as a 22-byte sentinel and
// then, group after group, the group code (one byte in files of R12 and before, 255
// and two more bytes for a code beyond a byte; two bytes from R13 on, all little-endian)
// and the value in the binary form of its code's range: a string ends at a zero byte,
// reals take 8 bytes, 16-, 32- and 64-bit integers 2, 4 and 8, flags one byte, and a
// binary chunk one byte of length and the bytes. The passes read DXF text by lines, so
// a binary file is read as the text it stands for, made a few groups at a time as the
// text is read.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/stream.h"

// What every binary DXF file starts with.
inline constexpr std::string_view BinaryDxfSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

// Whether Bytes start as a binary DXF file does.
bool IsBinaryDxf(std::string_view Bytes);

// The text of the groups of the binary DXF file Bytes (its sentinel included), each a
// code line and a value line, as a text DXF file holds them: reals in the fewest digits
// that read back as the same number, a chunk as hexadecimal digits. A line break or a
// Ctrl-Z inside a string, which would end the line or the file of the text, becomes a
// space. A group the bytes end inside, and anything after it, is left out, as the end of
// a cut-off text file would be.
std::vector<std::uint8_t> BinaryDxfAsText(std::string_view Bytes);

class TBinaryGroups;

// The text BinaryDxfAsText gives, read from the front of the stream of a binary DXF file
// (its sentinel included; without it the text is empty) and made as it is read: neither
// the file nor its text is ever held whole. It is read once, from its start: Size() is
// the file's size until the end is reached and the text's size after; it cannot be
// moved about nor written.
class TBinaryDxfTextStream : public TStream {
public:
  explicit TBinaryDxfTextStream(std::unique_ptr<TStream> Binary);
  ~TBinaryDxfTextStream() override;

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Position() const override { return Given; }
  bool SetPosition(std::int64_t Pos) override { return Pos == Given; }
  std::int64_t Size() const override;

private:
  bool NextGroup();

  std::unique_ptr<TStream> In;
  std::unique_ptr<TBinaryGroups> Groups;
  std::int64_t BinarySize = 0, Given = 0;
  bool TwoBytes = false, Done = false;
  std::vector<std::uint8_t> Pending;  // text made and not yet read
  std::size_t PendingAt = 0;
};
