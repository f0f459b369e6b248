// Font registration, the font objects and their dictionaries, and the width arrays.
#include <gtest/gtest.h>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_fonts.h"
#include "exchange/pdf_sxf/pdf_test_support.h"
#include "exchange/pdf_sxf/pdf_width_array.h"

namespace {

using pdftest::ObjectBody;
using pdftest::WriteDocument;

// Faces are looked up in a font table shared by the process, so it is prepared once before the
// first test. The width array tests at the end work on plain numbers and do without this fixture.
class PdfFonts : public ::testing::Test {
protected:
  static void SetUpTestSuite() { pdftest::EnsureFontTable(); }
};

// The /W line of a font object.
std::string WidthLine(const std::string& Body) {
  // The blank after "/W" keeps "/WinCharSet" from matching. The result stops before the line end,
  // and a body without widths gives an empty string.
  const std::size_t at = Body.find("/W ");
  return at == std::string::npos ? std::string() : Body.substr(at, Body.find("\r\n", at) - at);
}

TEST_F(PdfFonts, FacesRegisterOnceWithoutRegardToCase) {
  TMemoryStream stream;
  TPDFMaker maker;
  maker.BeginDoc(&stream);
  TPDFFont& first = maker.AddFont("ＭＳ ゴシック");
  TPDFFont& second = maker.AddFont("IPAPGothic");
  EXPECT_EQ(first.Index, 0);
  EXPECT_EQ(second.Index, 1);
  // Finding a face again must not add objects to the document, so the count is compared after the
  // repeated calls.
  const std::int32_t objects = maker.ObjectCount();
  EXPECT_EQ(&maker.AddFont("ipapgothic"), &second);
  // The first reference was taken before the second face was added, so a registered font must keep
  // its address as the list grows.
  EXPECT_EQ(&maker.AddFont("ｍｓ ゴシック"), &first);  // full-width letters fold too
  EXPECT_EQ(maker.ObjectCount(), objects);
  // The text keeps the name its font was registered under.
  maker.GetContents().FontName = "ipapgothic";
  maker.GetContents().TextOut(0, "A", 0, 0, 0, false, 0);
  EXPECT_EQ(maker.GetContents().FontName, "IPAPGothic");
  // The text was set with the lower-case name, yet it selects F1, the second face registered, and
  // no third font.
  EXPECT_NE(maker.GetContents().OperatorText().find("/F1 1 Tf"), std::string::npos);
}

TEST_F(PdfFonts, AFaceIsAType0FontOverACidFontWithADescriptor) {
  TPDFMaker maker;
  const std::string file = WriteDocument(maker, [](TPDFMaker& m) {
    m.GetContents().TextOut(0, "A", 0, 0, 0, false, 0);
    // The leading "@" asks for vertical writing, which shows up as the encoding ending in V.
    m.GetContents().FontName = "@ＭＳ 明朝";
    m.GetContents().TextOut(0, "図", 0, 0, 0, false, 0);
  });
  // Each face takes three objects in a row: the Type0 font, its CIDFont and the descriptor. The
  // first face has 6 to 8 and the second 9 to 11, which is why the references below can be fixed
  // numbers.
  EXPECT_EQ(ObjectBody(file, 6),
            "<<\r\n/Type /Font\r\n/Name /F0\r\n/Subtype /Type0\r\n/BaseFont /MS-Gothic\r\n"
            "/Encoding /90msp-RKSJ-H\r\n/DescendantFonts [7 0 R]\r\n>>\r\n");
  EXPECT_EQ(ObjectBody(file, 7),
            "<<\r\n/Type /Font\r\n/Name /F0\r\n/Subtype /CIDFontType2\r\n/BaseFont /MS-Gothic\r\n"
            "/WinCharSet /128\r\n/CIDSystemInfo <<\r\n/Registry(Adobe)\r\n/Ordering(Japan1)\r\n/Supplement 2\r\n"
            ">>\r\n/DW 1000\r\n/W [34[500]]\r\n/FontDescriptor 8 0 R\r\n>>\r\n");
  EXPECT_EQ(ObjectBody(file, 8),
            "<<\r\n/Type /FontDescriptor\r\n/FontName /MS-Gothic\r\n/Flags 4\r\n"
            "/FontBBox [ -143 -143 1015 872 ]\r\n/StemV 78\r\n/Ascent 872\r\n/CapHeight 872\r\n"
            "/Descent -143\r\n/ItalicAngle 0\r\n>>\r\n");
  // The second face: vertical encoding, and its CIDFont is F0 as well.
  EXPECT_NE(ObjectBody(file, 9).find("/Name /F1\r\n/Subtype /Type0\r\n/BaseFont /MS-Mincho\r\n"
                                     "/Encoding /90msp-RKSJ-V\r\n/DescendantFonts [10 0 R]"),
            std::string::npos);
  EXPECT_NE(ObjectBody(file, 10).find("/Name /F0\r\n"), std::string::npos);
  EXPECT_NE(ObjectBody(file, 10).find("/FontDescriptor 11 0 R"), std::string::npos);
  // The resource names in the page's dictionary must be those the text operators use, F0 and F1,
  // each pointing to the Type0 object.
  const std::string page = ObjectBody(file, 4);
  EXPECT_NE(page.find("/Font <<\r\n/F0 6 0 R\r\n/F1 9 0 R\r\n>>\r\n/ProcSet [ /PDF /Text ]"), std::string::npos);
}

TEST_F(PdfFonts, WidthArraysOfInstalledAndMissingFaces) {
  // Widths are listed by character number, and only for characters that were written. A, B and C
  // are 34 to 36, all 500 wide, so one range covers them; "i" is 74 while "l" and "m" are 77 and
  // 78, so the gap starts a new list.
  struct {
    const char* face;
    const char* text;
    const char* widths;
  } const cases[] = {
      // Monospaced: half-width 500, full-width 1000, in compact ranges.
      {"ＭＳ ゴシック", "ABCぁあ", "/W [34 36 500 842 843 1000]"},
      {"ＭＳ ゴシック", "", "/W []"},
      // A proportional face keeps all its widths in the exact form.
      {"ＭＳ Ｐゴシック", "ilm", "/W [74[270]77[270 871]]"},
      // A face the table lacks is measured with the face the platform puts in its place.
      {"Keine Gothic", "AB", "/W [34 35 500]"},
  };
  for (const auto& c : cases) {
    // A new maker for each case makes the face under test the first one, so its CIDFont is object
    // 7 every time.
    TPDFMaker maker;
    const std::string file = WriteDocument(maker, [&](TPDFMaker& m) {
      m.GetContents().FontName = c.face;
      m.GetContents().TextOut(0, c.text, 0, 0, 0, false, 0);
    });
    EXPECT_EQ(WidthLine(ObjectBody(file, 7)), c.widths) << c.face;
  }
}

TEST_F(PdfFonts, AMissingFaceIsMsGothic) {
  TPDFMaker maker;
  // No text is written: registering the face is enough to get its objects into the file.
  const std::string file = WriteDocument(maker, [](TPDFMaker& m) { m.AddFont("Kein Font"); });
  EXPECT_NE(ObjectBody(file, 6).find("/BaseFont /MS-Gothic\r\n"), std::string::npos);
  // The substitute appears only in the written name; the definition still records that the
  // requested face was not found.
  EXPECT_FALSE(maker.Fonts.Items(0)->Def().FaceInstalled);
}

TEST(PdfWidthArray, CompactFormKeepsHalfAndFullWidths) {
  // Neighbours of equal width become a range "first last width"; a character left alone is written
  // as a list of one.
  EXPECT_EQ(CompactWidthArray({{10, 500}, {11, 500}, {12, 1000}}), "10 11 500 12[1000]");
  // The width 600 is neither half nor full and is dropped. 10 and 12 are then no longer
  // neighbours, so they stay separate although their widths are equal.
  EXPECT_EQ(CompactWidthArray({{10, 500}, {11, 600}, {12, 500}}), "10[500]12[500]");
  // A repeated number is not a successor, so it starts a new entry and is written twice.
  EXPECT_EQ(CompactWidthArray({{1, 500}, {1, 500}, {5, 1000}, {6, 1000}}), "1[500]1[500]5 6 1000");
  EXPECT_EQ(CompactWidthArray({}), "");
}

TEST(PdfWidthArray, ExactFormWritesRangesListsAndSingles) {
  // Whether the first two widths of a group are equal decides its form. 500 500 600 opens a range
  // and leaves 12 on its own, while 500 600 600 opens a list that keeps the equal pair at its end.
  // A gap in the numbers ends either form, as between 6 and 8.
  struct {
    std::vector<TCidWidth> pairs;
    const char* text;
  } const cases[] = {
      {{{10, 500}, {11, 600}, {12, 600}}, "10[500 600 600]"},
      {{{10, 500}, {11, 500}, {12, 600}}, "10 11 500 12[600]"},
      {{{10, 500}, {11, 500}, {12, 500}, {20, 300}}, "10 12 500 20[300]"},
      {{{1, 500}, {1, 500}}, "1[500]1[500]"},
      {{{5, 1}, {6, 2}, {8, 3}, {9, 3}}, "5[1 2]8 9 3"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExactWidthArray(c.pairs), c.text);
}

}  // namespace
