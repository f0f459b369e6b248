// The converters' small helpers, SXF code tables and text codes.
#include <gtest/gtest.h>

#include "platform/stream.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_text_codes.h"
#include "sxfconv/core/sxf_code_tables.h"

namespace {

using namespace sxfconv;

// The expected capacities follow three steps: multiples of 4 up to 12, multiples of 16 for counts
// from 12 to 69, and multiples of 32 from 70 on. The pairs 11 and 12, and 69 and 70, stand on
// either side of a change of step: 69 still rounds up to 80, while 70 already goes to 96. A count
// that sits exactly on a multiple moves to the next one, as 4 does to 8.
TEST(ConvHelpers, GrowthRuleOfRecordArrays) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 4},   {3, 4},   {4, 8},   {11, 12}, {12, 16},
                                                         {31, 32}, {32, 48}, {69, 80}, {70, 96}, {96, 128}};
  for (const auto& c : cases) EXPECT_EQ(ConvGrowCapacity(c.first), c.second) << c.first;
  // The capacity is always above n, as the growing reader relies on.
  for (std::int32_t n = 0; n < 500; ++n) EXPECT_GT(ConvGrowCapacity(n), n);
  // Thirteen records no longer fit in 12, so the capacity becomes 16. The vector holds one element
  // more, 17, because records are counted from 1 and slot 0 stays unused.
  ConvRecords<ConvEntity> recs;
  for (int i = 0; i < 13; ++i) recs.Append(ConvEntity());
  EXPECT_EQ(recs.Capacity(), 16);
  EXPECT_EQ(recs.items.size(), 17u);
}

// One record is initialised again for each kind, so the defaults have to come from the call itself
// and not from a fresh object. The file reader leans on the same defaults when a file leaves an
// item out.
TEST(ConvHelpers, NewRecordsTakeTheirDefaults) {
  ConvEntity e;
  InitConvEntity(e);
  EXPECT_EQ(e.attr.opacity, 100);
  EXPECT_EQ(e.attr.lineType, 1);
  EXPECT_EQ(e.attr.lineColorMode, 2);
  EXPECT_EQ(e.attr.color3Mode, 2);
  EXPECT_EQ(e.attr.widthMode, 2);
  EXPECT_EQ(e.attr.lineWidth, 0.13);
  EXPECT_EQ(e.geo.line.x2, 0);
  InitConvEntity(e, ConvKind::Text);
  EXPECT_EQ(e.geo.text.baseType, 3);
  EXPECT_EQ(e.geo.text.charWidth, 5.0);
  EXPECT_EQ(e.geo.text.height, 0);
  InitConvEntity(e, ConvKind::Insert);
  EXPECT_EQ(e.geo.insert.scaleX, 1.0);
  EXPECT_EQ(e.geo.insert.scaleY, 1.0);
  EXPECT_EQ(e.geo.insert.count1, 1);
  EXPECT_EQ(e.geo.insert.count2, 1);
  ConvAttr a;
  // select and int2 get non-zero values on purpose: with zeros, a plain copy of the whole template
  // would pass as well.
  a.layer = 7, a.select = 1, a.int2 = 5;
  InitAttrs(e, a);
  EXPECT_EQ(e.attr.layer, 7);
  EXPECT_EQ(e.attr.select, 0);  // run-time fields never come from the template
  EXPECT_EQ(e.attr.int2, 0);
}

// The comparisons use a gap of 1e-12 under a tolerance of 1e-11, so the two numbers count as
// equal: the strict test fails although 1.0 is the smaller, and both inclusive tests hold.
TEST(ConvHelpers, TolerancesRoundingAndTexts) {
  EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 1e-12, 1e-11));
  EXPECT_FALSE(IsLess(1.0, 1.0 + 1e-12, 1e-11));
  EXPECT_TRUE(IsLessOrEqual(1.0 + 1e-12, 1.0, 1e-11));
  EXPECT_TRUE(IsGreaterOrEqual(1.0, 1.0 + 1e-12, 1e-11));
  // A negative sign is -1, and kept in an unsigned byte it reads as 255, so callers must not test
  // this result for being below zero.
  EXPECT_EQ(ConvSignTolByte(-3), 255);
  EXPECT_EQ(ConvSignTol16(1e-12), 0);
  // Halves go towards plus infinity: -2.5 gives -2, where rounding away from zero would give -3. A
  // value beyond 32 bits stops at the largest integer instead of overflowing.
  EXPECT_EQ(RoundHalfUp(-2.5), -2);
  EXPECT_EQ(RoundHalfUp(1e300), 2147483647);
  // The second argument picks the rounding rule. Rule 3 goes up: 1.23156 at two digits becomes
  // 1.24 although 1.23 is nearer. A number that is no rule, here 7, leaves the value unrounded.
  EXPECT_EQ(RoundDigits(1.23456, 1, 3), 1.235);
  EXPECT_EQ(RoundDigits(1.23456, 2, 2), 1.23);
  EXPECT_EQ(RoundDigits(1.23156, 3, 2), 1.24);
  EXPECT_EQ(RoundDigits(1.23456, 7, 2), 1.23456);
  EXPECT_EQ(MulThousand(1.5), 1500);

  double num = 0;
  std::int32_t den = 0;
  // A scale below 1 is written as one over a whole denominator: 1 / 0.02 gives 50, and 1 / 0.3 =
  // 3.33 is rounded to 3, so the text may stand for a slightly different scale. A scale above 1
  // keeps the denominator 1, and its numerator is rounded before printing, or 2.00049 would show
  // as 2.000490.
  EXPECT_EQ(FormatScaleText(0.02, num, den), "1.000000/50");
  EXPECT_EQ(FormatScaleText(1.0, num, den), "1.000000/1");
  FormatScaleText(0.3, num, den);
  EXPECT_EQ(den, 3);
  EXPECT_EQ(FormatScaleText(2.00049, num, den), "2.000000/1");

  // Characters are counted, not bytes: two double-byte characters and one letter take five bytes
  // and count 3.
  EXPECT_EQ(CountSjisChars("漢字A"), 3);
  EXPECT_EQ(CountSjisChars(std::string("\x81", 1)), 0);   // a lead byte alone counts nothing
  EXPECT_EQ(CountSjisChars(std::string("\x81\x20", 2)), 1);  // nor with a byte that is no trail
  // Half-width katakana are single bytes above 0x7F that are no lead bytes, so each one counts by
  // itself.
  EXPECT_EQ(CountSjisChars("ｱｲ"), 2);

  // Ids start at 1 because 0 stands for the empty text, which takes no entry. GetPoolString takes
  // the id by reference and sets it to 0 when no entry has it, so a caller has to pass a variable
  // and may find it changed.
  ConvStringPool pool;
  EXPECT_EQ(AddPoolString(pool, ""), 0);
  EXPECT_EQ(AddPoolString(pool, "一"), 1);
  EXPECT_EQ(AddPoolString(pool, "二"), 2);
  std::int32_t id = 5;
  EXPECT_EQ(GetPoolString(pool, id), "");
  EXPECT_EQ(id, 0);
  id = 2;
  EXPECT_EQ(GetPoolString(pool, id), "二");
  id = -1;
  EXPECT_EQ(GetPoolString(pool, id), "");
  EXPECT_EQ(id, 0);

  TMemoryStream s;
  WriteLenString(s, "ab");
  // The four-byte length comes first, low byte first, and counts the closing zero: two letters
  // give 3. Reading takes that zero off again.
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{3, 0, 0, 0, 'a', 'b', 0}));
  s.SetPosition(0);
  std::string back;
  EXPECT_TRUE(ReadLenString(s, back));
  EXPECT_EQ(back, "ab");
}

TEST(ConvHelpers, BoxBaseAndAngles) {
  ConvBox b;
  b.originX = 10, b.originY = 20, b.width = 4, b.height = 2;
  // Base types run down each column from the top, and the columns go from left to right. Type 5 is
  // the middle of the middle column: x = 10 + 4 / 2 = 12, y = 20 + 2 / 2 = 21.
  const double expected[9][2] = {{10, 22}, {10, 21}, {10, 20}, {12, 22}, {12, 21},
                                 {12, 20}, {14, 22}, {14, 21}, {14, 20}};
  for (int t = 1; t <= 9; ++t) {
    b.baseType = static_cast<std::uint8_t>(t);
    PlaceBoxBase(b);
    EXPECT_NEAR(b.baseX, expected[t - 1][0], 1e-12) << t;
    EXPECT_NEAR(b.baseY, expected[t - 1][1], 1e-12) << t;
  }
  // The start is brought into one turn, -90 becoming 270, and the end stays above it: 400 is the
  // direction 40 plus a full turn. The sweep is then end minus start, 130 degrees, with no case
  // for passing zero.
  double s = DegToRad(-90), e = DegToRad(400);
  NormalizeArcDegrees(s, e);
  EXPECT_NEAR(RadToDeg(s), 270, 1e-9);
  EXPECT_NEAR(RadToDeg(e), 400, 1e-9);
  // The point comes first and the centre second: (2, 1) lies one unit right of (1, 1), and a
  // quarter turn counter-clockwise puts it one unit above.
  const ConvPoint p = RotatePoint(2, 1, 1, 1, ConvPi / 2);
  EXPECT_NEAR(p.x, 1, 1e-15);
  EXPECT_NEAR(p.y, 2, 1e-15);
  double minX, minY, maxX, maxY;
  // With no points the bounds keep their starting limits, the minimum above the maximum, so a
  // caller has to expect an inverted box.
  PointsBounds(nullptr, 0, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, 2147483647.0);
  EXPECT_EQ(maxY, -2147483648.0);
}

// The colour and line type tables are global, so they are reset before and after each test;
// entries one test adds would otherwise answer in the next.
class SxfCodeTables : public ::testing::Test {
protected:
  void SetUp() override { ResetConvLibraryTables(); }
  void TearDown() override { ResetConvLibraryTables(); }
};

TEST_F(SxfCodeTables, ColoursPredefinedAndUser) {
  struct TColour {
    const char* Name;
    int R, G, B;
  };
  const TColour colours[16] = {{"black", 0, 0, 0},           {"red", 255, 0, 0},          {"green", 0, 255, 0},
                               {"blue", 0, 0, 255},          {"yellow", 255, 255, 0},     {"magenta", 255, 0, 255},
                               {"cyan", 0, 255, 255},        {"white", 255, 255, 255},    {"deeppink", 192, 0, 128},
                               {"brown", 192, 128, 64},      {"orange", 255, 128, 0},     {"lightgreen", 128, 192, 128},
                               {"lightblue", 0, 128, 255},   {"lavender", 128, 64, 255},  {"lightgray", 192, 192, 192},
                               {"darkgray", 128, 128, 128}};
  for (int n = 1; n <= 16; ++n) {
    const TColour& c = colours[n - 1];
    EXPECT_EQ(SxfColorToRgb(n), c.R | (c.G << 8) | (c.B << 16)) << n;  // 0x00BBGGRR
    EXPECT_STREQ(SxfPredefinedColors[n - 1].name, c.Name);
  }
  // A number without a colour gives 0, the same value as black, so the result alone can't tell the
  // two apart.
  EXPECT_EQ(SxfColorToRgb(0), 0);
  EXPECT_EQ(SxfColorToRgb(257), 0);
  // Twenty user colours read: numbers 17..36, each the table's entry n - 1.
  for (int i = 0; i < 20; ++i) ConvUserColors.rgb[ConvUserColors.count++] = 0x100 + i;
  EXPECT_EQ(SxfColorToRgb(17), 0x100);
  EXPECT_EQ(SxfColorToRgb(36), 0x100 + 19);
  EXPECT_EQ(SxfColorToRgb(37), 0);
}

TEST_F(SxfCodeTables, LineTypesByName) {
  struct TCase {
    const char* SxfName;
    std::int32_t Class;
    const char* Name;
    const char* Dxf;
    std::int32_t Stroke;
  };
  const TCase cases[] = {
      {"continuous", 1, "実線", "CONTINUOUS", 0},
      {"dashed", 2, "破線", "DASHED", 7500},
      {"dashed spaced", 3, "跳び破線", "跳び破線", 12000},
      {"long dashed dotted", 4, "一点長鎖線", "一点長鎖線", 15250},
      {"long dashed double-dotted", 5, "二点長鎖線", "二点長鎖線", 17000},
      {"long dashed triplicate-dotted", 6, "三点長鎖線", "三点長鎖線", 18750},
      {"dotted", 7, "点線", "DOT", 1750},
      {"chain", 8, "一点鎖線", "DASHDOT", 18500},
      {"chain double dash", 9, "二点鎖線", "DIVIDE", 23500},
      {"dashed dotted", 10, "一点短鎖線", "一点短鎖線", 9250},
      {"double-dashed dotted", 11, "一点二短鎖線", "一点二短鎖線", 16750},
      {"dashed double-dotted", 12, "二点短鎖線", "二点短鎖線", 11000},
      {"double-dashed double-dotted", 13, "二点二短鎖線", "二点二短鎖線", 18500},
      {"dashed triplicate-dotted", 14, "三点短鎖線", "三点短鎖線", 12750},
      {"double-dashed triplicate-dotted", 15, "三点二短鎖線", "三点二短鎖線", 20250},
      {"Dashed", 7, "点線", "DOT", 1750},  // a wrongly cased name is not in the table
      {"wavy", 7, "点線", "DOT", 1750},
  };
  // A name missing from the table falls back to class 7, the dotted line, and the match is
  // case-sensitive.
  for (const TCase& c : cases) {
    ConvLineType t;
    t.values[10] = 99;  // cleared first
    t.number = 5;
    EXPECT_EQ(ConvertSxfLineType(c.SxfName, t), c.Class) << c.SxfName;
    EXPECT_EQ(t.name.Str(), c.Name) << c.SxfName;
    EXPECT_EQ(t.dxfName.Str(), c.Dxf) << c.SxfName;
    EXPECT_EQ(t.stroke, c.Stroke) << c.SxfName;
    EXPECT_EQ(t.values[10], 0);
    EXPECT_EQ(t.number, 0);
  }
  ConvLineType chain;
  ConvertSxfLineType("chain", chain);
  // The dash and gap lengths add up to the stroke expected above: 12000 + 1500 + 3500 + 1500 =
  // 18500.
  EXPECT_EQ(std::vector<std::int32_t>(chain.values, chain.values + 5), (std::vector<std::int32_t>{12000, 1500, 3500, 1500, 0}));
}

TEST_F(SxfCodeTables, LineTypeMapsWidthsAndEffectiveTypes) {
  // Code 4 is entered twice and the first entry wins, giving 12 and not 13. A code that isn't
  // mapped gives type 1.
  ConvLineTypeMap.codes[0] = 4, ConvLineTypeMap.values[0] = 12;
  ConvLineTypeMap.codes[1] = 4, ConvLineTypeMap.values[1] = 13;
  ConvLineTypeMap.count = 2;
  EXPECT_EQ(MapSxfLineType(4), 12);
  EXPECT_EQ(MapSxfLineType(5), 1);
  ConvLineTypeMap.count = 1000;  // a count above the table reads no further than it
  EXPECT_EQ(MapSxfLineType(5), 1);

  // Two widths share code 3, and the first one in the table is taken. A code without a width gets
  // 0.13, the width of a new record.
  const SxfWidthTable widths = {{0.25, 3}, {0.5, 3}, {0.7, 4}};
  ConvAttr a;
  a.widthMode = 2;
  LookupWidthCode(3, a, widths);
  EXPECT_EQ(a.lineWidth, 0.25);
  EXPECT_EQ(a.widthMode, 0);
  LookupWidthCode(9, a, widths);
  EXPECT_EQ(a.lineWidth, 0.13);

  std::vector<ConvPen> pens(256);
  std::vector<ConvLayer> layers(257);
  pens[3].lineType = 7;
  layers[10].lineType = 9;
  ConvEntity e;
  InitConvEntity(e);
  e.attr.pen = 3, e.attr.layer = 10;
  // Type 5 stands for itself, 251 takes the type of the element's pen (pen 3, type 7) and 252 that
  // of its layer (layer 10, type 9). The other two numbers tried fall back to 1.
  const std::pair<std::int16_t, std::int16_t> types[] = {{5, 5}, {251, 7}, {252, 9}, {253, 1}, {300, 1}};
  for (const auto& t : types) {
    e.attr.lineType = t.first;
    EXPECT_EQ(EffectiveLineType(e, pens, layers), t.second) << t.first;
  }

  const std::vector<std::int32_t> keys = {65536 + 4464, 3, 9}, values = {5, 2, -1};
  EXPECT_EQ(MapNativeLineType(4464, keys, values), 5);  // compared on 16 bits
  EXPECT_EQ(MapNativeLineType(8, keys, values), 2);     // not there: native type 3's
  EXPECT_EQ(MapNativeLineType(9, keys, values), 1);     // a negative value
  // Without an entry for native type 3 the second fallback is missing too, and the answer is 1.
  EXPECT_EQ(MapNativeLineType(8, {9}, {4}), 1);
}

TEST_F(SxfCodeTables, ArrowsAndTextBasePoints) {
  struct TArrow {
    std::int32_t Code, Side;
    std::uint8_t Kind;
    double Size;
  };
  // Code 9 is tried on both sides because the side changes its kind, 11 against 1, while the size
  // stays 15.
  const TArrow arrows[] = {{1, 1, 2, 15}, {11, 2, 12, 15}, {2, 1, 8, 5}, {3, 2, 4, 5}, {5, 1, 9, 5},
                           {6, 2, 13, 15}, {7, 1, 5, 5}, {10, 2, 10, 5}, {9, 2, 11, 15}, {9, 1, 1, 15}};
  for (const TArrow& a : arrows) {
    std::uint8_t kind = 0;
    double size = 0;
    SxfArrowToNative(a.Code, a.Side, 2, kind, size);
    EXPECT_EQ(kind, a.Kind) << a.Code;
    EXPECT_EQ(size, a.Size) << a.Code;
  }
  // An unknown code leaves the kind as it was, so the caller has to set it beforehand.
  std::uint8_t kind = 77;
  double size = 1;
  SxfArrowToNative(12, 1, 2, kind, size);
  EXPECT_EQ(kind, 77);

  // For direction 1 the numbering changes from rows to columns: with column (n - 1) % 3 and row (n
  // - 1) / 3, the native number is 3 * column + 3 - row. For n = 4 that is 0 + 3 - 1 = 2.
  // Direction 2 is 10 - n, which is its own inverse.
  const std::uint8_t horizontal[9] = {3, 6, 9, 2, 5, 8, 1, 4, 7};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(SxfTextBaseToNative(n, 1), horizontal[n - 1]) << n;
    EXPECT_EQ(NativeTextBaseToSxf(horizontal[n - 1], 1), n) << n;
    EXPECT_EQ(SxfTextBaseToNative(n, 2), 10 - n);
    EXPECT_EQ(NativeTextBaseToSxf(n, 2), 10 - n);
  }
  // Numbers outside 1 to 9 get a fixed answer instead of the formula, which would turn 10 into 0,
  // no base point at all.
  EXPECT_EQ(SxfTextBaseToNative(0, 1), 1);
  EXPECT_EQ(SxfTextBaseToNative(10, 2), 3);
  EXPECT_EQ(NativeTextBaseToSxf(0, 1), 1);
  EXPECT_EQ(NativeTextBaseToSxf(10, 2), 7);
}

TEST_F(SxfCodeTables, LineFeatureBecomesALineOnTheLayerBelow) {
  ConvAttr attr;
  attr.lineType = 1, attr.pen = 1, attr.lineWidth = 0.13, attr.opacity = 100, attr.color3Mode = 2;
  ConvLineTypeMap.codes[0] = 2, ConvLineTypeMap.values[0] = 6, ConvLineTypeMap.count = 1;
  ConvEntity e;
  std::int32_t ids = 41;
  // The id counter is raised before it is used, 41 becoming 42. Each code goes through its own
  // table: colour 2 is red, line type 2 is mapped to 6 and width 5 is 0.35. SXF layer 1 becomes
  // layer 0, as native layers count from 0.
  BuildLineEntity(e, ids, ConvSxfLine{1, 2, 2, 5, 1, 2, 3, 4}, attr, {{0.35, 5}});
  EXPECT_EQ(ids, 42);
  EXPECT_EQ(e.id, 42);
  EXPECT_EQ(e.kind, ConvKind::Line);
  EXPECT_EQ(e.attr.layer, 0);
  EXPECT_EQ(e.attr.lineType, 6);
  EXPECT_EQ(e.attr.lineColor, 0x0000FF);
  EXPECT_EQ(e.attr.lineWidth, 0.35);
  EXPECT_EQ(e.attr.widthMode, 0);
  EXPECT_EQ(e.geo.line.x2, 3);
  EXPECT_EQ(e.geo.line.y2, 4);
  EXPECT_EQ(e.geo.line.startMarkSize, 0);
}

TEST(ConvTextCodes, SplitIntoLinesWithoutCodes) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Lines;
  };
  const TCase cases[] = {
      {"ab\\Pcd", {"ab", "cd"}},
      {"\\Pab", {"", "ab"}},
      {"ab\\P", {"ab"}},
      {"\\H3.5;abc", {"abc"}},
      {"{\\fＭＳ 明朝;abc}def", {"ＭＳ 明朝;abcdef"}},
      {"{\\fArial;abc}def", {"abcdef"}},
      {"a\\\\b", {"a\\b"}},
      {"a\\}b", {"a}b"}},
      {"a\\{b", {"a{b"}},
      {"}ab", {"}ab"}},
      {"ab}c", {"abc"}},
      {"ab}}c", {"ab}c"}},
      {"x\\Qbc{de", {"xde"}},
      {"x\\Qbc漢de", {"x漢de"}},
      {"\\Lab\\lcd", {"abcd"}},
      {"", {}},
      {"表\\P示", {"表", "示"}},
  };
  // A break at the end adds no empty line, though one at the start does. The argument of a code is
  // skipped up to a semicolon, a brace or a double-byte character, which is why a Japanese font
  // name stays in the text. A closing brace after text is dropped, but one at the start or right
  // after another is kept.
  for (const TCase& c : cases) {
    std::vector<std::string> lines;
    EXPECT_EQ(SplitTextLines(c.Text, lines), static_cast<std::int32_t>(c.Lines.size())) << c.Text;
    EXPECT_EQ(lines, c.Lines) << c.Text;
  }
}

// A run ends at a code, and the code counts as consumed: two letters and the two bytes of the code
// make 4, where the next call starts. A code with an argument is consumed through its semicolon, 2
// + 4 = 6.
TEST(ConvTextCodes, RunsReportBreaksAndStyleChanges) {
  std::int32_t state = 0;
  std::size_t consumed = 0;
  bool lineBreak = false, style = false;
  EXPECT_EQ(NextTextRun("ab\\Lcd", 0, state, consumed, lineBreak, style), "ab");
  EXPECT_TRUE(style);
  EXPECT_FALSE(lineBreak);
  EXPECT_EQ(consumed, 4u);
  EXPECT_EQ(NextTextRun("ab\\Lcd", 4, state, consumed, lineBreak, style), "cd");
  EXPECT_FALSE(style);
  EXPECT_EQ(NextTextRun("ab\\H2;c", 0, state, consumed, lineBreak, style), "ab");
  EXPECT_TRUE(style);
  EXPECT_EQ(consumed, 6u);
}

TEST(ConvTextCodes, EscapingKeepsDoubleByteCharacters) {
  EXPECT_EQ(EscapeFormatChars("a{b}\\c"), "a\\{b\\}\\\\c");
  // "表" is 0x95 0x5C: its trail byte is the backslash and stays alone.
  EXPECT_EQ(EscapeFormatChars("表示"), "表示");
  // A lead byte at the very end has no trail byte to look at and passes through unchanged.
  EXPECT_EQ(EscapeFormatChars(std::string("\x95", 1)), std::string("\x95", 1));
  std::vector<std::string> lines;
  // Escaping and splitting undo each other: braces, a backslash and a character whose trail byte
  // equals a backslash all come back, in one line.
  SplitTextLines(EscapeFormatChars("{表\\示}"), lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"{表\\示}"}));
}

}  // namespace
