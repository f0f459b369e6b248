#include "files/zlib_stream.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/large_blocks.h"

namespace {

constexpr std::size_t cChunk = 64 * 1024;
// Decoded bytes a reader can always see ahead of the position.
constexpr std::size_t cLookahead = 64 * 1024;
// Consumed bytes kept behind the position, so an item reader may step back over the
// field it has just tried.
constexpr std::size_t cKeepBehind = 4 * 1024;
constexpr std::size_t cDecodeBuffer = 256 * 1024;
// The least one inflate call is given room for.
constexpr std::size_t cMinDecode = 16 * 1024;
// The largest stream decoded whole; a larger one goes through the bounded buffers.
constexpr std::int64_t cWholeLimit = std::int64_t{256} << 20;
// Deflate never decodes to more than about 1,032 times its compressed size: a length
// field that claims more is damaged, and is not given memory.
constexpr std::int64_t cMaxDeflateRatio = 1032;
// The first byte of every stream zlib's writer makes: deflate with a 32 KiB window.
// zlib refuses a back reference beyond a smaller window the header announces, which
// the whole-buffer decoder does not check, so only such streams are decoded whole.
constexpr std::uint8_t cZlibDeflate32K = 0x78;

// Readable bytes behind the decoded data of a whole stream (TakeRestWhole).
constexpr std::size_t cWholeSlack = 8;
// From this size on a buffer is a kept large block (rounded up to one).
constexpr std::size_t cKeptBufferBytes = std::size_t{1} << 20;

// Raw bytes, never cleared: a large buffer from the kept large blocks (taken already
// backed where one is free, where fresh heap memory would cost a page fault per 4 KiB)
// and given back to the system once used, so that a drawing's decoded file does not
// stay in memory beside its records; a small one from the heap.
class TRawBuffer {
public:
  explicit TRawBuffer(std::size_t Bytes)
      : Large(Bytes >= cKeptBufferBytes),
        Data(static_cast<std::uint8_t*>(Large ? TakeLargeBlock(std::max(Bytes, LargeBlockBytes))
                                              : ::operator new(std::max<std::size_t>(Bytes, 1)))) {}
  ~TRawBuffer() {
    if (Large) ReleaseLargeBlock(Data);
    else ::operator delete(Data);
  }
  TRawBuffer(const TRawBuffer&) = delete;
  TRawBuffer& operator=(const TRawBuffer&) = delete;

  std::uint8_t* Bytes() const { return Data; }
  bool IsLarge() const { return Large; }

private:
  bool Large;
  std::uint8_t* Data;
};

struct TDecompressor {
  libdeflate_decompressor* D = libdeflate_alloc_decompressor();
  TDecompressor() {
    if (D == nullptr) throw std::bad_alloc();
  }
  ~TDecompressor() { libdeflate_free_decompressor(D); }
  TDecompressor(const TDecompressor&) = delete;
  TDecompressor& operator=(const TDecompressor&) = delete;
};

}  // namespace

struct TDeflateStream::TZ {
  z_stream S{};
};

struct TInflateStream::TZ {
  z_stream S{};
};

struct TInflateStream::TWhole {
  explicit TWhole(std::size_t Bytes) : Data(Bytes) {}
  TRawBuffer Data;
  std::size_t Dropped = 0;  // the bytes before this have gone back to the system
};

std::vector<std::uint8_t> CompressZlib(const void* Data, std::size_t Count, int Level) {
  uLongf size = compressBound(static_cast<uLong>(Count));
  std::vector<std::uint8_t> out(size);
  const int rc = compress2(out.data(), &size, static_cast<const Bytef*>(Data), static_cast<uLong>(Count), Level);
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
  if (rc != Z_OK) throw std::runtime_error("zlib: compress2 failed");
  out.resize(size);
  return out;
}

// --- TDeflateStream ---

TDeflateStream::TDeflateStream(TStream& Target, int Level) : Z(new TZ), Target(Target) {
  if (deflateInit(&Z->S, Level) != Z_OK) throw std::runtime_error("zlib: deflateInit failed");
  In.resize(cChunk);
  Out.resize(cChunk);
}

TDeflateStream::~TDeflateStream() { deflateEnd(&Z->S); }

bool TDeflateStream::Deflate(int Flush) {
  z_stream& s = Z->S;
  s.next_in = In.data();
  s.avail_in = static_cast<uInt>(InLen);
  for (;;) {
    s.next_out = Out.data();
    s.avail_out = static_cast<uInt>(Out.size());
    const int rc = deflate(&s, Flush);
    if (rc == Z_STREAM_ERROR) throw std::runtime_error("zlib: deflate state damaged");
    const std::size_t produced = Out.size() - s.avail_out;
    if (produced > 0) {
      if (!Target.WriteExact(Out.data(), produced)) {
        TargetFailed = true;
        return false;
      }
      BytesOut += static_cast<std::int64_t>(produced);
    }
    if (Flush == Z_FINISH ? rc == Z_STREAM_END : (s.avail_in == 0 && s.avail_out != 0)) break;
  }
  InLen = 0;
  return true;
}

std::size_t TDeflateStream::Write(const void* Buffer, std::size_t Count) {
  if (Finished || TargetFailed) return 0;
  const auto* p = static_cast<const std::uint8_t*>(Buffer);
  std::size_t left = Count;
  while (left > 0) {
    const std::size_t n = std::min(left, cChunk - InLen);
    std::memcpy(In.data() + InLen, p, n);
    InLen += n;
    p += n;
    left -= n;
    if (InLen == cChunk && !Deflate(Z_NO_FLUSH)) return 0;
  }
  BytesIn += static_cast<std::int64_t>(Count);
  return Count;
}

bool TDeflateStream::Finish() {
  if (Finished) return !TargetFailed;
  Finished = true;
  return !TargetFailed && Deflate(Z_FINISH);
}

// --- TInflateStream ---

TInflateStream::TInflateStream(TStream& Source, std::int64_t WholeSize)
    : Z(new TZ), Source(Source), WholeSize(WholeSize) {
  if (inflateInit(&Z->S) != Z_OK) throw std::runtime_error("zlib: inflateInit failed");
  // Both buffers start small and grow with the data: a short stream (a preview, a
  // parts file) should not cost the clearing of buffers it never fills. No more
  // compressed bytes than the source holds are ever read at once.
  Buf.resize(cChunk);
  Bytes = Buf.data();
  const std::int64_t rest = std::max<std::int64_t>(Source.Remaining(), 1);
  InBuf.resize(static_cast<std::size_t>(std::min<std::int64_t>(rest, cChunk)));
}

TInflateStream::~TInflateStream() { inflateEnd(&Z->S); }

bool TInflateStream::InflateWhole() const {
  const std::int64_t expected = WholeSize;
  WholeSize = 0;
  const std::int64_t start = Source.Position();
  const std::int64_t rest = Source.Remaining();
  if (expected > cWholeLimit || rest < 6 || expected > rest * cMaxDeflateRatio) return false;
  // The compressed stream is hardly longer than what it decodes to (a stored block adds
  // 5 bytes to 65,535): the picture trailer behind it is mostly left unread. A stream
  // that is longer after all fails here and goes through zlib.
  const std::int64_t inBytes = std::min(rest, expected + expected / 64 + 4096);
  try {
    TRawBuffer in(static_cast<std::size_t>(inBytes));
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(inBytes)) {
      const std::size_t n = Source.Read(in.Bytes() + got, static_cast<std::size_t>(inBytes) - got);
      if (n == 0) break;
      got += n;
    }
    if (got == static_cast<std::size_t>(inBytes) && in.Bytes()[0] == cZlibDeflate32K) {
      auto whole = std::make_unique<TWhole>(static_cast<std::size_t>(expected) + cWholeSlack);
      TDecompressor d;
      std::size_t used = 0, decoded = 0;
      if (libdeflate_zlib_decompress_ex(d.D, in.Bytes(), got, whole->Data.Bytes(), static_cast<std::size_t>(expected),
                                        &used, &decoded) == LIBDEFLATE_SUCCESS &&
          Source.SetPosition(start + static_cast<std::int64_t>(used))) {
        Whole = std::move(whole);
        Bytes = Whole->Data.Bytes();
        BufLen = decoded;
        BufOffset = 0;
        Ended = true;
        return true;
      }
    }
  } catch (const std::bad_alloc&) {
    // Not enough memory for the whole stream: zlib's bounded buffers take it.
  }
  Source.SetPosition(start);
  return false;
}

bool TInflateStream::Refill(std::size_t Wanted) const {
  if (WholeSize > 0 && BufLen == 0 && Pos == 0 && InflateWhole()) return Ahead() >= Wanted;
  z_stream& s = Z->S;
  while (Ahead() < Wanted && !Ended && !DataError) {
    // Make room: drop what lies well behind the position; grow (doubling) only when the
    // buffer is full of decoded bytes, so memory follows the data, never a wish.
    const std::size_t room = Wanted - Ahead();
    if (Buf.size() - BufLen < room) {
      const std::size_t drop = BufOffset > cKeepBehind ? BufOffset - cKeepBehind : 0;
      if (drop > 0) {
        std::memmove(Buf.data(), Buf.data() + drop, BufLen - drop);
        BufLen -= drop;
        BufOffset -= drop;
      }
      if (Buf.size() - BufLen < cChunk) Buf.resize(std::max(Buf.size() * 2, BufLen + cChunk));
      Bytes = Buf.data();
    }
    if (s.avail_in == 0) {
      const std::size_t got = Source.Read(InBuf.data(), InBuf.size());
      if (got == 0) {
        DataError = true;  // the file ends inside the zlib stream
        break;
      }
      s.next_in = InBuf.data();
      s.avail_in = static_cast<uInt>(got);
    }
    // Decode about what was asked for (at least a small chunk): a reader that stops
    // early pays for little more than it read.
    s.next_out = Buf.data() + BufLen;
    s.avail_out = static_cast<uInt>(std::min(Buf.size() - BufLen, std::max(room, cMinDecode)));
    const int rc = inflate(&s, Z_NO_FLUSH);
    BufLen = static_cast<std::size_t>(s.next_out - Buf.data());
    if (rc == Z_STREAM_END) {
      Ended = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && s.avail_in == 0)) {
      DataError = true;  // damaged data, a preset dictionary, or no memory
    }
  }
  return Ahead() >= Wanted;
}

std::int64_t TInflateStream::Size() const {
  if (Ahead() < cLookahead) Refill(cLookahead);
  return Pos + static_cast<std::int64_t>(Ahead());
}

std::size_t TInflateStream::Read(void* Buffer, std::size_t Count) {
  auto* out = static_cast<std::uint8_t*>(Buffer);
  std::size_t done = 0;
  while (done < Count) {
    if (Ahead() == 0 && !Refill(std::min(Count - done, cLookahead)) && Ahead() == 0) break;
    const std::size_t n = std::min(Count - done, Ahead());
    std::memcpy(out + done, Bytes + BufOffset, n);
    BufOffset += n;
    Pos += static_cast<std::int64_t>(n);
    done += n;
  }
  return done;
}

bool TInflateStream::SetPosition(std::int64_t P) {
  const std::int64_t bufferStart = Pos - static_cast<std::int64_t>(BufOffset);
  if (P < bufferStart) return false;
  if (P > Pos + static_cast<std::int64_t>(Ahead())) return SkipAhead(P - Pos);
  BufOffset = static_cast<std::size_t>(P - bufferStart);
  Pos = P;
  return true;
}

std::int64_t TInflateStream::EnsureAvailable(std::int64_t Count) {
  if (Count > 0 && static_cast<std::uint64_t>(Count) > Ahead()) Refill(static_cast<std::size_t>(Count));
  return static_cast<std::int64_t>(Ahead());
}

std::size_t TInflateStream::Peek(void* Buffer, std::size_t Count) {
  if (Ahead() < Count) Refill(Count);
  const std::size_t n = std::min(Count, Ahead());
  std::memcpy(Buffer, Bytes + BufOffset, n);
  return n;
}

bool TInflateStream::SkipAhead(std::int64_t Count) {
  while (Count > 0) {
    if (Ahead() == 0 && !Refill(1)) return false;
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(Count, static_cast<std::int64_t>(Ahead())));
    BufOffset += n;
    Pos += static_cast<std::int64_t>(n);
    Count -= static_cast<std::int64_t>(n);
  }
  return true;
}

const std::uint8_t* TInflateStream::TakeRestWhole(std::size_t& Count) {
  Count = 0;
  if (WholeSize > 0 && BufLen == 0 && Pos == 0) InflateWhole();
  if (Whole == nullptr) return nullptr;
  const std::uint8_t* rest = Bytes + BufOffset;
  Count = Ahead();
  std::memset(Whole->Data.Bytes() + BufLen, 0, cWholeSlack);
  Pos += static_cast<std::int64_t>(Count);
  BufOffset = BufLen;
  return rest;
}

void TInflateStream::DropWholeBefore(const std::uint8_t* P) {
  // Dropped a few megabytes at a time: each drop is a call into the system.
  constexpr std::size_t step = std::size_t{8} << 20, page = std::size_t{2} << 20;
  if (Whole == nullptr || !Whole->Data.IsLarge() || P <= Whole->Data.Bytes()) return;
  const std::size_t to = static_cast<std::size_t>(P - Whole->Data.Bytes());
  if (to < Whole->Dropped + step) return;
  DropLargeBlockPages(Whole->Data.Bytes(), Whole->Dropped, to);
  Whole->Dropped = to - to % page;
}

bool TInflateStream::FinishAndRewindSource() {
  while (!Ended && !DataError) {
    Pos += static_cast<std::int64_t>(Ahead());
    BufOffset = BufLen = 0;
    Refill(cDecodeBuffer);
  }
  if (DataError) return false;
  // zlib has read the source in chunks; what it did not use begins the trailer.
  return Source.SetPosition(Source.Position() - static_cast<std::int64_t>(Z->S.avail_in));
}
