// The host's preview through a real drawing window: hide and show through the window's
// preview state, the rule of the input handlers, the cursor circle at every zoom, the
// views the shared preview draws in, and the question after errors while drawing.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/app_test_env.h"
#include "app/commands/area/area_command.h"
#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/snap/snap_types.h"
#include "components/view/qpaint_box.h"
#include "platform/canvas.h"
#include "platform/message_box.h"

using kvtest::TAppTest;

class PreviewHostTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_NE(Sub, nullptr);
    W->resize(900, 700);
    QCoreApplication::processEvents();
    W->SetOpe(4);  // the line command
    Sub->SetCurrentDrawing(W);
    Box = W->DrawArea;
    ASSERT_GT(Box->width(), 200);
    ASSERT_GT(Box->height(), 200);
  }
  QImage Buffer() {
    Box->GetCanvas().ReleaseDevice();
    return Box->BackBuffer().copy();
  }
  // The world point of a pixel of the drawing area.
  void World(int X, int Y, double& WX, double& WY) const {
    WX = Box->LocalToWorldX(X);
    WY = Box->LocalToWorldY(Y);
  }
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
  TQPaintBox* Box = nullptr;
};

TEST_F(PreviewHostTest, ShowingTwiceRestoresAndTheSameSnapDrawsNothing) {
  double x, y, ex, ey;
  World(100, 100, x, y);
  World(180, 140, ex, ey);
  Sub->Step = 1;
  Sub->FirstPoint = {x, y};
  Sub->SnapKind = cStEP;
  W->SetXorPreview(1, 0);
  const QImage clean = Buffer();
  TXorShape band;
  SetXorShape(kXorShapeSegment, band, x, y, 0, ex, ey, 0, 0, 0);
  EXPECT_TRUE(
      Sub->Preview().ChangePreview({{&Sub->CursorShape, Sub->Preview().CursorCircleAt(ex, ey)}, {&Sub->PreviewShape, band}}));
  const QImage shown = Buffer();
  EXPECT_NE(shown, clean);
  EXPECT_EQ(W->Views[1].XorState, 1);
  // The same snapped point again: nothing is hidden or drawn.
  EXPECT_FALSE(
      Sub->Preview().ChangePreview({{&Sub->CursorShape, Sub->Preview().CursorCircleAt(ex, ey)}, {&Sub->PreviewShape, band}}));
  EXPECT_EQ(Buffer(), shown);
  // The item's OnDrawX with mode 1 twice leaves the screen as before.
  Sub->Preview().QoiLineDrawX(1);
  Sub->Preview().QoiLineDrawX(1);
  EXPECT_EQ(Buffer(), shown);
  W->SetXorPreview(1, 0);
  EXPECT_EQ(Buffer(), clean);
}

TEST_F(PreviewHostTest, TheHideDrawsTheKindThatWasShown) {
  double x, y;
  World(200, 150, x, y);
  Sub->Step = 0;
  W->SetXorPreview(1, 0);
  const QImage clean = Buffer();
  Sub->SnapKind = cStEP;
  Sub->Preview().ChangePreview({{&Sub->CursorShape, Sub->Preview().CursorCircleAt(x, y)}});
  const QImage square = Buffer();
  // The snap search now finds a midpoint at the same place.
  Sub->SnapKind = cStMidP;
  W->SetXorPreview(1, 0);
  EXPECT_EQ(Buffer(), clean) << "the square is gone";
  W->SetXorPreview(1, 1);
  const QImage triangle = Buffer();
  EXPECT_NE(triangle, square);
  Sub->Preview().QoiLineDrawX(1);  // drawing the triangle again removes it
  EXPECT_EQ(Buffer(), clean);
}

TEST_F(PreviewHostTest, TheCursorCircleIsFivePixelsAtEveryZoom) {
  for (double scale : {0.1, 1.0, 10.0}) {
    Box->SetScale(scale);
    double x, y;
    World(200, 150, x, y);
    const TXorShape c = Sub->Preview().CursorCircleAt(x, y);
    EXPECT_EQ(c.Kind, kXorShapeArc);
    EXPECT_NEAR(c.V4 / Box->Scale(), 5, 1e-9) << scale;
    EXPECT_NEAR(c.V6, 2 * M_PI, 1e-12);
  }
}

TEST_F(PreviewHostTest, TheSharedPreviewDrawsOnlyOnTheDrawingArea) {
  ASSERT_NE(W->Views[2].PaintBox, nullptr);
  TQPaintBox* over = W->Views[2].PaintBox;
  double x, y;
  World(200, 150, x, y);
  Sub->SnapKind = cStEP;
  Sub->CursorShape = Sub->Preview().CursorCircleAt(x, y);
  over->GetCanvas().ReleaseDevice();
  const QImage before = over->BackBuffer().copy();
  W->Input.XorView = 2;
  Sub->Preview().QoiLineDrawX(1);
  over->GetCanvas().ReleaseDevice();
  EXPECT_EQ(over->BackBuffer(), before);
  // The area delete preview draws in every view.
  ASSERT_GT(over->width(), 10);
  Sub->AreaFrame[0] = over->LocalToWorldX(2), Sub->AreaFrame[1] = over->LocalToWorldY(over->height() - 3);
  Sub->AreaFrame[2] = over->LocalToWorldX(over->width() - 3), Sub->AreaFrame[3] = over->LocalToWorldY(2);
  Sub->Command<TAreaCommand>().QoiAreaDeleteDrawX(1);
  over->GetCanvas().ReleaseDevice();
  EXPECT_NE(over->BackBuffer(), before);
  Sub->Command<TAreaCommand>().QoiAreaDeleteDrawX(0);
  over->GetCanvas().ReleaseDevice();
  EXPECT_EQ(over->BackBuffer(), before);
}

TEST_F(PreviewHostTest, ErrorsWhileDrawingAreReportedOnceAfterTheDraw) {
  Sub->Preview().NoteDrawErrors("壊れた要素");
  Sub->Preview().NoteDrawErrors("second error of the same drawing");
  EXPECT_TRUE(ShownMessageBoxes().empty()) << "nothing is asked inside the draw";
  QCoreApplication::processEvents();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "壊れた要素");
  // A second failure within five seconds offers to end the command.
  Main->CurvePointCount1 = 3;
  PushQueuedMessageBoxAnswer(mrYes);
  Sub->Preview().NoteDrawErrors("again");
  EXPECT_EQ(Main->OpeType, 4);
  QCoreApplication::processEvents();
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(ShownMessageBoxes()[1].Request.Text, "エラーが連続して発生しました。選択中のコマンドを中止しますか？");
  EXPECT_EQ(Main->CurvePointCount1, 0);
  EXPECT_EQ(Main->OpeType, 1) << "the selection command runs";
}
