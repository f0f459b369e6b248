#pragma once
// Two memory blocks read and written as one stream: a head (in practice the 14-byte BMP
// file header) followed by a body. The packed DIB of the clipboard is a BMP file
// without its file header; this stream lets the BMP writer and reader work on it as on
// a file.

#include <cstddef>
#include <cstdint>

#include "platform/stream.h"

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

class TShiftedMemoryStream : public TStream {
public:
  TShiftedMemoryStream(std::uint8_t* Head, std::size_t HeadSize, std::uint8_t* Body, std::size_t BodySize)
      : Head(Head), HeadSize(HeadSize), Body(Body), BodySize(BodySize) {}

  // Any position may be set; reads and writes there move nothing.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin);
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Position() const override { return Pos; }
  bool SetPosition(std::int64_t P) override;
  std::int64_t Size() const override { return std::int64_t(HeadSize + BodySize); }

private:
  // Copies n bytes between Buffer and the blocks from the position on.
  std::size_t Transfer(std::uint8_t* Buffer, std::size_t Count, bool Reading);

  std::uint8_t* Head;
  std::size_t HeadSize;
  std::uint8_t* Body;
  std::size_t BodySize;
  std::int64_t Pos = 0;
};
