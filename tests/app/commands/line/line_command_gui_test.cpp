// The line and point commands as the user meets them in the main window: real clicks
// on the tool buttons and real mouse events on the drawing area, checked on the
// drawing's elements, its undo generations and the drawing area's back buffer.
#include <QAction>
#include <QMenu>

#include <cmath>

#include "app/commands/preview/preview_frame.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/size_label.h"
#include "app/commands/preview/snap_marks.h"
#include "components/controls/s_check_box.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/work/pending_chain_popups.h"
#include "model/environment/main_settings.h"

namespace {

class LineCommandGuiTest : public kvtest::TDrawCommandTest {
protected:
  void ClickButton(const char* Name) {
    TShineSpeedButton* b = Main->FindModeButton(Name);
    ASSERT_NE(b, nullptr) << Name;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  void TriggerPopupItem(QMenu* Menu, const char* Text) {
    ASSERT_NE(Menu, nullptr);
    for (QAction* a : Menu->actions())
      if (QStringToSjis(a->text()) == Text) return a->trigger();
    FAIL() << Text;
  }
};

TEST_F(LineCommandGuiTest, ALineFromASnappedEndIsDrawnUndoneAndRedone) {
  AddLine(0, 0, 50, 0);
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  ClickButton("SB_Mode01");
  ASSERT_EQ(Main->OpeType, 4);
  EXPECT_TRUE(StatusShows(0, "直線入力"));
  EXPECT_TRUE(StatusShows(1, "始点をマウスで指示してください"));
  const std::int32_t undoBefore = UndoSteps();

  // Eight pixels off the end the end point snaps and its label shows.
  MouseMoveTo(PixelOf(50, 0, 6, -5));
  EXPECT_EQ(Sub->SnapKind, cStEP);
  EXPECT_EQ(SnapKindLabel(Sub->ShownSnapKind), "端点");
  W->SetXorPreview(1, 0);
  const QImage before = BackBuffer();
  W->SetXorPreview(1, 1);

  MouseClickAt(PixelOf(50, 0, 6, -5));
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "終点をマウスで指示してください"));
  MouseClickAt(PixelOf(100, 30));
  ASSERT_EQ(W->Elements.Count(), 2);
  const TCadRec& line = W->Elements[2];
  EXPECT_EQ(line.Kind, CadKind::Line);
  EXPECT_EQ(line.X1, 50.0);
  EXPECT_EQ(line.Y1, 0.0);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
  // Drawn at once: the pixel half-way along the new line is no longer background.
  const QPoint mid = PixelOf((line.X1 + line.X2) / 2, (line.Y1 + line.Y2) / 2);
  W->SetXorPreview(1, 0);
  EXPECT_NE(BackBuffer().pixel(mid), before.pixel(mid));

  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 1);
  W->SetXorPreview(1, 0);
  const QImage after = BackBuffer();
  int differing = 0;
  QRect where;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) ++differing, where |= QRect(x, y, 1, 1);
  EXPECT_EQ(differing, 0) << "the earlier back buffer, bit for bit; differs in " << where.x() << "," << where.y()
                          << " " << where.width() << "x" << where.height();
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(W->Elements[2].X1, 50.0);
}

TEST_F(LineCommandGuiTest, RightClickAndEscAtTheEndPointGoBackToTheStart) {
  ClickButton("SB_Mode01");
  for (int way = 0; way < 2; ++way) {
    MouseClickAt(PixelOf(10, 10));
    ASSERT_EQ(Sub->Step, 1) << way;
    if (way == 0) MouseClickAt(PixelOf(40, 10), Qt::RightButton);
    else QTest::keyClick(W->DrawArea, Qt::Key_Escape);
    EXPECT_EQ(Sub->Step, 0) << way;
    EXPECT_TRUE(StatusShows(1, "始点をマウスで指示してください")) << way;
  }
  EXPECT_EQ(W->Elements.Count(), 0);
}

// The rubber band's size label reads the direction of drawing as a drafter does:
// counter-clockwise from +X with Y up, from the first point towards the cursor, and
// stands at the cursor's end.
TEST_F(LineCommandGuiTest, TheSizeLabelReadsTheDirectionOfDrawing) {
  Main->SnapMask = SnapBit(cStVP_Abs);
  ClickButton("SB_Mode01");
  const struct {
    TPoint2D From, To;
    const char* Text;
  } cases[] = {
      {{50, 50}, {90, 80}, "50.00㎜\r36.8699ﾟ"},
      {{62.7, 118}, {146.7, 132}, "85.16㎜\r9.4623ﾟ"},
      {{90, 80}, {50, 50}, "50.00㎜\r-143.1301ﾟ"},
      {{50, 50}, {10, 50}, "40.00㎜\r180.0000ﾟ"},
  };
  for (const auto& c : cases) {
    Click(c.From.X, c.From.Y);
    ASSERT_EQ(Sub->Step, 1);
    Move(c.To.X, c.To.Y);
    const TPreviewSettings settings;
    const TPreviewCommand command = Sub->Preview().GatherPreviewCommand();
    TPreviewFrame frame{W->DrawArea->GetCanvas(), *W->DrawArea, *Sub, settings, command, {}, 0, {}};
    TSizeLabel label;
    ASSERT_TRUE(BuildSizeLabel(frame, label));
    EXPECT_EQ(label.Text, c.Text);
    const double gap = std::hypot(label.AnchorX - c.To.X, label.AnchorY - c.To.Y);
    EXPECT_NEAR(gap, frame.Px(41), 1e-9);  // beyond the cursor, not the first point
    Send(OpeEvent::Key + 27);
    ASSERT_EQ(Sub->Step, 0);
  }
  EXPECT_EQ(W->Elements.Count(), 0);
}

// With "左ドラッグ入力開始を有効フラグ" on, a left drag starts the line where the button
// went down (snapped), once per drag; with it off a drag takes nothing.
TEST_F(LineCommandGuiTest, ALeftDragStartsTheLineAtThePressPoint) {
  AddLine(0, 0, 50, 0);
  ClickButton("SB_Mode01");
  for (bool on : {false, true}) {
    UISettings.LeftDragStartsInput = on;
    const QPoint press = PixelOf(50, 0, 3, 2);
    MouseMoveTo(press);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 4; ++step) {
      const QPoint p = press + QPoint(12 * step, 9 * step);
      QMouseEvent move(QEvent::MouseMove, QPointF(p), W->DrawArea->mapToGlobal(QPointF(p)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(W->DrawArea, &move);
    }
    EXPECT_EQ(W->LeftDragging, true) << on;
    EXPECT_EQ(Sub->Step, on ? 1 : 0) << on;
    if (on) {
      EXPECT_EQ(Sub->Work.BasePoint.X, 50.0);  // the end point the press was near
      EXPECT_EQ(Sub->Work.BasePoint.Y, 0.0);
    }
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, press + QPoint(48, 36));
    EXPECT_FALSE(W->LeftDragging);
    EXPECT_FALSE(W->DragStartUsed);
  }
  UISettings.LeftDragStartsInput = false;
  EXPECT_EQ(W->Elements.Count(), 1);
}

TEST_F(LineCommandGuiTest, AContinuousChainBecomesOnePolyline) {
  ClickButton("SB_Mode01");
  auto* continuous = dynamic_cast<TSCheckBox*>(Sub->PanelControl(17, "SC_Line_CHB_Cnt"));
  ASSERT_NE(continuous, nullptr);
  continuous->setVisible(true);
  QTest::mouseClick(continuous, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(Main->ContinuousOn);
  const std::int32_t undoBefore = UndoSteps();
  for (const QPoint& p : {PixelOf(0, 0), PixelOf(20, 0), PixelOf(20, 20), PixelOf(40, 20)}) MouseClickAt(p);
  EXPECT_EQ(Main->InputPointCount, 3);
  EXPECT_EQ(W->Elements.Count(), 0);
  // The right click offers the popup instead of stepping back.
  MouseClickAt(PixelOf(60, 20), Qt::RightButton);
  EXPECT_EQ(Sub->Step, 1);
  TriggerPopupItem(Sub->ChainPopups().PM_PolyLine, "確定");
  ASSERT_EQ(W->Elements.Count(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(W->Elements[i].Kind, CadKind::Vertex) << i;
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
  EXPECT_EQ(Main->InputPointCount, 0);
}

TEST_F(LineCommandGuiTest, APointPerClick) {
  ClickButton("SB_Mode06");
  ASSERT_EQ(Main->OpeType, 11);
  EXPECT_TRUE(StatusShows(0, "点入力"));
  MouseClickAt(PixelOf(30, 30));
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Point);
}

TEST_F(LineCommandGuiTest, LeavingWithPendingSegmentsAsksAndNoDropsThem) {
  ClickButton("SB_Mode01");
  Main->ContinuousOn = true;
  for (const QPoint& p : {PixelOf(0, 0), PixelOf(20, 0), PixelOf(20, 20)}) MouseClickAt(p);
  ASSERT_EQ(Main->InputPointCount, 2);
  PushQueuedMessageBoxAnswer(mrNo);
  ClickButton("SB_Mode99");
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "入力中の線分を確定しますか？");
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(W->Elements.Count(), 0);
}

}  // namespace
