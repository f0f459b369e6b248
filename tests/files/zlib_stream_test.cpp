// The zlib streams on their own: long data through small reads, the place of what
// follows the stream, and damaged or cut data; the whole-stream inflate beside the
// bounded one.
#include <gtest/gtest.h>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <functional>
#include <random>

#include "files/zlib_stream.h"

namespace {

std::vector<std::uint8_t> Noise(std::size_t N) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> v(N);
  for (std::size_t i = 0; i < N; ++i) v[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() : i / 97);
  return v;
}

// Data compressed, then Tail written plainly behind the zlib stream.
TMemoryStream Compressed(const std::vector<std::uint8_t>& Data, const std::string& Tail) {
  TMemoryStream out;
  TDeflateStream z(out);
  for (std::size_t i = 0; i < Data.size(); i += 3) z.WriteExact(Data.data() + i, std::min<std::size_t>(3, Data.size() - i));
  EXPECT_EQ(z.Position(), static_cast<std::int64_t>(Data.size()));
  EXPECT_TRUE(z.Finish());
  out.WriteExact(Tail.data(), Tail.size());
  out.SetPosition(0);
  return out;
}

TEST(ZlibStream, LongDataReadsBackThroughSmallReadsAndTheSourceStopsAtTheTail) {
  const auto data = Noise(700000);
  TMemoryStream file = Compressed(data, "TAIL");
  TInflateStream in(file);
  std::vector<std::uint8_t> back(data.size());
  for (std::size_t i = 0; i < back.size(); i += 5)
    ASSERT_TRUE(in.ReadExact(back.data() + i, std::min<std::size_t>(5, back.size() - i))) << i;
  EXPECT_EQ(back, data);
  EXPECT_EQ(in.Position(), static_cast<std::int64_t>(data.size()));
  ASSERT_TRUE(in.FinishAndRewindSource());
  char tail[4];
  ASSERT_TRUE(file.ReadExact(tail, 4));
  EXPECT_EQ(std::string(tail, 4), "TAIL");
}

TEST(ZlibStream, SizeShowsDecodedDataAheadAndEnsureAvailableMore) {
  const auto data = Noise(300000);
  TMemoryStream file = Compressed(data, "");
  TInflateStream in(file);
  EXPECT_GE(in.Remaining(), 64 * 1024);
  EXPECT_GE(in.EnsureAvailable(250000), 250000);
  EXPECT_EQ(in.EnsureAvailable(400000), 300000);  // no more than there is
  std::uint8_t b[2];
  ASSERT_TRUE(in.ReadExact(b, 2));
  ASSERT_TRUE(in.SetPosition(0));  // a step back over what was just read
  ASSERT_TRUE(in.SkipAhead(299999));
  EXPECT_EQ(in.Remaining(), 1);
  EXPECT_FALSE(in.SkipAhead(2));
}

TEST(ZlibStream, FinishingSkipsWhatWasNotReadAndFindsTheTail) {
  TMemoryStream file = Compressed(Noise(200000), "XY");
  TInflateStream in(file);
  std::uint8_t b[10];
  ASSERT_TRUE(in.ReadExact(b, 10));
  ASSERT_TRUE(in.FinishAndRewindSource());
  EXPECT_EQ(file.Remaining(), 2);
}

TEST(ZlibStream, DamagedOrCutDataEndsTheDecodedBytesAndFinishingFails) {
  const auto data = Noise(100000);
  TMemoryStream good = Compressed(data, "");
  std::vector<std::uint8_t> bytes = good.Bytes();

  TMemoryStream cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
  TInflateStream a(cut);
  std::vector<std::uint8_t> all(data.size());
  EXPECT_FALSE(a.ReadExact(all.data(), all.size()));
  EXPECT_LT(a.Read(all.data(), all.size()), data.size());
  EXPECT_FALSE(a.FinishAndRewindSource());

  std::vector<std::uint8_t> flipped = bytes;
  flipped[bytes.size() - 2] ^= 0xFF;  // the Adler-32
  TMemoryStream damaged(flipped);
  TInflateStream b(damaged);
  EXPECT_FALSE(b.FinishAndRewindSource());
  EXPECT_TRUE(b.Failed());
}

// What a reader sees of a stream: every byte it delivers in reads of odd sizes, whether
// it failed, whether finishing worked and where the source then stands.
struct TInflateSeen {
  std::vector<std::uint8_t> Bytes;
  bool Failed = false;
  bool Finished = false;
  std::int64_t SourceAfter = -1;
  bool operator==(const TInflateSeen& O) const {
    return Bytes == O.Bytes && Failed == O.Failed && Finished == O.Finished && SourceAfter == O.SourceAfter;
  }
};

TInflateSeen ReadAll(const std::vector<std::uint8_t>& File, std::int64_t WholeSize, bool& TakenWhole) {
  TReadOnlyMemoryStream source(File.data(), File.size());
  TInflateStream in(source, WholeSize);
  TInflateSeen seen;
  std::uint8_t piece[777];
  for (std::size_t n; (n = in.Read(piece, sizeof piece)) > 0;) seen.Bytes.insert(seen.Bytes.end(), piece, piece + n);
  std::size_t rest = 0;
  TakenWhole = in.TakeRestWhole(rest) != nullptr;
  seen.Finished = in.FinishAndRewindSource();
  seen.Failed = in.Failed();
  seen.SourceAfter = seen.Finished ? source.Position() : -1;
  return seen;
}

std::vector<std::uint8_t> ZlibStream(const std::vector<std::uint8_t>& Data, int Level, int WindowBits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Level, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(Data.size())));
  z.next_in = const_cast<std::uint8_t*>(Data.data());
  z.avail_in = static_cast<uInt>(Data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The whole-stream inflate delivers what the bounded one does, byte for byte, and
// fails where it fails, for streams zlib writes at any level and window, with a trailer
// behind them, with wrong announced sizes, and cut or damaged anywhere; only a stream
// that decodes completely to no more than the announced size is taken whole.
TEST(ZlibStream, WholeInflateSeesWhatTheBoundedInflateSees) {
  const auto data = Noise(300000);
  const std::int64_t size = static_cast<std::int64_t>(data.size());
  const std::vector<std::uint8_t> trailer = {'T', 'R', 'A', 'I', 'L'};
  const auto withTrailer = [&](std::vector<std::uint8_t> Z) {
    Z.insert(Z.end(), trailer.begin(), trailer.end());
    return Z;
  };
  const std::vector<std::uint8_t> good = withTrailer(ZlibStream(data, Z_DEFAULT_COMPRESSION, 15));
  const std::size_t streamEnd = good.size() - trailer.size();
  const auto changed = [&](std::function<void(std::vector<std::uint8_t>&)> Change) {
    std::vector<std::uint8_t> f = good;
    Change(f);
    return f;
  };
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> File;
    std::int64_t WholeSize;
    bool Whole;  // taken whole
  };
  const TCase cases[] = {
      {"default level", good, size, true},
      {"announced size larger", good, size + 4096, true},
      {"announced size one short", good, size - 1, false},
      {"no size announced", good, -1, false},
      {"stored blocks", withTrailer(ZlibStream(data, 0, 15)), size, true},
      {"best compression", withTrailer(ZlibStream(data, 9, 15)), size, true},
      {"small window", withTrailer(ZlibStream(data, 6, 9)), size, false},
      {"empty data", withTrailer(ZlibStream({}, 6, 15)), 1, true},
      {"cut in the middle", changed([&](auto& F) { F.resize(F.size() / 2); }), size, false},
      {"cut before the checksum", changed([&](auto& F) { F.resize(streamEnd - 2); }), size, false},
      {"checksum damaged", changed([&](auto& F) { F[streamEnd - 1] ^= 0x40; }), size, false},
      {"data damaged", changed([&](auto& F) { F[streamEnd / 3] ^= 0x5A; }), size, false},
      {"header damaged", changed([&](auto& F) { F[1] ^= 0x01; }), size, false},
      {"preset dictionary asked for", changed([&](auto& F) {
         const int flags = (F[1] & 0xC0) | 0x20;  // the level kept, FDICT set, the check bits made anew
         F[1] = static_cast<std::uint8_t>(flags | (31 - (F[0] * 256 + flags) % 31));
       }), size, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool boundedWhole = true, whole = false;
    const TInflateSeen bounded = ReadAll(c.File, -1, boundedWhole);
    const TInflateSeen seen = ReadAll(c.File, c.WholeSize, whole);
    EXPECT_FALSE(boundedWhole);
    EXPECT_EQ(whole, c.Whole);
    EXPECT_TRUE(seen == bounded) << seen.Bytes.size() << " against " << bounded.Bytes.size() << " bytes";
    if (c.Whole) {
      EXPECT_EQ(seen.SourceAfter, static_cast<std::int64_t>(c.File.size() - trailer.size()));
    }
  }
  bool whole = false;
  EXPECT_EQ(ReadAll(good, size, whole).Bytes, data);
}

// A stream taken whole is read in place: its bytes from the position on, which the
// position moves over, with readable bytes behind the last.
TEST(ZlibStream, TheRestOfAWholeStreamIsHandedOutInPlace) {
  const auto data = Noise(100000);
  TMemoryStream file = Compressed(data, "XY");
  TInflateStream in(file, static_cast<std::int64_t>(data.size()));
  std::uint8_t head[10];
  ASSERT_TRUE(in.ReadExact(head, sizeof head));
  std::size_t rest = 0;
  const std::uint8_t* p = in.TakeRestWhole(rest);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(rest, data.size() - sizeof head);
  EXPECT_TRUE(std::equal(p, p + rest, data.begin() + sizeof head));
  EXPECT_EQ(std::vector<std::uint8_t>(p + rest, p + rest + 8), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(in.Position(), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(in.Read(head, 1), 0u);
  ASSERT_TRUE(in.FinishAndRewindSource());
  EXPECT_EQ(file.Remaining(), 2);
}

// A reader of a whole stream's bytes in place gives their front back as it goes on, a
// few megabytes at a time: the bytes before it go back to the system (poisoned under
// the sanitizer, so that a read of them is caught), the rest read as they were.
TEST(ZlibStream, TheFrontOfAWholeStreamGoesBackAsItIsReadInPlace) {
  std::vector<std::uint8_t> data(std::size_t{24} << 20);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 / 7 + (i >> 12));
  TMemoryStream file = Compressed(data, "T");
  TInflateStream in(file, static_cast<std::int64_t>(data.size()));
  std::size_t rest = 0;
  const std::uint8_t* p = in.TakeRestWhole(rest);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(rest, data.size());
  constexpr std::size_t mb = std::size_t{1} << 20;
  in.DropWholeBefore(p + 3 * mb);   // too little to be worth a call: nothing goes
  in.DropWholeBefore(p + 13 * mb);  // the whole 2 MB pages before it go
  in.DropWholeBefore(p + 17 * mb);  // within a step of the last drop: nothing more
  EXPECT_TRUE(std::equal(p + 12 * mb, p + rest, data.begin() + 12 * mb));
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 12 * mb - 1));
  EXPECT_FALSE(__asan_address_is_poisoned(p + 12 * mb));
#endif
}

}  // namespace
