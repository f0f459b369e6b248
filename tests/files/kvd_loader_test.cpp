// The loader's result codes, the repairs of files from early program versions, and
// the version text they are decided by.
#include <gtest/gtest.h>

#include "files/kvd_loader.h"
#include "files/kvd_sample_drawing.h"
#include "files/kvd_test_support.h"
#include "files/old_drawing_writer.h"
#include "files/kvd_writer.h"
#include "files/raw_layout_writer.h"
#include "model/environment/environment_reset.h"
#include "platform/scratch_folder.h"

namespace {

class KvdLoader : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }

  std::int32_t Load(const std::string& Name, TLoadProgressFunc Progress = nullptr) {
    TKvdLoadArgs args;
    args.Drawing = D.Refs();
    args.Progress = std::move(Progress);
    return LoadKvdFile(Dir.Path(Name), args);
  }
  // A plain current file of two lines and a circle with the given writer texts.
  std::string Written(const std::string& Product, const std::string& Version) {
    TKvdDrawingStore s;
    for (std::uint8_t kind : {CadKind::Line, CadKind::Circle, CadKind::Line}) {
      TCadRec& r = s.Elements.Append();
      r.Kind = kind;
      r.Handle = static_cast<std::uint32_t>(s.Elements.Count());
      r.R = 5;
      r.X2 = 10;
      r.Attr.Group = 4;  // no group flag: a renumbering clears it
    }
    TKvdSaveOptions options;
    options.Compressed = false;
    SaveKvdFile(Dir.Path("w.kvd"), s.Refs(), options);
    std::string bytes = Dir.Get("w.kvd");
    Replace(bytes, "Kivado", Product, false);
    Replace(bytes, "1.5.4", Version, true);
    return bytes;
  }
  // Replaces a counted text item's text (its int32 length in front).
  static void Replace(std::string& Bytes, const std::string& From, const std::string& To, bool Counted) {
    kvtest::TRawWriter from, to;
    from.Counted(From);
    to.Counted(To);
    const std::size_t at = Bytes.find(Counted ? from.Bytes : std::string("\x07\x00\x00\x00", 4) + From + '\0');
    ASSERT_NE(at, std::string::npos);
    Bytes.replace(at, Counted ? from.Bytes.size() : From.size() + 5, to.Bytes);
  }

  TScratchFolder Dir;
  TKvdDrawingStore D;
};

TEST_F(KvdLoader, ResultCodes) {
  D.Elements.Append();
  D.StringPool.Append(1, "x");
  TKvdLoadArgs args;
  args.Drawing = D.Refs();
  EXPECT_EQ(LoadKvdFile("", args), KvdLoad::NoFile);
  EXPECT_EQ(D.Elements.Count(), 0);
  EXPECT_EQ(D.StringPool.Count(), 0u);
  EXPECT_EQ(Load("missing.kvd"), KvdLoad::NoFile);
  Dir.Put("foreign.kvd", std::string("\x05hello world, no drawing", 24));
  EXPECT_EQ(Load("foreign.kvd"), KvdLoad::NotDrawing);
  for (auto [version, want] : {std::pair{2500, KvdLoad::TooNew}, std::pair{1500, KvdLoad::Damaged}}) {
    kvtest::TRawWriter w;
    w.Raw("\x07Kivado.", 8).I32(version).I32(0).U8(0).I16(0x7FFF).I32(1);
    Dir.Put("bad.kvd", w.Bytes);
    EXPECT_EQ(Load("bad.kvd"), want) << version;
  }
  Dir.Put("good.kvd", Written("Kivado", "1.5.4"));
  int calls = 0;
  EXPECT_EQ(Load("good.kvd", [&calls](std::int64_t, std::int64_t) { return ++calls == 1; }), KvdLoad::Cancelled);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(D.Elements.Count(), 0);
  EXPECT_EQ(Load("good.kvd"), 1000);
  EXPECT_EQ(D.Elements.Count(), 3);
  // A version field beyond the positive numbers would come back as a negative result,
  // which callers take for an error code of another kind.
  std::string huge = Written("Kivado", "1.5.4");
  huge.replace(8, 4, std::string("\xE8\x03\x00\xF0", 4));
  Dir.Put("huge.kvd", huge);
  EXPECT_EQ(Load("huge.kvd"), KvdLoad::TooNew);
}

TEST_F(KvdLoader, RepairsFollowTheWriterOfTheFile) {
  struct TCase {
    const char* Product;
    const char* Version;
    bool Renumbered;
  };
  Dir.Put("r.kvd", Written("Kivado", "1.5.4"));
  ASSERT_EQ(Load("r.kvd"), 1000);
  const std::int32_t savedGroup = D.Elements[1].Attr.Group;  // as the writer numbered it
  for (const TCase& c : {TCase{"", "1.5.4", true}, TCase{"Kivado", "1.0.1d", true}, TCase{"Kivado", "1.0.1e", false},
                         TCase{"Kivado", "1.0.0", true}, TCase{"Kivado", "1.5.4", false}}) {
    Dir.Put("r.kvd", Written(c.Product, c.Version));
    ASSERT_EQ(Load("r.kvd"), 1000) << c.Product << c.Version;
    // Fresh ids continue after the highest in the file; groups without a flag go.
    EXPECT_EQ(D.Elements[1].Handle, c.Renumbered ? 4u : 1u) << c.Product << c.Version;
    EXPECT_EQ(D.Elements[3].Handle, c.Renumbered ? 6u : 3u);
    EXPECT_EQ(D.Elements[1].Attr.Group, c.Renumbered ? 0 : savedGroup);
  }
}

TEST(ParseVersionString, Fields) {
  struct TCase {
    const char* Text;
    std::int32_t Major, Minor, Release, Letter;
  };
  for (const TCase& c : {TCase{"1.5.4", 1, 5, 4, 0}, TCase{"1.0.1e", 1, 0, 1, 5}, TCase{"1.0.1a", 1, 0, 1, 1},
                         TCase{"2.10", 2, 10, 0, 0}, TCase{"", 0, 0, 0, 0}, TCase{"1.x.3", 1, 0, 0, 0},
                         TCase{"版1.2.3", 1, 2, 3, 0}, TCase{"1.2.3 beta", 1, 2, 3, 0}}) {
    std::int32_t major = 9, minor = 9, release = 9, letter = 9;
    ParseVersionString(c.Text, major, minor, release, letter);
    EXPECT_EQ(major, c.Major) << c.Text;
    EXPECT_EQ(minor, c.Minor) << c.Text;
    EXPECT_EQ(release, c.Release) << c.Text;
    EXPECT_EQ(letter, c.Letter) << c.Text;
  }
}

// What a watcher of the elements is told, and when: once, after the paper and the areas
// are read; then every element once, in order, as it stands at the end of the read (the
// inserts and pictures, whose blocks and boxes later steps may change, aside). An old
// file tells it nothing.
class TRecordingWatcher final : public TKvdElementWatcher {
public:
  void Begin(const TKvdDrawingRefs& D) override {
    ++Begun;
    Paper = *D.Paper;
    Areas = D.Areas->size();
  }
  void TakeFinal(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last) override {
    EXPECT_EQ(Begun, 1);
    EXPECT_EQ(First, static_cast<std::int32_t>(Taken.size()) + 1);
    EXPECT_LE(First, Last);
    for (std::int32_t i = First; i <= Last; ++i) Taken.push_back(kvtest::PackedRec(Elements[i]));
  }
  int Begun = 0;
  TPaperSize Paper;
  std::size_t Areas = 0;
  std::vector<std::string> Taken;
};

TEST_F(KvdLoader, AWatcherIsToldOfEveryElementOnceAsTheReadLeavesIt) {
  TKvdDrawingStore sample;
  kvtest::FillSampleDrawing(sample);
  // A second insert of the sample's block: the read copies a block inserted twice.
  for (const TCadRec& r : TAry_CadRec(sample.Elements))
    if (r.Kind == CadKind::Insert) sample.Elements.Append(r).Handle = 9000;
  SaveKvdFile(Dir.Path("sample.kvd"), sample.Refs(), TKvdSaveOptions{});
  TRecordingWatcher watcher;
  TKvdLoadArgs args;
  args.Drawing = D.Refs();
  args.Watcher = &watcher;
  ASSERT_GE(LoadKvdFile(Dir.Path("sample.kvd"), args), 1000);
  EXPECT_EQ(watcher.Begun, 1);
  EXPECT_EQ(watcher.Paper.Width, D.Paper.Width);
  EXPECT_EQ(watcher.Paper.Height, D.Paper.Height);
  EXPECT_EQ(watcher.Areas, D.Areas.size());
  ASSERT_EQ(watcher.Taken.size(), std::size_t(D.Elements.Count()));
  int compared = 0;
  for (std::int32_t i = 1; i <= D.Elements.Count(); ++i) {
    const TCadRec& r = D.Elements[i];
    if (r.Kind == CadKind::Insert || r.Kind == CadKind::Image) continue;
    EXPECT_EQ(watcher.Taken[std::size_t(i - 1)], kvtest::PackedRec(r)) << i;
    ++compared;
  }
  EXPECT_GT(compared, 10);

  TRecordingWatcher old;
  args.Watcher = &old;
  Dir.Put("old.kvd", kvtest::TOldDrawing(900, "9.0.00").File());
  EXPECT_EQ(LoadKvdFile(Dir.Path("old.kvd"), args), 900);
  EXPECT_EQ(old.Begun, 0);
  EXPECT_TRUE(old.Taken.empty());
}

}  // namespace
