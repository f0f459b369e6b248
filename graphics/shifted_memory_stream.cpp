/*
 * Presents two separate memory blocks as one stream of fixed size, with reads and writes sharing
 * one position and one copy loop.
 */
#include "graphics/shifted_memory_stream.h"

#include <algorithm>
#include <cstring>

std::int64_t TShiftedMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: Pos = Offset; break;
    case soCurrent: Pos += Offset; break;
    case soEnd: Pos = Size() + Offset; break;
  }
  return Pos;
}

bool TShiftedMemoryStream::SetPosition(std::int64_t P) {
  Pos = P;
  return P >= 0 && P <= Size();
}

std::size_t TShiftedMemoryStream::Transfer(std::uint8_t* Buffer, std::size_t Count, bool Reading) {
  // Seek and SetPosition store even positions outside the stream; past the end, the subtraction
  // below would wrap to a huge count.
  if (Pos < 0 || Pos >= Size()) return 0;
  const std::size_t n = std::min<std::size_t>(Count, std::size_t(Size() - Pos));
  std::size_t done = 0;
  while (done < n) {
    const std::size_t at = std::size_t(Pos) + done;
    // With a 14-byte head, 10 bytes from position 10 take 4 from Head + 10, then 6 from Body.
    std::uint8_t* block = at < HeadSize ? Head + at : Body + (at - HeadSize);
    const std::size_t left = at < HeadSize ? HeadSize - at : BodySize - (at - HeadSize);
    const std::size_t part = std::min(left, n - done);
    if (Reading)
      std::memcpy(Buffer + done, block, part);
    else
      std::memcpy(block, Buffer + done, part);
    done += part;
  }
  Pos += std::int64_t(n);
  return n;
}

std::size_t TShiftedMemoryStream::Read(void* Buffer, std::size_t Count) {
  return Transfer(static_cast<std::uint8_t*>(Buffer), Count, true);
}

std::size_t TShiftedMemoryStream::Write(const void* Buffer, std::size_t Count) {
  // Casting const away lets both directions share Transfer, which only reads Buffer when Reading
  // is false.
  return Transfer(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(Buffer)), Count, false);
}
