/*
 * Packs link frames into bytes and unpacks them from a stream. The encoder builds the body first,
 * because the header in front of it carries its length. The decoder gets a buffer that may hold
 * part of a frame or several; it checks magic and length, reads the fields through a
 * bounds-checked cursor, and changes the buffer and the caller's frame only once the whole frame
 * has passed.
 */
#include "platform/link_frame.h"

#include <cstring>

namespace {

constexpr char Magic[4] = {'K', 'V', 'L', 'K'};
constexpr std::size_t HeaderBytes = 8;
// kind, seq, id length, msg, wParam, lParam, result, data length
constexpr std::size_t FixedBodyBytes = 1 + 4 + 2 + 4 + 4 + 4 + 4 + 4;
// The fixed fields take 27 bytes, so a body runs from 27 to 27 + 255 + 1048576 = 1048858 bytes.
constexpr std::size_t MaxBodyBytes = FixedBodyBytes + MaxLinkIdBytes + MaxLinkDataBytes;

// Shifting gives the same byte order on any host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& Out, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((V >> (8 * i)) & 0xFF));
}

void PutU16(std::string& Out, std::uint16_t V) {
  Out.push_back(static_cast<char>(V & 0xFF));
  Out.push_back(static_cast<char>(V >> 8));
}

// Keeps Pos <= End, so End - Pos cannot wrap; a read that would pass End fails and leaves Pos
// where it was. The string is held by reference and must not change while the reader is in use.
class TBodyReader {
public:
  TBodyReader(const std::string& Bytes, std::size_t Start, std::size_t End)
      : Bytes(Bytes), Pos(Start), End(End) {}

  bool U8(std::uint8_t& V) {
    if (End - Pos < 1) return false;
    V = static_cast<std::uint8_t>(Bytes[Pos++]);
    return true;
  }
  bool U16(std::uint16_t& V) {
    if (End - Pos < 2) return false;
    V = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
    Pos += 2;
    return true;
  }
  bool U32(std::uint32_t& V) {
    if (End - Pos < 4) return false;
    V = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (static_cast<std::uint32_t>(Byte(3)) << 24);
    Pos += 4;
    return true;
  }
  bool I32(std::int32_t& V) {
    std::uint32_t U = 0;
    if (!U32(U)) return false;
    std::memcpy(&V, &U, sizeof V);
    return true;
  }
  bool Text(std::size_t Length, std::string& V) {
    if (End - Pos < Length) return false;
    V.assign(Bytes, Pos, Length);
    Pos += Length;
    return true;
  }
  bool AtEnd() const { return Pos == End; }

private:
  // The step through uint8_t keeps a byte such as 0x80 from being sign-extended to 0xFFFFFF80.
  std::uint32_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(Bytes[Pos + i]); }

  const std::string& Bytes;
  std::size_t Pos;
  std::size_t End;
};

}  // namespace

bool EncodeLinkFrame(const TLinkFrame& Frame, std::string& Out) {
  if (Frame.SenderID.size() > MaxLinkIdBytes || Frame.Data.size() > MaxLinkDataBytes) return false;
  std::string Body;
  Body.push_back(static_cast<char>(Frame.Kind));
  PutU32(Body, Frame.Seq);
  PutU16(Body, static_cast<std::uint16_t>(Frame.SenderID.size()));
  Body += Frame.SenderID;
  PutU32(Body, Frame.Msg);
  PutU32(Body, static_cast<std::uint32_t>(Frame.WParam));
  PutU32(Body, static_cast<std::uint32_t>(Frame.LParam));
  PutU32(Body, static_cast<std::uint32_t>(Frame.Result));
  PutU32(Body, static_cast<std::uint32_t>(Frame.Data.size()));
  Body += Frame.Data;
  Out.append(Magic, sizeof Magic);
  PutU32(Out, static_cast<std::uint32_t>(Body.size()));
  Out += Body;
  return true;
}

TLinkDecode DecodeLinkFrame(std::string& Buffer, TLinkFrame& Frame) {
  const std::size_t Have = Buffer.size();
  // Only the bytes at hand are compared: a wrong first byte is caught at once, and an empty buffer
  // goes on to NeedMore.
  if (std::memcmp(Buffer.data(), Magic, Have < 4 ? Have : 4) != 0) return TLinkDecode::Damaged;
  if (Have < HeaderBytes) return TLinkDecode::NeedMore;
  std::uint32_t BodyLength = 0;
  TBodyReader Header(Buffer, 4, HeaderBytes);
  Header.U32(BodyLength);
  // Judged before waiting for the body, or an absurd length would keep the caller collecting
  // bytes.
  if (BodyLength < FixedBodyBytes || BodyLength > MaxBodyBytes) return TLinkDecode::Damaged;
  if (Have - HeaderBytes < BodyLength) return TLinkDecode::NeedMore;

  TBodyReader Body(Buffer, HeaderBytes, HeaderBytes + BodyLength);
  TLinkFrame Read;
  std::uint8_t Kind = 0;
  std::uint16_t IdLength = 0;
  std::uint32_t DataLength = 0;
  if (!Body.U8(Kind) || !Body.U32(Read.Seq) || !Body.U16(IdLength)) return TLinkDecode::Damaged;
  if (Kind < 1 || Kind > 3 || IdLength > MaxLinkIdBytes) return TLinkDecode::Damaged;
  Read.Kind = static_cast<TLinkFrameKind>(Kind);
  if (!Body.Text(IdLength, Read.SenderID) || !Body.U32(Read.Msg) || !Body.I32(Read.WParam) ||
      !Body.I32(Read.LParam) || !Body.I32(Read.Result) || !Body.U32(DataLength)) {
    return TLinkDecode::Damaged;
  }
  // AtEnd demands that the parts add up: 3 identity bytes and 5 data bytes need a body length of
  // exactly 35.
  if (DataLength > MaxLinkDataBytes || !Body.Text(DataLength, Read.Data) || !Body.AtEnd()) {
    return TLinkDecode::Damaged;
  }
  Buffer.erase(0, HeaderBytes + BodyLength);
  Frame = std::move(Read);
  return TLinkDecode::Frame;
}
