// A test page judged by the outside PDF tools: qpdf checks the structure, pdffonts the
// fonts, pdftoppm renders it (with poppler-data's CMaps) and pdftotext reads the text.
#include <gtest/gtest.h>

#include <QImage>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "exchange/pdf_sxf/pdf_test_support.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"

namespace {

using pdftest::RunTool;

// A rectangle of the page in points (origin lower left).
struct TBox {
  double Left, Bottom, Right, Top;
};

// The page height in points, needed to turn PDF heights, counted from below, into image rows,
// counted from above.
constexpr int cPageHeight = 842;

// Two full-width and four half-width characters take 4 times the size, 96 points; the box allows
// 4.5 for some slack.
const TBox cHorizontalText{100, 695, 100 + 24 * 4.5, 724};  // "図面 ABC" at 24 points
// The text is centred on x = 300, so the box is 12 points wide to either side, and two characters
// of 24 points reach down from 700 to 652.
const TBox cVerticalText{288, 652, 312, 700};               // "図面" down from (300, 700)
const TBox cHatch{100, 400, 200, 500};
const TBox cPicture{300, 400, 380, 480};
const TBox cBlank{400, 100, 550, 250};

// The positions must agree with the boxes above, because the pixel counts look only there.
// Anything added to the page has to stay out of the blank box.
void DrawTestPage(TPDFMaker& Maker) {
  TPDFContents& page = Maker.GetContents();
  page.SetFontSize(24);
  page.TextOut(0, "図面 ABC", 100, 700, 0, false, 0);
  page.FontName = "@ＭＳ 明朝";
  page.TextOut(0, "図面", 300, 700, 0, false, 0);

  page.StrokeColor = 0x000000;
  page.SetLineWidth(2);
  page.DrawLine(50, 50, 546, 50);
  page.SetLineStyle(2);
  page.DrawLine(50, 60, 546, 60);
  // The style stays set on the page until changed, so the ellipse would otherwise be drawn in
  // style 2 as well.
  page.SetLineStyle(1);
  page.DrawEllipse(false, 50, 550, 150, 600);

  TPDFContents& cell = Maker.CreateContents();
  cell.SetLineWidth(1);
  cell.DrawLine(0, 0, 10, 10);
  // The cell must be drawn and registered first, since the number returned here is what the fill
  // colour refers to.
  const std::int32_t hatch = Maker.AddPattern(&cell, 10, 10);
  // The pattern colour is read in the current colour space, so the space has to be selected before
  // the colour.
  page.SelectPatternColorSpace();
  page.SetPatternColor(0x800000, hatch);
  page.Rectangle(cHatch.Left, cHatch.Bottom, cHatch.Right - cHatch.Left, cHatch.Top - cHatch.Bottom);
  page.Fill();

  TPDFImage picture;
  // Eight pixels are stretched over 80 points, so the picture also shows that images are scaled to
  // their box.
  picture.Bitmap = QImage(8, 8, QImage::Format_RGB32);
  picture.Bitmap.fill(qRgb(255, 0, 0));
  const std::int32_t image = Maker.AddImage(picture);
  page.DrawImage(image, cPicture.Left, cPicture.Bottom, cPicture.Right - cPicture.Left,
                 cPicture.Top - cPicture.Bottom, 0);
}

class PdfOutsideTools : public ::testing::Test {
protected:
  // The page is built once and then only read by the tests. EndDoc must come last here, as the
  // outside tools need the finished file.
  static void SetUpTestSuite() {
    pdftest::EnsureFontTable();
    Folder = new TScratchFolder;
    TPDFMaker maker;
    maker.Title = "図面";
    maker.BeginDoc(std::make_unique<TAtomicFileWriter>(Folder->Path("page.pdf")));
    DrawTestPage(maker);
    maker.EndDoc(true);
  }
  static void TearDownTestSuite() {
    delete Folder;
    Folder = nullptr;
  }
  static std::string File() { return Folder->Os("page.pdf"); }

  // Pixels of the rendered page in a box, at one pixel per point, that Test accepts.
  static int CountPixels(const QImage& Page, const TBox& Box, bool (*Test)(QRgb)) {
    int count = 0;
    // A box top of 724 becomes row 842 - 724 = 118 and the bottom 695 ends the loop before row
    // 147, so 29 rows are counted. The boxes must lie within the page, as the coordinates are not
    // checked.
    for (int y = static_cast<int>(cPageHeight - Box.Top); y < cPageHeight - Box.Bottom; ++y)
      for (int x = static_cast<int>(Box.Left); x < Box.Right; ++x)
        if (Test(Page.pixel(x, y))) ++count;
    return count;
  }

  static TScratchFolder* Folder;
};

TScratchFolder* PdfOutsideTools::Folder = nullptr;

// The threshold leaves out pale edge pixels from smoothing. The dark blue hatch has a grey value
// of 20 and counts as ink.
bool IsInk(QRgb P) { return qGray(P) < 160; }
bool IsRed(QRgb P) { return qRed(P) > 200 && qGreen(P) < 60 && qBlue(P) < 60; }

TEST_F(PdfOutsideTools, QpdfFindsNoFault) {
  std::string report;
  EXPECT_EQ(RunTool("qpdf", {"--check", File()}, &report), 0) << report;
  EXPECT_NE(report.find("No syntax or stream encoding errors found"), std::string::npos) << report;
}

TEST_F(PdfOutsideTools, FontsAreCidFontsInBothShiftJisCMapsNotEmbedded) {
  std::string report;
  ASSERT_EQ(RunTool("pdffonts", {File()}, &report), 0) << report;
  int fonts = 0;
  for (const char* cmap : {"90msp-RKSJ-H", "90msp-RKSJ-V"}) {
    const std::size_t at = report.find(cmap);
    ASSERT_NE(at, std::string::npos) << report;
    // The search goes back to the start of the line that holds the CMap name. On the first line
    // rfind finds nothing, and npos + 1 wraps to 0, which is the right start.
    const std::size_t begin = report.rfind('\n', at) + 1;
    const std::string line = report.substr(begin, report.find('\n', at) - begin);
    EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
    EXPECT_NE(line.find(" no "), std::string::npos) << line;  // not embedded
    ++fonts;
  }
  EXPECT_EQ(fonts, 2);
  EXPECT_NE(report.find("MS-Gothic"), std::string::npos);
  EXPECT_NE(report.find("MS-Mincho"), std::string::npos);
}

TEST_F(PdfOutsideTools, TheRenderedPageShowsTextHatchAndPicture) {
  const std::string prefix = Folder->Os("page");
  std::string report;
  // At 72 dots per inch one pixel is one point, as CountPixels expects; with -singlefile the
  // output is the prefix plus ".png", without a page number.
  ASSERT_EQ(RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", File(), prefix}, &report), 0) << report;
  const QImage page(QString::fromStdString(prefix + ".png"));
  // An image that could not be loaded has height 0, so this also stops the test before pixels are
  // read from nothing.
  ASSERT_EQ(page.height(), cPageHeight);
  EXPECT_GT(CountPixels(page, cHorizontalText, IsInk), 300);
  EXPECT_GT(CountPixels(page, cVerticalText, IsInk), 150);
  EXPECT_GT(CountPixels(page, cHatch, IsInk), 500);
  EXPECT_LT(CountPixels(page, cHatch, IsInk), 100 * 100 / 2);  // hatched, not filled
  // At least nine tenths of the 6400 pixels, 5760, must be red, which leaves room for blended
  // edges.
  EXPECT_GT(CountPixels(page, cPicture, IsRed), 80 * 80 * 9 / 10);
  EXPECT_EQ(CountPixels(page, cBlank, IsInk), 0);
}

TEST_F(PdfOutsideTools, TheTextReadsBackAsJapanese) {
  std::string text;
  ASSERT_EQ(RunTool("pdftotext", {"-enc", "UTF-8", File(), "-"}, &text), 0) << text;
  // The tool is asked for UTF-8, so the expected text is converted from Shift-JIS before the bytes
  // are compared.
  EXPECT_NE(text.find(SjisToUtf8("図面 ABC")), std::string::npos) << text;
  std::string info;
  ASSERT_EQ(RunTool("pdfinfo", {File()}, &info), 0);
  EXPECT_NE(info.find(SjisToUtf8("図面")), std::string::npos) << info;
}

}  // namespace
