// The layout exchange file as the companion layout program writes it (made here by a
// plain Python struct script from the published layout), and what the reader refuses.
#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/layout_exchange_file.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/scratch_folder.h"
#include "support/test_support.h"

namespace {

// Runs the script and returns the bytes it wrote, leaving the file in Dir for tests that read it
// by path. N is passed on only when above 0. The checks are EXPECT because the ASSERT forms need a
// function returning void; after a failure the caller still gets whatever was read.
std::vector<std::uint8_t> WrittenByPython(const TScratchFolder& Dir, const char* Mode, int N = 0) {
  QProcess p;
  QStringList args = {QString::fromStdString(::kvtest::SourcePath("tests/files/write_layout_exchange.py")),
                      QString::fromStdString(Dir.Os("Kivad.$$$")), QString::fromLatin1(Mode)};
  if (N > 0) args << QString::number(N);
  p.start(QStringLiteral("/usr/bin/python3"), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ReadFileBytes(Dir.Path("Kivad.$$$"), bytes));
  return bytes;
}

// The list counts from 1. Record 3 carries TextId 1, and looking up id 1 in the pool gives its
// text, so records and pool are checked against each other.
TEST(LayoutExchangeFile, ReadsTheAreaRecordsAndPoolOfThePublishedLayout) {
  TScratchFolder dir;
  WrittenByPython(dir, "sample");
  TLayoutExchange got;
  ASSERT_EQ(ReadLayoutExchangeFile(dir.Path("Kivad.$$$"), got), TLayoutReadResult::Ok);
  EXPECT_EQ(got.Area.Name, "K1,図面,配置図");
  EXPECT_EQ(got.Area.ScaleDen, 100);
  EXPECT_EQ(got.Area.Scale, 1.0);
  ASSERT_EQ(got.Recs.Count(), 4);
  EXPECT_EQ(got.Recs[1].Kind, 1);
  EXPECT_EQ(got.Recs[1].Attr.Group, 3);
  EXPECT_EQ(got.Recs[1].X2, 1000.0);
  EXPECT_EQ(got.Recs[3].Kind, 4);
  EXPECT_EQ(got.Recs[3].Width, 600.0);
  EXPECT_EQ(got.Recs[3].TextId, 1);
  EXPECT_EQ(got.Recs[4].Kind, 10);
  EXPECT_EQ(got.Recs[4].BHandle, 77u);
  std::int32_t id = 1;
  std::string text;
  StrPoolGet(got.Pool, id, text);
  EXPECT_EQ(text, "配置文字");
}

TEST(LayoutExchangeFile, AFileNotWholeIsRefusedBeforeAnythingIsHandedOn) {
  TScratchFolder dir;
  const std::vector<std::uint8_t> good = WrittenByPython(dir, "sample");
  // Offset of the 4-byte record count, right after the 349 bytes of the area record; the records
  // start at 353.
  const std::size_t countAt = 349;
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<TCase> cases;
  cases.push_back({"cut inside the area record", {good.begin(), good.begin() + 200}});
  // Keeps the area, the count and the first 300 bytes of the records, 653 bytes in all.
  cases.push_back({"cut inside a record", {good.begin(), good.begin() + 349 + 4 + 300}});
  cases.push_back({"cut inside the pool", {good.begin(), good.end() - 3}});
  cases.push_back({"bytes after the pool", good});
  cases.back().Bytes.push_back(0);
  // The sample holds 4 records: -1 is below any valid count, 5 is one too many, and 0x7FFFFFFF
  // would overflow a 32-bit product of count and record size.
  for (std::int32_t n : {-1, 5, 0x7FFFFFFF}) {
    std::vector<std::uint8_t> b = good;
    std::memcpy(&b[countAt], &n, 4);
    cases.push_back({"a count the bytes do not hold", b});
  }
  std::vector<std::uint8_t> den = good;
  // Clears the four bytes of the scale denominator, which is 100 in the sample.
  std::memset(&den[264], 0, 4);
  cases.push_back({"an area without a scale", den});
  for (const TCase& c : cases) {
    TLayoutExchange got;
    // A marker value: it survives only if the reader fills the result after the whole file has
    // passed its checks.
    got.Area.Name = "untouched";
    EXPECT_EQ(ReadLayoutExchangeBytes(c.Bytes.data(), c.Bytes.size(), got), TLayoutReadResult::Damaged) << c.Name;
    EXPECT_EQ(got.Area.Name, "untouched") << c.Name;
    EXPECT_EQ(got.Recs.Count(), 0) << c.Name;
  }
  TLayoutExchange none;
  // An absent file has a result of its own, distinct from Damaged.
  EXPECT_EQ(ReadLayoutExchangeFile(dir.Path("absent.$$$"), none), TLayoutReadResult::Missing);
}

}  // namespace
