// The quick check of a JWW file before it is opened.
#include <gtest/gtest.h>

#include <thread>

#include "exchange/jww/jww_archive.h"
#include "exchange/jww/jww_header.h"
#include "jww_test_support.h"

using namespace kvtest;

namespace {

std::string WithVersion(std::uint32_t Version) {
  TJwwHeaderSpec h;
  h.Version = Version;
  return JwwHeaderBytes(h);
}

struct TCheckCase {
  const char* Name;
  std::string Bytes;   // "<missing>": no file
  std::int32_t Result;
  std::uint8_t Failed;
};

class JwwCheckTest : public JwwReadTest {};

TEST_F(JwwCheckTest, ResultsByWhatTheFileHolds) {
  TJwwHeaderSpec a3;
  a3.PaperCode = 3;
  a3.GroupScales[0] = 50;
  std::string version700 = JwwHeaderBytes(a3);
  std::string cut = version700.substr(0, version700.size() - 1);
  std::string bad = version700;
  bad[7] = ',';
  const TCheckCase cases[] = {
      {"MissingFile", "<missing>", -1, 1},
      {"NotJwwData", bad, -1000, 1},
      {"EmptyFile", "", -1000, 1},
      {"Version500", WithVersion(500), 500, 1},
      {"Version700CutShort", cut, -700, 1},
      {"Version230CutShort", WithVersion(230).substr(0, 200), -230, 1},
      // A version that would read as success or as another result is no JWW file.
      {"VersionZero", WithVersion(0), -1000, 1},
      {"VersionOfAllOnes", WithVersion(0xFFFFFFFFu), -1000, 1},
      {"GoodVersion700", version700, 0, 0},
  };
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = std::string(c.Name) + ".jww";
    if (c.Bytes != "<missing>") Dir.Put(name, c.Bytes);
    std::uint8_t failed = 7;
    std::int32_t paper = -5;
    double scale = -5;
    EXPECT_EQ(CheckJwwFile(true, failed, Dir.Path(name), paper, scale), c.Result);
    EXPECT_EQ(failed, c.Failed);
    EXPECT_EQ(JwwLastVersion, c.Result == 0 ? 700u : 0u);
    if (c.Result == 0) {
      EXPECT_EQ(paper, 3);
      EXPECT_EQ(scale, 50.0);
    }
  }
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(JwwCheckTest, EveryAcceptedVersionPassesWithItsOwnHeaderLayout) {
  for (std::uint32_t v : {230u, 300u, 351u, 420u, 600u, 700u}) {
    SCOPED_TRACE(v);
    Dir.Put("v.jww", WithVersion(v));
    std::uint8_t failed = 1;
    std::int32_t paper = 0;
    double scale = 0;
    EXPECT_EQ(CheckJwwFile(false, failed, Dir.Path("v.jww"), paper, scale), 0);
    EXPECT_EQ(failed, 0);
    // One byte less and the header no longer reads to its end.
    Dir.Put("v.jww", WithVersion(v).substr(0, WithVersion(v).size() - 1));
    EXPECT_EQ(CheckJwwFile(false, failed, Dir.Path("v.jww"), paper, scale), -static_cast<std::int32_t>(v));
  }
}

TEST_F(JwwCheckTest, AFailureWhileReadingIsShownWhenAsked) {
  // The signature and then too few bytes for the version: the read fails inside.
  Dir.Put("short.jww", std::string("JwwData.") + '\x2c');
  for (bool show : {false, true}) {
    SCOPED_TRACE(show);
    ResetMessageBoxTestState();
    std::uint8_t failed = 0;
    std::int32_t paper = 0;
    double scale = 0;
    EXPECT_EQ(CheckJwwFile(show, failed, Dir.Path("short.jww"), paper, scale), -1000);
    EXPECT_EQ(failed, 1);
    const auto& shown = ShownMessageBoxes();
    ASSERT_EQ(shown.size(), show ? 1u : 0u);
    if (show) {
      EXPECT_NE(shown[0].Request.Text.find(JwwTruncatedMessage), std::string::npos);
    }
  }
}

TEST_F(JwwCheckTest, AFolderOfTheNameCannotBeOpened) {
  Dir.Put("folder.jww/inside", "x");
  std::uint8_t failed = 0;
  std::int32_t paper = 0;
  double scale = 0;
  // A folder is no file: it does not exist as one.
  EXPECT_EQ(CheckJwwFile(false, failed, Dir.Path("folder.jww"), paper, scale), -1);
  EXPECT_EQ(failed, 1);
}

// The version and the header of the last check are this thread's: a check on another
// thread, which starts from none, leaves them.
TEST_F(JwwCheckTest, ACheckOnAnotherThreadLeavesThisThreadsVersionAndHeader) {
  TJwwHeaderSpec mine, theirs;
  mine.PaperCode = 3;
  theirs.PaperCode = 4;
  theirs.Version = 420;
  Dir.Put("mine.jww", JwwHeaderBytes(mine));
  Dir.Put("theirs.jww", JwwHeaderBytes(theirs));
  std::uint8_t failed = 1;
  std::int32_t paper = 0;
  double scale = 0;
  ASSERT_EQ(CheckJwwFile(false, failed, Dir.Path("mine.jww"), paper, scale), 0);
  std::uint32_t before = 1, after = 0, theirPaper = 7;
  std::thread other([&] {
    before = JwwLastVersion;
    std::uint8_t f = 1;
    std::int32_t p = 0;
    double s = 0;
    CheckJwwFile(false, f, Dir.Path("theirs.jww"), p, s);
    after = JwwLastVersion;
    theirPaper = JwwHead.PaperCode;
  });
  other.join();
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(after, 420u);
  EXPECT_EQ(theirPaper, 4u);
  EXPECT_EQ(JwwLastVersion, 700u);
  EXPECT_EQ(JwwHead.PaperCode, 3u);
}

}  // namespace
