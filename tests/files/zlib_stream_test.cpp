// The zlib streams on their own: long data through small reads, the place of what
// follows the stream, and damaged or cut data.
#include <gtest/gtest.h>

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

}  // namespace
