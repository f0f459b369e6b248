/*
 * Checks the binary fields of a memory stream: their byte order, reads and skips past the end, and
 * the ten-byte float.
 */
#include "platform/stream.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(StreamTest, WritesLittleEndianFields) {
  TMemoryStream s;
  s.WriteU16(300);
  s.WriteI32(-1);
  s.WriteF64(1.0);
  EXPECT_EQ(kvtest::ToHex(s.Bytes()), "2C 01 FF FF FF FF 00 00 00 00 00 00 F0 3F");
}

TEST(StreamTest, ShortReadFailsAndKeepsPosition) {
  TMemoryStream s(kvtest::Hex("01 02 03"));
  std::uint16_t a = 0;
  std::uint32_t b = 0xDEADBEEF;
  ASSERT_TRUE(s.ReadU16(a));
  EXPECT_EQ(a, 0x0201);
  EXPECT_FALSE(s.ReadU32(b));
  EXPECT_EQ(b, 0xDEADBEEFu);
  EXPECT_EQ(s.Position(), 2);
  // Two of three bytes are used, so Skip(2) is refused whole and Skip(1) still reaches the end.
  EXPECT_FALSE(s.Skip(2));
  EXPECT_TRUE(s.Skip(1));
  EXPECT_TRUE(s.AtEnd());
}

TEST(StreamTest, ExtendedRoundTripsAllTenBytes) {
  TMemoryStream s;
  const long double v = 1.0L / 3.0L;
  s.WriteF80(v);
  ASSERT_EQ(s.Size(), 10);
  s.SetPosition(0);
  long double back = 0;
  ASSERT_TRUE(s.ReadF80(back));
  EXPECT_EQ(back, v);
}
