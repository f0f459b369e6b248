// The element renderer: line-type and colour tables, exclusive-or looks that restore
// the picture, records that are skipped, printing in grey, curves and fills.
#include <QPainter>
#include <random>

#include "app/window/render/draw_context.h"
#include "model/painting/picture_resolution.h"
#include "render_scene.h"

namespace kvtest::element_renderer_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

constexpr QRgb White = 0xFFFFFF, Black = 0x000000, Yellow = 0xFFFF00;

// The selected colour as an image pixel.
QRgb SelectedPixel() { return CanvasColorToPixel(ScreenSettings.Colors[6]) & 0xFFFFFF; }

TDrawContext ContextFor(TRenderScene& S, const TCadRec& R, std::uint8_t Mode = 0) {
  TDrawContext c(R);  // R outlives the context
  c.Mode = Mode;
  c.Source = &S.Source;
  c.Box = &S.Box;
  c.Canvas = &S.Canvas;
  c.Shared = &RenderShared();
  return c;
}

TEST(ResolveLineTypeTest, ByPenByLayerAndByBlockFollowTheirTables) {
  struct TCase {
    const char* Name;
    std::uint16_t LStyle;
    std::int16_t PenKind, LayerType;
    std::int32_t Tag;
    std::int32_t Expected;
  } cases[] = {
      {"pen kind 12 is pattern 9", 251, 12, 0, 0, 9},
      {"pen kind 6 is the auxiliary line", 251, 6, 0, 0, 99},
      {"pen kind 8 takes the layer's type", 251, 8, 4, 0, 4},
      {"layer type 6 is the auxiliary line", 252, 0, 6, 0, 99},
      {"layer type 7 takes the pen kind", 252, 3, 7, 0, 3},
      {"layer type 11 is pattern 8", 252, 0, 11, 0, 8},
      {"by block at the top level is solid", 253, 0, 0, 0, 1},
      {"a stretch pick makes a line dotted", 1, 0, 0, 12, 3},
  };
  for (const TCase& t : cases) {
    TRenderScene s;
    TCadRec r = LineRec(0, 0, 10, 10);
    r.Attr.LStyle = t.LStyle;
    r.Attr.Tag = t.Tag;
    s.Env.Pens[1].LineType = t.PenKind;
    s.Env.Layers[0].LineType = t.LayerType;
    TDrawContext c = ContextFor(s, r);
    ResolveLineType(c, false);
    EXPECT_EQ(c.LType, t.Expected) << t.Name;
  }
}

TEST(ElementColoursTest, SelectionValuesChooseTheLook) {
  {
    TRenderScene s;  // value 12: dotted, in the selected colour
    TCadRec r = LineRec(10, 120, 300, 120);
    r.Attr.Tag = 12;
    s.Draw(r);
    int selected = 0, gaps = 0;
    for (int x = 12; x < 298; ++x) {
      if (s.At(x, 120) == SelectedPixel()) ++selected;
      if (s.At(x, 120) == Black) ++gaps;
    }
    EXPECT_GT(selected, 50);
    EXPECT_GT(gaps, 50);  // dotted
    EXPECT_EQ(s.CountNot(Black) - s.CountOf(SelectedPixel()), 0);
  }
  {
    TRenderScene s;  // value 2 erases: drawn in the background
    s.Image.fill(QColor(0, 0, 0));
    TCadRec r = LineRec(10, 120, 300, 120);
    r.Attr.Tag = 2;
    s.Draw(r);
    EXPECT_EQ(s.CountNot(Black), 0);
  }
  {
    TRenderScene s;  // 0: the element colour by the display mode (own colour)
    s.Draw(LineRec(10, 120, 300, 120));
    EXPECT_EQ(s.At(100, 120), White);
    RenderShared().DisplayColorMode = 1;  // by pen
    s.Draw(LineRec(10, 100, 300, 100));
    EXPECT_EQ(s.At(100, 140), Yellow);
  }
}

// Lines and fills in the background colour are inverted on the screen and in pictures by
// their switches; each element starts from its own colours, whatever the one before ended
// with.
TEST(ElementColoursTest, TheBackgroundColourIsInvertedByItsSwitches) {
  constexpr std::int32_t Red = 0x0000FF;  // as a colour value; the pixel is 0xFF0000
  struct TCase {
    const char* Name;
    std::uint8_t Mode;
    bool InvertLines, InvertFills;
    std::int32_t LineCol;
    QRgb Line, Fill, Next;  // the circle's outline and fill, then a red line after it
  } cases[] = {
      {"inverted lines, fills as they are", DrawMode::Screen, true, false, 0, White, Black, 0xFF0000},
      {"fills inverted too", DrawMode::Screen, true, true, 0, White, White, 0xFF0000},
      {"nothing inverted", DrawMode::Screen, false, false, 0, Black, Black, 0xFF0000},
      {"a colour other than the background stays", DrawMode::Screen, true, true, Red, 0xFF0000, White, 0xFF0000},
      {"pictures invert as the screen does", DrawMode::Picture, true, true, 0, White, White, 0xFF0000},
  };
  for (const TCase& t : cases) {
    TRenderScene s;
    ScreenSettings.Colors[ScreenColor::Background] = 0;
    DrawingSettings.InvertBackgroundColor = t.InvertLines;
    DrawingSettings.InvertBackgroundFill = t.InvertFills;
    TCadRec circle = CircleRec(100, 120, 40, FillPattern::Solid);
    circle.Attr.LineCol = t.LineCol;
    circle.Attr.FillCol = 0;
    TCadRec next = LineRec(200, 120, 300, 120);
    next.Attr.LineCol = Red;
    s.DrawAll({circle, next}, t.Mode);
    EXPECT_EQ(s.At(60, 120), t.Line) << t.Name;
    EXPECT_EQ(s.At(100, 120), t.Fill) << t.Name;
    EXPECT_EQ(s.At(250, 120), t.Next) << t.Name;
  }
}

// Something under the preview, so that XOR must give back more than a black picture.
void Backdrop(TRenderScene& S) {
  QPainter p(&S.Image);
  for (int i = 0; i < 320; i += 7) p.fillRect(i, 0, 3, 240, QColor((i * 37) & 255, (i * 91) & 255, (i * 13) & 255));
}

TEST(ElementRendererXorTest, DrawingTwiceRestoresThePictureBitForBit) {
  TRenderScene s;
  Backdrop(s);
  TLPat dash;
  dash.No = 7;
  dash.P1 = 3000;
  dash.P2 = 1000;
  dash.Stroke = 20000;
  s.Env.LinePatCount = 1;
  s.Env.LinePats[1] = dash;
  const std::int32_t text = StrPoolAdd(s.Pool, "XOR文字");
  const std::int32_t face = StrPoolAdd(s.Pool, "ＭＳ ゴシック");
  TBlockG block;
  block.BHandle = 5;
  block.FirstRec = 1;
  block.LastRec = 2;
  s.Blocks.push_back(block);
  TCadRec inner = LineRec(0, 0, 30, 20);
  inner.OwnerBHandle = 5;
  s.BlockRecs.Append(inner);
  TCadRec inner2 = CircleRec(10, 10, 8);
  inner2.OwnerBHandle = 5;
  s.BlockRecs.Append(inner2);

  std::vector<std::vector<TCadRec>> cases;
  cases.push_back({LineRec(10, 10, 300, 200)});
  cases.push_back({CircleRec(160, 120, 60, 1)});
  std::vector<TCadRec> run = RunRecs({{20, 20}, {150, 200}, {300, 30}}, VertexFlag::LastOpen);
  for (TCadRec& r : run) r.Attr.LStyle = 7;
  cases.push_back(run);
  TCadRec t;
  t.Kind = CadKind::Text;
  t.TextId = text;
  t.FontId = face;
  t.MKX = 40;
  t.MKY = 100;
  t.Height = t.Width = 20;
  t.Posi = 3;
  t.Attr.LStyle = 1;
  t.Attr.Alpha = 100;
  t.Box.OrgX = 40;
  t.Box.OrgY = 100;
  t.Box.Width = 140;
  t.Box.Height = 20;
  cases.push_back({t});
  TCadRec ins;
  ins.Kind = CadKind::Insert;
  ins.BHandle = 5;
  ins.BX = 100;
  ins.BY = 100;
  ins.XLine = ins.YLine = 1;
  ins.Attr.LStyle = 1;
  ins.Box.OrgX = 100;
  ins.Box.OrgY = 100;
  ins.Box.Width = 30;
  ins.Box.Height = 20;
  cases.push_back({ins});
  const QImage before = s.Image.copy();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (TCadRec& r : cases[i]) r.Attr.Tag = -1;
    s.DrawAll(cases[i]);
    EXPECT_NE(s.Image, before) << "case " << i << " drew nothing";
    s.DrawAll(cases[i]);
    EXPECT_EQ(s.Image, before) << "case " << i;
  }
}

TEST(ElementRendererSkipTest, HiddenRecordsDrawNothing) {
  {
    TRenderScene s;
    s.Env.LayerStates[3] = LayerState::HiddenUnlocked;
    TCadRec r = LineRec(10, 10, 300, 200);
    r.Attr.Layer = 3;
    s.Draw(r);
    EXPECT_EQ(s.CountNot(Black), 0) << "hidden layer";
  }
  {
    TRenderScene s;
    s.Areas.resize(2);
    s.Areas[1].Visible = false;
    TCadRec r = LineRec(10, 10, 300, 200);
    r.Attr.ParentNo = 1;
    s.Draw(r);
    EXPECT_EQ(s.CountNot(Black), 0) << "invisible area";
  }
  {
    TRenderScene s;
    s.Env.FrameShown = 0;
    TCadRec r = LineRec(10, 10, 300, 200);
    r.Attr.GeAttr1 = 10;
    s.Draw(r);
    EXPECT_EQ(s.CountNot(Black), 0) << "frame graphics with the frame hidden";
  }
  {
    TRenderScene s;  // the auxiliary line never reaches the printer
    TCadRec r = LineRec(10, 10, 300, 200);
    r.Attr.LStyle = 99;
    s.Draw(r, DrawMode::Printer);
    EXPECT_EQ(s.CountNot(Black), 0) << "auxiliary line printed";
    s.Draw(r, DrawMode::Screen);
    EXPECT_GT(s.CountNot(Black), 0) << "auxiliary line on the screen";
  }
}

TEST(ElementRendererSkipTest, TinyTextIsItsBoxOnTheScreenOnly) {
  auto paint = [](std::uint8_t Mode) {
    auto s = std::make_unique<TRenderScene>();
    TCadRec t;
    t.Kind = CadKind::Text;
    t.TextId = StrPoolAdd(s->Pool, "字");
    t.FontId = StrPoolAdd(s->Pool, "ＭＳ ゴシック");
    t.MKX = 100;
    t.MKY = 100;
    t.Height = t.Width = 5;
    t.Posi = 3;
    t.Attr.LineCol = 0xFFFFFF;
    t.Attr.LStyle = 1;
    t.Attr.Alpha = 100;
    t.Box.OrgX = 100;
    t.Box.OrgY = 100;
    t.Box.Width = t.Box.Height = 5;
    // White prints black (the print inversion switch), so the paper is white.
    if (Mode == DrawMode::Printer) s->Image.fill(Qt::white);
    s->Draw(t, Mode);
    return s;
  };
  auto screen = paint(DrawMode::Screen);
  // The outline of the 5 x 5 box: its four corners lit, its middle dark.
  EXPECT_EQ(screen->At(100, 140), White);
  EXPECT_EQ(screen->At(105, 135), White);
  EXPECT_EQ(screen->At(102, 137), Black);
  auto printed = paint(DrawMode::Printer);
  EXPECT_GT(printed->CountNot(White), 3);
  EXPECT_NE(printed->At(102, 137), White) << "the character, not its box";
}

// The outline of an unturned small box lands on the pixels of its corners taken by the
// turned formula at angle 0 (long double sums with cosine 1 and sine 0), for boxes of
// either sign, at pixel halves, at -0, far off and at several scales.
TEST(ElementRendererSkipTest, UnturnedSmallBoxOutlineEqualsTheTurnedFormula) {
  std::mt19937_64 rng(1234);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 400; ++round) {
    const double scale = 0.25 + 0.5 * double(rng() % 4);
    TRenderScene s(scale, 64, 48, -8 * scale, 40 * scale);
    TCadRec t;
    t.Kind = CadKind::Text;
    t.TextId = StrPoolAdd(s.Pool, "字");
    t.FontId = StrPoolAdd(s.Pool, "ＭＳ ゴシック");
    t.Height = t.Width = 0.5 * scale;
    t.Posi = 3;
    t.Attr.LineCol = 0xFFFFFF;
    t.Attr.LStyle = 1;
    t.Attr.Alpha = 100;
    auto at = [&](double Lo, double Hi) {
      switch (rng() % 4) {
        case 0: return (std::floor(Lo + unit(rng) * (Hi - Lo)) + 0.5) * scale;  // a pixel half
        case 1: return rng() % 2 ? -0.0 : 0.0;
        default: return (Lo + unit(rng) * (Hi - Lo)) * scale;
      }
    };
    auto side = [&] { return (rng() % 2 ? 1 : -1) * (0.05 + unit(rng) * 7.3) * scale; };
    t.Box.OrgX = at(-2, 50);
    t.Box.OrgY = at(-2, 36);
    t.Box.Width = side();
    t.Box.Height = side();
    t.MKX = t.Box.OrgX;
    t.MKY = t.Box.OrgY;
    s.Draw(t, DrawMode::Screen);

    QImage expected(s.Image.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    TCanvas cv(&expected);
    cv.SetPen({0xFFFFFF, 1, psSolid, pmCopy});
    const Extended w = t.Box.Width, h = t.Box.Height, c = 1, sn = 0;
    const Extended along[4] = {0, w, w, 0}, up[4] = {0, 0, h, h};
    TCanvasPoint corners[5];
    for (int i = 0; i <= 4; ++i) {
      const int k = i % 4;
      const double x = static_cast<double>(t.Box.OrgX + along[k] * c - up[k] * sn) + 0.0;
      const double y = static_cast<double>(t.Box.OrgY + along[k] * sn + up[k] * c) + 0.0;
      corners[i] = {s.Box.WorldToLocalX(x), s.Box.WorldToLocalY(y)};
    }
    cv.Polyline(corners, 5);
    cv.ReleaseDevice();
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        ASSERT_EQ(s.At(x, y) != Black, (expected.pixel(x, y) & 0xFFFFFF) != Black)
            << "round " << round << " at " << x << ", " << y;
  }
}

TEST(ElementRendererSkipTest, DotKeepsOnePixelRadiusOnTheScreen) {
  for (double scale : {0.01, 1.0, 50.0}) {
    TRenderScene s(scale, 320, 240, -160 * scale, 120 * scale);
    TCadRec p;
    p.Kind = CadKind::Point;
    p.Attr.LStyle = 1;
    p.Attr.LineCol = 0xFFFFFF;
    p.Box.OrgX = p.Box.OrgY = -1;
    p.Box.Width = p.Box.Height = 2;
    s.Draw(p);
    const int lit = s.CountNot(Black);
    EXPECT_GE(lit, 4) << scale;
    EXPECT_LE(lit, 9) << scale;  // a dot of radius one, whatever the zoom
    EXPECT_EQ(s.CountNot(Black, 0, 0, 320, 117) + s.CountNot(Black, 0, 124, 320, 240), 0) << scale;
  }
}

TEST(ElementRendererPrintTest, MonochromePrintingGivesGreys) {
  {
    TRenderScene s;
    s.Image.fill(Qt::white);
    DrawingSettings.ColorOutput = false;
    TCadRec c = CircleRec(160, 120, 60, FillPattern::Solid);
    c.Attr.FillCol = 10 | (20 << 8) | (30 << 16);
    s.Draw(c, DrawMode::Printer);
    EXPECT_EQ(s.At(160, 120), 0x121212u);  // grey 18
  }
  {
    TRenderScene s;
    s.Image.fill(Qt::white);
    DrawingSettings.ColorOutput = false;
    TCadRec c = CircleRec(160, 120, 60, FillPattern::Cross);
    c.Attr.FillCol = 0x0000FF;  // red hatch
    c.Attr.FillBG = true;
    c.Attr.Fill2Col = 0x00C000;
    s.Draw(c, DrawMode::Printer);
    const QRgb grey = CanvasColorToPixel(ColorToGray(0x00C000)) & 0xFFFFFF;
    int black = 0, greys = 0, other = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 140; x < 180; ++x) {
        const QRgb p = s.At(x, y);
        (p == Black ? black : p == grey ? greys : other)++;
      }
    EXPECT_GT(black, 20);
    EXPECT_GT(greys, 400);
    EXPECT_EQ(other, 0);
  }
  {
    TRenderScene s;  // fill 24 without its picture file: the outline alone
    TCadRec c = CircleRec(160, 120, 60, 24);
    s.Draw(c);
    EXPECT_EQ(s.At(160, 120), Black);
    EXPECT_EQ(s.At(220, 120), White);
  }
  {
    TRenderScene s;  // opacity 50: alpha 128 over white
    s.Image.fill(Qt::white);
    TCadRec c = CircleRec(160, 120, 60, FillPattern::Solid);
    c.Attr.Alpha = 50;
    s.Draw(c, DrawMode::Printer);
    const QRgb p = s.At(160, 120);
    EXPECT_EQ(qRed(p), 255);
    EXPECT_NEAR(qGreen(p), 127, 1);
    EXPECT_NEAR(qBlue(p), 127, 1);
  }
}

// A line is drawn when any part of it lies in the view: an end inside, or both ends
// outside on a course across it; one that passes by a corner draws nothing.
TEST(LinePainterTest, LinesMeetingTheViewAreDrawn) {
  struct TCase {
    double X1, Y1, X2, Y2;
    bool Drawn;
  };
  const TCase cases[] = {
      {10, 10, 100, 50, true},         // wholly inside
      {160, 120, 5000, -3000, true},   // one end inside
      {-4000, 900, 160, 120, true},    // the other end inside
      {-100, -100, 500, 400, true},    // both outside, across the view
      {-50, 120, 400, 120, true},      // both outside, level through it
      {-40, 230, 20, 290, false},      // by the top left corner
      {300, -40, 360, 20, false},      // by the bottom right corner
      {-10, 300, 400, 300, false},     // above the view
  };
  for (const TCase& k : cases) {
    TRenderScene s;
    s.Draw(LineRec(k.X1, k.Y1, k.X2, k.Y2));
    EXPECT_EQ(s.CountNot(Black) > 0, k.Drawn) << k.X1 << " " << k.Y1 << " " << k.X2 << " " << k.Y2;
  }
}

TEST(CirclePainterTest, HugeAndEnclosingCircles) {
  {
    TRenderScene s;  // encloses the whole view: still filled
    s.Draw(CircleRec(160, 120, 5000, FillPattern::Solid));
    EXPECT_EQ(s.CountOf(0xFF0000), 320 * 240);
  }
  {
    TRenderScene s;  // 1000 km radius, its edge crossing the view at x = 160
    s.Draw(CircleRec(160 - 1e6, 120, 1e6));
    int onEdge = 0;
    for (int y = 0; y < 240; ++y) onEdge += s.At(160, y) == White || s.At(159, y) == White || s.At(161, y) == White;
    EXPECT_GT(onEdge, 230);
    EXPECT_EQ(s.CountNot(Black, 0, 0, 150, 240) + s.CountNot(Black, 170, 0, 320, 240), 0);
  }
  {
    TRenderScene s;  // an arc is never filled
    TCadRec a = CircleRec(160, 120, 60, FillPattern::Solid, CadKind::Arc);
    a.SA = 0;
    a.EA = 3;
    s.Draw(a);
    EXPECT_EQ(s.CountOf(0xFF0000), 0);
    EXPECT_GT(s.CountOf(White), 100);
  }
}

TEST(PolylinePainterTest, ClosedRunsAreFilledOpenOnesOutlined) {
  const std::vector<std::pair<double, double>> square = {{100, 60}, {220, 60}, {220, 180}, {100, 180}};
  {
    TRenderScene s;
    s.DrawAll(RunRecs(square, VertexFlag::LastClosed, FillPattern::Solid));
    EXPECT_EQ(s.At(160, 120), 0xFF0000u);
    EXPECT_EQ(s.At(100, 120), White);  // the closing edge
  }
  {
    TRenderScene s;
    s.DrawAll(RunRecs(square, VertexFlag::LastOpen, FillPattern::Solid));
    EXPECT_EQ(s.At(160, 120), Black);
    EXPECT_EQ(s.At(160, 180), White);
    EXPECT_EQ(s.At(100, 120), Black);  // no closing edge
  }
}

}  // namespace
}  // namespace kvtest

namespace {

// An element clipped to its drawing area keeps to the clip the paint already has (a
// band's or a partial repaint's), and the elements after it keep to that clip as well.
TEST(ElementRendererAreaClipTest, TheAreaClipLiesOverThePaintsClip) {
  TRenderScene s;
  RenderShared().ClipLock = true;
  s.Areas.resize(2);
  s.Areas[1].Visible = true;
  s.Areas[1].OrgX = 0, s.Areas[1].OrgY = 0;
  s.Areas[1].Width = 320, s.Areas[1].Height = 240;
  s.Areas[1].Left = 0, s.Areas[1].Bottom = 0;
  s.AreaPolys.resize(2);
  s.AreaPolys[1][0] = {0, 0};
  s.AreaPolys[1][2] = {320, 240};
  s.Canvas.IntersectClipRect(0, 0, 160, 240);  // the paint's part: the left half
  TCadRec inArea = LineRec(10, 100, 310, 100);
  inArea.Attr.ParentNo = 1;
  const TCadRec after = LineRec(10, 140, 310, 140);
  s.DrawAll({inArea, after});
  EXPECT_GT(s.CountNot(0, 0, 0, 160, 240), 0);
  EXPECT_EQ(s.CountNot(0, 160, 0, 320, 240), 0) << "drawn outside the paint's part";
  QRegion clip;
  ASSERT_TRUE(s.Canvas.GetClipRgn(clip));
  EXPECT_EQ(clip, QRegion(0, 0, 160, 240));
}

}  // namespace

}  // namespace kvtest::element_renderer_test
