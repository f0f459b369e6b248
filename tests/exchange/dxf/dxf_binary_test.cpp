// Binary DXF files: the groups turned into the text they stand for, and drawings that
// ezdxf saved both ways read by the three passes to the same records, layers and scale.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dxf_entity_test_support.h"
#include "dxf_test_support.h"
#include "exchange/dxf/dxf_binary.h"
#include "exchange/dxf/dxf_group.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/stream.h"
#include "platform/text_file.h"
#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

// A binary DXF file built group by group.
class TBinaryDxf {
public:
  // The length 22 is given because the sentinel ends in a zero byte: built from the bare literal,
  // the string would stop there and lose it.
  explicit TBinaryDxf(bool TwoByteCodes) : TwoByteCodes(TwoByteCodes), Bytes("AutoCAD Binary DXF\r\n\x1a\0", 22) {}
  // The value carries no length; the zero byte after the text is what ends it.
  TBinaryDxf& Str(int Code, std::string_view Text) {
    PutCode(Code);
    Bytes += Text;
    Bytes += '\0';
    return *this;
  }
  // The bits go through an integer, so the file gets the low byte first whatever the byte order of
  // the machine.
  TBinaryDxf& Real(int Code, double Value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &Value, sizeof bits);
    PutCode(Code);
    PutLittleEndian(bits, 8);
    return *this;
  }
  // Bytes is here the width of the value and hides the string member. The width is not written to
  // the file, so it must be the one the reader expects for Code. A negative value keeps its low
  // bytes: -3 in 2 bytes becomes FD FF.
  TBinaryDxf& Int(int Code, std::int64_t Value, int Bytes) {
    PutCode(Code);
    PutLittleEndian(static_cast<std::uint64_t>(Value), Bytes);
    return *this;
  }
  // One byte holds the length, so Data may have at most 255 bytes. Empty data is a valid chunk and
  // reads as an empty line.
  TBinaryDxf& Chunk(int Code, std::string_view Data) {
    PutCode(Code);
    Bytes += static_cast<char>(Data.size());
    Bytes += Data;
    return *this;
  }
  // A code without its value, for files that break off; Raw then adds whatever part of the value
  // is wanted.
  TBinaryDxf& Code(int Code) {
    PutCode(Code);
    return *this;
  }
  // A plain literal is taken up to its first zero byte, so data with zeros needs a string_view
  // with its length.
  TBinaryDxf& Raw(std::string_view Data) {
    Bytes += Data;
    return *this;
  }
  const std::string& Data() const { return Bytes; }
  std::string Text() const {
    const std::vector<std::uint8_t> t = BinaryDxfAsText(Bytes);
    return std::string(t.begin(), t.end());
  }

private:
  // In the one-byte form 255 marks an escape, so codes from 255 up are written as FF and two
  // bytes: 1001 becomes FF E9 03. In the two-byte form each code takes two bytes, low byte first.
  void PutCode(int Code) {
    if (!TwoByteCodes && Code < 255) {
      Bytes += static_cast<char>(Code);
      return;
    }
    if (!TwoByteCodes) Bytes += '\xff';
    PutLittleEndian(static_cast<std::uint64_t>(Code), 2);
  }
  void PutLittleEndian(std::uint64_t V, int Count) {
    for (int i = 0; i < Count; ++i) Bytes += static_cast<char>((V >> (8 * i)) & 0xff);
  }
  bool TwoByteCodes;
  std::string Bytes;
};

struct TAsTextCase {
  const char* Name;
  TBinaryDxf File;
  const char* Text;
};

// Codes are padded to three columns and a chunk becomes hex digits. The cases that break off keep
// the whole groups before the break and drop only the last one.
TEST(BinaryDxfAsText, GivesEachGroupAsItsTextLines) {
  const TAsTextCase cases[] = {
      {"two-byte codes, every value form",
       TBinaryDxf(true)
           .Str(0, "SECTION")
           .Str(2, "ENTITIES")
           .Str(0, "LINE")
           .Real(10, 0.1)
           .Real(20, -2.5e-7)
           .Real(40, 1e300)
           .Int(70, -3, 2)
           .Int(90, 70000, 4)
           .Int(160, std::int64_t{1} << 40, 8)
           .Int(290, 1, 1)
           .Chunk(310, "\x01\xab\xff")
           .Str(1001, "APP")
           .Chunk(1004, "")
           .Int(1071, -70000, 4)
           .Str(0, "EOF"),
       "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0.1\n 20\n-2.5e-07\n 40\n1e+300\n 70\n-3\n 90\n70000\n"
       "160\n1099511627776\n290\n1\n310\n01ABFF\n1001\nAPP\n1004\n\n1071\n-70000\n  0\nEOF\n"},
      {"one-byte codes, 255 and two bytes for a larger one",
       TBinaryDxf(false).Str(0, "SECTION").Str(1001, "APP").Real(1040, 1.25).Int(1070, -3, 2).Str(0, "EOF"),
       "  0\nSECTION\n1001\nAPP\n1040\n1.25\n1070\n-3\n  0\nEOF\n"},
      {"line breaks and a Ctrl-Z inside a string become spaces",
       TBinaryDxf(true).Str(0, "SECTION").Str(1, "a\r\nb\x1a"), "  0\nSECTION\n  1\na  b \n"},
      {"a real the file ends inside is left out", TBinaryDxf(true).Str(0, "SECTION").Code(10).Raw("12345"),
       "  0\nSECTION\n"},
      {"a string without its zero byte is left out", TBinaryDxf(true).Str(0, "SECTION").Code(1).Raw("abc"),
       "  0\nSECTION\n"},
      {"a chunk longer than the bytes left is left out",
       TBinaryDxf(true).Str(0, "SECTION").Code(310).Raw("\x05\x01\x02"), "  0\nSECTION\n"},
      {"a code the file ends inside is left out", TBinaryDxf(true).Str(0, "SECTION").Raw("\x0a"), "  0\nSECTION\n"},
      {"an escaped one-byte code cut off is left out", TBinaryDxf(false).Str(0, "SECTION").Raw("\xff\x01"),
       "  0\nSECTION\n"},
  };
  for (const TAsTextCase& c : cases) EXPECT_EQ(c.File.Text(), c.Text) << c.Name;
}

TEST(BinaryDxfAsText, OnlyTheSentinelMakesAFileBinary) {
  EXPECT_TRUE(IsBinaryDxf(std::string_view("AutoCAD Binary DXF\r\n\x1a\0rest", 26)));
  EXPECT_FALSE(IsBinaryDxf("  0\nSECTION\n"));
  EXPECT_FALSE(IsBinaryDxf(std::string_view("AutoCAD Binary DXF\r\n\x1a", 21)));  // one byte short
  EXPECT_TRUE(BinaryDxfAsText("  0\nSECTION\n  0\nEOF\n").empty());
}

// The parameter is the DXF version handed to the fixtures script.
class BinaryDxfFilesTest : public DxfTest, public ::testing::WithParamInterface<const char*> {
protected:
  // What the passes make of File: its scale, its layers (name and colour) and its
  // records and block records in their packed byte form, with their texts.
  struct TRead {
    double Scale = 0;
    std::vector<std::pair<std::string, std::int32_t>> Layers;
    std::string Records, BlockRecords;
    std::vector<std::string> Texts;
    std::int32_t Count = 0;
  };
  // Runs the scale, tables and entity passes in turn on one file. The checks are EXPECT, since a
  // fatal gtest assertion can't be used in a function that returns a value.
  TRead ReadAll(const std::string& File) {
    // Both files are read in one test, so the second must not start from what the first left
    // behind.
    ResetAll();
    TRead r;
    r.Scale = EstimateDxfScale(false, File);
    TDrawData data;
    EXPECT_TRUE(ReadDxfTables(false, File, DxfLayerNameMode::IntoDrawing, data));
    for (const TIni_Layer& l : data.Layers) r.Layers.emplace_back(l.Name, l.Color);
    TDxfDrawing d;
    d.Target.KeepBlocks = true;
    r.Count = d.Read(File);
    EXPECT_FALSE(d.Failed);
    r.Records = Packed(d.Recs);
    r.BlockRecords = Packed(d.BlockRecs);
    for (const TCadRec& rec : d.Recs) r.Texts.push_back(d.Text(rec));
    return r;
  }
  // Comparing the packed bytes covers whatever WriteCadRecs stores, with no tolerance.
  static std::string Packed(const TAry_CadRec& Recs) {
    TMemoryStream s;
    EXPECT_TRUE(WriteCadRecs(s, Recs));
    return std::string(s.Bytes().begin(), s.Bytes().end());
  }
};

// The drawing as text and as binary from the fixtures script: the same groups, so the
// passes must make the same of both, down to the last bit of every coordinate.
TEST_P(BinaryDxfFilesTest, ReadsAsTheSameDrawingSavedAsText) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QString::fromStdString(::kvtest::SourcePath("tests/tools/make_dxf_fixtures.py")), QStringLiteral("binary"),
           QString::fromStdString(Scratch.Os("text.dxf")), QString::fromStdString(Scratch.Os("binary.dxf")),
           QString::fromUtf8(GetParam())});
  // Stops the test if the script doesn't start, runs over 60 seconds or fails, as there would be
  // no files to compare.
  ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
  const TRead text = ReadAll(Scratch.Path("text.dxf"));
  const TRead binary = ReadAll(Scratch.Path("binary.dxf"));
  // Without a lower bound, two readings that both came out empty would pass as equal.
  ASSERT_GE(text.Count, 8);
  EXPECT_EQ(binary.Count, text.Count);
  EXPECT_EQ(binary.Scale, text.Scale);
  EXPECT_EQ(binary.Layers, text.Layers);
  EXPECT_EQ(binary.Texts, text.Texts);
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not the packed
  // bytes.
  EXPECT_TRUE(binary.Records == text.Records) << "the records differ";
  EXPECT_TRUE(binary.BlockRecords == text.BlockRecords) << "the block records differ";
}

INSTANTIATE_TEST_SUITE_P(Versions, BinaryDxfFilesTest, ::testing::Values("R12", "R2000"));

// The peak resident size in KB since the last reset (false where the system keeps none).
bool ResetPeakMemory() {
  // Writing 5 to clear_refs makes Linux set the peak resident size back to the current one.
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  // The text is buffered, so a refused write may show only when the file is closed. fclose stands
  // first so that it runs even if fputs failed.
  return std::fclose(f) == 0 && ok;
}
// Reads the VmHWM line: the 6 skips its label, and atoll passes over the blanks and stops at the
// unit. Gives -1 if there is no such line.
std::int64_t PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

// The passes read a binary file's text as it is made: neither the file nor its text (here
// 20 MB, about twice that as text) is held whole.
TEST_F(DxfTest, ABinaryFileIsReadAsItsTextWithoutBeingHeldWhole) {
  // Each real takes 10 bytes, 2 for the code and 8 for the value, which makes the 20 MB.
  constexpr int reals = 2000000;
  {
    // The inner block destroys the builder and its copy of the file before the peak is reset.
    TBinaryDxf file(true);
    file.Str(0, "SECTION").Str(2, "ENTITIES");
    for (int i = 0; i < reals; ++i) file.Real(10, i * 0.001);
    file.Str(0, "ENDSEC").Str(0, "EOF");
    Scratch.Put("big.dxf", file.Data());
  }
  const std::int64_t fileKb = static_cast<std::int64_t>(std::filesystem::file_size(Scratch.Os("big.dxf")) / 1024);
  if (!ResetPeakMemory()) GTEST_SKIP() << "no peak memory to reset here";
  const std::int64_t before = PeakMemoryKb();
  TTextFile text;
  ASSERT_TRUE(OpenDxfTextFile(text, Scratch.Path("big.dxf")));
  std::string line, last;
  std::int64_t lines = 0;
  // The line is copied only after a successful read, so last holds the final line when the loop
  // ends.
  for (; text.ReadLine(line); ++lines) last = line;
  EXPECT_EQ(last, "EOF");
  // Two lines a group: the reals and the four strings SECTION, ENTITIES, ENDSEC and EOF, 4000008
  // lines in all.
  EXPECT_EQ(lines, 2 * (reals + 4));
  // The file is about 19531 KB, so the peak may grow by less than 4882 KB; holding the file or its
  // text would go far past that.
  EXPECT_LT(PeakMemoryKb() - before, fileKb / 4);
}

// A binary file saved by another program: its one text, on layer 0.
TEST_F(DxfTest, BinarySampleOpensWithItsText) {
  const std::string sample = ::kvtest::SamplePath("dxf/bin_dxf_r2000.dxf");
  if (sample.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
  TDxfDrawing d;
  ASSERT_EQ(d.Read(sample), 1);
  EXPECT_FALSE(d.Failed);
  // Records are indexed from 1, so with a count of one the record is Recs[1].
  ASSERT_EQ(d.Recs.Count(), 1);
  EXPECT_EQ(d.Recs[1].Kind, CadKind::Text);
  EXPECT_EQ(d.Text(d.Recs[1]), "ezdxf");
  EXPECT_DOUBLE_EQ(d.Recs[1].Height, 2.5);
}

}  // namespace
