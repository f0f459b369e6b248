// The code-page library seen from the DXF reader: absent, present, and never taken from
// anywhere but the absolute folder it is asked for.
#include "exchange/dxf/dxf_code_page_binding.h"
#include "support/source_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "platform/program_path.h"

namespace {

class DxfCodePageBindingTest : public DxfTest {
protected:
  void TearDown() override {
    FreeCodePageLibrary();
    DxfTest::TearDown();
  }
  static std::string LibraryFolder() { return OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::TranzelFolder)); }
  static std::string Decoded(const std::string& Text) {
    std::string t = Text;
    DecodeDxfEscapes(t);
    return t;
  }
};

}  // namespace

TEST_F(DxfCodePageBindingTest, EscapesOfOtherCodePagesNeedTheLibrary) {
  FreeCodePageLibrary();
  EXPECT_EQ(Decoded("A\\M+2A4A1B"), "A\\M+2A4A1B");
  std::string ch = "kept";
  EXPECT_FALSE(DxfBig5CharToAnsi("A4A1", ch));
  EXPECT_EQ(ch, "kept");

  LoadCodePageLibraryFrom(LibraryFolder());
  for (const char* name : {"GetBig5", "GetWansung", "GetJohab", "GetGb2312"}) EXPECT_TRUE(IsCodePageExportBound(name));
  EXPECT_EQ(Decoded("A\\M+2A4A1B"), "A丑B");  // Big5 A4 A1 is U+4E11
  EXPECT_EQ(Decoded("A\\M+3B0A1B"), "A?B");   // a Hangul syllable Shift-JIS lacks still converts
  EXPECT_EQ(Decoded("\\M+4886141"), "?41");   // Johab, then plain digits
  EXPECT_EQ(Decoded("\\M+5D6D0"), "中");
  EXPECT_EQ(Decoded("\\M+2A130"), "\\M+2A130");  // the library decoded "?": kept as written
  EXPECT_TRUE(DxfWansungCharToAnsi("B0A1", ch));
  EXPECT_EQ(ch, "?");
}

TEST_F(DxfCodePageBindingTest, OnlyAnAbsoluteFolderIsSearched) {
  // A copy of the library in the current folder must not be picked up by a relative or
  // empty folder name, nor by a folder without the library.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QFile::copy(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::TranzelFolder) + "/libTranzel.so"),
                          QString::fromStdString(Scratch.Os("libTranzel.so"))));
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Scratch.Os())));
  for (const std::string folder : {"", ".", "subfolder", ".\\"}) {
    LoadCodePageLibraryFrom(folder);
    EXPECT_FALSE(IsCodePageExportBound("GetBig5")) << folder;
  }
  LoadCodePageLibraryFrom(Scratch.Path("missing"));
  EXPECT_FALSE(IsCodePageExportBound("GetBig5"));
  LoadCodePageLibraryFrom(Scratch.Path());  // the same folder named absolutely is fine
  EXPECT_TRUE(IsCodePageExportBound("GetBig5"));
  QDir::setCurrent(previous);
  EXPECT_FALSE(IsCodePageExportBound("GetNothing"));
}
