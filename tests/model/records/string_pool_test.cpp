#include "model/records/string_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/test_support.h"

namespace {

std::string Get(const TStrPool& Pool, std::int32_t Id) {
  std::string s;
  StrPoolGet(Pool, Id, s);
  return s;
}

TMemoryStream Saved(const TStrPool& Pool) {
  TMemoryStream s;
  EXPECT_TRUE(SaveStrPool(Pool, s));
  s.SetPosition(0);
  return s;
}

// The stream form of the given line bytes (count first).
TMemoryStream StreamOf(const std::string& Lines) {
  TMemoryStream s;
  s.WriteI32(static_cast<std::int32_t>(Lines.size()));
  s.WriteExact(Lines.data(), Lines.size());
  s.SetPosition(0);
  return s;
}

// A literal's bytes, zero bytes included.
template <std::size_t N>
std::string Raw(const char (&Literal)[N]) {
  return std::string(Literal, N - 1);
}

}  // namespace

TEST(StringPoolTest, AddTakesTheLowestFreeId) {
  TStrPool pool;
  EXPECT_EQ(StrPoolAdd(pool, "A"), 1);
  EXPECT_EQ(StrPoolAdd(pool, "B"), 2);
  std::int32_t id = 1;
  StrPoolDelete(pool, id);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(StrPoolAdd(pool, "C"), 1);
  EXPECT_EQ(StrPoolAdd(pool, "C"), 3);  // equal strings get entries of their own
  EXPECT_EQ(StrPoolAdd(pool, ""), 0);
  EXPECT_EQ(pool.Count(), 3u);
  // Insertion order is kept for the stream form: B, C (1), C (3).
  EXPECT_EQ(pool.Entries().front().Text, "B");
  EXPECT_EQ(pool.Entries().back().Id, 3);
}

TEST(StringPoolTest, GapsFromALoadedStreamAreFilledFromBelow) {
  TStrPool pool;
  pool.Append(5, "e");
  pool.Append(1, "a");
  pool.Append(2, "b");
  EXPECT_EQ(StrPoolAdd(pool, "c"), 3);
  EXPECT_EQ(StrPoolAdd(pool, "d"), 4);
  EXPECT_EQ(StrPoolAdd(pool, "f"), 6);
  // A far-off id costs nothing and leaves the ids below it free.
  pool.Append(2000000000, "far");
  EXPECT_EQ(StrPoolAdd(pool, "g"), 7);
  std::int32_t id = 2000000000;
  StrPoolDelete(pool, id);
  for (std::int32_t freed : {4, 1, 3}) {
    std::int32_t d = freed;
    StrPoolDelete(pool, d);
  }
  EXPECT_EQ(StrPoolAdd(pool, "x"), 1);
  EXPECT_EQ(StrPoolAdd(pool, "y"), 3);
  EXPECT_EQ(StrPoolAdd(pool, "z"), 4);
  EXPECT_EQ(StrPoolAdd(pool, "w"), 8);
}

TEST(StringPoolTest, GetSetAndDeleteRepairUnknownIds) {
  TStrPool pool;
  std::int32_t id = 7;
  std::string s = "stale";
  StrPoolGet(pool, id, s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(id, 0);

  id = 9;
  StrPoolSet(pool, id, "図面");
  EXPECT_EQ(id, 1);  // an unknown id becomes a new entry
  StrPoolSet(pool, id, "");
  EXPECT_EQ(id, 1);  // a known one keeps its id, even for an empty text
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(Get(pool, 1), "");
  id = -4;
  StrPoolSet(pool, id, "");
  EXPECT_EQ(id, 0);
  id = -4;
  StrPoolDelete(pool, id);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(pool.Count(), 1u);
}

TEST(StringPoolTest, RepeatedIdsFromAStreamResolveToTheFirstEntry) {
  TStrPool pool;
  pool.Append(3, "first");
  pool.Append(3, "second");
  EXPECT_EQ(Get(pool, 3), "first");
  std::int32_t id = 3;
  StrPoolDelete(pool, id);
  EXPECT_EQ(Get(pool, 3), "second");
  EXPECT_EQ(StrPoolAdd(pool, "x"), 1);
  EXPECT_EQ(StrPoolAdd(pool, "y"), 2);
  EXPECT_EQ(StrPoolAdd(pool, "z"), 4);  // 3 is still in use
  id = 3;
  StrPoolDelete(pool, id);
  EXPECT_EQ(StrPoolAdd(pool, "w"), 3);
}

TEST(StringPoolTest, StreamFormEscapesLineBreakingBytes) {
  TStrPool pool;
  StrPoolAdd(pool, std::string("\x3F\x0D\x0A", 3));
  StrPoolAdd(pool, Raw("a\0b\x08" "c"));
  TMemoryStream s = Saved(pool);
  EXPECT_EQ(kvtest::ToHex(s.Bytes()),
            "15 00 00 00 "                         // 21 bytes of text
            "31 08 3F 30 3F 34 3F 33 0D 0A "        // 1 BS ?0?4?3 CR LF
            "32 08 61 3F 31 62 3F 32 63 0D 0A");    // 2 BS a?1b?2c CR LF

  TStrPool back;
  back.Append(9, "dropped on load");
  ASSERT_TRUE(LoadStrPool(back, s));
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(kvtest::ToHex(Get(back, 1)), "3F 0D 0A");
  EXPECT_EQ(kvtest::ToHex(Get(back, 2)), "61 00 62 08 63");
  EXPECT_EQ(Get(back, 9), "");
}

TEST(StringPoolTest, EmptyPoolIsFourZeroBytes) {
  TStrPool pool;
  EXPECT_EQ(kvtest::ToHex(Saved(pool).Bytes()), "00 00 00 00");
  TStrPool back;
  back.Append(1, "x");
  TMemoryStream zero(kvtest::Hex("00 00 00 00"));
  EXPECT_TRUE(LoadStrPool(back, zero));
  EXPECT_EQ(back.Count(), 0u);
}

TEST(StringPoolTest, LoadReadsLinesLeniently) {
  // Lone LF and lone CR end lines too; a line without text or without the mark is
  // skipped; "?" before any other byte drops both; a zero byte ends the whole text.
  TMemoryStream s = StreamOf(Raw("1\x08" "a?9b\n" "7\x08\r" "junk\r" "2\x08" "c?\r\n"
                                 "3\x08" "d\0" "4\x08" "e"));
  TStrPool pool;
  ASSERT_TRUE(LoadStrPool(pool, s));
  ASSERT_EQ(pool.Count(), 3u);
  EXPECT_EQ(Get(pool, 1), "ab");
  EXPECT_EQ(Get(pool, 2), "c");
  EXPECT_EQ(Get(pool, 3), "d");
  std::int32_t id = 7;
  std::string text = "stale";
  StrPoolGet(pool, id, text);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(StrPoolAdd(pool, "n"), 4);
}

TEST(StringPoolTest, DamagedStreamsFailCleanly) {
  struct Case { const char* hex; size_t entries; } cases[] = {
      {"", 0},
      {"05 00", 0},                                     // count cut short
      {"FF FF FF FF 31 08 61", 0},                      // negative count
      {"FF FF FF 7F 31 08 61 0D 0A 32 08 62", 2},       // 2 GB claimed, a few bytes there
  };
  for (const auto& c : cases) {
    TMemoryStream s(kvtest::Hex(c.hex));
    TStrPool pool;
    pool.Append(1, "old");
    EXPECT_FALSE(LoadStrPool(pool, s)) << c.hex;
    EXPECT_EQ(pool.Count(), c.entries) << c.hex;
    EXPECT_LE(s.Position(), s.Size());
  }
}

TEST(StringPoolTest, NonDecimalIdEndsTheLoadKeepingEarlierEntries) {
  for (const char* bad : {"x1", "", "1 ", "99999999999", "2147483648", "+"}) {
    TMemoryStream s = StreamOf(std::string("1\x08" "a\r\n") + bad + "\x08" "b\r\n3\x08" "c\r\n");
    TStrPool pool;
    EXPECT_THROW(LoadStrPool(pool, s), std::invalid_argument) << bad;
    EXPECT_EQ(pool.Count(), 1u) << bad;
    EXPECT_EQ(Get(pool, 1), "a");
  }
  TMemoryStream ok = StreamOf("-2147483648\x08" "n\r\n+5\x08" "p\r\n");
  TStrPool pool;
  ASSERT_TRUE(LoadStrPool(pool, ok));
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_EQ(Get(pool, 5), "p");
  EXPECT_EQ(StrPoolAdd(pool, "q"), 1);  // a non-positive id takes no id away
}

TEST(StringPoolTest, CopiesAreIndependent) {
  TStrPool a;
  StrPoolAdd(a, "one");
  StrPoolAdd(a, "two");
  TStrPool b = a;
  std::int32_t id = 1;
  StrPoolDelete(a, id);
  EXPECT_EQ(Get(b, 1), "one");
  EXPECT_EQ(StrPoolAdd(b, "three"), 3);
  a = b;
  EXPECT_EQ(Get(a, 3), "three");
  EXPECT_EQ(StrPoolAdd(a, "four"), 4);
}

TEST(StringPoolTest, GlobalPoolResets) {
  StrPoolAdd(StrPool, "x");
  ResetStrPool();
  EXPECT_EQ(StrPool.Count(), 0u);
  EXPECT_EQ(StrPoolAdd(StrPool, "y"), 1);
  ResetStrPool();
}
