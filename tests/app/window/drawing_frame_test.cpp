// The drawing frame of a drawing window: the title-block texts and the DXF border a
// frame file asks for, the hand-over of the title-block texts, the paper switch, the
// fit of a drawing to its paper, and deleting a selection with the blocks it used.
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "app/commands/line/draw_command_fixture.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "platform/scratch_folder.h"

namespace kvtest {
namespace {

// Drives the window object W through whole operations and reads the results back from its element,
// block, picture and pattern lists. The frame tests write a frame file, and where needed a DXF or
// a text hand-over, into a scratch folder that the global FrameDir points at for the length of a
// test, then call RebuildFrame and pick out the new records by their role number. The deletion
// tests fill blocks, block content and inserts, mark records through Attr.Tag and call
// DeleteSelection. One compares hand-made cases with written-out results; the other runs a slow
// reference deletion on a copy of the same random drawing and compares what is left.
class DrawingFrameTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    SavedFrameDir = FrameDir;
    FrameDir = IncludeTrailingPathDelimiter(Frames.Path());
    // A paper of the paper list: the frame belongs to the paper's place in it.
    ASSERT_GT(IniPaperCount, 2);
    W->Paper = IniPapers[2];
    Paper = FindPaperSizeIndex(W->Paper);
    ASSERT_GT(Paper, 0);
    // The paper list and the frame folder are global, so the old values are kept here for TearDown
    // to put back.
    SavedName = PaperSizeSettings.FrameDataName[std::size_t(Paper)];
    PaperSizeSettings.FrameDataName[std::size_t(Paper)] = "test";
    PaperSizeSettings.FrameShown[std::size_t(Paper)] = true;
  }
  void TearDown() override {
    FrameDir = SavedFrameDir;
    PaperSizeSettings.FrameDataName[std::size_t(Paper)] = SavedName;
    TDrawCommandTest::TearDown();
  }
  // An ini file written in UTF-8, turned into Shift-JIS by iconv as a user's editor would.
  void PutCp932(const std::string& Name, const QString& Utf8) {
    // The text goes through a file because iconv reads it by name, and its standard output becomes
    // the file the window will read. Each call overwrites utf8.txt, so it can be used several
    // times in a test.
    Frames.Put("utf8.txt", Utf8.toStdString());
    QProcess p;
    p.setStandardOutputFile(QString::fromStdString(Frames.Os(Name)));
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                      QStringLiteral("CP932"), QString::fromStdString(Frames.Os("utf8.txt"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
  }
  // The pointers lead into W->Elements and are not copies, so gather them again after anything
  // that adds or removes records.
  std::vector<const TCadRec*> WithRole(std::uint8_t Role) const {
    std::vector<const TCadRec*> out;
    for (const TCadRec& r : W->Elements)
      if (r.Attr.GeAttr1 == Role) out.push_back(&r);
    return out;
  }

  TScratchFolder Frames;
  std::string SavedFrameDir, SavedName;
  std::int32_t Paper = -1;
};

// The file places item 7 and the hand-over supplies its text; the two meet in one record of role
// 17. Pen 5 and the 10 degrees come from the file, while layer 15 and width 0.13 are not set
// there.
TEST_F(DrawingFrameTest, TitleBlockItemsBecomeTextsOfTheirRole) {
  PutCp932("test.kvf", QStringLiteral("[図枠情報]\n図枠デ－タ名(拡張子抜き)=test\n枠文字列回転=1\n"
                                      "[工事項目作図位置]\n7記入フラグ=1\n7Ｘ座標=100\n7Ｙ座標=20\n7文字種番号=0\n7ペン番号=5\n"
                                      "7文字角度=10\n"));
  PutCp932("zuwaku.$$$", QStringLiteral("[項目]\n項目7=新築工事\n"));
  struct TCase {
    std::uint8_t Direction;
    // Direction 1 keeps the file's 10 degrees. Direction 0 turns the text back by a quarter: 10 -
    // 90 = -80, which is expected as 280.
    double Angle;  // degrees
  } cases[] = {{1, 10}, {0, 280}};
  for (const TCase& c : cases) {
    W->Paper.Direction = c.Direction;
    W->RebuildFrame(true);
    const auto texts = WithRole(17);
    ASSERT_EQ(texts.size(), 1u) << int(c.Direction);
    const TCadRec& t = *texts[0];
    EXPECT_EQ(t.Kind, CadKind::Text);
    EXPECT_EQ(t.Attr.PenNo, 5);
    EXPECT_EQ(t.Attr.Layer, 15);
    EXPECT_DOUBLE_EQ(t.Attr.LineWidth, 0.13);
    EXPECT_EQ(t.Attr.LineUseWidthSw, 2);
    // The record keeps its angle in radians, so it is converted before comparing.
    EXPECT_NEAR(t.Angle * 180 / M_PI, c.Angle, 1e-9) << int(c.Direction);
    std::int32_t id = t.TextId;
    std::string text;
    StrPoolGet(W->Pool, id, text);
    EXPECT_EQ(text, "新築工事");
    // The hand-over is read once: the second rebuild keeps the text it gave.
    EXPECT_FALSE(Frames.Exists("zuwaku.$$$"));
  }
}

TEST_F(DrawingFrameTest, TheBorderComesFromTheFramesDxf) {
  const std::string dxf = Frames.Os("border.dxf");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, ezdxf\nd = ezdxf.new('R2000')\nm = d.modelspace()\n"
                          "m.add_lwpolyline([(10, 10), (410, 10), (410, 287), (10, 287)], close=True)\n"
                          "m.add_line((10, 30), (410, 30))\nd.saveas(sys.argv[1])\n"),
           QString::fromStdString(dxf)});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The border is named without a folder, so it has to be found in FrameDir, where the script
  // saved it.
  PutCp932("test.kvf", QStringLiteral("[図枠情報]\n図枠デ－タ名(拡張子抜き)=test\n枠デ－タ作図スイッチ=1\n"
                                      "枠デ－タ名（フルパス）=border.dxf\n"));
  // Stands for the user's own drawing. It keeps role 0, which is how the test later tells it from
  // the frame's records.
  AddLine(0, 0, 5, 5);
  W->RebuildFrame(false);
  const auto border = WithRole(10);
  // A lower bound, so the test holds whether the polyline becomes one record or several.
  ASSERT_GE(border.size(), 2u);
  for (const TCadRec* r : border) {
    EXPECT_EQ(r->Attr.Layer, 15);
    EXPECT_EQ(r->Attr.LineUseColSw, 2);
  }
  const std::int32_t count = W->Elements.Count();
  W->RebuildFrame(false);  // the old frame goes, the drawing's own line stays
  EXPECT_EQ(W->Elements.Count(), count);
  EXPECT_EQ(WithRole(0).size(), 1u);

  // A paper that differs in letter case only is the same paper: nothing is rebuilt.
  TPaperSize same = W->Paper;
  for (char& ch : same.Name) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  // The count alone would not reveal a rebuild, since the one above left it unchanged. A record
  // that carries the border's role makes the difference visible.
  W->Elements[1].Attr.GeAttr1 = 10;  // would go with a rebuild
  W->ChangePaper(same);
  EXPECT_EQ(W->Elements.Count(), count);
}

// The line is 100 wide and 0 high, so a factor taken from the height would divide by zero. Only
// the width can decide the scale, and the line must come out longer than 100 and centred across
// the paper.
TEST_F(DrawingFrameTest, FittingADrawingWithoutHeightScalesByItsWidth) {
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 1;
  AddLine(0, 0, 100, 0);  // no extent along Y
  W->FitDrawingToPaper();
  const TCadRec& r = W->Elements[1];
  // An infinite or undefined factor would spread into the coordinates, so they are checked before
  // their sizes are compared.
  for (double v : {r.X1, r.Y1, r.X2, r.Y2}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(r.X2 - r.X1, 100);
  EXPECT_NEAR((r.X1 + r.X2) / 2, W->Paper.Width / 2, 1e-6);
}

// Blocks 1 and 2 are internal, 3 external; block 1 holds an insert of block 2.
class DeleteSelectionTest : public TDrawCommandTest {
protected:
  // Adds to the window's lists without emptying them, so a caller that builds repeatedly clears
  // them first. Block content becomes records 1 and 2 for block 1, 3 for block 2 and 4 for block
  // 3; the inserts become elements 1, 2 and so on in the order given.
  void Build(const std::vector<std::uint32_t>& Inserts) {
    for (std::uint32_t id : {1u, 2u, 3u}) {
      TBlockG b;
      b.BHandle = id;
      b.Name = "B" + std::to_string(id);
      b.External = id == 3;
      W->Blocks.push_back(b);
    }
    auto content = [&](std::uint32_t Owner, std::uint8_t Kind, std::uint32_t Inserted) {
      TCadRec& r = W->BlockRecs.Append();
      r.OwnerBHandle = Owner;
      r.Kind = Kind;
      r.BHandle = Inserted;
    };
    content(1, CadKind::Line, 0);
    content(1, CadKind::Insert, 2);
    content(2, CadKind::Line, 0);
    content(3, CadKind::Line, 0);
    // Works out each block's FirstRec and LastRec from the owners, so it must follow the last
    // content record.
    SetBlockRecRanges(static_cast<std::int32_t>(W->Blocks.size()), W->Blocks, W->BlockRecs.Count(), W->BlockRecs);
    W->DrawData.LinePatCount = 2;
    // The part before the bar names the block a pattern came with, so this one should go together
    // with block B1, while OWN belongs to no block and stays.
    W->DrawData.LinePats[1].DataName = "B1|DASH";
    W->DrawData.LinePats[2].DataName = "OWN";
    for (std::uint32_t id : Inserts) {
      TCadRec& r = W->Elements.Append();
      r.Kind = CadKind::Insert;
      r.BHandle = id;
    }
  }
  std::vector<std::uint32_t> BlocksLeft() const {
    std::vector<std::uint32_t> ids;
    for (const TBlockG& b : W->Blocks) ids.push_back(b.BHandle);
    return ids;
  }
};

TEST_F(DeleteSelectionTest, DefinitionsStayWhileAnInsertStillUsesThem) {
  struct TCase {
    const char* Name;
    std::vector<std::uint32_t> Inserts;
    std::vector<std::int32_t> Selected;  // element numbers
    std::vector<std::uint32_t> Left;
    // Counts all content records left. In the third case block 1 takes its two records along, and
    // one each remains for blocks 2 and 3.
    std::int32_t BlockRecsLeft;
  } cases[] = {
      {"the only insert of block 1 takes its nested block 2", {1}, {1}, {3}, 1},
      {"a second insert of block 1 keeps both", {1, 1}, {1}, {1, 2, 3}, 4},
      {"an insert of block 2 outside keeps block 2", {1, 2}, {1}, {2, 3}, 2},
      {"an external block's definition stays", {3}, {1}, {1, 2, 3}, 4},
  };
  for (const TCase& c : cases) {
    W->Elements.Clear();
    W->Blocks.clear();
    W->BlockRecs.Clear();
    Build(c.Inserts);
    for (std::int32_t i : c.Selected) W->Elements[i].Attr.Tag = 1;
    EXPECT_TRUE(W->DeleteSelection()) << c.Name;
    EXPECT_EQ(BlocksLeft(), c.Left) << c.Name;
    EXPECT_EQ(W->BlockRecs.Count(), c.BlockRecsLeft) << c.Name;
    // Removing content renumbers what follows it. When records 1 and 2 go, block 2 must move from
    // 3 to 1 and block 3 from 4 to 2; a range left as it was would point at another block's
    // records or past the end.
    for (const TBlockG& b : W->Blocks)
      for (std::int32_t i = b.FirstRec; i >= 1 && i <= b.LastRec; ++i)
        EXPECT_EQ(W->BlockRecs[i].OwnerBHandle, b.BHandle) << c.Name;
    const bool blockOneGone = std::find(c.Left.begin(), c.Left.end(), 1u) == c.Left.end();
    EXPECT_EQ(W->DrawData.LinePatCount, blockOneGone ? 1 : 2) << c.Name;
  }
}

// The deletion as it first was (hash sets for every lookup), kept as the reference the
// faster one must match on random drawings.
struct TDeletionReference {
  TAry_CadRec Elements, BlockRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pictures;
  TLayerStates States{};
  std::vector<std::string> Patterns;

  // A record goes only if it is selected and both its layer and its class, texts or everything
  // else, have a state of at least 2. One locked state is enough to keep it.
  static bool Removable(const TCadRec& R, const TLayerStates& S) {
    const int cls = R.Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors;
    return R.Attr.Tag != 0 && S[R.Attr.Layer] >= 2 && S[cls] >= 2;
  }
  bool Delete() {
    std::vector<std::uint32_t> inserts, pictures;
    std::unordered_map<std::uint32_t, std::int32_t> users;
    // The test function also collects: inserts that stay are counted as users of their block, and
    // the blocks and pictures of deleted records become candidates. It therefore relies on being
    // called once for each record.
    const std::int32_t removed = Elements.RemoveIf([&](const TCadRec& r) {
      if (!Removable(r, States)) {
        if (r.Kind == CadKind::Insert) ++users[r.BHandle];
        return false;
      }
      if (r.Kind == CadKind::Insert) inserts.push_back(r.BHandle);
      if (r.Kind == CadKind::Image) pictures.push_back(r.PicId);
      return true;
    });
    if (removed == 0) return false;
    // Must come before the search for used pictures, because it removes block content and adds
    // that content's pictures to the candidates.
    Release(inserts, pictures, users);
    std::unordered_set<std::uint32_t> used;
    for (const TAry_CadRec* recs : {&Elements, &BlockRecs})
      for (const TCadRec& r : *recs)
        if (r.Kind == CadKind::Image) used.insert(r.PicId);
    const std::unordered_set<std::uint32_t> gone(pictures.begin(), pictures.end());
    // A picture goes only if something deleted showed it and nothing remaining does. One that was
    // unused before the deletion stays.
    Pictures.RemoveIf([&](const TPicRec& p) { return gone.count(p.Id) != 0 && used.count(p.Id) == 0; });
    return true;
  }
  // Works through a stack of candidate blocks and releases those without users, which may free the
  // blocks nested in them. If the last insert of block 1 is deleted, Users[1] is 0; releasing it
  // lowers Users[2] from 1 to 0 and block 2 follows. With another insert of block 2 in the drawing
  // the count only falls from 2 to 1 and block 2 stays.
  void Release(const std::vector<std::uint32_t>& Candidates, std::vector<std::uint32_t>& Pics,
               std::unordered_map<std::uint32_t, std::int32_t>& Users) {
    if (Candidates.empty() || Blocks.empty()) return;
    std::unordered_map<std::uint32_t, std::size_t> index;
    // With a repeated handle emplace keeps the earliest block, so that one decides whether the
    // handle counts as external.
    for (std::size_t i = 0; i < Blocks.size(); ++i) index.emplace(Blocks[i].BHandle, i);
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> nested;
    for (const TCadRec& r : BlockRecs)
      if (r.Kind == CadKind::Insert) {
        // Inserts in block content count even when nothing uses their owner. Blocks that insert
        // each other in a circle therefore hold each other and stay.
        ++Users[r.BHandle];
        nested[r.OwnerBHandle].push_back(r.BHandle);
      }
    std::vector<std::uint32_t> work(Candidates.begin(), Candidates.end());
    std::unordered_set<std::uint32_t> released;
    while (!work.empty()) {
      const std::uint32_t b = work.back();
      work.pop_back();
      const auto at = index.find(b);
      // Dropping a block that still has users loses nothing, because it is pushed again each time
      // one of its users is released.
      if (at == index.end() || released.count(b) || Users[b] > 0) continue;
      // The content of an external block is not followed either, so its nested blocks keep their
      // users.
      if (Blocks[at->second].External) continue;
      released.insert(b);
      const auto inner = nested.find(b);
      if (inner == nested.end()) continue;
      for (std::uint32_t child : inner->second) {
        --Users[child];
        work.push_back(child);
      }
    }
    if (released.empty()) return;
    // Holds, for each record number counted from 1, how many records before it will go. If 1 and 2
    // of four go, the entries are 0, 1, 2, 2, so record 3 becomes 1 and record 4 becomes 2.
    std::vector<std::int32_t> before(std::size_t(BlockRecs.Count()) + 2, 0);
    std::int32_t n = 0, i = 0;
    for (const TCadRec& r : BlockRecs) {
      before[std::size_t(++i)] = n;
      if (released.count(r.OwnerBHandle)) {
        ++n;
        if (r.Kind == CadKind::Image) Pics.push_back(r.PicId);
      }
    }
    BlockRecs.RemoveIf([&](const TCadRec& r) { return released.count(r.OwnerBHandle) != 0; });
    // After the loop i is the old record count. Numbers outside 1 to i do not name a record and
    // pass through unchanged.
    auto shifted = [&](std::int32_t Rec) { return Rec < 1 || Rec > i ? Rec : Rec - before[std::size_t(Rec)]; };
    for (TBlockG& d : Blocks)
      if (!released.count(d.BHandle)) d.FirstRec = shifted(d.FirstRec), d.LastRec = shifted(d.LastRec);
    // The names must be gathered while the released blocks are still in the list.
    std::unordered_set<std::string> names;
    for (const TBlockG& d : Blocks)
      if (released.count(d.BHandle)) names.insert(d.Name);
    std::vector<std::string> kept;
    for (const std::string& name : Patterns) {
      const std::size_t bar = name.find('|');
      if (bar == std::string::npos || !names.count(name.substr(0, bar))) kept.push_back(name);
    }
    Patterns = kept;
    // Removal goes by handle, so blocks that share a released handle all go.
    Blocks.erase(std::remove_if(Blocks.begin(), Blocks.end(), [&](const TBlockG& d) { return released.count(d.BHandle) != 0; }),
                 Blocks.end());
  }
};

// Puts the list into one string, so that a comparison also covers the order and a failure prints
// both sides in full.
std::string DeletionRecsText(const TAry_CadRec& Recs) {
  std::string t;
  for (const TCadRec& r : Recs)
    t += std::to_string(r.Handle) + ":" + std::to_string(r.OwnerBHandle) + "/" + std::to_string(r.Kind) + "/" +
         std::to_string(r.BHandle) + "/" + std::to_string(r.PicId) + " ";
  return t;
}
std::string DeletionBlocksText(const TAry_BlockG& Blocks) {
  std::string t;
  for (const TBlockG& b : Blocks)
    t += std::to_string(b.BHandle) + "[" + std::to_string(b.FirstRec) + "," + std::to_string(b.LastRec) + "] ";
  return t;
}

// Random drawings: nested, external, repeated and unknown blocks, pictures in elements
// and in block content, locked layers and classes, block line patterns.
TEST_F(DeleteSelectionTest, LeavesTheSameRecordsBlocksAndPicturesAsTheReference) {
  // The fixed seed repeats the same drawings on every run, so a failing round number can be run
  // again.
  std::mt19937 rng(4931);
  // Gives 0 to N - 1, and N must be above 0. The plain remainder is used because the standard
  // fixes the output of mt19937 but not that of its distributions.
  const auto pick = [&](int N) { return int(rng() % std::uint32_t(N)); };
  for (int round = 0; round < 150; ++round) {
    TDeletionReference ref;
    const int blockCount = 1 + pick(8);
    std::vector<std::uint32_t> handles;
    for (int b = 0; b < blockCount; ++b) {
      TBlockG block;
      block.BHandle = pick(6) == 0 && !handles.empty() ? handles[std::size_t(pick(int(handles.size())))]
                                                        : std::uint32_t(1 + pick(12));
      block.Name = "B" + std::to_string(block.BHandle);
      block.External = pick(5) == 0;
      handles.push_back(block.BHandle);
      ref.Blocks.push_back(block);
    }
    std::uint32_t handle = 0;
    // Block content gets lines, inserts and pictures; texts occur only among the elements. Handle
    // 99 lies outside the 1 to 12 given to blocks, so such an insert leads nowhere.
    const auto fill = [&](TCadRec& r, bool Content) {
      r.Handle = ++handle;
      const int kind = pick(Content ? 3 : 4);
      r.Kind = kind == 0 ? CadKind::Line : kind == 1 ? CadKind::Insert : kind == 2 ? CadKind::Image : CadKind::Text;
      if (r.Kind == CadKind::Insert) r.BHandle = pick(8) == 0 ? 99 : handles[std::size_t(pick(int(handles.size())))];
      if (r.Kind == CadKind::Image) r.PicId = std::uint32_t(1 + pick(6));
    };
    for (const TBlockG& b : ref.Blocks)
      for (int k = pick(4); k > 0; --k) {
        TCadRec& r = ref.BlockRecs.Append();
        fill(r, true);
        // No block has handle 77, so this content belongs to nobody and must survive, and its
        // inserts still count as users.
        r.OwnerBHandle = pick(10) == 0 ? 77 : b.BHandle;
      }
    SetBlockRecRanges(std::int32_t(ref.Blocks.size()), ref.Blocks, ref.BlockRecs.Count(), ref.BlockRecs);
    for (int k = pick(25); k > 0; --k) {
      TCadRec& r = ref.Elements.Append();
      fill(r, false);
      r.Attr.Layer = std::uint8_t(pick(3));
      r.Attr.Tag = pick(3) != 0 ? 1 : 0;
    }
    for (std::uint32_t id = 1; id <= 6; ++id) ref.Pictures.Append().Id = id;
    ref.States.fill(2);
    // Layer 2 is locked in the rounds that draw 0 or 1, and texts in about one round of four.
    // Layers 0 and 1 stay open, so selected records on them can still go.
    ref.States[2] = std::uint8_t(pick(3));
    ref.States[std::size_t(LayerStateTexts)] = pick(4) == 0 ? 1 : 2;
    for (int k = pick(4); k > 0; --k)
      ref.Patterns.push_back(pick(3) == 0 ? "OWN" : "B" + std::to_string(1 + pick(12)) + "|DASH");

    // The window gets its own copy before either side deletes anything, so both start from equal
    // drawings.
    W->Elements = ref.Elements;
    W->BlockRecs = ref.BlockRecs;
    W->Blocks = ref.Blocks;
    W->Pictures = ref.Pictures;
    W->DrawData.LayerStates = ref.States;
    W->DrawData.LinePatCount = std::int32_t(ref.Patterns.size());
    for (std::size_t k = 0; k < ref.Patterns.size(); ++k) W->DrawData.LinePats[std::int32_t(k) + 1].DataName = ref.Patterns[k];

    const std::string name = "round " + std::to_string(round);
    // If only one side deleted something the lists below would differ anyway, so the test stops
    // here.
    ASSERT_EQ(W->DeleteSelection(), ref.Delete()) << name;
    EXPECT_EQ(DeletionRecsText(W->Elements), DeletionRecsText(ref.Elements)) << name;
    EXPECT_EQ(DeletionRecsText(W->BlockRecs), DeletionRecsText(ref.BlockRecs)) << name;
    EXPECT_EQ(DeletionBlocksText(W->Blocks), DeletionBlocksText(ref.Blocks)) << name;
    std::vector<std::string> patterns;
    // Only entries 1 to LinePatCount are in use; what lies behind them is not compared.
    for (std::int32_t k = 1; k <= W->DrawData.LinePatCount; ++k) patterns.push_back(W->DrawData.LinePats[k].DataName);
    EXPECT_EQ(patterns, ref.Patterns) << name;
    std::vector<std::uint32_t> pics, refPics;
    for (const TPicRec& p : W->Pictures) pics.push_back(p.Id);
    for (const TPicRec& p : ref.Pictures) refPics.push_back(p.Id);
    EXPECT_EQ(pics, refPics) << name;
  }
}

}  // namespace
}  // namespace kvtest
