// The drawing window shows the elements of an opened drawing, and painting failures
// never change the drawing.
#include <QFile>

#include "app/app_test_env.h"
#include "components/view/qpaint_box.h"
#include "demo_drawing.h"
#include "files/kvd_writer.h"
#include "model/environment/main_settings.h"

namespace kvtest {
namespace {

class DrawingWindowPaintTest : public TAppTest {};

TEST_F(DrawingWindowPaintTest, AnOpenedDrawingShowsItsElements) {
  TKvdDrawingStore s;
  FillDemoDrawing(s);
  const std::string path = Files.Path("demo.kvd");
  SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
  if (const char* keep = std::getenv("KV_KEEP_DEMO_DRAWING")) {
    QFile::remove(QString::fromUtf8(keep));
    QFile::copy(QString::fromStdString(Files.Os("demo.kvd")), QString::fromUtf8(keep));
  }
  Start({Files.Os("demo.kvd")});
  TFCadMDI* w = nullptr;
  for (TFCadMDI* c : Windows())
    if (c->Elements.Count() > 0) w = c;
  ASSERT_NE(w, nullptr);
  w->DrawArea->resize(800, 600);
  w->ZoomToExtents();
  w->RepaintViews();
  const QImage& img = w->DrawArea->BackBuffer();
  // The filled circle's brown and the closed run's red are on the screen.
  const QRgb brown = CanvasColorToPixel(0x804000) & 0xFFFFFF, red = CanvasColorToPixel(0x2020C0) & 0xFFFFFF;
  int browns = 0, reds = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      browns += p == brown;
      reds += p == red;
    }
  EXPECT_GT(browns, 200);
  EXPECT_GT(reds, 200);
}

TEST_F(DrawingWindowPaintTest, RepeatedPaintFailuresNeverEmptyTheDrawing) {
  Start();
  TFCadMDI* w = NewWindow();
  ASSERT_NE(w, nullptr);
  w->Elements.Append(LineRec(0, 0, 10, 10));
  PushQueuedMessageBoxAnswer(mrOk);
  w->NotePaintOutcome({1, "broken element"});
  ASSERT_TRUE(WaitUntil([] { return !ShownMessageBoxes().empty(); }));
  ::kvtest::SettleEvents();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  // Within five seconds, without an undo step: nothing asks to clear, nothing goes.
  w->NotePaintOutcome({1, "broken element"});
  ::kvtest::SettleEvents();
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(w->Elements.Count(), 1);
}

}  // namespace
}  // namespace kvtest
