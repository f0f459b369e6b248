// The drawing file's item writer writes number items the short way where the value is
// of its code's own form, and through the item layer's conversions elsewhere: every
// writer call on codes of every range gives the item layer's bytes, buffered or not,
// and a stream that refuses a buffered write is reported when the buffer reaches it.
#include <gtest/gtest.h>

#include <functional>

#include "files/kvd_items.h"
#include "platform/file_stream.h"

namespace {

struct TItemWriterCall {
  const char* Name;
  std::function<void(TKvdItemWriter&, std::uint16_t)> Write;
  TTaggedValue Value;  // what the item layer is given for the same item
};

std::vector<TItemWriterCall> ItemWriterCalls() {
  return {
      {"Word", [](TKvdItemWriter& W, std::uint16_t C) { W.Word(C, 0xFEDC); }, std::uint16_t{0xFEDC}},
      {"Real", [](TKvdItemWriter& W, std::uint16_t C) { W.Real(C, -1234.5625); }, -1234.5625},
      {"Real large", [](TKvdItemWriter& W, std::uint16_t C) { W.Real(C, 3e9); }, 3e9},
      {"Int", [](TKvdItemWriter& W, std::uint16_t C) { W.Int(C, -70000); }, std::int32_t{-70000}},
      {"Byte", [](TKvdItemWriter& W, std::uint16_t C) { W.Byte(C, 200); }, std::uint8_t{200}},
      {"Bool", [](TKvdItemWriter& W, std::uint16_t C) { W.Bool(C, true); }, true},
      {"SByte", [](TKvdItemWriter& W, std::uint16_t C) { W.SByte(C, -5); }, std::int8_t{-5}},
      {"UInt", [](TKvdItemWriter& W, std::uint16_t C) { W.UInt(C, 0xF0000001u); }, std::uint32_t{0xF0000001u}},
  };
}

// What the item layer writes, or "throws" when it refuses the conversion.
std::string ByItemLayerWriter(std::uint16_t Code, const TTaggedValue& V) {
  TMemoryStream s;
  try {
    if (!WriteTaggedItem(s, Code, V)) return "refused";
  } catch (const std::exception&) {
    return "throws";
  }
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

std::string ByKvdItemWriter(const TItemWriterCall& Call, std::uint16_t Code, bool Buffered) {
  TMemoryStream s;
  try {
    TKvdItemWriter w(s, Buffered);
    Call.Write(w, Code);
    w.Word(1, 7);  // an item after it, so that a buffered item must come first
    w.Flush();
  } catch (const std::exception&) {
    return "throws";
  }
  std::string bytes(s.Bytes().begin(), s.Bytes().end());
  const std::string after = ByItemLayerWriter(1, std::uint16_t{7});
  if (bytes.size() < after.size() || bytes.compare(bytes.size() - after.size(), after.size(), after) != 0) return "no item after";
  return bytes.substr(0, bytes.size() - after.size());
}

TEST(KvdItemWriter, EveryCallOnEveryRangeWritesTheItemLayersBytes) {
  const std::uint16_t codes[] = {0,   1,   10,  59,  100, 149, 150, 199, 200, 249, 250, 299, 300, 349,
                                 350, 399, 400, 449, 450, 499, 500, 549, 650, 699, 710, 2,   60};
  for (const TItemWriterCall& call : ItemWriterCalls()) {
    for (const std::uint16_t code : codes) {
      std::string expected = ByItemLayerWriter(code, call.Value);
      if (expected == "refused") expected = "throws";  // the writer turns a refusal into its error
      EXPECT_EQ(ByKvdItemWriter(call, code, false), expected) << call.Name << " code " << code;
      EXPECT_EQ(ByKvdItemWriter(call, code, true), expected) << call.Name << " code " << code << " buffered";
    }
  }
}

// Takes the first Room bytes, refuses the rest.
class TItemWriterShortStream : public TMemoryStream {
public:
  explicit TItemWriterShortStream(std::size_t Room) : Room(Room) {}
  std::size_t Write(const void* Buffer, std::size_t Count) override {
    if (Size() + static_cast<std::int64_t>(Count) > static_cast<std::int64_t>(Room)) return 0;
    return TMemoryStream::Write(Buffer, Count);
  }

private:
  std::size_t Room;
};

TEST(KvdItemWriter, ABufferedWriteTheStreamRefusesThrows) {
  for (const bool buffered : {false, true}) {
    TItemWriterShortStream s(1000);
    TKvdItemWriter w(s, buffered);
    bool threw = false;
    try {
      for (int i = 0; i < 5000; ++i) w.Real(10, i);
      w.Flush();
    } catch (const EInOutError&) {
      threw = true;
    }
    EXPECT_TRUE(threw) << (buffered ? "buffered" : "unbuffered");
    EXPECT_LE(s.Size(), 1000);
  }
}

// A buffered item reaches the stream before anything written past the writer.
TEST(KvdItemWriter, TheStreamItHandsOutHasEveryItemBefore) {
  TMemoryStream s;
  TKvdItemWriter w(s, true);
  w.Real(10, 1.5);
  w.Stream().WriteU8(0xAB);
  w.Byte(150, 3);
  w.Text(2, "abc");
  w.Flush();
  TMemoryStream expected;
  WriteTaggedItem(expected, 10, 1.5);
  expected.WriteU8(0xAB);
  WriteTaggedItem(expected, 150, std::uint8_t{3});
  WriteTaggedItem(expected, 2, std::string("abc"));
  EXPECT_EQ(s.Bytes(), expected.Bytes());
}

}  // namespace
