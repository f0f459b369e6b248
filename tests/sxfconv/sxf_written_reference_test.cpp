// Both writers of our SXF library give, byte for byte, the files kept in tests/data/sxf/
// for random records of every kind: files written before the feature records were kept
// by kind, so a change of how the library holds them shows in any byte it changes.
// With KV_WRITE_SXF_REFERENCES set the test writes the files anew instead.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/source_paths.h"
#include "sxf_library_support.h"
#include "sxfconv/sxflib/sxf_files.h"

using namespace kvtest;
using namespace sxflib;

namespace {

std::string WrittenSxfBytes(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A written file with its FILE_NAME record (the file's own name and the time of
// writing) left out, so files written at other times and places compare.
std::string SxfFileWithoutItsName(const std::string& Text) {
  const std::size_t at = Text.find("FILE_NAME(");
  const std::size_t end = at == std::string::npos ? at : Text.find(");", at);
  if (end == std::string::npos) return Text;
  return Text.substr(0, at) + Text.substr(end + 2);
}

}  // namespace

TEST(SxfWrittenReferenceTest, BothFormsEqualTheirReferenceFiles) {
  QTemporaryDir dir;
  for (const SxfCalls* calls : {&Part21Calls(), &Ap202Calls()}) {
    std::mt19937 rng(11);
    const SxfDrawing d = RandomDrawing(rng, 2);
    const std::string name = calls->Form == 1 ? "written_random_records.sfc" : "written_random_records.p21";
    const std::string path = dir.path().toStdString() + "/" + name;
    std::string why;
    ASSERT_TRUE(WriteThroughCalls(*calls, path, d, why)) << why;
    const std::string written = SxfFileWithoutItsName(WrittenSxfBytes(path));
    ASSERT_NE(written.find("ENDSEC;"), std::string::npos) << name;
    const std::string reference = DataPath("sxf/" + name);
    if (std::getenv("KV_WRITE_SXF_REFERENCES")) {
      std::ofstream(reference, std::ios::binary) << written;
      continue;
    }
    const std::string kept = WrittenSxfBytes(reference);
    ASSERT_FALSE(kept.empty()) << reference;
    EXPECT_EQ(written.size(), kept.size()) << name;
    EXPECT_TRUE(written == kept) << name;
  }
}

// Both files handed out in pieces are the whole file, piece boundaries anywhere in it;
// a piece refused stops the write with false.
TEST(SxfWrittenReferenceTest, FilesWrittenInPiecesAreTheWholeFile) {
  std::mt19937 rng(12);
  SxfDrawing d = RandomDrawing(rng, 12);
  d.header.timeStamp = "2026-1-2T3:4:5";
  for (int form : {1, 2}) {
    SCOPED_TRACE(form);
    const std::string whole = form == 1 ? WriteSfc(d) : WriteAp202(d);
    ASSERT_GT(whole.size(), 3 * SxfOutputPieceBytes);
    std::string joined;
    std::size_t pieces = 0;
    const SxfOutput gather = [&](std::string_view Piece) {
      joined += Piece;
      ++pieces;
      return true;
    };
    ASSERT_TRUE(form == 1 ? WriteSfc(d, gather) : WriteAp202(d, gather));
    EXPECT_GT(pieces, 3u);
    EXPECT_TRUE(joined == whole);
    std::size_t offered = 0;
    const SxfOutput refuseSecond = [&](std::string_view) { return ++offered < 2; };
    EXPECT_FALSE(form == 1 ? WriteSfc(d, refuseSecond) : WriteAp202(d, refuseSecond));
  }
}
