// The converters' native file writer and reader, judged by the drawing program's own
// reader and writer: what one side writes, the other reads field for field.
#include <gtest/gtest.h>

#include <cstring>

#include "files/kvd_loader.h"
#include "files/kvd_sample_drawing.h"
#include "files/kvd_test_support.h"
#include "files/kvd_writer.h"
#include "model/environment/environment_reset.h"
#include "model/environment/main_settings.h"
#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"
#include "sxfconv/conv_sample.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_kvd_file.h"

namespace {

using namespace sxfconv;
using convtest::TWay;

// Item bytes built by hand, for files no writer produces.
struct TItemBytes {
  // The items in file order. Each is a two-byte code followed directly by its value, with nothing
  // that tells the value's size, so a reader has to know every code it meets.
  std::string s;
  void Code(std::uint16_t C) { s.append(reinterpret_cast<const char*>(&C), 2); }
  void I16(std::uint16_t C, std::int16_t V) { Code(C), s.append(reinterpret_cast<const char*>(&V), 2); }
  void I32(std::uint16_t C, std::int32_t V) { Code(C), s.append(reinterpret_cast<const char*>(&V), 4); }
  void Byte(std::uint16_t C, std::uint8_t V) { Code(C), s += static_cast<char>(V); }
  void Real(std::uint16_t C, double V) { Code(C), s.append(reinterpret_cast<const char*>(&V), 8); }
  // The length counts the closing zero, so "lt251" is stored with length 6.
  void Text(std::uint16_t C, const std::string& T) {
    const std::int32_t n = static_cast<std::int32_t>(T.size() + 1);
    Code(C), s.append(reinterpret_cast<const char*>(&n), 4), s += T, s += '\0';
  }
  // Unlike a text, the pool block has no closing zero, and its length is that of the bytes alone.
  void Pool(const std::string& Block) {
    const std::int32_t n = static_cast<std::int32_t>(Block.size());
    Code(700), s.append(reinterpret_cast<const char*>(&n), 4), s += Block;
  }
  // Puts the 17-byte header before the items: eight bytes of signature, the version in four, four
  // zero bytes and the compression flag. The defaults are the ones the converter itself writes,
  // and the parameters let a test spoil one of them. The items stay unchanged, so one set can
  // serve several files.
  std::string File(std::int32_t Version = 1000, std::uint8_t Compressed = 0) const {
    std::string f("\x07Kivado.", 8);
    f.append(reinterpret_cast<const char*>(&Version), 4);
    f.append(4, '\0');
    f += static_cast<char>(Compressed);
    return f + s;
  }
};

// Runs the reader on bytes in memory, so damaged files need no disk. The result is the reader's
// own code; the cases in ResultsOfTheReader show what each stands for.
std::int32_t ReadBytes(const std::string& Bytes, ConvDrawing& D) {
  TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
  return ReadKvdForExport(s, D);
}

// Settings, converter tables and the write fault are state shared by the whole test program, so
// each test starts from a reset. The scratch folder is a member and therefore new for each test,
// which lets them all use the same file name.
class ConvKvdFile : public ::testing::Test {
protected:
  void SetUp() override {
    ResetEnvironmentState();
    ResetConvLibraryTables();
    // Stands after the reset, so that the reset can't undo it.
    DrawingSettings.MakeBackup = false;
  }
  void TearDown() override {
    // A failed assertion may leave a test while a fault is still set; TearDown runs even then and
    // keeps it out of the next test.
    SetAtomicWriteFault(TAtomicWriteFault::None);
    ResetEnvironmentState();
  }
  TScratchFolder Dir;
};

TEST_F(ConvKvdFile, WriterBytesFollowTheLayout) {
  ConvDrawing d;
  convtest::FillSampleConvDrawing(d);
  const std::string path = Dir.Path("~temp.kvd");
  ASSERT_EQ(WriteConvertedKvd(path, d), 0);
  const std::string bytes = Dir.Get("~temp.kvd");
  // Signature, then version 1000 with the low byte first (E8 03), four zero bytes and the flag for
  // an uncompressed file.
  EXPECT_EQ(kvtest::ToHex(bytes.substr(0, 17)), "07 4B 69 76 61 64 6F 2E E8 03 00 00 00 00 00 00 00");
  // The file has to end with code 0 and value 99 (0x63), the closing section; the reader answers 4
  // without it.
  EXPECT_EQ(kvtest::ToHex(bytes.substr(bytes.size() - 4)), "00 00 63 00");
  const std::vector<kvtest::TListedItem> items = kvtest::ListItems(bytes);

  // Block contents carry 401 and never 153; the middle vertex of a run only the
  // items of every element besides its geometry.
  const std::vector<std::uint16_t> line = kvtest::EntryCodes(items, 3, 2, 1);
  EXPECT_TRUE(kvtest::HasCode(line, 401));
  EXPECT_FALSE(kvtest::HasCode(line, 153));
  // The three numbers are section, subsection and entry. Entry 7 is a middle vertex, and the whole
  // list is compared with its order, so an item added, lost or moved shows.
  const std::vector<std::uint16_t> middle = kvtest::EntryCodes(items, 6, 1, 7);
  const std::vector<std::uint16_t> expected = {100, 400, 250, 150, 160, 161, 162, 10,  20,  30,  40,  11,  21, 12,
                                               22,  13,  23,  193, 103, 104, 105, 194, 195, 196, 501, 197, 198};
  EXPECT_EQ(middle, expected);
  // Entry 8 ends the same run; code 510 is present here and absent from the middle vertex's list.
  const std::vector<std::uint16_t> last = kvtest::EntryCodes(items, 6, 1, 8);
  EXPECT_TRUE(kvtest::HasCode(last, 510));
  EXPECT_FALSE(kvtest::HasCode(last, 352));

  // "?" and the line feed are escaped in the pool block.
  EXPECT_NE(bytes.find("2\x08\x8B\x5E\x96\xE2?0\x82\xC6?3"), std::string::npos);
}

TEST_F(ConvKvdFile, WithoutBlocksTheContentRecordFollowsThePool) {
  ConvDrawing d;
  const std::string path = Dir.Path("~temp.kvd");
  ASSERT_EQ(WriteConvertedKvd(path, d), 0);
  const std::vector<kvtest::TListedItem> items = kvtest::ListItems(Dir.Get("~temp.kvd"));
  std::size_t pool = 0;
  while (pool < items.size() && items[pool].Item.Code != 700) ++pool;
  // The search stops at the size when there is no pool, so this check also keeps the indexing
  // below inside the list.
  ASSERT_LT(pool + 2, items.size());
  EXPECT_EQ(items[pool].Section, 2);
  // Code 0 opens a section and code 1 a part of it, so the record right after the pool must be a 1
  // and the next a 0 that opens section 5.
  EXPECT_EQ(items[pool + 1].Item.Code, 1);
  EXPECT_EQ(items[pool + 1].Item.Int, 2);
  EXPECT_EQ(items[pool + 2].Item.Code, 0);  // section 5 follows; no section 3 or 4
  EXPECT_EQ(items[pool + 2].Item.Int, 5);
}

TEST_F(ConvKvdFile, EveryKindWrittenOpensInTheDrawingProgram) {
  ConvDrawing d;
  convtest::FillSampleConvDrawing(d);
  const std::string path = Dir.Path("~temp.kvd");
  ASSERT_EQ(WriteConvertedKvd(path, d), 0);

  // The drawing program opens it (a file of another product: it renumbers lines, circles
  // and arcs and recomputes extents); its reader of the main part gives every field.
  TKvdDrawingStore opened;
  TKvdLoadArgs args;
  args.Drawing = opened.Refs();
  // A successful load answers the file's version. As this load changes ids and extents, only the
  // counts are compared here; the fields are judged on the second read.
  ASSERT_EQ(LoadKvdFile(path, args), 1000);
  EXPECT_EQ(opened.Elements.Count(), d.elements.count);
  EXPECT_EQ(opened.BlockRecs.Count(), d.blockContents.count);
  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(path, read));
  ASSERT_EQ(read.Elements.Count(), d.elements.count);
  for (std::int32_t i = 1; i <= d.elements.count; ++i) {
    SCOPED_TRACE(i);
    // The flag tells elements from block contents: false here, true for the records inside blocks
    // below.
    convtest::ExpectSameElement(d.elements[i], read.Elements[i], false, TWay::ConverterToProgram);
  }
  ASSERT_EQ(read.BlockRecs.Count(), d.blockContents.count);
  for (std::int32_t i = 1; i <= d.blockContents.count; ++i) {
    SCOPED_TRACE(i);
    convtest::ExpectSameElement(d.blockContents[i], read.BlockRecs[i], true, TWay::ConverterToProgram);
  }
  ASSERT_EQ(read.Blocks.size(), 1u);
  EXPECT_EQ(read.Blocks[0].BHandle, 1u);
  EXPECT_EQ(read.Blocks[0].Name, "ブロック");
  EXPECT_EQ(read.Blocks[0].BaseY, -2.5);

  const TDrawData& e = read.DrawData;
  // All 256 layers are compared, with 0 among them, while the pens and text styles below start at
  // 1.
  for (int j = 0; j < 256; ++j) {
    const ConvLayer& l = d.layers[static_cast<std::size_t>(j)];
    const TIni_Layer& r = e.Layers[static_cast<std::size_t>(j)];
    EXPECT_EQ(r.Shown, l.shown != 0);
    EXPECT_EQ(r.Color, l.color);
    EXPECT_EQ(r.Width, l.width);
    EXPECT_EQ(r.LineType, l.lineType);
    EXPECT_EQ(r.Name, l.name.Str());
  }
  ASSERT_EQ(e.LinePatCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const ConvLineType& t = d.lineTypes[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.LinePats[i].No, t.number);
    EXPECT_EQ(e.LinePats[i].DataName, t.name.Str());
    EXPECT_EQ(e.LinePats[i].DXFName, t.dxfName.Str());
    // The program counts the pattern values from 1 and the converter's array from 0, hence v - 1.
    for (int v = 1; v <= 10; ++v) EXPECT_EQ(LinePatValue(e.LinePats[i], v), t.values[v - 1]);
    EXPECT_EQ(e.LinePats[i].Stroke, t.stroke);
  }
  for (int n = 1; n < 256; ++n) {
    const ConvPen& p = d.pens[static_cast<std::size_t>(n)];
    EXPECT_EQ(e.Pens[static_cast<std::size_t>(n)].Color, p.color);
    EXPECT_EQ(e.Pens[static_cast<std::size_t>(n)].Width, p.width);
    const ConvTextStyle& s = d.textStyles[static_cast<std::size_t>(n)];
    const TIni_MojiSyu& r = e.TextStyles[static_cast<std::size_t>(n)];
    // The converter's field names carry the item numbers: size41 is the height, size40 the width
    // and size42 the spacing. The order is easy to get wrong, as the height isn't the first of
    // them.
    EXPECT_EQ(r.PenNo, s.kind);
    EXPECT_EQ(r.FontName, s.fontName.Str());
    EXPECT_EQ(r.Height, s.size41);
    EXPECT_EQ(r.Width, s.size40);
    EXPECT_EQ(r.Spacing, s.size42);
  }
  EXPECT_EQ(read.Paper.Width, 420);
  EXPECT_EQ(read.Paper.Name, "A3 横");
  EXPECT_EQ(read.Paper.LeftMargin, 11);
  EXPECT_EQ(read.Paper.TopMargin, 14);
  // Area 0 has an entry of its own, so two numbered areas make three entries. The converter's
  // areaCount leaves area 0 out and would say 2.
  ASSERT_EQ(read.Areas.size(), 3u);
  EXPECT_EQ(read.Areas[2].ScaleDen, 100000);
  EXPECT_EQ(read.Areas[2].Name, "エリア2");
  EXPECT_EQ(read.Areas[1].Visible, false);
  EXPECT_EQ(read.Areas[2].OrgX, 20);
  const std::string* text = read.StringPool.Find(2);
  ASSERT_NE(text, nullptr);
  // The question mark and the line feed were escaped in the file and have to come back as
  // themselves.
  EXPECT_EQ(*text, "疑問?と\n改行");
}

TEST_F(ConvKvdFile, TheProgramsFixtureReadsFieldForField) {
  TKvdDrawingStore fixture;
  kvtest::FillSampleDrawing(fixture);
  const std::string path = Dir.Path("~temp.kvd");
  TKvdSaveOptions options;
  // The converter's reader answers 3 for a compressed file, so the program has to save without
  // compression.
  options.Compressed = false;
  SaveKvdFile(path, fixture.Refs(), options);
  TKvdDrawingStore saved;  // the fixture as its own saved form holds it (ids renumbered)
  ASSERT_TRUE(kvtest::LoadKvd(path, saved));

  ConvDrawing d;
  ASSERT_EQ(ReadKvdForExport(path, d), KvdExport::Ok);
  ASSERT_EQ(d.elements.count, saved.Elements.Count());
  for (std::int32_t i = 1; i <= d.elements.count; ++i) {
    SCOPED_TRACE(i);
    // The same comparison as for the converter's own files, but told that the data went the other
    // way.
    convtest::ExpectSameElement(d.elements[i], saved.Elements[i], false, TWay::ProgramToConverter);
  }
  ASSERT_EQ(d.blockContents.count, saved.BlockRecs.Count());
  for (std::int32_t i = 1; i <= d.blockContents.count; ++i) {
    SCOPED_TRACE(i);
    convtest::ExpectSameElement(d.blockContents[i], saved.BlockRecs[i], true, TWay::ProgramToConverter);
  }
  ASSERT_EQ(d.blocks.size(), saved.Blocks.size());
  // The converter keeps the handle as a signed number and the program as an unsigned one; the cast
  // compares them as the same 32 bits.
  EXPECT_EQ(static_cast<std::uint32_t>(d.blocks[0].id), saved.Blocks[0].BHandle);
  EXPECT_EQ(d.blocks[0].name.Str(), "ブロック");
  EXPECT_EQ(d.blocks[0].baseX, 1.5);
  EXPECT_EQ(d.header.paperWidth, 420);
  EXPECT_EQ(d.header.paperName.Str(), "A3 横");
  EXPECT_EQ(d.header.orientation, 1);
  EXPECT_EQ(d.header.originX, 12.5);
  EXPECT_EQ(d.header.originY, -7.25);
  EXPECT_EQ(d.frameShown, 0);
  EXPECT_EQ(d.areaCount, 2);
  EXPECT_EQ(d.areas[2].scaleDenominator, 100000);
  EXPECT_EQ(d.areas[1].name.Str(), "エリア1");
  EXPECT_EQ(d.areas[2].real23, 8);
  EXPECT_EQ(d.areas[1].visible, 0);
  // The tables are compared with the fixture itself and not with its saved form, so a loss on the
  // program's side would show here as well.
  const TDrawData& e = fixture.DrawData;
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(d.layers[static_cast<std::size_t>(j)].name.Str(), e.Layers[static_cast<std::size_t>(j)].Name);
    EXPECT_EQ(d.layers[static_cast<std::size_t>(j)].color, e.Layers[static_cast<std::size_t>(j)].Color);
    EXPECT_EQ(d.layers[static_cast<std::size_t>(j)].shown != 0, e.Layers[static_cast<std::size_t>(j)].Shown);
  }
  EXPECT_EQ(d.lineTypeCount, 3);
  EXPECT_EQ(d.lineTypes[2].name.Str(), "線種2");
  EXPECT_EQ(d.lineTypes[2].values[9], 210);
  EXPECT_EQ(d.lineTypes[3].stroke, 5003);
  EXPECT_EQ(d.pens[7].color, 7 * 0x010203);
  EXPECT_EQ(d.textStyles[9].size41, e.TextStyles[9].Height);
  EXPECT_EQ(d.textStyles[9].size40, e.TextStyles[9].Width);
  // GetPoolString may change the id it is given, so a variable is needed. The text holds a
  // carriage return and a question mark, both of which have to survive the escaping.
  std::int32_t id = 2;
  EXPECT_EQ(GetPoolString(d.pool, id), "文字列\rの?テスト");
}

TEST_F(ConvKvdFile, ResultsOfTheReader) {
  TItemBytes empty;
  // The smallest file that reads well: an empty pool, a section 6 without elements and the closing
  // section.
  empty.I16(0, 2), empty.I16(1, 9), empty.Pool(""), empty.I16(0, 6), empty.I16(1, 1), empty.I16(0, 99);
  TItemBytes noEnd = empty;
  // The last four bytes are the closing section, a two-byte code and its two-byte value.
  noEnd.s.resize(noEnd.s.size() - 4);
  TItemBytes unknown;
  // Since a code alone tells how long its value is, the reader can't step over one it doesn't know
  // and has to give up.
  unknown.I32(600, 1), unknown.I16(0, 99);
  TItemBytes shortText;
  // The text claims 255 bytes and the file ends right there.
  shortText.I16(0, 1), shortText.I16(1, 2), shortText.Code(2), shortText.s += std::string("\xFF\x00\x00\x00", 4);
  std::string badMagic = empty.File();
  badMagic[3] = 'X';
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::int32_t Result;
  };
  // Result 1 means a wrong signature or version, 3 a compressed file and 4 damage after the
  // header. Versions from 1000 to 1999 pass, with 999 and 2000 just outside. A file cut within the
  // header gives 1, while a whole header with nothing behind it gives 4.
  const TCase cases[] = {
      {"empty drawing", empty.File(), 0},
      {"wrong magic", badMagic, 1},
      {"version 999", empty.File(999), 1},
      {"version 2000", empty.File(2000), 1},
      {"version 1999", empty.File(1999), 0},
      {"compressed", empty.File(1000, 1), 3},
      {"no section 99", noEnd.File(), 4},
      {"unknown code", unknown.File(), 4},
      {"text past the end", shortText.File(), 4},
      {"header only", empty.File().substr(0, 17), 4},
      {"short header", empty.File().substr(0, 10), 1},
  };
  for (const TCase& c : cases) {
    ConvDrawing d;
    EXPECT_EQ(ReadBytes(c.Bytes, d), c.Result) << c.Name;
    // Holds for the good files too, as none of them has an element.
    EXPECT_EQ(d.elements.count, 0) << c.Name;
  }
  ConvDrawing d;
  // A file that can't be opened has its own result, 2, apart from one that opens but is damaged.
  EXPECT_EQ(ReadKvdForExport(Dir.Path("missing.kvd"), d), 2);
}

TEST_F(ConvKvdFile, GapsStayAndDroppedElementsGo) {
  TItemBytes b;
  b.I16(0, 6), b.I16(1, 1);
  // Item 100 gives the element's place, 400 its id and 150 its kind; the rest fills in that
  // element until the next 100.
  b.I32(100, 2), b.I32(400, 5), b.Byte(150, 1), b.Real(10, 3.5);
  b.I32(100, 4), b.I32(400, 0), b.Byte(150, 1);  // dropped by the file
  // Place 5 in the file becomes element 4 of the drawing: place 4 was dropped because its id is 0,
  // and those after it move up by one. Places 1 and 3 are not mentioned at all and stay as gaps.
  b.I32(100, 5), b.I32(400, 6), b.Byte(150, 6), b.Real(10, 9.0), b.Byte(198, 150);
  b.I32(100, 6), b.I32(400, 7), b.Byte(150, 2), b.Byte(198, 150), b.Byte(194, 9), b.Real(512, 1);
  b.I32(100, 7), b.I32(400, 8), b.Byte(150, 4), b.Real(41, 2.5);  // a text without its width
  b.I16(0, 99);
  ConvDrawing d;
  ASSERT_EQ(ReadBytes(b.File(), d), 0);
  ASSERT_EQ(d.elements.count, 6);  // gaps 1 and 3, then 2, 5, 6 and 7
  EXPECT_EQ(d.elements[1].kind, ConvKind::Gap);
  EXPECT_EQ(d.elements[1].id, 0);
  EXPECT_EQ(d.elements[2].geo.line.x1, 3.5);
  EXPECT_EQ(d.elements[3].kind, ConvKind::Gap);
  // A rectangle keeps a new record's geometry; the opacity stops at 100.
  EXPECT_EQ(d.elements[4].kind, ConvKind::Rectangle);
  EXPECT_EQ(d.elements[4].geo.line.x1, 0);
  EXPECT_EQ(d.elements[4].attr.select, 0);
  EXPECT_EQ(d.elements[5].attr.opacity, 100);
  EXPECT_EQ(d.elements[5].attr.lineColorMode, 2);
  EXPECT_EQ(d.elements[5].attr.select, 1);
  EXPECT_EQ(d.elements[6].geo.text.height, 2.5);
  // The file gives just the height; the width and base type are those InitConvEntity sets for a
  // text.
  EXPECT_EQ(d.elements[6].geo.text.charWidth, 5.0);
  EXPECT_EQ(d.elements[6].geo.text.baseType, 3);
}

TEST_F(ConvKvdFile, TablesTakeOnlyTheirRanges) {
  TItemBytes b;
  // Entry 256 lies one past the pen table. It must be left out rather than moved to the last
  // entry, which is why pen 255 is checked for 0 afterwards.
  b.I16(0, 2), b.I16(1, 4), b.I16(350, 0), b.I32(100, 77), b.I16(350, 256), b.I32(100, 88);
  b.I16(1, 5), b.I16(350, 0), b.Text(2, "style0"), b.I16(350, 255), b.Text(2, "style255");
  // Line type 251 is outside the range kept, and so is value number 12, the values being numbered
  // 1 to 11. Number 11 goes into values[10], and the 5 sent to number 12 must not turn up
  // anywhere.
  b.I16(1, 2), b.I16(350, 251), b.Text(2, "lt251"), b.I16(350, 4), b.Byte(150, 12), b.I32(100, 5), b.Byte(150, 11),
      b.I32(100, 6);
  b.I16(0, 99);
  ConvDrawing d;
  ASSERT_EQ(ReadBytes(b.File(), d), 0);
  EXPECT_EQ(d.pens[0].color, 77);  // pen 0 is stored
  EXPECT_EQ(d.pens[255].color, 0);
  EXPECT_TRUE(d.textStyles[0].fontName.Empty());  // style 0 is not
  EXPECT_EQ(d.textStyles[255].fontName.Str(), "style255");
  // The count follows the highest number kept and not the number of records: one entry with number
  // 4 gives 4, and the refused 251 doesn't raise it.
  EXPECT_EQ(d.lineTypeCount, 4);
  EXPECT_EQ(d.lineTypes[4].values[10], 6);
  for (int v = 0; v < 10; ++v) EXPECT_EQ(d.lineTypes[4].values[v], 0);
}

TEST_F(ConvKvdFile, DamagedCountsLengthsAndIndicesAreChecked) {
  // An element index no file of this size can hold is damage, not a reason to allocate.
  for (std::int32_t index : {2147483647, 100000}) {
    TItemBytes b;
    b.I16(0, 6), b.I16(1, 1), b.I32(100, index), b.I32(400, 1), b.I16(0, 99);
    ConvDrawing d;
    EXPECT_EQ(ReadBytes(b.File(), d), 4) << index;
    // The result alone would not show memory taken before the damage was noticed, so the size of
    // the record array is checked too.
    EXPECT_LT(d.elements.items.size(), 1000u);
  }
  for (std::uint16_t section : {3, 5}) {
    TItemBytes b;
    // The same huge index in the blocks and in the areas, whose tables grow by index as well.
    b.I16(0, static_cast<std::int16_t>(section)), b.I16(1, 1), b.I32(100, 2147483647), b.I16(0, 99);
    ConvDrawing d;
    EXPECT_EQ(ReadBytes(b.File(), d), 4) << section;
  }
  // A pool block longer than the file, and a skip past its end.
  TItemBytes pool;
  // The length reads as 65536 with its low byte first, and no data follows.
  pool.I16(0, 2), pool.I16(1, 9), pool.Code(700), pool.s += std::string("\x00\x00\x01\x00", 4);
  ConvDrawing d;
  EXPECT_EQ(ReadBytes(pool.File(), d), 4);
  TItemBytes skip;
  // Item 440 gives the length that 650 skips, a million bytes where only the closing section is
  // left.
  skip.I32(440, 1000000), skip.Code(650), skip.I16(0, 99);
  EXPECT_EQ(ReadBytes(skip.File(), d), 4);

  // Texts longer than their fields are cut, never in the middle of a character.
  std::string longName = "a";
  while (longName.size() < 400) longName += "漢";
  TItemBytes texts;
  texts.I16(0, 2), texts.I16(1, 1), texts.I16(350, 3), texts.Text(2, longName);
  texts.I16(0, 5), texts.I16(1, 1), texts.I32(100, 0), texts.Text(60, longName), texts.I16(0, 99);
  ConvDrawing t;
  ASSERT_EQ(ReadBytes(texts.File(), t), 0);
  // The name has 401 bytes, one letter and 200 double-byte characters. The letter and the first
  // 127 characters make exactly 255 bytes, so the cut falls between two characters.
  EXPECT_EQ(t.layers[3].name.Size(), 255u);
  EXPECT_EQ(t.layers[3].name.Str(), longName.substr(0, 255));
  EXPECT_EQ(t.areas[0].name.Size(), 255u);
}

// Hatching records (what an imported SXF hatching keeps beside its boundary) go from the
// converter to the drawing program and back field for field; a hatching index no file of
// its size could hold is left out, the rest of the file read.
TEST_F(ConvKvdFile, HatchingsTravelBothWays) {
  ConvDrawing d;
  convtest::FillSampleConvDrawing(d);
  for (std::int32_t k = 1; k <= 2; ++k) {
    ConvHatch h;
    h.id = 40 + k, h.byte150 = static_cast<std::uint8_t>(k), h.byte151 = static_cast<std::uint8_t>(k + 2);
    double* reals[10] = {&h.d30, &h.d31, &h.d10, &h.d20, &h.d11, &h.d21, &h.d12, &h.d22, &h.d41, &h.d40};
    // Each number occurs once over both records, so two items swapped on the way would show: d10
    // of the second record is 200 + 2 + 0.25 = 202.25.
    for (int i = 0; i < 10; ++i) *reals[i] = k * 100 + i + 0.25;
    // The second record's text is empty, to see that an empty text doesn't shift the items after
    // it or keep the first record's text.
    h.text2 = std::string(k == 1 ? "Area_control" : "");
    h.text3 = std::string("第二");
    d.hatchings.Append(h);
  }
  const std::string path = Dir.Path("~temp.kvd");
  ASSERT_EQ(WriteConvertedKvd(path, d), 0);
  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(path, read));
  ASSERT_EQ(read.Hatchings.Count(), 2);
  // The program has a second list with a similar name, and the records must not land there.
  EXPECT_EQ(read.HatchRecs.Count(), 0);
  for (std::int32_t k = 1; k <= 2; ++k) {
    const THatching& h = read.Hatchings[k];
    EXPECT_EQ(h.IntField, 40 + k);
    EXPECT_EQ(h.ByteField1, k);
    EXPECT_EQ(h.ByteField2, k + 2);
    // The program's fields in declaration order carry the items 30, 31, 10, 20, 11, 21,
    // 12, 22, 41 and 40.
    const double reals[10] = {h.D1, h.D2, h.D3, h.D4, h.D5, h.D6, h.D7, h.D8, h.D9, h.D10};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reals[i], k * 100 + i + 0.25) << k << " " << i;
    EXPECT_EQ(h.Text1, k == 1 ? "Area_control" : "");
    EXPECT_EQ(h.Text2, "第二");
  }

  const std::string saved = Dir.Path("saved.kvd");
  TKvdSaveOptions options;
  // Without compression again, as the converter has to read this file.
  options.Compressed = false;
  SaveKvdFile(saved, read.Refs(), options);
  ConvDrawing back;
  ASSERT_EQ(ReadKvdForExport(saved, back), KvdExport::Ok);
  ASSERT_EQ(back.hatchings.count, 2);
  for (std::int32_t k = 1; k <= 2; ++k) {
    const ConvHatch& a = d.hatchings[k];
    const ConvHatch& b = back.hatchings[k];
    EXPECT_EQ(b.id, a.id);
    EXPECT_EQ(b.byte150, a.byte150);
    EXPECT_EQ(b.byte151, a.byte151);
    // Both lists name the fields in the same order, and exact equality is right because the reals
    // travel as their eight bytes.
    EXPECT_EQ(std::vector<double>({b.d30, b.d31, b.d10, b.d20, b.d11, b.d21, b.d12, b.d22, b.d41, b.d40}),
              std::vector<double>({a.d30, a.d31, a.d10, a.d20, a.d11, a.d21, a.d12, a.d22, a.d41, a.d40}));
    EXPECT_EQ(b.text2.Str(), a.text2.Str());
    EXPECT_EQ(b.text3.Str(), a.text3.Str());
  }

  TItemBytes far;
  // The first entry's index is impossible, so its id and its real must be dropped with it and not
  // added to the next entry. Elements, blocks and areas answer such an index with 4; a hatching
  // loses just the one record.
  far.I16(0, 4), far.I16(1, 1), far.I32(100, 2147483647), far.I32(400, 9), far.Real(30, 1);
  far.I32(100, 1), far.I32(400, 7), far.I16(0, 99);
  ConvDrawing f;
  ASSERT_EQ(ReadBytes(far.File(), f), 0);
  ASSERT_EQ(f.hatchings.count, 1);
  EXPECT_EQ(f.hatchings[1].id, 7);
  // Shows that the refused index didn't make the array grow.
  EXPECT_LT(f.hatchings.items.size(), 100u);
}

TEST_F(ConvKvdFile, PoolEntriesAreCutAtLineFeeds) {
  // An entry is an id, a backspace and the text up to a line feed. Blank lines give no entry, a
  // letter before the id is passed over, and a line without a backspace gives an empty text, as 12
  // does. The last piece has no line feed and gives nothing.
  const std::string block = std::string("1\x08one\r\n\n\n7\x08?0?2?3?4?x?1gone\r\n", 29) + "x8\x08" "late\n" +
                            "12\r\n" + "tail";
  ConvStringPool pool;
  ParseStringPool(reinterpret_cast<const std::uint8_t*>(block.data()), block.size(), pool);
  ASSERT_EQ(pool.texts.size(), 4u);
  // Ids stay as the file has them, gaps included, and ids and texts run in parallel: texts[2]
  // belongs to id 8.
  EXPECT_EQ(pool.ids, (std::vector<std::int32_t>{1, 7, 8, 12}));
  EXPECT_EQ(pool.texts[0], "one");
  // In the text of id 7, ?0 gives the question mark, ?2 the backspace, ?3 the line feed and ?4 the
  // carriage return. The unknown ?x vanishes, and ?1 ends the text, so "gone" is lost.
  EXPECT_EQ(pool.texts[1], std::string("?\x08\n\r", 4));
  EXPECT_EQ(pool.texts[2], "late");
  EXPECT_EQ(pool.texts[3], "");
}

TEST_F(ConvKvdFile, AFailedWriteAnswers2AndKeepsThePreviousFile) {
  ConvDrawing first;
  const std::string path = Dir.Path("~temp.kvd");
  ASSERT_EQ(WriteConvertedKvd(path, first), 0);
  const std::string before = Dir.Get("~temp.kvd");
  ConvDrawing second;
  convtest::FillSampleConvDrawing(second);
  // The three faults stop the write at different stages, the last one when the new file is
  // complete but has not yet taken the old one's name. At each stage the old bytes must still be
  // there.
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
    SetAtomicWriteFault(fault);
    EXPECT_EQ(WriteConvertedKvd(path, second), 2);
    // Cleared before the comparison, so that the fault covers just the one call.
    SetAtomicWriteFault(TAtomicWriteFault::None);
    EXPECT_EQ(Dir.Get("~temp.kvd"), before);
  }
  // A missing folder gives the same result and is not created.
  EXPECT_EQ(WriteConvertedKvd(Dir.Path("no/such/folder/~temp.kvd"), second), 2);
}

TEST_F(ConvKvdFile, ConverterFileReadsBackIntoTheConverter) {
  ConvDrawing d;
  convtest::FillSampleConvDrawing(d);
  const std::string path = Dir.Path("~temp.kvd");
  ASSERT_EQ(WriteConvertedKvd(path, d), 0);
  ConvDrawing r;
  // The converter writes uncompressed files, so its own reader takes them as they are.
  ASSERT_EQ(ReadKvdForExport(path, r), 0);
  ASSERT_EQ(r.elements.count, d.elements.count);
  // Element 5 is a text, the kind whose height and width are separate items with defaults of their
  // own; an item lost on the way would leave the default behind.
  EXPECT_EQ(r.elements[5].geo.text.height, d.elements[5].geo.text.height);
  EXPECT_EQ(r.elements[5].geo.text.charWidth, d.elements[5].geo.text.charWidth);
  EXPECT_EQ(r.blockContents[1].blockId, 1);
  EXPECT_EQ(r.pool.texts, d.pool.texts);
  EXPECT_EQ(r.pool.ids, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
