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
  // A commit: the new line drawn over the picture, its own pixels and nothing more, and
  // the picture is the one a whole repaint gives.
  Main->SnapMask = SnapBit(cStVP_Abs);
  W->SetXorPreview(1, 0);
  const QImage before = W->DrawArea->BackBuffer().copy();
  Click(10, 20);
  Click(30, 30);
  ASSERT_EQ(W->Elements.Count(), 2);
  const QPoint a = PixelOf(10, 20), b = PixelOf(30, 30);
  const auto r = W->LastInvalidatedRect;
  EXPECT_LE(r[0], std::min(a.x(), b.x()));
  EXPECT_LE(r[1], std::min(a.y(), b.y()));
  EXPECT_GE(r[2], std::max(a.x(), b.x()));
  EXPECT_GE(r[3], std::max(a.y(), b.y()));
  EXPECT_GE(r[0], std::min(a.x(), b.x()) - 2);
  EXPECT_GE(r[1], std::min(a.y(), b.y()) - 2);
  EXPECT_LE(r[2], std::max(a.x(), b.x()) + 3);
  EXPECT_LE(r[3], std::max(a.y(), b.y()) + 3);
  W->SetXorPreview(1, 0);
  const QImage after = W->DrawArea->BackBuffer().copy();
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) {
        ASSERT_TRUE(x >= r[0] && x < r[2] && y >= r[1] && y < r[3]) << x << ", " << y;
      }
  W->DrawArea->Repaint();
  W->SetXorPreview(1, 0);
  EXPECT_EQ(after, W->DrawArea->BackBuffer());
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
