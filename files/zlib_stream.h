#pragma once
// zlib streams over our byte streams: the main part of a compressed drawing or parts
// file is one complete zlib stream (header, deflate data, Adler-32) that starts right
// after the file header, and the plain picture trailer follows its last byte. Both
// directions work in bounded buffers, so a large drawing never sits whole in memory
// twice; only a whole read of a drawing (see TInflateStream's WholeSize) holds its
// decoded main part once, up to a fixed limit, for the speed of one inflate call.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stream.h"

// One complete zlib stream of Count bytes (zlib's compress2 at Level, -1 its default),
// for data that is already whole in memory.
std::vector<std::uint8_t> CompressZlib(const void* Data, std::size_t Count, int Level = -1);

// Compresses everything written to it into Target, which must stay alive until Finish.
// Reading and seeking are not possible; Position() and Size() are the number of
// uncompressed bytes taken so far.
class TDeflateStream : public TStream {
public:
  // Level: zlib's compression level, -1 its default.
  explicit TDeflateStream(TStream& Target, int Level = -1);
  ~TDeflateStream() override;
  TDeflateStream(const TDeflateStream&) = delete;
  TDeflateStream& operator=(const TDeflateStream&) = delete;

  std::size_t Read(void*, std::size_t) override { return 0; }
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Position() const override { return BytesIn; }
  bool SetPosition(std::int64_t P) override { return P == BytesIn; }
  std::int64_t Size() const override { return BytesIn; }

  // Compresses what is pending and writes the end of the zlib stream into Target; the
  // stream takes no more bytes afterwards. False when Target refused a write (then
  // every later write fails as well).
  bool Finish();
  bool Failed() const { return TargetFailed; }
  std::int64_t BytesWritten() const { return BytesOut; }

private:
  bool Deflate(int Flush);

  struct TZ;
  std::unique_ptr<TZ> Z;
  TStream& Target;
  std::vector<std::uint8_t> In;   // uncompressed bytes not yet given to zlib: the first InLen
  std::size_t InLen = 0;
  std::vector<std::uint8_t> Out;  // compressed bytes on their way to Target
  std::int64_t BytesIn = 0;
  std::int64_t BytesOut = 0;
  bool Finished = false;
  bool TargetFailed = false;
};

// Decompresses the zlib stream that starts at Source's current position. Position() is
// the number of decompressed bytes consumed. The total size of a stream being decoded
// is known only as far as it has been decoded, so Size() reports the consumed bytes
// plus those decoded ahead; it keeps at least 64 KiB decoded ahead of the position
// (less only at the end of the data), so every read of up to that many bytes sees
// the truth. A longer field is made visible first with EnsureAvailable.
//
// Damaged or truncated data ends the decoded bytes where the damage is (Failed()
// tells); nothing is delivered that zlib did not produce.
//
// A reader that will take the whole stream and knows its decoded size (a drawing's
// file header gives it) passes that as WholeSize: the first decode then inflates the
// whole stream in one call into one buffer (libdeflate, two to three times zlib's
// speed), which costs the decoded size in memory once instead of bounded buffers.
// Only a stream that decodes completely and whose Adler-32 holds is taken so; any
// other (damaged, cut, larger than announced, or with a window or header zlib's
// writer never makes) is decoded by zlib from its start as without WholeSize, so
// what a reader sees, and where it fails, does not depend on the path.
class TInflateStream : public TStream {
public:
  explicit TInflateStream(TStream& Source, std::int64_t WholeSize = -1);
  ~TInflateStream() override;
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Position() const override { return Pos; }
  // Backwards within the last 4 KiB consumed (what an item reader steps back over), or
  // forwards over decoded data; a forward move beyond it is SkipAhead's.
  bool SetPosition(std::int64_t P) override;
  std::int64_t Size() const override;

  // Decodes until Count bytes lie ahead of the position or the data ends; returns how
  // many lie ahead (never more memory than the data really decodes to).
  std::int64_t EnsureAvailable(std::int64_t Count);
  // Copies up to Count bytes ahead of the position without consuming them (decoding
  // as far as needed); returns how many were copied.
  std::size_t Peek(void* Buffer, std::size_t Count);
  // Moves Count bytes forwards, decoding and dropping them; false when the data ends
  // first (the position is then at its end).
  bool SkipAhead(std::int64_t Count);
  // Decodes and drops the rest of the zlib stream, checks its Adler-32, and sets
  // Source to the first byte after the stream. False for damaged or truncated data.
  bool FinishAndRewindSource();

  // When the stream was taken whole (see WholeSize; the first call decodes it): the
  // decoded bytes from the position to the end (Count of them, with 8 readable bytes
  // behind the last), which the position then moves over, so a reader can decode
  // them in place. Null, with nothing moved, on the bounded-buffer path.
  const std::uint8_t* TakeRestWhole(std::size_t& Count);
  // For the reader of TakeRestWhole's bytes, which never looks at those before P again:
  // their memory goes back to the system (in large steps), so that a large drawing's
  // decoded main part does not stay in memory whole beside the records read from it.
  void DropWholeBefore(const std::uint8_t* P);

  bool StreamEnded() const { return Ended; }
  bool Failed() const { return DataError; }

private:
  bool Refill(std::size_t Wanted) const;  // decode until Wanted bytes lie ahead
  std::size_t Ahead() const { return BufLen - BufOffset; }
  // The whole stream in one call (see WholeSize); false leaves Source and the stream as
  // they were.
  bool InflateWhole() const;

  struct TZ;
  struct TWhole;
  std::unique_ptr<TZ> Z;
  TStream& Source;
  // Decoding ahead changes what Size() can report but not what the stream is.
  mutable std::int64_t WholeSize;          // still to be tried when > 0
  mutable std::unique_ptr<TWhole> Whole;   // the whole decoded stream, once taken
  mutable const std::uint8_t* Bytes;       // decoded bytes: Buf's or Whole's; Bytes[BufOffset] is at Pos
  mutable std::vector<std::uint8_t> Buf;   // decoded bytes of the zlib path
  mutable std::vector<std::uint8_t> InBuf;  // compressed bytes read from Source
  mutable std::size_t BufLen = 0;
  mutable std::size_t BufOffset = 0;
  mutable bool Ended = false;      // zlib reported the end of the stream
  mutable bool DataError = false;  // damaged data, or Source ended inside the stream
  std::int64_t Pos = 0;
};
