#pragma once
// The frames that travel over the link between the program's processes: a message
// number with its two parameters, the sender's identity, an optional block of data
// (the hand-over of command lines carries one) and, for a synchronous send, the
// answer. Frames come from another process, so the decoder trusts none of their
// lengths.
//
// Layout, little-endian: "KVLK", body length (u32), then the body: kind (u8),
// sequence number (u32), identity length (u16) and identity bytes, message (u32),
// wParam (i32), lParam (i32), result (i32), data length (u32) and data bytes.

#include <cstdint>
#include <string>

enum class TLinkFrameKind : std::uint8_t { Send = 1, Post = 2, Reply = 3 };

struct TLinkFrame {
  TLinkFrameKind Kind = TLinkFrameKind::Post;
  std::uint32_t Seq = 0;
  std::string SenderID;
  std::uint32_t Msg = 0;
  std::int32_t WParam = 0;
  std::int32_t LParam = 0;
  std::int32_t Result = 0;
  std::string Data;
};

constexpr std::size_t MaxLinkIdBytes = 255;
constexpr std::size_t MaxLinkDataBytes = 1 << 20;

// False when the identity or the data is longer than a frame may carry.
bool EncodeLinkFrame(const TLinkFrame& Frame, std::string& Out);

enum class TLinkDecode { NeedMore, Frame, Damaged };

// Takes the first complete frame off the front of Buffer. Damaged means the stream
// cannot be trusted any further (wrong magic, impossible lengths, unknown kind): the
// connection should be dropped.
TLinkDecode DecodeLinkFrame(std::string& Buffer, TLinkFrame& Frame);
