// The whole-drawing painter: what printing leaves out, when grids are drawn, the
// wallpaper's place and the colour of the write area's frame.
#include <QDir>
#include <algorithm>
#include <memory>

#include "app/window/drawing_painter.h"
#include "app/window/render/draw_context.h"
#include "render_scene.h"

namespace kvtest {
namespace {

// Paints small drawings into an image 320 pixels wide and 240 high and checks single pixels, pixel
// counts or whole images. The scene ties a paint data record to its own lists, a test changes the
// settings it is about, and Paint runs the painter and releases the canvas before the image is
// read. Many tests paint two scenes and compare them, so they need no fixed picture. At the
// default scale a millimetre is one pixel and drawing heights run upwards, so a point at height h
// lies in pixel row 240 - h.
struct TPaintScene : TRenderScene {
  TPaintScene() {
    Paper = TPaperSize{200, 150, "X", 1};
    // Data points at members of this very object, so a copied or moved scene would still paint
    // from the old one.
    Data.Elements = &Elements;
    Data.Areas = &Areas;
    Data.AreaPolys = &AreaPolys;
    Data.Blocks = &Blocks;
    Data.BlockRecs = &BlockRecs;
    Data.Pictures = &Pictures;
    Data.Pool = &Pool;
    Data.DrawData = &Env;
    Data.Paper = &Paper;
    // The grid is on by default at a 20 mm pitch; tests that look at something else switch it off.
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

// The printed scene has a paper, a grid and a visible area, yet must match, pixel for pixel, a
// bare scene holding only the line. The screen scene then shows that the same setup does paint
// more in the other mode.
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
  // At 2 pixels per millimetre this is 7 pixels a pitch and about 46 pitches across, which passes
  // both limits. It lies just above the 6 pixels refused before.
  EXPECT_TRUE(GridVisible(s.Box, 3.5, 3.5));
}

// A damaged drawing's grid base point so far out that adding a pitch does not move it:
// the paint ends at once with no grid, the paper and elements still drawn.
TEST(DrawingPainterTest, AGridBaseTooFarOutToStepIsLeftOut) {
  // At this size neighbouring doubles lie much further apart than the 20 mm pitch, so base + 20
  // equals base and a loop stepping that way would not advance. The scene without a grid shows
  // what must remain.
  for (const double base : {1e300, -9e233}) {
    TPaintScene far, none;
    far.Env.GridRec.MainBaseX = far.Env.GridRec.MainBaseY = base;
    none.Env.GridRec.MainShown = 0;
    far.Paint(DrawMode::Screen);
    none.Paint(DrawMode::Screen);
    EXPECT_EQ(far.Image, none.Image) << base;
  }
}

// Taking 90 degrees off 135 leaves 45, but the direction that was the grid's X axis is now its Y
// axis. The pitches 10 and 25 must change places for the points to stay where they were.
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

TEST(DrawingPainterTest, AGridPaintedInAClipEqualsTheWholeViewsGridThere) {
  // Dots, plus marks and lines, square and turned; clips in the middle, over an edge of
  // the view and between two grid points.
  struct TGridCase {
    std::uint8_t Shape;
    double Angle, PitchX, PitchY;
  };
  const TGridCase grids[] = {{0, 0, 10, 10}, {1, 0, 12, 9}, {2, 0, 20, 15}, {1, 30, 14, 11}, {2, -60, 18, 25}, {0, 75, 7, 9}};
  // Left, top, right and bottom in pixels. The last clip is only 3 by 3, smaller than any pitch
  // used, so it can fall between grid points.
  const int clips[][4] = {{100, 60, 160, 130}, {0, 0, 45, 30}, {290, 200, 320, 240}, {123, 77, 126, 80}};
  for (const TGridCase& g : grids) {
    TPaintScene whole;
    whole.Env.GridRec.MainShape = g.Shape;
    whole.Env.GridRec.MainAngle = g.Angle;
    whole.Env.GridRec.MainPitchX = g.PitchX;
    whole.Env.GridRec.MainPitchY = g.PitchY;
    whole.Env.GridRec.MainBaseX = 3;
    PaintGrid(whole.Box, whole.Data, false);
    whole.Canvas.ReleaseDevice();
    // Makes sure there is a grid to compare; two empty images would agree too.
    ASSERT_GT(whole.CountNot(0), 50) << int(g.Shape);
    for (const auto& k : clips) {
      TPaintScene part;
      part.Env.GridRec = whole.Env.GridRec;
      part.Canvas.IntersectClipRect(k[0], k[1], k[2], k[3]);
      PaintGrid(part.Box, part.Data, false);
      part.Canvas.SelectClipRgn(nullptr);
      part.Canvas.ReleaseDevice();
      // Differences are counted and reported once per clip, as a check on each of the 76800 pixels
      // could flood the output.
      int differing = 0;
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
          // Right and bottom lie outside the clip. Within it the pixel must equal the whole
          // view's, and elsewhere it must still be empty.
          const bool inside = x >= k[0] && x < k[2] && y >= k[1] && y < k[3];
          differing += part.At(x, y) != (inside ? whole.At(x, y) : 0u);
        }
      EXPECT_EQ(differing, 0) << "shape " << int(g.Shape) << " angle " << g.Angle << " clip " << k[0] << "," << k[1];
    }
  }
}

// Centring a 400 by 300 picture in a 320 by 240 view would start it at -40, -30 and hide its
// corner. The single odd pixel at the picture's origin shows that it starts at 0, 0 instead.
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
  // Area 1 is the only one shown, so write area 1 selects it and 0 does not. Without paper and
  // grid its frame has no other lines near the pixel tested.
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

TEST(DrawingPainterTest, MeasuredPointsAreJoinedByADottedLine) {
  auto paint = [](std::uint8_t Ope) {
    // Held by pointer because the scene's data refers to its own members and must not change
    // address when returned.
    auto s = std::make_unique<TPaintScene>();
    s->Data.ShowGrid = false;
    s->Data.Paper = nullptr;
    TCommandMarks marks;
    marks.Working.Recs.Append(LineRec(20, 20, 40, 20));
    marks.Working.Recs.Append(LineRec(60, 80, 80, 80));
    s->Data.Marks = &marks;
    s->Data.OpeType = Ope;
    s->Paint(DrawMode::Screen);
    return s;
  };
  const auto plain = paint(0), measuring = paint(35);
  EXPECT_NE(plain->At(30, 220), 0u);  // the working records are drawn either way
  int joined = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      if (measuring->At(x, y) == plain->At(x, y)) continue;
      ++joined;
      // Row y is height 240 - y, so on this diagonal x equals 240 - y; one pixel is allowed for
      // rounding.
      EXPECT_LE(std::abs(x - (240 - y)), 1) << x << "," << y;  // on the line from (20, 20) to (80, 80)
    }
  // A solid line from 20 to 80 would cover about 60 pixels.
  EXPECT_GT(joined, 20);
  EXPECT_LT(joined, 50);  // dotted, not solid
}

TEST(DrawingPainterTest, CommandRecordSetsAreDrawnForTheCommandsThatKeepThem) {
  // Command 25 has its records painted and the pending flag cleared; command 3 leaves them
  // unpainted and the flag set. The pixel tested, row 140, is height 100 on the line.
  for (std::uint8_t ope : {25, 3}) {
    TPaintScene s;
    s.Data.ShowGrid = false;
    s.Data.Paper = nullptr;
    TCommandMarks marks;
    marks.CommandRecordsPending = true;
    marks.CommandRecs[1].Append(LineRec(100, 100, 150, 100));
    s.Data.Marks = &marks;
    s.Data.OpeType = ope;
    s.Paint(DrawMode::Screen);
    EXPECT_EQ(s.At(120, 140) != 0, ope == 25) << int(ope);
    EXPECT_EQ(marks.CommandRecordsPending, ope != 25);
  }
}

TEST(DrawingPainterTest, PrintRangeShowsTheFadedSheetAndThePrintableFrame) {
  TPaintScene s;
  s.Data.ShowGrid = false;
  s.Paper.LeftMargin = s.Paper.RightMargin = s.Paper.TopMargin = s.Paper.BottomMargin = 10;
  ScreenSettings.ShowPaper = true;
  TCommandMarks marks;
  marks.PrintToolShown = true;
  const double frame[4] = {20, 30, 120, 100};
  std::copy(frame, frame + 4, marks.PrintFrame);
  s.Data.Marks = &marks;
  s.Data.OpeType = 43;
  s.Paint(DrawMode::Screen);
  // Halves each colour channel and adds 128, so 0 becomes 128, 100 becomes 178 and 255 stays 255.
  auto faded = [](std::int32_t C) {
    std::int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) out |= (((C >> shift) & 0xFF) / 2 + 128) << shift;
    return CanvasColorToPixel(out) & 0xFFFFFF;
  };
  EXPECT_EQ(s.At(0, 165), faded(ScreenSettings.Colors[ScreenColor::Paper]));  // the sheet's left edge
  // Row 175 is height 65, between the frame's 30 and 100, so the pixel lies on its left edge at
  // 20.
  EXPECT_EQ(s.At(20, 175), CanvasColorToPixel(ScreenSettings.Colors[ScreenColor::PrintRange]) & 0xFFFFFF);
}

}  // namespace
}  // namespace kvtest
