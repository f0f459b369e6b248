// The whole-drawing painter: what printing leaves out, when grids are drawn, the
// wallpaper's place and the colour of the write area's frame.
#include <QDir>

#include "app/window/drawing_painter.h"
#include "app/window/render/draw_context.h"
#include "render_scene.h"

namespace kvtest {
namespace {

struct TPaintScene : TRenderScene {
  TPaintScene() {
    Paper = TPaperSize{200, 150, "X", 1};
    Data.Elements = &Elements;
    Data.Areas = &Areas;
    Data.AreaPolys = &AreaPolys;
    Data.Blocks = &Blocks;
    Data.BlockRecs = &BlockRecs;
    Data.Pictures = &Pictures;
    Data.Pool = &Pool;
    Data.DrawData = &Env;
    Data.Paper = &Paper;
    Env.GridRec.MainShown = 1;
    Env.GridRec.MainShape = 2;
    Env.GridRec.MainPitchX = Env.GridRec.MainPitchY = 20;
  }
  void Paint(std::uint8_t Mode) {
    Data.DrawMode = Mode;
    PaintDrawing(Box, Data);
    Canvas.ReleaseDevice();
  }
  TAry_CadRec Elements;
  TPaperSize Paper;
  TDrawingPaintData Data;
};

TEST(DrawingPainterTest, PrintingDrawsOnlyTheElements) {
  TPaintScene printed;
  printed.Areas.resize(2);
  printed.Areas[1] = {};
  printed.Areas[1].Visible = true;
  printed.Areas[1].OrgX = printed.Areas[1].OrgY = 50;
  printed.Areas[1].Width = printed.Areas[1].Height = 60;
  printed.Elements.Append(LineRec(10, 10, 300, 200));
  printed.Paint(DrawMode::Printer);
  TRenderScene alone;
  alone.Draw(LineRec(10, 10, 300, 200), DrawMode::Printer);
  EXPECT_EQ(printed.Image, alone.Image);
  TPaintScene screen;
  screen.Elements.Append(LineRec(10, 10, 300, 200));
  screen.Paint(DrawMode::Screen);
  EXPECT_GT(screen.CountNot(0), alone.CountNot(0) + 200);  // grid and paper as well
}

TEST(DrawingPainterTest, GridsAreLeftOutWhenTooDense) {
  TRenderScene s(0.5);  // 2 pixels per millimetre, 160 mm across
  EXPECT_TRUE(GridVisible(s.Box, 5, 5));
  EXPECT_FALSE(GridVisible(s.Box, 3, 5));    // 6 pixels
  EXPECT_FALSE(GridVisible(s.Box, 1.6, 5));  // 100 pitches across
  EXPECT_TRUE(GridVisible(s.Box, 3.5, 3.5));
}

TEST(DrawingPainterTest, GridAngleIsNormalisedOnACopyWithPitchesSwapped) {
  double a = 135, px = 10, py = 25;
  NormaliseGridAngle(a, px, py);
  EXPECT_DOUBLE_EQ(a, 45);
  EXPECT_DOUBLE_EQ(px, 25);
  EXPECT_DOUBLE_EQ(py, 10);
  TPaintScene turned, plain;
  turned.Env.GridRec.MainAngle = 135;
  turned.Env.GridRec.MainPitchX = 10;
  turned.Env.GridRec.MainPitchY = 25;
  plain.Env.GridRec.MainAngle = 45;
  plain.Env.GridRec.MainPitchX = 25;
  plain.Env.GridRec.MainPitchY = 10;
  turned.Paint(DrawMode::Screen);
  plain.Paint(DrawMode::Screen);
  EXPECT_EQ(turned.Image, plain.Image);
  EXPECT_EQ(turned.Env.GridRec.MainAngle, 135);  // the setting stays as stored
}

TEST(DrawingPainterTest, CentredWallpaperLargerThanTheViewStartsAtTheCorner) {
  const QString file = QDir::temp().filePath(QStringLiteral("kv_w2_wallpaper.png"));
  QImage big(400, 300, QImage::Format_RGB32);
  big.fill(QColor(10, 200, 30));
  big.setPixel(0, 0, qRgb(250, 1, 2));
  ASSERT_TRUE(big.save(file));
  TPaintScene s;
  ScreenSettings.WallpaperShown = true;
  ScreenSettings.WallpaperFile = file.toStdString();
  ScreenSettings.WallpaperPattern = 3;
  s.Data.ShowGrid = false;
  s.Paint(DrawMode::Screen);
  EXPECT_EQ(s.At(0, 0), qRgb(250, 1, 2) & 0xFFFFFF);
  QFile::remove(file);
}

TEST(DrawingPainterTest, TheWriteAreaFrameIsInTheSelectedColour) {
  for (int write : {0, 1}) {
    TPaintScene s;
    s.Data.ShowGrid = false;
    s.Data.Paper = nullptr;
    s.Areas.resize(2);
    s.Areas[1].Visible = true;
    s.Areas[1].OrgX = s.Areas[1].OrgY = 50;
    s.Areas[1].Width = s.Areas[1].Height = 60;
    s.Data.WriteArea = write;
    s.Paint(DrawMode::Screen);
    const std::int32_t expected = ScreenSettings.Colors[write ? ScreenColor::Selected : ScreenColor::AreaFrame];
    EXPECT_EQ(s.At(50, 150), CanvasColorToPixel(expected) & 0xFFFFFF) << write;  // left edge
  }
}

}  // namespace
}  // namespace kvtest
