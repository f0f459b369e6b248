#include "model/text/text_paint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <string>

#include "graphics/big_bitmap.h"
#include "graphics/path_utils.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "platform/canvas.h"
#include "platform/canvas_ink.h"

namespace kvtest::text_paint_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// 1/16 mm per pixel: every size below is a whole number of pixels.
constexpr double Scale = 0.0625;
constexpr int W = 320, H = 200;
constexpr std::int32_t Background = 0x402010;
const char Gothic[] = "ＭＳ ゴシック";
const char VerticalGothic[] = "@ＭＳ ゴシック";

TMTextData TextRun(const std::string& Text, double Height, double Width = 3, double Spacing = 0,
               std::int32_t Colour = 0xFFFFFF, const std::string& Face = Gothic) {
  TMTextData r;
  r.Text = Text;
  r.FontName = Face;
  r.Color = Colour;
  r.Height = Height;
  r.Width = Width;
  r.Spacing = Spacing;
  r.DeviceHeight = std::int32_t(Height / Scale);
  r.DeviceWidth = std::int32_t(Width / Scale);
  r.DeviceSpacing = std::int32_t(Spacing / Scale);
  return r;
}
TMTextData Break(double Height) { return TextRun("", Height); }

TTextPaintValues Element(std::uint8_t Posi = 1, std::int32_t X = 40, std::int32_t Y = 40) {
  TTextPaintValues v;
  v.FontName = Gothic;
  v.Height = 3;
  v.Width = 3;
  v.HeightPx = 48;
  v.WidthPx = 48;
  v.Posi = Posi;
  v.X = X;
  v.Y = Y;
  v.TextColour = 0xFFFFFF;
  v.FillColour = 0x0000FF;
  v.Fill2Colour = 0xFF0000;
  return v;
}

class TextPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetCanvasFontState();
    IsWin2000 = true;
  }
  void TearDown() override { ResetSettingsFolder(); }

  // A fresh canvas in the background colour with a view on it.
  struct TSurface {
    TCanvas Canvas{W, H};
    TPlainPaintBoxView Box{Canvas, Scale};
    TSurface() { Canvas.FillRect({0, 0, W, H}, Background); }
    QImage Image() const { return *Canvas.Image(); }
  };

  QImage Paint(const TTextPaintValues& V, const TAry_MTextData& Runs, TSurface* Into = nullptr) {
    TSurface own;
    TSurface& s = Into ? *Into : own;
    PaintTextElement(V, s.Box, s.Canvas, Path, Bitmap, Runs, std::int32_t(Runs.size()));
    return s.Image();
  }
  QImage PaintLine(const TTextPaintValues& V, const std::string& Text, TSurface* Into = nullptr) {
    TSurface own;
    TSurface& s = Into ? *Into : own;
    PaintTextForLineDraw(V, s.Box, s.Canvas, Path, Bitmap, Text);
    return s.Image();
  }

  TPath Path;
  TBigBitmap Bitmap;
};

TInk InkOn(const QImage& Image) {
  TInk ink;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (CanvasPixelToColor(Image.pixel(x, y)) != Background) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
        ++ink.Count;
      }
  return ink;
}

// Half opacity: (129 x beneath + 127 x fill) / 256 in every channel.
std::int32_t Blend50(std::int32_t Beneath, std::int32_t Fill) {
  std::int32_t c = 0;
  for (int shift : {0, 8, 16})
    c |= ((129 * ((Beneath >> shift) & 0xFF) + 127 * ((Fill >> shift) & 0xFF)) / 256) << shift;
  return c;
}

// Counts the pixels for which Test holds.
int CountPixels(const QImage& Image, const std::function<bool(std::int32_t)>& Test) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) n += Test(CanvasPixelToColor(Image.pixel(x, y)));
  return n;
}

// The base point at each position relative to position 1: a single line "ＡＢ" of
// 96 x 48 pixels moves left by its width per column and up by its height per row.
TEST_F(TextPaintTest, BasePointPositionsPlaceTheLine) {
  const TAry_MTextData runs = {TextRun("ＡＢ", 3)};
  const TInk reference = InkOn(Paint(Element(1, 150, 100), runs));
  ASSERT_FALSE(reference.Empty());
  struct Case {
    std::uint8_t Posi;
    int Dx, Dy;
  } cases[] = {{0, 0, 0}, {10, 0, 0}, {2, 0, -24}, {3, 0, -48}, {5, -48, -24}, {7, -96, 0}, {9, -96, -48}};
  for (const Case& c : cases) {
    const TInk ink = InkOn(Paint(Element(c.Posi, 150, 100), runs));
    EXPECT_NEAR(ink.Left, reference.Left + c.Dx, 1) << int(c.Posi);
    EXPECT_NEAR(ink.Right, reference.Right + c.Dx, 1) << int(c.Posi);
    EXPECT_NEAR(ink.Top, reference.Top + c.Dy, 1) << int(c.Posi);
    EXPECT_NEAR(ink.Bottom, reference.Bottom + c.Dy, 1) << int(c.Posi);
  }
  // Position 5 centres the line's cell on the base point.
  const TInk centred = InkOn(Paint(Element(5, 150, 100), runs));
  EXPECT_NEAR((centred.Left + centred.Right) / 2.0, 150, 3);
}

// Lines are placed by their heights, runs sit on their line's bottom, and the line gap
// only enlarges the block: each case equals its lines painted one by one.
TEST_F(TextPaintTest, LinesAndRunsStandWhereTheirHeightsPutThem) {
  TTextPaintValues v = Element();
  const QImage twoLines = Paint(v, {TextRun("ＡＢ", 3), Break(3), TextRun("ＣＤ", 5)});
  TSurface parts;
  Paint(v, {TextRun("ＡＢ", 3)}, &parts);
  Paint(Element(1, 40, 40 + 48), {TextRun("ＣＤ", 5)}, &parts);
  EXPECT_EQ(twoLines, parts.Image()) << "line 2 starts 3 below the base point";

  v.LineGapMode = 1;
  v.LineGap2 = 1.5;
  EXPECT_EQ(Paint(v, {TextRun("ＡＢ", 3), Break(3), TextRun("ＣＤ", 5)}), twoLines) << "a gap leaves the lines in place";

  const QImage mixed = Paint(Element(), {TextRun("ＡＢ", 4, 4), TextRun("ＣＤ", 2, 2)});
  TSurface runs;
  Paint(Element(), {TextRun("ＡＢ", 4, 4)}, &runs);
  Paint(Element(1, 40 + 128, 40 + 32), {TextRun("ＣＤ", 2, 2)}, &runs);
  EXPECT_EQ(mixed, runs.Image()) << "a height-2 run on a height-4 line sits on its bottom";
}

// The block height with the gap (8 + (3 x 1.5 - 3) = 9.5, 152 pixels) is what the
// upside-down mirror turns about: the ink is reflected across y = 40 + 76.
TEST_F(TextPaintTest, UpsideDownMirrorTurnsAboutTheMiddleOfTheBlock) {
  TTextPaintValues v = Element();
  v.LineGapMode = 1;
  v.LineGap2 = 1.5;
  const TAry_MTextData runs = {TextRun("ＡＢ", 3), Break(3), TextRun("ＣＤ", 5)};
  v.OutLine = true;
  const TInk upright = InkOn(Paint(v, runs));
  v.FlipV = true;
  const TInk mirrored = InkOn(Paint(v, runs));
  EXPECT_NEAR(mirrored.Top, 2 * 116 - upright.Bottom, 1);
  EXPECT_NEAR(mirrored.Bottom, 2 * 116 - upright.Top, 1);
  EXPECT_NEAR(mirrored.Left, upright.Left, 1);
}

// A left-to-right mirror of a left-aligned line turns about the line's own middle, so
// mirroring its outline once more gives the outline back within a pixel.
TEST_F(TextPaintTest, LeftRightMirrorGivesThePathBackWhenRepeated) {
  TTextPaintValues v = Element();
  v.OutLine = true;
  const TAry_MTextData runs = {TextRun("ＡＢ", 3)};
  Paint(v, runs);
  const TPath upright = Path;
  v.FlipH = true;
  Paint(v, runs);
  const TPath mirrored = Path;
  ASSERT_EQ(upright.GetCount(), mirrored.GetCount());
  ASSERT_GT(upright.GetCount(), 10);
  const int axis2 = 2 * (40 + 48);  // the pivot lies half the line's 96 pixels on
  for (std::int32_t i = 0; i < upright.GetCount(); ++i) {
    TPathInfo a, b;
    upright.GetPoint(i, a);
    mirrored.GetPoint(i, b);
    EXPECT_NEAR(axis2 - b.X, a.X, 1) << i;
    EXPECT_EQ(b.Y, a.Y) << i;
    EXPECT_EQ(b.Kind, a.Kind) << i;
  }
}

// XOR previews are drawn without smoothing, so a second identical call restores the
// picture bit for bit, in both painters, with and without outline characters.
TEST_F(TextPaintTest, XorPreviewsEraseThemselves) {
  for (bool outLine : {false, true})
    for (bool lineDraw : {false, true}) {
      TSurface s;
      s.Canvas.FillRect({60, 30, 140, 90}, 0x00C0F0);
      const QImage before = s.Image();
      TTextPaintValues v = Element(5, 100, 60);
      v.PenMode = pmXor;
      v.OutLine = outLine;
      const auto paint = [&] {
        if (lineDraw)
          PaintLine(v, "ＡB\\P字", &s);
        else
          Paint(v, {TextRun("ＡB", 3), Break(3), TextRun("字", 3)}, &s);
      };
      paint();
      EXPECT_NE(s.Image(), before) << outLine << lineDraw;
      paint();
      EXPECT_EQ(s.Image(), before) << outLine << lineDraw;
      EXPECT_EQ(s.Canvas.Pen().Mode, pmCopy);
    }
}

// Half-width letters in a vertical face stand as full-width letters at half the run's
// height, a quarter height across the line; the double-byte run that follows starts
// two cells of Width + Pitch further on.
TEST_F(TextPaintTest, VerticalFaceSetsHalfWidthLettersUpright) {
  TTextPaintValues v = Element();
  v.FontName = VerticalGothic;
  v.VerticalWriting = true;
  v.Pitch = 0.5;
  v.PitchPx = 8;
  const QImage painted =
      Paint(v, {TextRun("AB", 3, 3, 0.5, 0xFFFFFF, VerticalGothic), TextRun("あい", 3, 3, 0.5, 0xFFFFFF, VerticalGothic)});

  TSurface expected;
  TDXArray dx;
  SetCanvasFontEx(expected.Canvas, VerticalGothic, 0, false, false, 0xFFFFFF, 0, 8, 48, 24);
  DrawSpacedTextV(false, true, expected.Box, expected.Canvas, "ＡＢ", 1, 40, 40 + 12, 1.5, 3, 0.5, false, dx);
  SetCanvasFontEx(expected.Canvas, VerticalGothic, 0, false, false, 0xFFFFFF, 0, 8, 48, 48);
  DrawSpacedTextV(false, false, expected.Box, expected.Canvas, "あい", 1, 40 + 2 * (48 + 8), 40, 3, 3, 0.5, false, dx);
  EXPECT_EQ(painted, expected.Image());
  if (getenv("KV_DUMP")) painted.save(QString::fromLatin1("/tmp/k8_vert.png"));
}

// Fills lie inside the characters; a solid fill is the fill colour under the outline
// in the text colour; a selected element is filled in its text colour instead.
TEST_F(TextPaintTest, SolidFillsStayInsideTheCharacters) {
  const TAry_MTextData runs = {TextRun("田口", 3)};
  TTextPaintValues v = Element();
  v.Selected = true;
  v.FillPtn = 1;
  const QImage characters = Paint(v, runs);
  EXPECT_EQ(CountPixels(characters, [](std::int32_t c) { return c != Background && c != 0xFFFFFF; }), 0);
  v.FillPtn = 3;
  EXPECT_EQ(Paint(v, runs), characters) << "selected: solid text colour whatever the pattern";

  v.Selected = false;
  for (std::uint8_t pattern : {1, 2, 5}) {
    v.FillPtn = pattern;
    v.FillBG = pattern == 5;
    const QImage filled = Paint(v, runs);
    if (getenv("KV_DUMP")) filled.save(QString::fromLatin1("/tmp/k8_fill%1.png").arg(int(pattern)));
    int fill = 0, outline = 0, outside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const std::int32_t c = CanvasPixelToColor(filled.pixel(x, y));
        if (c == Background) continue;
        fill += c == v.FillColour || c == v.Fill2Colour;
        outline += c == v.TextColour;
        outside += CanvasPixelToColor(characters.pixel(x, y)) == Background;
      }
    EXPECT_GT(fill, 50) << int(pattern);
    EXPECT_GT(outline, 100) << int(pattern);
    EXPECT_EQ(outside, 0) << int(pattern);
    EXPECT_EQ(fill + outline, InkOn(filled).Count) << int(pattern);
  }
  // With the caller's pen clear the fill gets no outline.
  TSurface clearPen;
  clearPen.Canvas.SetPenStyle(psClear);
  v.FillPtn = 1;
  v.FillBG = false;
  const QImage plain = Paint(v, runs, &clearPen);
  EXPECT_EQ(CountPixels(plain, [](std::int32_t c) { return c == 0xFFFFFF; }), 0);
  EXPECT_GT(CountPixels(plain, [&](std::int32_t c) { return c == v.FillColour; }), 500);
  EXPECT_EQ(clearPen.Canvas.Pen().Style, psClear);
}

// Below full opacity a solid fill is blended with what lies beneath; a hatch without
// its background is drawn opaque; the caller's runs keep their colours.
TEST_F(TextPaintTest, TranslucentFillsBlendWithWhatLiesBeneath) {
  const TAry_MTextData runs = {TextRun("田口", 3, 3, 0, 0x00FF00)};
  TTextPaintValues v = Element();
  v.TextColour = 0x00FF00;
  v.FillPtn = 1;
  v.Alpha = 50;
  const QImage blended = Paint(v, runs);
  const std::int32_t expected = Blend50(Background, 0x0000FF);
  const int inside = CountPixels(blended, [&](std::int32_t c) { return c == expected; });
  EXPECT_GT(inside, 100);
  EXPECT_EQ(inside + CountPixels(blended, [](std::int32_t c) { return c == 0x00FF00; }), InkOn(blended).Count);
  EXPECT_EQ(runs[0].Color, 0x00FF00);

  // A text far larger than the view (a fill rectangle of 19,200 pixels) blends the part
  // the view shows, without bitmaps of the whole rectangle.
  TTextPaintValues huge = v;
  huge.Height = huge.Width = 400;
  huge.HeightPx = huge.WidthPx = 6400;
  huge.X = -3000;
  huge.Y = -2000;
  QImage covered;
  EXPECT_NO_THROW(covered = Paint(huge, {TextRun("田田田", 400, 400, 0, 0x00FF00)}));
  EXPECT_GT(CountPixels(covered, [&](std::int32_t c) { return c == expected; }), 1000);

  v.FillPtn = 2;
  const QImage hatch = Paint(v, runs);
  v.Alpha = 100;
  EXPECT_EQ(hatch, Paint(v, runs));
}

// Single-style texts: lines are HeightPx apart whatever the gap; a hatch fill shows
// only its two colours inside the characters; an empty text draws nothing.
TEST_F(TextPaintTest, SingleStyleTextLinesAndFills) {
  TTextPaintValues v = Element();
  const QImage two = PaintLine(v, "ＡＢ\\PＣＤ");
  TSurface parts;
  PaintLine(v, "ＡＢ", &parts);
  PaintLine(Element(1, 40, 88), "ＣＤ", &parts);
  EXPECT_EQ(two, parts.Image());
  v.LineGapMode = 2;
  v.LineGap1 = 2;
  v.LineGap2 = 1;
  EXPECT_EQ(PaintLine(v, "ＡＢ\\PＣＤ"), two);

  EXPECT_EQ(InkOn(PaintLine(v, "")).Count, 0);
  EXPECT_EQ(InkOn(Paint(v, {Break(3)})).Count, 0);

  v.FillPtn = 3;
  v.FillColour = 0x0000FF;
  v.Fill2Colour = 0xFF0000;
  const QImage hatched = PaintLine(v, "田口");
  const int red = CountPixels(hatched, [](std::int32_t c) { return c == 0x0000FF; });
  const int blue = CountPixels(hatched, [](std::int32_t c) { return c == 0xFF0000; });
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 20);
  EXPECT_EQ(red + blue, InkOn(hatched).Count);
}

// Gradients inside the characters: blended at half opacity exactly by the weights
// 129 and 127, grey when printing without colour output.
TEST_F(TextPaintTest, GradientFillsBlendExactly) {
  const TAry_MTextData runs = {TextRun("田口", 3, 3, 0, 0x00FF00)};
  TTextPaintValues v = Element();
  v.TextColour = 0x00FF00;
  v.FillPtn = 9;
  const QImage opaque = Paint(v, runs);
  v.Alpha = 50;
  const QImage half = Paint(v, runs);
  int inside = 0, wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::int32_t g = CanvasPixelToColor(opaque.pixel(x, y));
      if (g == Background || g == v.TextColour) continue;
      ++inside;
      wrong += CanvasPixelToColor(half.pixel(x, y)) != Blend50(Background, g);
    }
  EXPECT_GT(inside, 500);
  EXPECT_EQ(wrong, 0);

  const bool colour = DrawingSettings.ColorOutput;
  DrawingSettings.ColorOutput = false;
  v.Printing = true;
  v.Alpha = 100;
  const QImage grey = Paint(v, runs);
  DrawingSettings.ColorOutput = colour;
  EXPECT_EQ(CountPixels(grey,
                        [&](std::int32_t c) {
                          const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                          return c != Background && c != v.TextColour && (r != g || g != b);
                        }),
            0);
}

// Picture patterns come from the numbered files of the settings folder (30 is
// "007.bmp"); a missing or damaged file leaves the characters with their outline only.
TEST_F(TextPaintTest, PicturePatternsComeFromNumberedFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  StdTDir = folder.path().replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString() + "\\";
  const QString file = folder.filePath(QStringLiteral("007.bmp"));
  const TAry_MTextData runs = {TextRun("田口", 3)};
  TTextPaintValues v = Element();
  v.OutLine = true;
  const QImage outlineOnly = Paint(v, runs);

  v.FillPtn = 30;
  EXPECT_EQ(Paint(v, runs), outlineOnly) << "no pattern file";
  QFile damaged(file);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  const char bytes[] = "BM\x10\x00\x00\x00 not a picture";
  damaged.write(bytes, sizeof bytes);
  damaged.close();
  EXPECT_EQ(Paint(v, runs), outlineOnly) << "damaged pattern file";

  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(255, 255, 0));
  ASSERT_TRUE(tile.save(file, "BMP"));
  for (std::uint8_t alpha : {100, 50}) {
    v.Alpha = alpha;
    const std::int32_t expected = alpha == 100 ? 0x00FFFF : Blend50(Background, 0x00FFFF);
    const QImage tiled = Paint(v, runs);
    const int yellow = CountPixels(tiled, [&](std::int32_t c) { return c == expected; });
    EXPECT_GT(yellow, 200) << int(alpha);
    EXPECT_EQ(yellow + CountPixels(tiled, [](std::int32_t c) { return c == 0xFFFFFF; }), InkOn(tiled).Count);
  }
}

}  // namespace

}  // namespace kvtest::text_paint_test
