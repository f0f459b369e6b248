#include "exchange/dxf/dxf_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_import_state.h"
#include "platform/text_file.h"

namespace {

enum TKind { Dropped, Str, Real, Int };

struct TExpect {
  TKind Kind;
  const char* Text = "";
  std::int32_t IntValue = 0;
  double RealValue = 0;
};

TExpect S(const char* T) { return {Str, T}; }
TExpect R(double V) { return {Real, "", 0, V}; }
TExpect I(std::int32_t V) { return {Int, "", V}; }
const TExpect D{Dropped};

// One pair as its two lines, and what each pass's reader makes of it.
struct TPairCase {
  const char* Name;
  const char* Lines;
  std::int32_t Code;
  TExpect Header, Tables, Entities;
};

const TPairCase kPairCases[] = {
    {"CodeRightAligned", "  10\n1.5\n", 10, R(1.5), R(1.5), R(1.5)},
    {"CodeWithTrailingBlanks", "10  \n 1.5E+02\n", 10, R(150), R(150), R(150)},
    {"DecimalCommaIsNoNumber", "10\n1,5\n", 10, R(0), R(0), R(0)},
    {"HandleOnlyInEntities", "340\n1F\n", 340, D, D, I(31)},
    {"HandleOfEightDigits", "341\nFFFFFFFF\n", 341, D, D, I(-1)},
    {"HandleOfNineCharacters", "340\n1F2345678\n", 340, D, D, I(0)},
    {"HandleNotHexadecimal", "340\n1G\n", 340, D, D, I(0)},
    {"SubclassOnlyInEntities", "100\nAcDbEntity\n", 100, D, D, S("AcDbEntity")},
    {"AppGroupOnlyInEntities", "102\n{ACAD_REACTORS\n", 102, D, D, S("{ACAD_REACTORS")},
    {"EntityHandleIsAString", "  5\n1A2\n", 5, S("1A2"), S("1A2"), S("1A2")},
    {"StringKeepsItsBlanks", "  1\n  A \n", 1, S("  A "), S("  A "), S("  A ")},
    {"Integer90NotInHeader", " 90\n7\n", 90, D, I(7), I(7)},
    {"Integer1076NotInHeader", "1076\n7\n", 1076, D, I(7), I(7)},
    {"Integer370NotInHeader", "370\n-3\n", 370, D, I(-3), I(-3)},
    {"IntegerWithBlanks", " 62\n     7  \n", 62, I(7), I(7), I(7)},
    {"IntegerNotANumber", " 62\nred\n", 62, I(0), I(0), I(0)},
    {"TrueColour", "420\n16744448\n", 420, I(16744448), I(16744448), I(16744448)},
    {"Real110OnlyInEntities", "110\n2.5\n", 110, D, D, R(2.5)},
    {"Real148OnlyInEntities", "148\n2.5\n", 148, D, D, R(2.5)},
    {"Real1010", "1010\n-0.25\n", 1010, R(-0.25), R(-0.25), R(-0.25)},
    {"Code330Dropped", "330\n1F\n", 330, D, D, D},
    {"Code105Dropped", "105\n1F\n", 105, D, D, D},
    {"Code290Dropped", "290\n1\n", 290, D, D, D},
    {"Code360Dropped", "360\n1F\n", 360, D, D, D},
    {"NegativeCodeDropped", " -1\nanything\n", -1, D, D, D},
    {"ExtendedString", "1000\nxdata\n", 1000, S("xdata"), S("xdata"), S("xdata")},
    {"CrLfLineEnds", " 10\r\n1.5\r\n", 10, R(1.5), R(1.5), R(1.5)},
    {"CarriageReturnInsideIsDropped", "  1\r\nA\rB\n", 1, S("AB"), S("AB"), S("AB")},
    {"CodeOfFiveDigits", "01000\nxdata\n", 1000, S("xdata"), S("xdata"), S("xdata")},
    {"CodeWithLeadingZeros", "0040\n2.5\n", 40, R(2.5), R(2.5), R(2.5)},
    // Real values that are more than a plain decimal up to the line end.
    {"RealWithTrailingBlank", " 10\n-1.5 \n", 10, R(-1.5), R(-1.5), R(-1.5)},
    {"RealWithExponentAfterDigits", " 10\n1.5e3\n", 10, R(1500), R(1500), R(1500)},
    {"RealWithLetterAfterDigits", " 10\n1.5x\n", 10, R(0), R(0), R(0)},
    {"RealWithCarriageReturnInside", " 10\n12\r3\n", 10, R(123), R(123), R(123)},
    {"RealOfTwentyDigits", " 10\n12345678901234567890\n", 10, R(12345678901234567890.0), R(12345678901234567890.0),
     R(12345678901234567890.0)},
    {"RealPointOnly", " 10\n.\n", 10, R(0), R(0), R(0)},
    {"RealSignedPoint", " 10\n+.5\n", 10, R(0.5), R(0.5), R(0.5)},
};

void ExpectPair(const _Group& G, std::int32_t Code, const TExpect& E, const char* Name, const char* Pass) {
  SCOPED_TRACE(std::string(Name) + " in the " + Pass + " pass");
  EXPECT_EQ(G.Code, Code);
  EXPECT_EQ(G.Text, E.Kind == Str ? E.Text : "");
  EXPECT_EQ(G.IntValue, E.Kind == Int ? E.IntValue : 0);
  EXPECT_DOUBLE_EQ(G.RealValue, E.Kind == Real ? E.RealValue : 0);
}

class DxfGroupReaderTest : public DxfTest {
protected:
  void Open(const std::string& Lines) {
    ASSERT_TRUE(OpenDxfTextFile(File, Put("pairs.dxf", Lines)));
  }
  TTextFile File;
  _Group G;
  std::int32_t Lines = 0;
};

}  // namespace

TEST_F(DxfGroupReaderTest, OneTableOverTheThreeVariants) {
  using TReader = void (*)(TTextFile&, _Group&, std::int32_t&);
  struct { const char* Pass; TReader Read; const TExpect TPairCase::*Expect; } readers[] = {
      {"header", [](TTextFile& F, _Group& G, std::int32_t&) { ReadDxfHeaderGroup(F, G); }, &TPairCase::Header},
      {"tables", [](TTextFile& F, _Group& G, std::int32_t&) { ReadDxfTableGroup(F, G); }, &TPairCase::Tables},
      {"entity", ReadDxfGroup, &TPairCase::Entities},
  };
  for (const TPairCase& c : kPairCases) {
    for (const auto& r : readers) {
      // A stale string pair first, then dirty value fields, so every field is seen reset.
      Open(std::string("  1\nstale\n") + c.Lines);
      Lines = 0;
      r.Read(File, G, Lines);
      G.IntValue = 99;
      G.RealValue = 99;
      r.Read(File, G, Lines);
      ExpectPair(G, c.Code, c.*r.Expect, c.Name, r.Pass);
    }
    EXPECT_EQ(Lines, 4) << c.Name;  // the entity reader counts every line
  }
}

// The end of the file's buffer falls at every place of a pair in turn (a comment of
// growing length shifts them); each pair still reads as it does inside the buffer.
TEST_F(DxfGroupReaderTest, PairsAcrossTheFileBuffer) {
  for (int shift = 0; shift < 24; ++shift) {
    std::string text = "999\n" + std::string(static_cast<std::size_t>(shift), 'c') + "\n";
    constexpr int cPairs = 7000;
    for (int i = 0; i < cPairs; ++i)
      text += i % 2 == 0 ? " 10\n" + std::to_string(i) + ".25\n" : "  8\r\nL" + std::to_string(i) + "\r\n";
    Open(text);
    Lines = 0;
    ReadDxfGroup(File, G, Lines);
    ASSERT_EQ(G.Text, std::string(static_cast<std::size_t>(shift), 'c'));
    for (int i = 0; i < cPairs; ++i) {
      ReadDxfGroup(File, G, Lines);
      if (i % 2 == 0) {
        ASSERT_EQ(G.Code, 10) << shift << " " << i;
        ASSERT_EQ(G.RealValue, i + 0.25) << shift << " " << i;
      } else {
        ASSERT_EQ(G.Code, 8) << shift << " " << i;
        ASSERT_EQ(G.Text, "L" + std::to_string(i)) << shift << " " << i;
      }
    }
    EXPECT_TRUE(File.Eof());
    EXPECT_EQ(Lines, 2 * (cPairs + 1));
  }
}

TEST_F(DxfGroupReaderTest, InvalidCodeLinesAreSkippedUpToTwo) {
  Open("LINE\n  10\n2.5\n");
  ReadDxfGroup(File, G, Lines);
  EXPECT_EQ(G.Code, 10);
  EXPECT_DOUBLE_EQ(G.RealValue, 2.5);
  EXPECT_EQ(Lines, 3);

  // Letters, an empty line and a number with a decimal point in a row: not a DXF file,
  // although a valid code follows (the reader takes that line too before it gives up).
  Open("ABC\n\n1.5\n10\n2.5\n");
  Lines = 0;
  try {
    ReadDxfGroup(File, G, Lines);
    ADD_FAILURE() << "no exception";
  } catch (const EDxfInvalidFile& e) {
    EXPECT_STREQ(e.what(), "無効なDXF ファイル");
  }
  EXPECT_EQ(Lines, 4);

  // A tab before the code makes the line invalid too, and reading past the end gives
  // empty lines, so a file cut in the middle of a pair fails on the next read.
  Open("\t10\n1\n  0\n");
  ReadDxfHeaderGroup(File, G);
  EXPECT_EQ(G.Code, 1);
  EXPECT_EQ(G.Text, "  0");
  EXPECT_THROW(ReadDxfHeaderGroup(File, G), EDxfInvalidFile);
}

TEST_F(DxfGroupReaderTest, StringValuesOfUtf8Files) {
  const std::string lines = "  1\n\xE5\x9B\xB3\xE9\x9D\xA2\n  1\n\x90\x7D\x96\xCA\n  1\n\\U+00B0C\n";
  DxfUtf8Text = true;
  Open(lines);
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "図面");
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "");  // Shift-JIS bytes are not well-formed UTF-8
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "°C");  // the escapes are decoded after the UTF-8

  DxfUtf8Text = false;
  Open(lines);
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "\xE5\x9B\xB3\xE9\x9D\xA2");
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "図面");

  // Characters decoded from UTF-8 take the mapping of the \U+ escapes: the empty set
  // (U+2205, "∅" as UTF-8 bytes) reads "φ" both ways, other characters Shift-JIS lacks "?".
  DxfUtf8Text = true;
  Open("  1\n\xE2\x88\x85" "6.1788\n  1\n\\U+2205" "6.1788\n  1\n\xE0\xB8\x81\xE2\x88\x85\n");
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "φ6.1788");
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "φ6.1788");
  ReadDxfTableGroup(File, G);
  EXPECT_EQ(G.Text, "?φ");
}

// DXF's caret notation in every string value: "^ " a literal caret, "^@" to "^_" the
// control characters 0 to 31; a caret before anything else or at the end stays, and a
// double-byte character whose trail byte is 0x5E is no caret.
TEST_F(DxfGroupReaderTest, CaretNotation) {
  const struct {
    const char* Line;
    std::string Text;
  } cases[] = {{"面積^ 8", "面積^8"},
               {"^J^ ", "\n^"},
               {"a^Ib^M^Jc", "a\tb\r\nc"},
               {"^@^_^[", std::string("\0\x1F\x1B", 3)},
               {"^j^?^^x^", "^j^?\x1Ex^"},
               {"\x83\x5E x\x83\x5EJ", "\x83\x5E x\x83\x5EJ"}};
  std::string lines;
  for (const auto& c : cases) lines += std::string("  1\n") + c.Line + "\n";
  Open(lines);
  for (const auto& c : cases) {
    ReadDxfTableGroup(File, G);
    EXPECT_EQ(G.Text, c.Text) << c.Line;
  }
}

// A caret pair at every place of values from 2 to 20 bytes, short values and long ones,
// and one in the line after a value that has none: each value is decoded exactly.
TEST_F(DxfGroupReaderTest, CaretsAtEveryPlaceOfAValue) {
  std::string lines;
  std::vector<std::string> expected;
  for (std::size_t length = 2; length <= 20; ++length) {
    for (std::size_t at = 0; at + 2 <= length; ++at) {
      std::string value(length, 'x');
      value.replace(at, 2, "^J");
      lines += "  1\n" + value + "\n";
      std::string text = value;
      text.replace(at, 2, "\n");
      expected.push_back(text);
    }
    lines += "  1\n" + std::string(length, 'y') + "\n  1\n^J\n";
    expected.push_back(std::string(length, 'y'));
    expected.push_back("\n");
  }
  Open(lines);
  for (const std::string& e : expected) {
    ReadDxfTableGroup(File, G);
    EXPECT_EQ(G.Text, e);
  }
}

TEST(DxfStartTest, TheEleventhOtherPairFails) {
  _Group other{999, "comment"};
  _Group section{0, "SECTION"};
  TDxfStartTest t;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(t.Check(other)) << i;
  EXPECT_FALSE(t.Check(other));
  EXPECT_FALSE(t.Check(section));  // too late

  TDxfStartTest late;
  for (int i = 0; i < 10; ++i) late.Check(other);
  EXPECT_TRUE(late.Check(section));
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(late.Check(other));

  // Exact and untrimmed: neither is the section start.
  TDxfStartTest strict;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(strict.Check(_Group{0, i % 2 ? "section" : " SECTION"}));
  EXPECT_FALSE(strict.Check(_Group{0, "SECTION "}));
}
