// The drawing frame of a drawing window: the title-block texts and the DXF border a
// frame file asks for, the hand-over of the title-block texts, the paper switch, the
// fit of a drawing to its paper, and deleting a selection with the blocks it used.
#include <QProcess>
#include <algorithm>
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "platform/scratch_folder.h"

namespace kvtest {
namespace {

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
    Frames.Put("utf8.txt", Utf8.toStdString());
    QProcess p;
    p.setStandardOutputFile(QString::fromStdString(Frames.Os(Name)));
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                      QStringLiteral("CP932"), QString::fromStdString(Frames.Os("utf8.txt"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
  }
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

TEST_F(DrawingFrameTest, TitleBlockItemsBecomeTextsOfTheirRole) {
  PutCp932("test.kvf", QStringLiteral("[図枠情報]\n図枠デ－タ名(拡張子抜き)=test\n枠文字列回転=1\n"
                                      "[工事項目作図位置]\n7記入フラグ=1\n7Ｘ座標=100\n7Ｙ座標=20\n7文字種番号=0\n7ペン番号=5\n"
                                      "7文字角度=10\n"));
  PutCp932("zuwaku.$$$", QStringLiteral("[項目]\n項目7=新築工事\n"));
  struct TCase {
    std::uint8_t Direction;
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
  PutCp932("test.kvf", QStringLiteral("[図枠情報]\n図枠デ－タ名(拡張子抜き)=test\n枠デ－タ作図スイッチ=1\n"
                                      "枠デ－タ名（フルパス）=border.dxf\n"));
  AddLine(0, 0, 5, 5);
  W->RebuildFrame(false);
  const auto border = WithRole(10);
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
  W->Elements[1].Attr.GeAttr1 = 10;  // would go with a rebuild
  W->ChangePaper(same);
  EXPECT_EQ(W->Elements.Count(), count);
}

TEST_F(DrawingFrameTest, FittingADrawingWithoutHeightScalesByItsWidth) {
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 1;
  AddLine(0, 0, 100, 0);  // no extent along Y
  W->FitDrawingToPaper();
  const TCadRec& r = W->Elements[1];
  for (double v : {r.X1, r.Y1, r.X2, r.Y2}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(r.X2 - r.X1, 100);
  EXPECT_NEAR((r.X1 + r.X2) / 2, W->Paper.Width / 2, 1e-6);
}

// Blocks 1 and 2 are internal, 3 external; block 1 holds an insert of block 2.
class DeleteSelectionTest : public TDrawCommandTest {
protected:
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
    SetBlockRecRanges(static_cast<std::int32_t>(W->Blocks.size()), W->Blocks, W->BlockRecs.Count(), W->BlockRecs);
    W->DrawData.LinePatCount = 2;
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
    for (const TBlockG& b : W->Blocks)
      for (std::int32_t i = b.FirstRec; i >= 1 && i <= b.LastRec; ++i)
        EXPECT_EQ(W->BlockRecs[i].OwnerBHandle, b.BHandle) << c.Name;
    const bool blockOneGone = std::find(c.Left.begin(), c.Left.end(), 1u) == c.Left.end();
    EXPECT_EQ(W->DrawData.LinePatCount, blockOneGone ? 1 : 2) << c.Name;
  }
}

}  // namespace
}  // namespace kvtest
