/*
 * Checks a text record made of a four-byte count, the text bytes and a closing zero, including how
 * damaged, zero-containing and overlong texts are handled.
 */
#include "model/records/pchar_stream.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

// The count includes the closing zero, so ABC has 4 and an empty text 1.
TEST(PCharStreamTest, RecordLayout) {
  struct Case { std::string text, bytes; } cases[] = {
      {"ABC", "04 00 00 00 41 42 43 00"},
      {"", "01 00 00 00 00"},
      {"図", "03 00 00 00 90 7D 00"},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    ASSERT_TRUE(WriteStreamPChar(s, c.text));
    EXPECT_EQ(kvtest::ToHex(s.Bytes()), c.bytes);
    s.SetPosition(0);
    std::string back;
    ASSERT_TRUE(ReadStreamPChar(s, back));
    EXPECT_EQ(back, c.text);
  }
}

TEST(PCharStreamTest, DamagedRecordsFailWithoutOverrun) {
  const char* cases[] = {
      "00 00 00 00",              // length 0
      "01 01 00 00 41",           // length 257
      "FF FF FF FF",              // negative
      "05 00 00 00 41 42",        // cut short by the end of the data
  };
  for (const char* hex : cases) {
    TMemoryStream s(kvtest::Hex(hex));
    // The old content must be gone after a failed read.
    std::string text = "x";
    EXPECT_FALSE(ReadStreamPChar(s, text)) << hex;
    EXPECT_TRUE(text.empty());
  }
}

TEST(PCharStreamTest, InnerZeroCutsTextAndLongTextIsCapped) {
  TMemoryStream s(kvtest::Hex("05 00 00 00 41 00 42 43 00"));
  std::string text;
  ASSERT_TRUE(ReadStreamPChar(s, text));
  EXPECT_EQ(text, "A");
  TMemoryStream w;
  // The part after the count is capped at 256 bytes; a count of 257 is refused on reading.
  ASSERT_TRUE(WriteStreamPChar(w, std::string(300, 'x')));
  EXPECT_EQ(w.Size(), 4 + 256);
}
