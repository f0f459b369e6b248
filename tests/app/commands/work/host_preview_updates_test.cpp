// The preview updates of the input handlers and the region the work lists invalidate:
// a move that changes nothing the preview shows draws nothing, a move into empty space
// withdraws the preview once, and only the region that changed is drawn again.
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/work_lists.h"

namespace {

class HostPreviewUpdatesTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    AddLine(0, 0, 50, 0);
    W->DrawArea->Repaint();
    StartMode("SB_Mode01");
    TQopeItem* item = Sub->Item(4);
    auto original = item->OnDrawX;
    item->OnDrawX = [this, original](TQopeItem& I, std::int32_t Mode) {
      Modes.push_back(Mode);
      original(I, Mode);
    };
  }
  std::vector<std::int32_t> Modes;
};

TEST_F(HostPreviewUpdatesTest, MovesThatChangeNothingDrawNothing) {
  Move(50.2, 0.1);
  ASSERT_EQ(Sub->SnapKind, cStEP);
  EXPECT_FALSE(Modes.empty());
  Modes.clear();
  Move(50.3, 0.2);  // the same end point
  EXPECT_TRUE(Modes.empty());
  // Into empty space: withdrawn once, then nothing.
  Move(20, 60);
  EXPECT_EQ(Modes, std::vector<std::int32_t>{0});
  EXPECT_TRUE(Sub->Work.PreviewHidden);
  Modes.clear();
  Move(25, 65);
  EXPECT_TRUE(Modes.empty());
  // At the end point step the rubber band follows; the same point twice draws once.
  Click(50.2, 0.1);
  Modes.clear();
  Move(10, 0.1);
  EXPECT_FALSE(Modes.empty());
  Modes.clear();
  Move(10.1, 0.2);
  EXPECT_TRUE(Modes.empty());
}

TEST_F(HostPreviewUpdatesTest, AtTheKeyStepTheAcceptedElementStillShows) {
  Main->SnapMask = SnapBit(cStLine);
  Sub->Work.HitList[0] = 1;  // the line is the element already accepted
  Sub->ResumeStep = 0;
  Sub->Step = 77;
  Move(25, 0.1);
  ASSERT_EQ(Sub->SnapKind, cStLine);
  EXPECT_FALSE(Sub->Work.PreviewHidden);
  EXPECT_EQ(Sub->Work.PreviewHits[0], 1);
  // Outside the key step the same element withdraws it.
  TCommandSnap again = Sub->SnapSearch(SnapBit(cStLine), true);
  Sub->Step = 0;
  Sub->Preview().PreviewFollowHit(Sub->Preview().CursorCircleAt(26, 0), again, 77);
  EXPECT_TRUE(Sub->Work.PreviewHidden);
}

TEST_F(HostPreviewUpdatesTest, InvalidatedRegions) {
  // Nothing picked or flagged: nothing is invalidated.
  W->LastInvalidatedRect = {-1, -1, -1, -1};
  Sub->WorkLists().InvalidateWorkLists();
  EXPECT_EQ(W->LastInvalidatedRect, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
  // A commit: the new line's box and 45 pixels, nothing more.
  Main->SnapMask = SnapBit(cStVP_Abs);
  Click(10, 20);
  Click(30, 30);
  ASSERT_EQ(W->Elements.Count(), 2);
  const QPoint a = PixelOf(10, 20), b = PixelOf(30, 30);
  const auto& r = W->LastInvalidatedRect;
  EXPECT_EQ(r[0], std::min(a.x(), b.x()) - 45);
  EXPECT_EQ(r[1], std::min(a.y(), b.y()) - 45);
  EXPECT_EQ(r[2], std::max(a.x(), b.x()) + 46);
  EXPECT_EQ(r[3], std::max(a.y(), b.y()) + 46);
}

}  // namespace

namespace {

TEST_F(HostPreviewUpdatesTest, AKeptPickIsHighlightedAndStandsInThePendingList) {
  const TCommandSnap snap = Sub->SnapSearchAt(25, 0.1, {0, 0}, SnapBit(cStLine), false);
  ASSERT_EQ(snap.HitList[0], 1);
  ASSERT_TRUE(Sub->WorkLists().KeepPick1(snap));
  EXPECT_EQ(Sub->Work.PickCounts[0][0], 1);
  EXPECT_EQ(Sub->Work.PickRows[0][0][1].Attr.Tag, 1);
  ASSERT_GE(W->PickedSegments.size(), 1u);
  EXPECT_EQ(W->PickedSegments[0].P2.X, 50.0);
  EXPECT_EQ(Main->InputPointCount, 1);
  EXPECT_EQ(Main->InputPoints[1].Kind, CadKind::Line);
  EXPECT_EQ(Sub->Step, 1);
  // The region of the kept pick is what the finish invalidates.
  W->LastInvalidatedRect = {-1, -1, -1, -1};
  Sub->ResetCommandState();
  EXPECT_LE(W->LastInvalidatedRect[0], PixelOf(0, 0).x() - 45);
  EXPECT_EQ(Sub->Work.PickCounts[0][0], 0);
  // Nothing hit: nothing kept.
  EXPECT_FALSE(Sub->WorkLists().KeepPick2(TCommandSnap{}));
}

}  // namespace
