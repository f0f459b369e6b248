/*
 * Checks the byte layout of tagged items, a little-endian 16-bit tag followed by a value whose
 * form depends on the tag's range, and the conversions made on writing. Expected bytes are spelled
 * as hex text: the writer's output is compared with it, and the same text is fed back to the
 * readers. The stream reader reports short data by returning false, while the file reader throws
 * for it; both return false for a tag or length they do not accept. Tags from 700 to 709 carry the
 * global string pool instead of a value of their own.
 */
#include "model/records/tagged_item.h"

#include <gtest/gtest.h>

#include "model/records/string_pool.h"
#include "support/test_support.h"

namespace {

// Also expects the write to succeed, which holds even for tags the readers refuse: for those the
// writer still returns true and puts out the tag alone.
std::string Written(std::uint16_t Tag, const TTaggedValue& Value) {
  TMemoryStream s;
  EXPECT_TRUE(WriteTaggedItem(s, Tag, Value));
  return kvtest::ToHex(s.Bytes());
}

// Reads from a buffer of exactly the given bytes, so that the sanitizer catches any
// read beyond them.
struct TExactBuffer {
  // Stream is built on Bytes.data(), so Bytes has to stay declared before it: members are
  // initialised in declaration order.
  explicit TExactBuffer(const std::string& HexText) : Bytes(kvtest::Hex(HexText)), Stream(Bytes.data(), Bytes.size()) {}
  std::vector<std::uint8_t> Bytes;
  TReadOnlyMemoryStream Stream;
};

class TaggedItemTest : public ::testing::Test {
protected:
  // The pool is global and reading tag 700 replaces it, so it is reset on both sides of each test.
  void SetUp() override { ResetStrPool(); }
  void TearDown() override { ResetStrPool(); }
};

}  // namespace

TEST_F(TaggedItemTest, EachRangeWritesAndReadsItsForm) {
  // The read value may differ from the written one, because the tag decides the type: 0x1FF under
  // tag 150 keeps its low byte and returns as 255, and 0x100000005 under tag 400 returns as 5.
  // Text lengths count the closing zero, so the two Shift-JIS bytes of 図 give 3 and an empty value
  // gives 1.
  struct Case { std::uint16_t tag; TTaggedValue written; const char* hex; TTaggedValue read; } cases[] = {
      {0, 2, "00 00 02 00", std::uint16_t(2)},
      {1, -1, "01 00 FF FF", std::uint16_t(65535)},
      {2, std::string("図"), "02 00 03 00 00 00 90 7D 00", std::string("図")},
      {9, std::monostate(), "09 00 01 00 00 00 00", std::string()},
      {10, 1.5, "0A 00 00 00 00 00 00 00 F8 3F", 1.5},
      {60, std::string("abc"), "3C 00 04 00 00 00 61 62 63 00", std::string("abc")},
      {100, -2, "64 00 FE FF FF FF", std::int32_t(-2)},
      {150, 0x1FF, "96 00 FF", std::uint8_t(255)},
      {200, true, "C8 00 01", true},
      {249, 7, "F9 00 01", true},
      {250, -1, "FA 00 FF", std::int8_t(-1)},
      {300, -1, "2C 01 FF FF", std::int16_t(-1)},
      {350, -1, "5E 01 FF FF", std::uint16_t(65535)},
      {400, std::int64_t(0x100000005), "90 01 05 00 00 00", std::uint32_t(5)},
      {450, 1.5, "C2 01 00 00 C0 3F", 1.5f},
      {500, 2.0, "F4 01 00 00 00 00 00 00 00 40", 2.0},
      {549, 2.0, "25 02 00 00 00 00 00 00 00 40", 2.0},
      {650, 5, "8A 02", std::monostate()},
      {699, std::string("x"), "BB 02", std::monostate()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(c.tag, c.written), c.hex) << "tag " << c.tag;
    TExactBuffer in(c.hex);
    std::uint16_t tag = 0;
    // Starting from a string shows that tags 650 and 699 clear the old value instead of leaving it
    // in place.
    TTaggedValue value = std::string("stale");
    ASSERT_TRUE(ReadStreamTaggedItem(in.Stream, tag, value)) << "tag " << c.tag;
    EXPECT_EQ(tag, c.tag);
    EXPECT_EQ(value.index(), c.read.index()) << "tag " << c.tag;
    EXPECT_TRUE(value == c.read) << "tag " << c.tag;
    EXPECT_TRUE(in.Stream.AtEnd()) << "tag " << c.tag;
  }
}

TEST_F(TaggedItemTest, RangeBoundaries) {
  // Both ends of a range are listed where a shifted limit would show. Tags 10 and 500 share the
  // eight-byte form but are different kinds.
  struct Case { std::uint16_t tag; TTagKind kind; } cases[] = {
      {1, TTagKind::Word16},        {2, TTagKind::String},       {9, TTagKind::String},
      {10, TTagKind::Float64},      {59, TTagKind::Float64},     {60, TTagKind::ShortString},
      {99, TTagKind::ShortString},  {100, TTagKind::Int32},      {149, TTagKind::Int32},
      {150, TTagKind::UInt8},       {199, TTagKind::UInt8},      {200, TTagKind::Boolean},
      {250, TTagKind::Int8},        {299, TTagKind::Int8},       {300, TTagKind::Int16},
      {350, TTagKind::UInt16},      {399, TTagKind::UInt16},     {400, TTagKind::UInt32},
      {450, TTagKind::Float32},     {499, TTagKind::Float32},    {500, TTagKind::Float64Late},
      {549, TTagKind::Float64Late}, {550, TTagKind::Rejected},   {649, TTagKind::Rejected},
      {650, TTagKind::NoValue},     {699, TTagKind::NoValue},    {700, TTagKind::StringPool},
      {709, TTagKind::StringPool},  {710, TTagKind::Rejected},   {65535, TTagKind::Rejected},
  };
  for (const auto& c : cases) EXPECT_EQ(TagKindOf(c.tag), c.kind) << c.tag;
}

TEST_F(TaggedItemTest, UnacceptedTagsStopRightBehindTheTag) {
  struct Case { std::uint16_t tag; const char* hex; } cases[] = {
      {550, "26 02 01"}, {600, "58 02 01 02 03"}, {710, "C6 02 01 02 03"}, {65535, "FF FF 00"},
  };
  for (const auto& c : cases) {
    // Five characters are two hex pairs and the space between them.
    EXPECT_EQ(Written(c.tag, 1), std::string(c.hex).substr(0, 5));  // the tag alone
    for (bool file : {false, true}) {
      TExactBuffer in(c.hex);
      std::uint16_t tag = 0;
      TTaggedValue value = 42;
      const bool ok = file ? ReadTaggedItem(in.Stream, tag, value) : ReadStreamTaggedItem(in.Stream, tag, value);
      EXPECT_FALSE(ok) << c.tag;
      EXPECT_EQ(tag, c.tag);
      // The position stays behind the two tag bytes, so the caller decides what to do with the
      // rest.
      EXPECT_EQ(in.Stream.Position(), 2) << c.tag;
      EXPECT_TRUE(value == TTaggedValue(42));  // left untouched
    }
  }
}

TEST_F(TaggedItemTest, DamagedTextLengthsAreRejectedWithinTheBuffer) {
  // The lengths are 257 for a short string, 0, which leaves no room for the closing zero, then -1
  // and 2147483647. Such a length makes even the file reader return false, unlike a plausible
  // length with too little data behind it, which throws.
  for (const char* hex : {"3C 00 01 01 00 00 61", "3C 00 00 00 00 00", "02 00 FF FF FF FF", "02 00 FF FF FF 7F 61"}) {
    for (bool file : {false, true}) {
      TExactBuffer in(hex);
      std::uint16_t tag = 0;
      TTaggedValue value;
      const bool ok = file ? ReadTaggedItem(in.Stream, tag, value) : ReadStreamTaggedItem(in.Stream, tag, value);
      EXPECT_FALSE(ok) << hex;
      EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
    }
  }
}

TEST_F(TaggedItemTest, ShortReadsAreFalseOnStreamsAndErrorsOnFiles) {
  const char* cases[] = {
      "",                            // no tag
      "64",                          // half a tag
      "00 00 02",                    // 16-bit value cut
      "3C 00 04 00 00 00 61 62",     // text past the end of the data
      "3C 00 04 00",                 // length cut
      "0A 00 00 00 00 00 00 00 F8",  // double cut
      "64 00 01 00",                 // int32 cut
      "C8 00",                       // boolean missing
      "C2 01 00 00 C0",              // float cut
  };
  for (const char* hex : cases) {
    TExactBuffer s(hex);
    std::uint16_t tag = 7;
    TTaggedValue value = 1;
    EXPECT_FALSE(ReadStreamTaggedItem(s.Stream, tag, value)) << hex;
    EXPECT_TRUE(value == TTaggedValue(1)) << hex;
    // A fresh buffer, since the first reader has already consumed part of the other one.
    TExactBuffer f(hex);
    EXPECT_THROW(ReadTaggedItem(f.Stream, tag, value), ETaggedFileReadError) << hex;
  }
}

TEST_F(TaggedItemTest, StringPoolTagCarriesTheGlobalPool) {
  StrPoolAdd(StrPool, "図面");
  StrPoolAdd(StrPool, "a?b");
  TMemoryStream s;
  ASSERT_TRUE(WriteTaggedItem(s, 700, 123));
  ASSERT_TRUE(WriteTaggedItem(s, 0, 0));
  // The length 0x10 covers two entries of eight bytes: number, 08, text, CR LF. The question mark
  // is stored as 3F 30, and the 123 passed as value appears nowhere.
  EXPECT_EQ(kvtest::ToHex(s.Bytes()),
            "BC 02 10 00 00 00 31 08 90 7D 96 CA 0D 0A 32 08 61 3F 30 62 0D 0A 00 00 00 00");

  ResetStrPool();
  StrPoolAdd(StrPool, "replaced on load");
  s.SetPosition(0);
  std::uint16_t tag = 0;
  TTaggedValue value = 1;
  ASSERT_TRUE(ReadStreamTaggedItem(s, tag, value));
  EXPECT_EQ(tag, 700);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
  ASSERT_EQ(StrPool.Count(), 2u);
  EXPECT_EQ(*StrPool.Find(2), "a?b");
  // Reading the next tag correctly proves that the pool took exactly its 16 bytes.
  ASSERT_TRUE(ReadStreamTaggedItem(s, tag, value));
  EXPECT_EQ(tag, 0);

  // The file reader accepts the tag and reads nothing after it.
  s.SetPosition(0);
  ASSERT_TRUE(ReadTaggedItem(s, tag, value));
  EXPECT_EQ(s.Position(), 2);

  // A pool cut short by the end of the stream is a short read.
  TExactBuffer cut("BD 02 10 00 00 00 31 08 61");
  // Tag 701 announces 16 bytes, but three follow.
  EXPECT_FALSE(ReadStreamTaggedItem(cut.Stream, tag, value));
}

TEST_F(TaggedItemTest, WriterConvertsTheVariant) {
  EXPECT_EQ(Written(100, std::string("12")), "64 00 0C 00 00 00");
  EXPECT_EQ(Written(100, 2.5), "64 00 02 00 00 00");            // half to even
  EXPECT_EQ(Written(100, 3.5), "64 00 04 00 00 00");
  EXPECT_EQ(Written(150, true), "96 00 FF");                    // true is -1 as an integer
  EXPECT_EQ(Written(200, std::string("False")), "C8 00 00");
  EXPECT_EQ(Written(200, 0.25), "C8 00 01");
  EXPECT_EQ(Written(10, std::int8_t(-3)), "0A 00 00 00 00 00 00 00 08 C0");
  EXPECT_EQ(Written(2, std::uint32_t(4000000000u)), "02 00 0B 00 00 00 34 30 30 30 30 30 30 30 30 30 00");
  EXPECT_EQ(Written(60, true), "3C 00 05 00 00 00 54 72 75 65 00");
  EXPECT_EQ(Written(450, 1e300), "C2 01 00 00 80 7F");           // beyond a float: infinity
  EXPECT_EQ(Written(2, 1.5), "02 00 04 00 00 00 31 2E 35 00");    // the general float format
  EXPECT_EQ(Written(60, 0.1f), "3C 00 04 00 00 00 30 2E 31 00");  // a single's seven digits

  struct Bad { std::uint16_t tag; TTaggedValue value; } bad[] = {
      {100, std::string("abc")}, {200, std::string("yes")}, {10, std::string("1,5")},
  };
  for (const auto& b : bad) {
    TMemoryStream s;
    // Conversion comes before the tag is written, so a failure leaves the stream empty.
    EXPECT_THROW(WriteTaggedItem(s, b.tag, b.value), std::invalid_argument) << b.tag;
    EXPECT_EQ(s.Size(), 0) << "nothing written for tag " << b.tag;
  }
  TMemoryStream s;
  // 2147483648 is one more than a signed 32-bit integer holds.
  EXPECT_THROW(WriteTaggedItem(s, 100, std::int64_t(1) << 31), std::overflow_error);
  EXPECT_THROW(WriteTaggedItem(s, 400, 1e30), std::overflow_error);
  EXPECT_EQ(s.Size(), 0);
}

TEST_F(TaggedItemTest, ReadLoopOverASection) {
  TMemoryStream s;
  WriteTaggedItem(s, 60, std::string("名前"));
  WriteTaggedItem(s, 680, std::monostate());
  WriteTaggedItem(s, 120, 77);
  WriteTaggedItem(s, 0, 0);
  // Tag 600 writes no value and ends the loop below; tag 0 before it does not, and the item with
  // 78 is not reached.
  WriteTaggedItem(s, 600, 0);
  WriteTaggedItem(s, 120, 78);
  s.SetPosition(0);
  std::vector<std::uint16_t> tags;
  std::uint16_t tag = 0;
  TTaggedValue value;
  while (ReadStreamTaggedItem(s, tag, value)) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<std::uint16_t>{60, 680, 120, 0}));
  // The tag is set even when the read returns false, so a caller can see what ended the section.
  EXPECT_EQ(tag, 600);
}

