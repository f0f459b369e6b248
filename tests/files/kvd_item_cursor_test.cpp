// The drawing reader's own item decoder must read every byte sequence exactly as the
// tagged item layer does: held against ReadKvdItem on random item streams (valid,
// damaged and cut short) and on the item layer's fuzz corpus, from plain bytes and
// through a zlib stream.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "files/kvd_item_cursor.h"
#include "files/kvd_items.h"
#include "files/zlib_stream.h"
#include "model/records/string_pool.h"
#include "support/test_support.h"

namespace {

// What one read gave, with the program-wide pool after a pool item.
std::string Describe(bool Ok, const TKvdItem& I) {
  std::uint64_t bits = 0;
  // The double is compared by its bits: std::to_string would round it to six decimals, and this
  // way a NaN matches itself and -0.0 differs from 0.0.
  std::memcpy(&bits, &I.Real, 8);
  std::string d = (Ok ? "ok " : "end ") + std::to_string(I.Code);
  // A failed read is compared by its code alone; value, real and text are left out.
  if (!Ok) return d;
  d += " " + std::to_string(I.Int) + " " + std::to_string(bits);
  if ((I.Code >= 2 && I.Code <= 9) || (I.Code >= 60 && I.Code <= 99)) d += " [" + I.Text + "]";
  if (Ok && I.Code >= 700 && I.Code <= 709)
    for (const TStrPoolEntry& e : StrPool.Entries()) d += " " + std::to_string(e.Id) + "=" + e.Text;
  return d;
}

// Builds the reference transcript: one line for each read, closed by an "end" line or by "damaged
// pool" when the pool item throws.
std::vector<std::string> ByItemLayer(const std::string& Bytes) {
  // The pool is program-wide and its entries go into the transcript, so each run has to start from
  // an empty one.
  ResetStrPool();
  TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
  std::vector<std::string> out;
  for (;;) {
    TKvdItem item;
    bool ok = false;
    try {
      ok = ReadKvdItem(s, item);
    } catch (const std::invalid_argument&) {
      out.push_back("damaged pool");
      break;
    }
    out.push_back(Describe(ok, item));
    if (!ok) break;
  }
  return out;
}

std::vector<std::string> ByCursor(const std::string& Bytes, bool ThroughZlib) {
  ResetStrPool();
  TMemoryStream compressed;
  TReadOnlyMemoryStream plain(Bytes.data(), Bytes.size());
  std::unique_ptr<TInflateStream> inflate;
  std::unique_ptr<TKvdItemCursor> cursor;
  if (ThroughZlib) {
    TDeflateStream z(compressed);
    z.WriteExact(Bytes.data(), Bytes.size());
    z.Finish();
    // Writing left the position at the end; the inflater needs to read from the first compressed
    // byte.
    compressed.SetPosition(0);
    inflate = std::make_unique<TInflateStream>(compressed);
    cursor = std::make_unique<TKvdItemCursor>(*inflate, inflate.get());
  } else {
    cursor = std::make_unique<TKvdItemCursor>(plain, nullptr);
  }
  std::vector<std::string> out;
  for (;;) {
    TKvdItem item;
    bool ok = false;
    try {
      ok = cursor->Next(item);
    } catch (const std::invalid_argument&) {
      out.push_back("damaged pool");
      break;
    }
    out.push_back(Describe(ok, item));
    if (!ok) break;
  }
  return out;
}

void ExpectSameReading(const std::string& Bytes, const std::string& What) {
  const auto expected = ByItemLayer(Bytes);
  EXPECT_EQ(ByCursor(Bytes, false), expected) << What;
  EXPECT_EQ(ByCursor(Bytes, true), expected) << What << " (zlib)";
}

std::string RandomItems(std::mt19937& Rng) {
  // Mostly the first and last codes of neighbouring ranges, where a wrong bound in either decoder
  // would show.
  static const std::uint16_t codes[] = {0, 1, 2, 9, 10, 59, 60, 99, 100, 149, 150, 199, 200, 249, 250,
                                        299, 300, 349, 350, 399, 400, 449, 450, 499, 500, 549, 650, 699, 700, 600, 710};
  TMemoryStream s;
  const int n = static_cast<int>(Rng() % 40);
  for (int i = 0; i < n; ++i) {
    const std::uint16_t code = codes[Rng() % (sizeof codes / sizeof codes[0])];
    s.WriteU16(code);
    if ((code >= 2 && code <= 9) || (code >= 60 && code <= 99)) {
      const int len = static_cast<int>(Rng() % 20 == 0 ? Rng() % 300 : Rng() % 12);  // sometimes beyond 256
      s.WriteI32(len);
      // About one byte in four is zero, so texts also have zeros in the middle or at the start.
      for (int k = 0; k < len; ++k) s.WriteU8(static_cast<std::uint8_t>(Rng() % 4 == 0 ? 0 : 'a' + Rng() % 26));
    } else if (code >= 700 && code <= 709) {
      // The literals are split after \x08 because a hex escape would swallow the following "abc"
      // or "d" as more digits.
      const std::string pool = "1\x08" "abc\r\n2\x08" "d?1e\r\n";
      // One time in five the length claims 100000 bytes though only the 15 of the pool text are
      // written.
      s.WriteI32(Rng() % 5 == 0 ? 100000 : static_cast<std::int32_t>(pool.size()));
      s.WriteExact(pool.data(), pool.size());
    } else {
      // Writes 0 to 8 bytes whatever width the code calls for, so later reads may take value bytes
      // for codes; both decoders must go astray in the same way.
      for (int k = static_cast<int>(Rng() % 9); k > 0; --k) s.WriteU8(static_cast<std::uint8_t>(Rng()));
    }
  }
  std::string bytes(s.Bytes().begin(), s.Bytes().end());
  // The new size is at most one byte short of the old, so a cut can fall inside a code, a length
  // or a value. The empty check also avoids a modulo by zero.
  if (!bytes.empty() && Rng() % 3 == 0) bytes.resize(Rng() % bytes.size());  // cut short
  return bytes;
}

TEST(KvdItemCursor, ReadsRandomItemStreamsAsTheItemLayerDoes) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 400; ++round) ExpectSameReading(RandomItems(rng), "round " + std::to_string(round));
  ResetStrPool();
}

TEST(KvdItemCursor, ReadsTheItemLayersFuzzCorpusAsItDoes) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(::kvtest::SourcePath("tests/fuzz/corpus/tagged_item"))) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectSameReading(bytes, entry.path().filename().string());
    ++files;
  }
  // Without this an empty corpus folder would pass with nothing compared.
  EXPECT_GT(files, 10);
  ResetStrPool();
}

TEST(KvdItemCursor, LongDataThroughBufferRefills) {
  TMemoryStream s;
  for (int i = 0; i < 200000; ++i) {
    s.WriteU16(100), s.WriteI32(i);
    // The commas keep all three writes under the if. The stream comes to 200000 * 6 + 200 * 262 =
    // 1252400 bytes.
    if (i % 1000 == 0) s.WriteU16(2), s.WriteI32(256), s.WriteExact(std::string(256, 'x').data(), 256);
  }
  const std::string bytes(s.Bytes().begin(), s.Bytes().end());
  TReadOnlyMemoryStream plain(bytes.data(), bytes.size());
  TKvdItemCursor cursor(plain, nullptr);
  TKvdItem item;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_TRUE(cursor.Next(item));
    ASSERT_EQ(item.Int, i);
    if (i % 1000 == 0) {
      ASSERT_TRUE(cursor.Next(item));
      // 256 bytes with no zero among them come back as 255 characters.
      ASSERT_EQ(item.Text.size(), 255u);
    }
  }
  EXPECT_EQ(cursor.Position(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_FALSE(cursor.Next(item));
  EXPECT_FALSE(cursor.HasAhead(1));
}

}  // namespace
