#pragma once
// Byte streams: the stand-in for the platform's stream classes. Every file format is
// read and written field by field through these, little-endian, never by dumping a
// struct. Reads past the end fail cleanly: they return false (or a short count) and
// never touch memory beyond the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStream {
public:
  virtual ~TStream() = default;

  // Reads up to Count bytes into Buffer and returns how many were read.
  virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
  // Writes Count bytes and returns how many were written (fewer only on failure).
  virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
  virtual std::int64_t Position() const = 0;
  // Moves to an absolute position; false when it lies outside 0..Size().
  virtual bool SetPosition(std::int64_t Pos) = 0;
  virtual std::int64_t Size() const = 0;

  std::int64_t Remaining() const { return Size() - Position(); }
  bool AtEnd() const { return Position() >= Size(); }

  // Exact reads: true only when all bytes were there. On a short read the position
  // stays where the field began, so a caller can report where the damage is.
  bool ReadExact(void* Buffer, std::size_t Count);
  bool WriteExact(const void* Buffer, std::size_t Count);
  bool Skip(std::int64_t Count);

  bool ReadU8(std::uint8_t& V);
  bool ReadI8(std::int8_t& V);
  bool ReadU16(std::uint16_t& V);
  bool ReadI16(std::int16_t& V);
  bool ReadU32(std::uint32_t& V);
  bool ReadI32(std::int32_t& V);
  bool ReadI64(std::int64_t& V);
  bool ReadF32(float& V);
  bool ReadF64(double& V);
  // The 10-byte x87 extended format of the original files.
  bool ReadF80(long double& V);

  bool WriteU8(std::uint8_t V);
  bool WriteI8(std::int8_t V) { return WriteU8(static_cast<std::uint8_t>(V)); }
  bool WriteU16(std::uint16_t V);
  bool WriteI16(std::int16_t V) { return WriteU16(static_cast<std::uint16_t>(V)); }
  bool WriteU32(std::uint32_t V);
  bool WriteI32(std::int32_t V) { return WriteU32(static_cast<std::uint32_t>(V)); }
  bool WriteI64(std::int64_t V);
  bool WriteF32(float V);
  bool WriteF64(double V);
  bool WriteF80(long double V);
};

// A growable in-memory stream (the reader side also serves fixed buffers: construct
// it from the bytes, or use TReadOnlyMemoryStream to avoid a copy).
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : Data(std::move(Bytes)) {}
  TMemoryStream(const void* Bytes, std::size_t Count);

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Position() const override { return Pos; }
  bool SetPosition(std::int64_t P) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(Data.size()); }

  const std::vector<std::uint8_t>& Bytes() const { return Data; }
  std::vector<std::uint8_t>& Bytes() { return Data; }
  void Clear() { Data.clear(); Pos = 0; }
  // Makes room for Count bytes in all, so a writer that knows its size roughly does not
  // copy the buffer as it grows.
  void Reserve(std::size_t Count) { Data.reserve(Count); }

private:
  std::vector<std::uint8_t> Data;
  std::int64_t Pos = 0;
};

// Reads a buffer it does not own; writes fail.
class TReadOnlyMemoryStream : public TStream {
public:
  TReadOnlyMemoryStream(const void* Bytes, std::size_t Count)
      : Data(static_cast<const std::uint8_t*>(Bytes)), Count(Count) {}

  std::size_t Read(void* Buffer, std::size_t N) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Position() const override { return Pos; }
  bool SetPosition(std::int64_t P) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(Count); }

private:
  const std::uint8_t* Data;
  std::size_t Count;
  std::int64_t Pos = 0;
};
