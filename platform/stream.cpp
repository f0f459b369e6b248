/*
 * Turns typed fields into little-endian bytes and back on top of the virtual Read, Write and
 * SetPosition. The typed calls go through ReadExact or WriteExact, the wider integers and the 4-
 * and 8-byte floats by way of ReadLE and WriteLE. The two memory streams supply the bytes and keep
 * their own position, which normal use holds within 0..Size().
 */
#include "platform/stream.h"

#include <cstring>

namespace {

// Builds the value from the highest byte down, so the host's byte order does not matter: bytes 34
// 12 give 0x12, then 0x1234. V is untouched on failure.
template <typename T>
bool ReadLE(TStream& S, T& V) {
  std::uint8_t b[sizeof(T)];
  if (!S.ReadExact(b, sizeof(T))) return false;
  typename std::conditional<sizeof(T) == 8, std::uint64_t, std::uint32_t>::type u = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) u = (u << 8) | b[i];
  V = static_cast<T>(u);
  return true;
}

template <typename T>
bool WriteLE(TStream& S, T V) {
  std::uint8_t b[sizeof(T)];
  auto u = static_cast<typename std::conditional<sizeof(T) == 8, std::uint64_t, std::uint32_t>::type>(V);
  for (std::size_t i = 0; i < sizeof(T); ++i) { b[i] = static_cast<std::uint8_t>(u & 0xFF); u >>= 8; }
  return S.WriteExact(b, sizeof(T));
}

}  // namespace

bool TStream::ReadExact(void* Buffer, std::size_t Count) {
  if (Count == 0) return true;
  // Checked before reading, so a field cut off by the end consumes nothing: with 3 bytes left,
  // ReadU32 fails and the position stays.
  if (Remaining() < static_cast<std::int64_t>(Count)) return false;
  std::int64_t start = Position();
  if (Read(Buffer, Count) == Count) return true;
  // Reached when Read delivers less than Size() promised; Buffer may then be partly overwritten.
  SetPosition(start);
  return false;
}

// Unlike ReadExact, a short write does not move the position back.
bool TStream::WriteExact(const void* Buffer, std::size_t Count) {
  return Count == 0 || Write(Buffer, Count) == Count;
}

// Forward only; skipping exactly Remaining() is allowed and lands at the end.
bool TStream::Skip(std::int64_t Count) {
  if (Count < 0 || Count > Remaining()) return false;
  return SetPosition(Position() + Count);
}

bool TStream::ReadU8(std::uint8_t& V) { return ReadExact(&V, 1); }
bool TStream::ReadI8(std::int8_t& V) { return ReadExact(&V, 1); }
bool TStream::ReadU16(std::uint16_t& V) { return ReadLE(*this, V); }
// Read as unsigned, then converted: bytes FF FF give 0xFFFF, which becomes -1.
bool TStream::ReadI16(std::int16_t& V) {
  std::uint16_t u;
  if (!ReadLE(*this, u)) return false;
  V = static_cast<std::int16_t>(u);
  return true;
}
bool TStream::ReadU32(std::uint32_t& V) { return ReadLE(*this, V); }
bool TStream::ReadI32(std::int32_t& V) {
  std::uint32_t u;
  if (!ReadLE(*this, u)) return false;
  V = static_cast<std::int32_t>(u);
  return true;
}
bool TStream::ReadI64(std::int64_t& V) {
  std::uint64_t u;
  if (!ReadLE(*this, u)) return false;
  V = static_cast<std::int64_t>(u);
  return true;
}
// The bit pattern is copied, not the number converted: 0x3F800000 becomes 1.0.
bool TStream::ReadF32(float& V) {
  std::uint32_t u;
  if (!ReadLE(*this, u)) return false;
  std::memcpy(&V, &u, 4);
  return true;
}
bool TStream::ReadF64(double& V) {
  std::uint64_t u;
  if (!ReadLE(*this, u)) return false;
  std::memcpy(&V, &u, 8);
  return true;
}
bool TStream::ReadF80(long double& V) {
  // x86-64 long double is the x87 80-bit format in the low ten bytes.
  static_assert(sizeof(long double) >= 10, "long double must hold the 80-bit format");
  std::uint8_t b[10];
  if (!ReadExact(b, 10)) return false;
  // Zeroed first, because the type is usually wider than the ten bytes copied into it.
  long double v = 0;
  std::memcpy(&v, b, 10);
  V = v;
  return true;
}

bool TStream::WriteU8(std::uint8_t V) { return WriteExact(&V, 1); }
bool TStream::WriteU16(std::uint16_t V) { return WriteLE(*this, V); }
bool TStream::WriteU32(std::uint32_t V) { return WriteLE(*this, V); }
bool TStream::WriteI64(std::int64_t V) { return WriteLE(*this, static_cast<std::uint64_t>(V)); }
bool TStream::WriteF32(float V) {
  std::uint32_t u;
  std::memcpy(&u, &V, 4);
  return WriteLE(*this, u);
}
bool TStream::WriteF64(double V) {
  std::uint64_t u;
  std::memcpy(&u, &V, 8);
  return WriteLE(*this, u);
}
bool TStream::WriteF80(long double V) {
  std::uint8_t b[sizeof(long double)] = {};
  // Only the ten value bytes go out; the padding of a long double never reaches the stream.
  std::memcpy(b, &V, 10);
  return WriteExact(b, 10);
}

TMemoryStream::TMemoryStream(const void* Bytes, std::size_t Count)
    : Data(static_cast<const std::uint8_t*>(Bytes), static_cast<const std::uint8_t*>(Bytes) + Count) {}

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count) {
  // Can be negative: the non-const Bytes() lets a caller shrink the data below Pos.
  std::int64_t left = Size() - Pos;
  if (left <= 0) return 0;
  std::size_t n = Count < static_cast<std::size_t>(left) ? Count : static_cast<std::size_t>(left);
  std::memcpy(Buffer, Data.data() + Pos, n);
  Pos += static_cast<std::int64_t>(n);
  return n;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count) {
  std::size_t end = static_cast<std::size_t>(Pos) + Count;
  const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
  if (static_cast<std::size_t>(Pos) == Data.size()) {
    // Appending, as nearly every writer does: no zero fill before the copy.
    Data.insert(Data.end(), bytes, bytes + Count);
  } else {
    // Overwrites in place and grows only for the overhang: 10 bytes, Pos 8 and Count 4 give 12
    // bytes. Data beyond the written range is kept.
    if (end > Data.size()) Data.resize(end);
    std::memcpy(Data.data() + Pos, bytes, Count);
  }
  Pos = static_cast<std::int64_t>(end);
  return Count;
}

bool TMemoryStream::SetPosition(std::int64_t P) {
  // The end itself is a valid position; that is where appending starts.
  if (P < 0 || P > Size()) return false;
  Pos = P;
  return true;
}

std::size_t TReadOnlyMemoryStream::Read(void* Buffer, std::size_t N) {
  std::int64_t left = Size() - Pos;
  if (left <= 0) return 0;
  std::size_t n = N < static_cast<std::size_t>(left) ? N : static_cast<std::size_t>(left);
  // Reads straight from the caller's memory, which must outlive the stream.
  std::memcpy(Buffer, Data + Pos, n);
  Pos += static_cast<std::int64_t>(n);
  return n;
}

bool TReadOnlyMemoryStream::SetPosition(std::int64_t P) {
  if (P < 0 || P > Size()) return false;
  Pos = P;
  return true;
}
