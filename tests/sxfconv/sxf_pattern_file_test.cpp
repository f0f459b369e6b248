// The pattern exchange file: the drawing program's line types, pens, layers and text
// styles read into the converter's tables, and files that claim more than they hold.
#include <gtest/gtest.h>

#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/sxf_pattern_file.h"

namespace {

using namespace sxfconv;

// The file as the drawing program writes it, with the counts given.
class TPatternBytes {
public:
  // The fields go out in the order ReadSxfPatternFile takes them, with no tags or padding, so one
  // added or reordered here shifts everything behind it. Base 200 gives values 200 to 210 and a
  // stroke of 400, which lets a test tell neighbouring fields apart.
  void LineType(std::int16_t Number, const std::string& Name, std::int32_t Base) {
    S.WriteI16(Number);
    WriteLenString(S, Name);
    WriteLenString(S, "DXF" + Name);
    for (int v = 0; v < 11; ++v) S.WriteI32(Base + v);
    S.WriteU8(1);
    S.WriteI32(Base * 2);
  }
  // Colour 1255 gives width 12.55, so colour and width can be checked from one number.
  void Pen(std::int32_t Color) {
    S.WriteI32(Color);
    S.WriteF64(Color * 0.01);
    S.WriteI16(static_cast<std::int16_t>(Color % 7));
  }
  // The "-3" name is the record's last field; a cut just before the end of the file therefore
  // loses that name and keeps the first.
  void Layer(const std::string& Name) {
    S.WriteU8(1);
    S.WriteU8(0);
    S.WriteI32(5);
    S.WriteF64(0.25);
    S.WriteI16(3);
    WriteLenString(S, Name);
    WriteLenString(S, Name + "-2");
    WriteLenString(S, Name + "-3");
  }
  // The three sizes land in size41, size40 and size42, in that order: First 7 reads back as 7, 8
  // and 9.
  void Style(std::uint8_t Kind, double First) {
    S.WriteU8(Kind);
    WriteLenString(S, "ＭＳ 明朝");
    S.WriteF64(First);
    S.WriteF64(First + 1);
    S.WriteF64(First + 2);
  }
  // Nothing ties N to the records that follow, which is how a test claims more than it writes. The
  // tables come as line types, pens, layers, text styles, each behind its count.
  void Count(std::int32_t N) { S.WriteI32(N); }
  std::string Bytes() const { return std::string(S.Bytes().begin(), S.Bytes().end()); }

private:
  TMemoryStream S;
};

void Read(const std::string& Bytes, ConvDrawing& D) {
  TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
  ReadSxfPatternFile(s, D);
}

TEST(SxfPatternFile, TablesFillFromTheFile) {
  TPatternBytes f;
  f.Count(2);
  f.LineType(11, "破線", 100);
  f.LineType(12, "一点鎖線", 200);
  f.Count(256);
  for (int p = 0; p < 256; ++p) f.Pen(p + 1000);
  f.Count(256);
  for (int l = 0; l < 256; ++l) f.Layer("L" + std::to_string(l));
  f.Count(256);
  for (int t = 0; t < 256; ++t) f.Style(static_cast<std::uint8_t>(t % 9), t);
  TScratchFolder dir;
  dir.Put("~kvdtosxfpat.dat", f.Bytes());
  ConvDrawing d;
  ReadSxfPatternFile(dir.Path("~kvdtosxfpat.dat"), d);
  EXPECT_EQ(d.lineTypeCount, 2);
  // Line types are stored from index 1, while pens, layers and text styles start at 0.
  EXPECT_EQ(d.lineTypes[1].number, 11);
  EXPECT_EQ(d.lineTypes[2].name.Str(), "一点鎖線");
  EXPECT_EQ(d.lineTypes[2].dxfName.Str(), "DXF一点鎖線");
  EXPECT_EQ(d.lineTypes[2].values[10], 210);
  EXPECT_EQ(d.lineTypes[2].stroke, 400);
  EXPECT_EQ(d.pens[0].color, 1000);  // the first pen of the file is number 0
  EXPECT_EQ(d.pens[255].width, 12.55);
  EXPECT_EQ(d.layers[0].name.Str(), "L0");
  EXPECT_EQ(d.layers[255].text3.Str(), "L255-3");
  // Entry 256 lies past the last layer read and must stay empty.
  EXPECT_EQ(d.layers[256].name.Str(), "");
  EXPECT_EQ(d.textStyles[7].kind, 7);
  EXPECT_EQ(d.textStyles[7].size41, 7);
  EXPECT_EQ(d.textStyles[7].size40, 8);
  EXPECT_EQ(d.textStyles[7].size42, 9);
  EXPECT_EQ(d.textStyles[7].fontName.Str(), "ＭＳ 明朝");
}

TEST(SxfPatternFile, NoLineTypesStillReadsTheRest) {
  TPatternBytes f;
  f.Count(0);
  f.Count(1);
  f.Pen(42);
  f.Count(1);
  f.Layer("壁");
  f.Count(1);
  f.Style(3, 2.5);
  ConvDrawing d;
  // A preset count shows that the file's zero is stored, not skipped.
  d.lineTypeCount = 9;
  Read(f.Bytes(), d);
  EXPECT_EQ(d.lineTypeCount, 0);
  EXPECT_EQ(d.pens[0].color, 42);
  EXPECT_EQ(d.layers[0].name.Str(), "壁");
  EXPECT_EQ(d.textStyles[0].size41, 2.5);
}

TEST(SxfPatternFile, CountsAboveTheTablesAndShortFilesStaySafe) {
  // 300 line types: the table keeps 250, the rest is read past.
  TPatternBytes f;
  f.Count(300);
  for (int i = 1; i <= 300; ++i) f.LineType(static_cast<std::int16_t>(i), "t" + std::to_string(i), i);
  f.Count(300);
  for (int p = 0; p < 300; ++p) f.Pen(p);
  f.Count(1);
  f.Layer("after");
  ConvDrawing d;
  Read(f.Bytes(), d);
  EXPECT_EQ(d.lineTypeCount, ConvLineTypeMax);
  EXPECT_EQ(d.lineTypes[250].name.Str(), "t250");
  EXPECT_EQ(d.pens[255].color, 255);
  // This name comes out right only if all 300 line types and 300 pens were consumed, including
  // those not kept.
  EXPECT_EQ(d.layers[0].name.Str(), "after");

  // A file that stops inside a record leaves everything after it as it was.
  ConvDrawing s;
  s.layers[0].name = std::string("keep");
  s.pens[1].color = 77;
  const std::string bytes = f.Bytes();
  // The cuts fall before the first count, inside it, inside the first line type, and inside the
  // last layer's third name, which is then dropped whole.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{40}, bytes.size() - 3}) {
    ConvDrawing t = s;
    Read(bytes.substr(0, cut), t);
    EXPECT_EQ(t.layers[0].name.Str(), cut == bytes.size() - 3 ? "after" : "keep") << cut;
    EXPECT_EQ(t.layers[0].text3.Str(), "") << cut;
  }
  // A huge count with nothing behind it, and a text longer than its field.
  TPatternBytes huge;
  huge.Count(0x7FFFFFFF);
  ConvDrawing h;
  Read(huge.Bytes(), h);
  EXPECT_EQ(h.lineTypeCount, 0);
  std::string longName;
  while (longName.size() < 600) longName += "漢";
  TPatternBytes texts;
  texts.Count(0), texts.Count(0), texts.Count(1);
  texts.Layer(longName);
  ConvDrawing l;
  Read(texts.Bytes(), l);
  // Names are cut by bytes, not characters, and the third text holds 262 where the name holds 256.
  EXPECT_EQ(l.layers[0].name.Size(), 256u);
  EXPECT_EQ(l.layers[0].text3.Size(), 262u);
  EXPECT_EQ(l.layers[0].name.Str(), longName.substr(0, 256));

  ConvDrawing missing;
  // A file that cannot be opened must leave this value alone.
  missing.pens[0].color = 5;
  ReadSxfPatternFile("C:\\no\\such\\~kvdtosxfpat.dat", missing);
  EXPECT_EQ(missing.pens[0].color, 5);
}

}  // namespace
