// The byte layout of the file, the document-level dictionaries, the life cycle of the
// maker and saving through the atomic file writer.
#include <gtest/gtest.h>


#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "exchange/pdf_sxf/pdf_test_support.h"
#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"

namespace {

using pdftest::ObjectBody;
using pdftest::RawStream;
using pdftest::RunTool;
using pdftest::WriteDocument;

// Serves as the reference for a maker with default settings that has written nothing else.
std::string EmptyDocument() {
  TPDFMaker maker;
  return WriteDocument(maker, [](TPDFMaker&) {});
}

// The offsets the cross-reference table gives, in object order.
std::vector<long> XrefOffsets(const std::string& File) {
  std::vector<long> offsets;
  // The line break in front keeps the search from stopping at startxref, which ends in the same
  // letters. The 7 is the length of the searched text, so the position lands on the count line.
  std::size_t at = File.rfind("\nxref\r\n") + 7;
  at = File.find("\r\n", at) + 2 + 20;  // the count line and the free entry
  // An entry is 20 bytes: ten digits of offset, then these ten bytes. The loop ends at the
  // trailer, where they no longer match.
  while (File.compare(at + 10, 10, " 00000 n\r\n") == 0) {
    offsets.push_back(std::stol(File.substr(at, 10)));
    at += 20;
  }
  return offsets;
}

// The number after "/Length " in an object's dictionary; -1 without one.
long LengthEntry(const std::string& Body) {
  const std::size_t at = Body.find("/Length ");
  return at == std::string::npos ? -1 : std::stol(Body.substr(at + 8));
}

TEST(PdfDocument, AnEmptyDocumentHasFiveObjectsInTheirFixedLayout) {
  const std::string file = EmptyDocument();
  EXPECT_EQ(file.substr(0, 11), "%PDF-1.4 \r\n");
  // The header takes 11 bytes, so object 1 starts at offset 11, the same number its
  // cross-reference entry must carry.
  EXPECT_EQ(file.substr(11, 10), "1 0 obj\r\n<");
  EXPECT_EQ(ObjectBody(file, 1), "<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n>>\r\n");
  EXPECT_EQ(ObjectBody(file, 2), "<<\r\n/Kids [4 0 R ]\r\n/Count 1\r\n/Type /Pages\r\n>>\r\n");
  EXPECT_EQ(ObjectBody(file, 4),
            "<<\r\n/Type /Page\r\n/Parent 2 0 R\r\n/MediaBox [ 0 0 596 842 ]\r\n/Resources <<\r\n"
            "/ProcSet [ /PDF ]\r\n>>\r\n/Contents 5 0 R\r\n>>\r\n");
  EXPECT_EQ(pdftest::StreamData(file, 5), "");
  EXPECT_EQ(ObjectBody(file, 6), "");

  const std::size_t xref = file.rfind("\nxref\r\n") + 1;
  const std::string tail = file.substr(xref);
  EXPECT_EQ(tail.substr(0, 6 + 5 + 20), "xref\r\n0 6\r\n0000000000 65535 f\r\n");
  EXPECT_EQ(tail.substr(31, 20), "0000000011 00000 n\r\n");
  // The number after startxref is where the xref keyword stands in the finished file, so it is
  // built from the position found above.
  const std::string trailer = "trailer\r\n<<\r\n/Size 6\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n>>\r\nstartxref\r\n" +
                              std::to_string(xref) + "\r\n%%EOF";
  EXPECT_EQ(tail.substr(31 + 5 * 20), trailer);
  // Every entry gives the real position of its object.
  const std::vector<long> offsets = XrefOffsets(file);
  ASSERT_EQ(offsets.size(), 5u);
  // The length compared is the digits of the object number plus the 6 characters of " 0 obj".
  for (std::size_t i = 0; i < offsets.size(); ++i)
    EXPECT_EQ(file.compare(offsets[i], std::to_string(i + 1).size() + 6, std::to_string(i + 1) + " 0 obj"), 0);
}

TEST(PdfDocument, InformationDictionaryCarriesDateTitleAndCreator) {
  TPDFMaker maker;
  maker.Title = "ab";
  maker.Creator = "Kivado ver.1.5.4";
  const std::string file = WriteDocument(maker, [](TPDFMaker&) {});
  // Title and creator are written as hexadecimal UTF-16 with the high byte first, after the mark
  // FEFF: "ab" becomes 0061 0062.
  EXPECT_EQ(ObjectBody(file, 3),
            "<<\r\n/CreationDate (D:20240203090507)\r\n"
            "/Creator <FEFF004B0069007600610064006F0020007600650072002E0031002E0035002E0034>\r\n"
            "/Producer (Zemra PDF 0.97)\r\n"
            "/Title <FEFF00610062>\r\n>>\r\n");
}

TEST(PdfDocument, PageSizeIsFixedOnceADocumentIsOpen) {
  TPDFMaker maker;
  // Sizes of zero or less are ignored without an error, so the defaults of 596 by 842 remain.
  maker.SetPageWidth(0);
  maker.SetPageHeight(-5);
  EXPECT_EQ(maker.PageWidth(), 596);
  EXPECT_EQ(maker.PageHeight(), 842);
  maker.SetPageWidth(842);
  maker.SetPageHeight(595);
  TMemoryStream stream;
  maker.BeginDoc(&stream);
  try {
    maker.SetPageWidth(100);
    FAIL() << "the size changed while writing";
  } catch (const EPDFError& e) {
    EXPECT_STREQ(e.what(), "出力中はサイズ変更はできません。");
  }
  EXPECT_THROW(maker.SetPageHeight(100), EPDFError);
  maker.EndDoc(false);
  const std::string file(stream.Bytes().begin(), stream.Bytes().end());
  // Shows that the refused changes left no trace: the page keeps the size set before BeginDoc.
  EXPECT_NE(ObjectBody(file, 4).find("/MediaBox [ 0 0 842 595 ]"), std::string::npos);
}

TEST(PdfDocument, MisuseRaisesTheMessages) {
  TPDFMaker maker;
  try {
    maker.GetContents();
    FAIL();
  } catch (const EPDFError& e) {
    EXPECT_STREQ(e.what(), "BeginDocが呼び出されていません");
  }
  try {
    // The cast picks the overload for a plain stream pointer, as BeginDoc also accepts an owned
    // writer. After the refusal the same maker can still open a document.
    maker.BeginDoc(static_cast<TStream*>(nullptr));
    FAIL();
  } catch (const EPDFError& e) {
    EXPECT_STREQ(e.what(), "Invarid Stream");
  }
  TMemoryStream stream;
  maker.BeginDoc(&stream);
  EXPECT_NO_THROW(maker.GetContents());
  maker.EndDoc(false);
  // Ending the document closes access to the contents again, just as before the first BeginDoc.
  EXPECT_THROW(maker.GetContents(), EPDFError);
  TPDFObjectList<> list;
  try {
    list.Items(3);
    FAIL();
  } catch (const EPDFError& e) {
    EXPECT_STREQ(e.what(), "Internel Error Invalid Index 3");
  }
}

// The first document adds text and a pattern, so anything the maker failed to clear would show up
// in the second. Comparing with a fresh maker's output covers object numbers and offsets as well.
TEST(PdfDocument, AReusedMakerWritesAFreshDocument) {
  TPDFMaker maker;
  const std::string first = WriteDocument(maker, [](TPDFMaker& m) {
    m.GetContents().TextOut(0, "A", 1, 1, 0, false, 0);
    m.AddPattern(nullptr, 5, 5);
  });
  const std::string second = WriteDocument(maker, [](TPDFMaker&) {});
  EXPECT_EQ(second, EmptyDocument());
  EXPECT_NE(first, second);
}

TEST(PdfDocument, EveryStreamLengthIsItsByteCount) {
  pdftest::EnsureFontTable();
  TPDFMaker maker;
  const std::string file = WriteDocument(maker, [](TPDFMaker& m) {
    m.GetContents().DrawLine(0, 0, 100, 100);
    TPDFImage image;
    image.Bitmap = QImage(3, 2, QImage::Format_RGB32);
    image.Bitmap.fill(qRgb(1, 2, 3));
    m.AddImage(image);
    m.AddPattern(&m.CreateContents(), 5, 5);
  });
  int streams = 0;
  // Twelve is an upper bound, not the object count: a number without an object yields an empty
  // body, hence no length, and is skipped.
  for (int n = 1; n <= 12; ++n) {
    const long length = LengthEntry(ObjectBody(file, n));
    if (length < 0) continue;
    ++streams;
    EXPECT_EQ(static_cast<std::size_t>(length), RawStream(file, n).size()) << "object " << n;
  }
  // Without this count the test would also pass if no stream were found at all.
  EXPECT_EQ(streams, 4);  // page contents, image, pattern cell, pattern
}

class PdfFileSave : public ::testing::Test {
protected:
  // The fault is set through a free function and not held by the fixture, so it has to be cleared
  // here, even after a failed check, or later saves would fail too.
  void TearDown() override { SetAtomicWriteFault(TAtomicWriteFault::None); }
  TScratchFolder folder;
};

TEST_F(PdfFileSave, AWrittenFileReplacesThePreviousOneAndPassesQpdf) {
  folder.Put("out.pdf", "previous");
  TPDFMaker maker;
  // The maker takes ownership of the writer, so the test can reach the result only through the
  // folder.
  maker.BeginDoc(std::make_unique<TAtomicFileWriter>(folder.Path("out.pdf")));
  maker.GetContents().DrawLine(10, 20, 30, 40);
  maker.EndDoc(true);
  EXPECT_EQ(folder.Get("out.pdf").substr(0, 9), "%PDF-1.4 ");
  std::string report;
  EXPECT_EQ(RunTool("qpdf", {"--check", folder.Os("out.pdf")}, &report), 0) << report;
}

// Covers two points of failure, the document itself and the final rename. Both times the old
// content is read after the inner scope has ended, so the cleanup of maker and writer is tested as
// well.
TEST_F(PdfFileSave, AFailedSaveKeepsThePreviousFile) {
  folder.Put("out.pdf", "previous");
  {
    // The document cannot be written: an image XObject without a picture.
    TPDFMaker maker;
    maker.BeginDoc(std::make_unique<TAtomicFileWriter>(folder.Path("out.pdf")));
    maker.AddObject<TPDFXObject>();
    try {
      maker.EndDoc(true);
      FAIL();
    } catch (const EPDFError& e) {
      EXPECT_STREQ(e.what(), "不正なイメージデータです．");
    }
    // A failed EndDoc still closes the document, so the maker does not stay half open.
    EXPECT_THROW(maker.GetContents(), EPDFError);
  }
  EXPECT_EQ(folder.Get("out.pdf"), "previous");
  {
    // The disk refuses the rename.
    SetAtomicWriteFault(TAtomicWriteFault::Rename);
    TPDFMaker maker;
    maker.BeginDoc(std::make_unique<TAtomicFileWriter>(folder.Path("out.pdf")));
    EXPECT_THROW(maker.EndDoc(true), EInOutError);
  }
  EXPECT_EQ(folder.Get("out.pdf"), "previous");
}

}  // namespace
