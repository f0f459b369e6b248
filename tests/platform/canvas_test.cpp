#include "platform/canvas.h"

#include <gtest/gtest.h>

#include "platform/canvas_ink.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;

void WhitePen(TCanvas& C, std::int32_t Width = 1) {
  TCanvasPen pen;
  pen.Color = kWhite;
  pen.Width = Width;
  C.SetPen(pen);
}

// A background with something in every channel, so that a wrong mix shows.
void Stripes(TCanvas& C) {
  for (int y = 0; y < C.Height(); ++y)
    for (int x = 0; x < C.Width(); ++x) C.SetPixel(x, y, (x * 37 + y * 11) * 0x010305 & 0xFFFFFF);
}

std::vector<std::int32_t> PixelsOf(const TCanvas& C) {
  std::vector<std::int32_t> v;
  for (int y = 0; y < C.Height(); ++y)
    for (int x = 0; x < C.Width(); ++x) v.push_back(C.Pixel(x, y));
  return v;
}

}  // namespace

// Boxes leave out their right column and bottom row; with the clear pen the inside is one
// pixel smaller still.
TEST(CanvasTest, BoxesLeaveOutRightAndBottomEdge) {
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    TInk Want;
  };
  const std::vector<TCase> cases = {
      {"Rectangle", [](TCanvas& c) { c.Rectangle(2, 3, 12, 9); }, {2, 3, 11, 8, 0}},
      {"Rectangle reversed corners", [](TCanvas& c) { c.Rectangle(12, 9, 2, 3); }, {2, 3, 11, 8, 0}},
      {"Rectangle, clear pen",
       [](TCanvas& c) {
         c.SetPenStyle(psClear);
         c.Rectangle(2, 3, 12, 9);
       },
       {2, 3, 10, 7, 0}},
      {"FillRect", [](TCanvas& c) { c.FillRect(TCanvasRect{2, 3, 12, 9}); }, {2, 3, 11, 8, 0}},
      {"Ellipse", [](TCanvas& c) { c.Ellipse(2, 3, 22, 19); }, {2, 3, 21, 18, 0}},
      {"RoundRect", [](TCanvas& c) { c.RoundRect(2, 3, 22, 19, 6, 6); }, {2, 3, 21, 18, 0}},
  };
  for (const TCase& k : cases) {
    TCanvas c(30, 30);
    WhitePen(c);
    c.SetBrushColor(kRed);
    k.Draw(c);
    const TInk ink = InkOf(c);
    EXPECT_EQ(ink.Left, k.Want.Left) << k.Name;
    EXPECT_EQ(ink.Top, k.Want.Top) << k.Name;
    EXPECT_EQ(ink.Right, k.Want.Right) << k.Name;
    EXPECT_EQ(ink.Bottom, k.Want.Bottom) << k.Name;
  }
}

TEST(CanvasTest, RectangleOutlineInPenInsideInBrush) {
  TCanvas c(20, 20);
  WhitePen(c);
  c.SetBrushColor(kRed);
  c.Rectangle(2, 2, 10, 8);
  EXPECT_EQ(c.Pixel(2, 2), kWhite);
  EXPECT_EQ(c.Pixel(9, 7), kWhite);
  EXPECT_EQ(c.Pixel(5, 5), kRed);
  c.SetBrushStyle(bsClear);
  c.Rectangle(12, 2, 18, 8);
  EXPECT_EQ(c.Pixel(14, 4), 0);
}

// A line leaves out its end pixel whichever way it runs, so joined lines meet without a
// pixel drawn twice.
TEST(CanvasTest, LineToLeavesOutItsEndPixel) {
  const TCanvasPoint ends[][2] = {
      {{1, 1}, {30, 1}},  {{30, 3}, {1, 3}},  {{2, 1}, {2, 30}},  {{4, 30}, {4, 1}},   {{5, 5}, {25, 12}},
      {{25, 14}, {5, 7}}, {{6, 2}, {13, 29}}, {{20, 29}, {9, 3}}, {{3, 28}, {28, 3}}, {{28, 28}, {3, 3}},
  };
  for (const auto& e : ends) {
    TCanvas c(32, 32);
    WhitePen(c);
    c.MoveTo(e[0].X, e[0].Y);
    c.LineTo(e[1].X, e[1].Y);
    const std::string name = std::to_string(e[0].X) + "," + std::to_string(e[0].Y) + " to " +
                             std::to_string(e[1].X) + "," + std::to_string(e[1].Y);
    EXPECT_EQ(c.Pixel(e[0].X, e[0].Y), kWhite) << name;
    EXPECT_EQ(c.Pixel(e[1].X, e[1].Y), 0) << name;
    EXPECT_EQ(InkOf(c).Count, std::max(std::abs(e[1].X - e[0].X), std::abs(e[1].Y - e[0].Y))) << name;
    EXPECT_EQ(c.PenPos(), e[1]) << name;
  }
}

// A line reaching far outside the image is stepped only where it is visible, with the
// same pixels as the whole line would have there.
TEST(CanvasTest, HugeLineDrawsItsVisiblePart) {
  TCanvas whole(64, 64), huge(64, 64);
  WhitePen(whole);
  WhitePen(huge);
  whole.MoveTo(-100, -30);
  whole.LineTo(200, 90);
  // The same line, continued a long way beyond the image on both sides.
  huge.MoveTo(-100 - 500000000, -30 - 200000000);
  huge.LineTo(200 + 500000000, 90 + 200000000);
  EXPECT_EQ(PixelsOf(whole), PixelsOf(huge));
  EXPECT_GT(InkOf(whole).Count, 50);
}

// A box between pixels held at the view's ±2^30 spans one more than an int32 holds: its
// size is held at the int32 range, and it fills the image as a box just beyond it does.
TEST(CanvasTest, BoxesAsWideAsTheHeldPixelsFillTheImage) {
  constexpr std::int32_t held = 1 << 30;
  const struct {
    TCanvasRect Box;
    std::int32_t Width, Height;
  } spans[] = {
      {{-held, -held, held, held}, INT32_MAX, INT32_MAX},
      {{held, held, -held, -held}, INT32_MIN, INT32_MIN},
      {{INT32_MIN, 0, INT32_MAX, held}, INT32_MAX, held},
      {{-5, held, 35, -held}, 40, INT32_MIN},
  };
  for (const auto& k : spans) {
    EXPECT_EQ(k.Box.Width(), k.Width) << k.Box.Left << " " << k.Box.Right;
    EXPECT_EQ(k.Box.Height(), k.Height) << k.Box.Top << " " << k.Box.Bottom;
  }
  const struct {
    const char* Name;
    std::function<void(TCanvas&, const TCanvasRect&)> Draw;
  } shapes[] = {
      {"Rectangle", [](TCanvas& c, const TCanvasRect& r) { c.Rectangle(r); }},
      {"Rectangle, clear pen",
       [](TCanvas& c, const TCanvasRect& r) {
         c.SetPenStyle(psClear);
         c.Rectangle(r);
       }},
      {"FillRect", [](TCanvas& c, const TCanvasRect& r) { c.FillRect(r); }},
  };
  for (const auto& k : shapes) {
    TCanvas beyond(30, 30), huge(30, 30);
    for (TCanvas* c : {&beyond, &huge}) {
      WhitePen(*c);
      c->SetBrushColor(kRed);
    }
    k.Draw(beyond, {-5, -5, 35, 35});
    k.Draw(huge, {-held, -held, held, held});
    EXPECT_EQ(beyond.Pixel(15, 15), kRed) << k.Name;
    EXPECT_EQ(PixelsOf(beyond), PixelsOf(huge)) << k.Name;
  }
}

TEST(CanvasTest, DashedPenFollowsTheStylePattern) {
  TCanvas c(40, 4);
  WhitePen(c);
  c.SetPenStyle(psDot);
  c.SetBrushStyle(bsClear);  // transparent background: the gaps stay black
  c.MoveTo(0, 1);
  c.LineTo(40, 1);
  std::string row;
  for (int x = 0; x < 14; ++x) row += c.Pixel(x, 1) ? '#' : '.';
  EXPECT_EQ(row, "###...###...##");
  c.SetBrush({kRed, bsSolid});  // a solid brush makes the background opaque in its colour
  c.MoveTo(0, 2);
  c.LineTo(40, 2);
  EXPECT_EQ(c.Pixel(3, 2), kRed);
  EXPECT_EQ(c.Pixel(0, 2), kWhite);
}

// Setting the brush it already has keeps the drawing brush but sets the background
// again, also after SetBkMode and SetBkColor changed it; a new pen mode still recolours
// the brush.
TEST(CanvasTest, TheSameBrushAgainSetsTheBackgroundAndKeepsFillsRight) {
  TCanvas c(40, 8);
  c.SetBrush({kRed, bsSolid});
  c.SetBkMode(TRANSPARENT);
  c.SetBkColor(kWhite);
  c.SetBrushColor(kRed);
  EXPECT_EQ(c.GetBkMode(), OPAQUE);
  EXPECT_EQ(c.GetBkColor(), kRed);
  c.SetBrushStyle(bsCross);
  c.SetBkMode(OPAQUE);
  c.SetBrushStyle(bsCross);
  EXPECT_EQ(c.GetBkMode(), TRANSPARENT);
  c.SetBrush({kRed, bsSolid});
  c.SetPenStyle(psClear);
  c.Rectangle(0, 0, 10, 8);
  EXPECT_EQ(c.Pixel(4, 4), kRed);
  c.SetPenMode(pmNotCopy);  // the brush is drawn inverted in this mode
  c.SetBrushColor(kRed);
  c.Rectangle(10, 0, 20, 8);
  EXPECT_EQ(c.Pixel(14, 4), kRed ^ 0xFFFFFF);
  c.SetPenMode(pmCopy);
  c.SetBrushColor(kWhite);
  c.Rectangle(20, 0, 30, 8);
  EXPECT_EQ(c.Pixel(24, 4), kWhite);
  c.SetBrushColor(kWhite);
  c.Rectangle(30, 0, 40, 8);
  EXPECT_EQ(c.Pixel(34, 4), kWhite);
}

// Arcs run counter-clockwise on the screen from the start radial to the end radial.
TEST(CanvasTest, ArcRunsCounterClockwiseFromStartToEnd) {
  TCanvas c(44, 44);
  WhitePen(c);
  // Circle about (20, 20) of radius 20; from the radial to the right to the radial up.
  c.Arc(0, 0, 41, 41, 40, 20, 20, 0);
  EXPECT_GT(c.Pixel(34, 5) + c.Pixel(35, 6) + c.Pixel(34, 6) + c.Pixel(35, 5), 0);  // upper right
  const TInk ink = InkOf(c);
  EXPECT_GE(ink.Left, 19);
  EXPECT_LE(ink.Bottom, 21);
  // The other way round draws the three other quadrants.
  TCanvas d(44, 44);
  WhitePen(d);
  d.Arc(0, 0, 41, 41, 20, 0, 40, 20);
  EXPECT_EQ(InkOf(d).Left, 0);
  EXPECT_EQ(InkOf(d).Bottom, 40);
  EXPECT_EQ(d.Pixel(34, 5) + d.Pixel(35, 6) + d.Pixel(34, 6) + d.Pixel(35, 5), 0);
  // Equal radials: the whole ellipse.
  TCanvas e(44, 44);
  WhitePen(e);
  e.Arc(0, 0, 41, 41, 40, 20, 40, 20);
  EXPECT_EQ(InkOf(e).Left, 0);
  EXPECT_EQ(InkOf(e).Top, 0);
}

namespace {

struct TPrimitive {
  const char* Name;
  std::function<void(TCanvas&)> Draw;
};

std::vector<TPrimitive> Primitives() {
  static const TCanvasPoint poly[] = {{3, 3}, {40, 8}, {20, 40}, {5, 30}, {30, 20}};
  static const TCanvasPoint bez[] = {{2, 40}, {10, 0}, {30, 60}, {45, 5}};
  return {
      {"LineTo", [](TCanvas& c) { c.MoveTo(1, 2); c.LineTo(45, 33); c.LineTo(3, 40); }},
      {"Polyline", [](TCanvas& c) { c.Polyline(poly, 5); }},
      {"Polyline wide", [](TCanvas& c) { c.SetPenWidth(5); c.Polyline(poly, 5); }},
      {"Polyline dashed", [](TCanvas& c) { c.SetPenStyle(psDashDot); c.Polyline(poly, 5); }},
      {"Rectangle", [](TCanvas& c) { c.Rectangle(4, 5, 40, 30); }},
      {"Rectangle wide", [](TCanvas& c) { c.SetPenWidth(3); c.Rectangle(4, 5, 40, 30); }},
      {"Rectangle hatched", [](TCanvas& c) { c.SetBrushStyle(bsDiagCross); c.Rectangle(4, 5, 40, 30); }},
      {"Ellipse", [](TCanvas& c) { c.Ellipse(3, 4, 44, 35); }},
      {"Ellipse wide", [](TCanvas& c) { c.SetPenWidth(4); c.Ellipse(3, 4, 44, 35); }},
      {"RoundRect", [](TCanvas& c) { c.RoundRect(3, 4, 44, 35, 10, 8); }},
      {"Arc", [](TCanvas& c) { c.Arc(3, 4, 44, 35, 40, 4, 3, 30); }},
      {"Pie", [](TCanvas& c) { c.Pie(3, 4, 44, 35, 40, 4, 3, 30); }},
      {"Chord", [](TCanvas& c) { c.Chord(3, 4, 44, 35, 40, 4, 3, 30); }},
      {"Polygon", [](TCanvas& c) { c.Polygon(poly, 5); }},
      {"Polygon winding", [](TCanvas& c) { c.SetPolyFillMode(WINDING); c.Polygon(poly, 5); }},
      {"PolyBezier", [](TCanvas& c) { c.PolyBezier(bez, 4); }},
      {"FillRect", [](TCanvas& c) { c.FillRect(TCanvasRect{3, 4, 30, 20}, kBlue, true); }},
      {"Path stroked and filled",
       [](TCanvas& c) {
         c.BeginPath();
         c.Ellipse(3, 4, 44, 35);
         c.Polygon(poly, 5);
         c.EndPath();
         c.StrokeAndFillPath();
       }},
  };
}

}  // namespace

// Every primitive drawn twice in XOR mode restores the picture bit for bit.
TEST(CanvasTest, XorTwiceRestoresThePicture) {
  for (const TPrimitive& k : Primitives()) {
    TCanvas c(48, 48);
    Stripes(c);
    const std::vector<std::int32_t> before = PixelsOf(c);
    for (int pass = 0; pass < 2; ++pass) {
      c.SaveDC();
      TCanvasPen pen;
      pen.Color = 0x3377CC;
      pen.Mode = pmXor;
      c.SetPen(pen);
      c.SetBrushColor(0x55AA11);
      k.Draw(c);
      c.RestoreDC(-1);
      if (pass == 0) {
        EXPECT_NE(PixelsOf(c), before) << k.Name << " drew nothing";
      }
    }
    EXPECT_EQ(PixelsOf(c), before) << k.Name;
  }
}

// In XOR mode each pixel of one call is mixed once: on black the call shows exactly what
// it draws in copy mode.
TEST(CanvasTest, XorMixesEveryPixelOnce) {
  for (const TPrimitive& k : Primitives()) {
    if (std::string(k.Name) == "FillRect") continue;
    TCanvas copy(48, 48), mixed(48, 48);
    for (TCanvas* c : {&copy, &mixed}) {
      TCanvasPen pen;
      pen.Color = 0x3377CC;
      pen.Mode = c == &copy ? pmCopy : pmXor;
      c->SetPen(pen);
      c->SetBrushColor(0x55AA11);
      k.Draw(*c);
    }
    EXPECT_EQ(PixelsOf(mixed), PixelsOf(copy)) << k.Name;
  }
}

TEST(CanvasTest, MixModesCombinePenAndPixel) {
  struct TCase {
    TPenMode Mode;
    std::int32_t Want;  // pen 0x0F0F0F over 0x00FF33
  };
  const TCase cases[] = {{pmBlack, 0}, {pmWhite, 0xFFFFFF}, {pmNop, 0x00FF33}, {pmNot, 0xFF00CC},
                         {pmCopy, 0x0F0F0F}, {pmNotCopy, 0xF0F0F0}, {pmMerge, 0x0FFF3F}, {pmMask, 0x000F03},
                         {pmXor, 0x0FF03C}, {pmNotXor, 0xF00FC3}, {pmMergePenNot, 0xFF0FCF},
                         {pmMaskNotPen, 0x00F030}};
  for (const TCase& k : cases) {
    TCanvas c(8, 4);
    c.FillRect(TCanvasRect{0, 0, 8, 4}, 0x00FF33);
    TCanvasPen pen;
    pen.Color = 0x0F0F0F;
    pen.Mode = k.Mode;
    c.SetPen(pen);
    c.MoveTo(0, 1);
    c.LineTo(8, 1);
    EXPECT_EQ(c.Pixel(3, 1), k.Want) << int(k.Mode);
  }
}

TEST(CanvasTest, PathRecordsFiguresAsTheWindowsPathDoes) {
  TCanvas c(40, 40);
  c.BeginPath();
  c.Rectangle(2, 3, 12, 9);
  c.MoveTo(20, 20);
  c.LineTo(30, 20);
  c.LineTo(30, 30);
  c.CloseFigure();
  c.EndPath();
  const std::vector<TCanvasPathPoint>& p = c.GetPath();
  ASSERT_EQ(p.size(), 7u);
  // The box keeps its corner pixels, from the top right, closed on its last point.
  EXPECT_EQ(p[0].X, 11);
  EXPECT_EQ(p[0].Y, 3);
  EXPECT_EQ(p[0].Type, PT_MOVETO);
  EXPECT_EQ(p[2].X, 2);
  EXPECT_EQ(p[2].Y, 8);
  EXPECT_EQ(p[3].Type, PT_LINETO | PT_CLOSEFIGURE);
  EXPECT_EQ(p[4].Type, PT_MOVETO);
  EXPECT_EQ(p[4].X, 20);
  EXPECT_EQ(p[6].Type, PT_LINETO | PT_CLOSEFIGURE);
  // Nothing was drawn while recording.
  EXPECT_EQ(InkOf(c).Count, 0);
}

TEST(CanvasTest, FlattenTurnsCurvesIntoLines) {
  TCanvas c(40, 40);
  c.BeginPath();
  c.Ellipse(0, 0, 31, 21);
  c.EndPath();
  bool curves = false;
  for (const TCanvasPathPoint& p : c.GetPath()) curves |= (p.Type & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
  EXPECT_TRUE(curves);
  c.FlattenPath();
  const std::vector<TCanvasPathPoint>& flat = c.GetPath();
  ASSERT_GT(flat.size(), 8u);
  EXPECT_EQ(flat.front().Type, PT_MOVETO);
  for (std::size_t i = 1; i < flat.size(); ++i) EXPECT_EQ(flat[i].Type & ~PT_CLOSEFIGURE, PT_LINETO);
  EXPECT_TRUE(flat.back().Type & PT_CLOSEFIGURE);
  for (const TCanvasPathPoint& p : flat) {
    EXPECT_GE(p.X, 0);
    EXPECT_LE(p.X, 30);
  }
}

TEST(CanvasTest, FillPathUsesTheBrushAndUsesThePathUp) {
  TCanvas c(40, 40);
  c.SetBrushColor(kRed);
  c.BeginPath();
  c.MoveTo(5, 5);
  c.LineTo(35, 5);
  c.LineTo(35, 35);
  c.EndPath();
  EXPECT_TRUE(c.FillPath());
  EXPECT_EQ(c.Pixel(30, 10), kRed);
  EXPECT_EQ(c.Pixel(10, 30), 0);
  EXPECT_TRUE(c.GetPath().empty());
  EXPECT_FALSE(c.FillPath());
}

TEST(CanvasTest, TextInAPathAddsItsOutline) {
  TCanvas c(100, 40);
  TLogFont f = DefaultCanvasFont();
  f.Height = -24;
  c.SetFont(f);
  c.BeginPath();
  c.TextOut(2, 2, "AB");
  c.EndPath();
  const std::vector<TCanvasPathPoint>& p = c.GetPath();
  ASSERT_GT(p.size(), 6u);
  int closed = 0;
  for (const TCanvasPathPoint& q : p) {
    closed += (q.Type & PT_CLOSEFIGURE) != 0;
    EXPECT_GE(q.X, 1);
    EXPECT_LE(q.X, 40);
  }
  EXPECT_GE(closed, 3);  // A has two contours, B three
  c.SetBrushColor(kWhite);
  c.FillPath();
  EXPECT_GT(InkOf(c).Count, 50);
}

TEST(CanvasTest, ClipRegionLimitsDrawing) {
  TCanvas c(30, 30);
  c.IntersectClipRect(5, 5, 15, 15);
  c.ExcludeClipRect(8, 8, 10, 10);
  c.SetBrushColor(kWhite);
  c.FillRect(TCanvasRect{0, 0, 30, 30});
  const TInk ink = InkOf(c);
  EXPECT_EQ(ink.Left, 5);
  EXPECT_EQ(ink.Right, 14);
  EXPECT_EQ(ink.Count, 100 - 4);
  EXPECT_EQ(c.Pixel(8, 8), 0);
  WhitePen(c);
  c.MoveTo(0, 20);
  c.LineTo(30, 20);  // outside the clip
  EXPECT_EQ(InkOf(c).Count, 96);
  c.SelectClipRgn(nullptr);
  EXPECT_FALSE(c.HasClipRegion());
  c.MoveTo(0, 20);
  c.LineTo(30, 20);
  EXPECT_EQ(InkOf(c).Count, 96 + 30);
}

TEST(CanvasTest, WindowOriginShiftsLogicalCoordinates) {
  TCanvas c(30, 30);
  c.SetWindowOrg(0, 100);
  c.SetBrushColor(kWhite);
  c.FillRect(TCanvasRect{2, 102, 5, 104});
  WhitePen(c);
  c.MoveTo(10, 110);
  c.LineTo(20, 110);
  EXPECT_EQ(c.Pixel(2, 2), kWhite);
  EXPECT_EQ(c.Pixel(4, 3), kWhite);
  EXPECT_EQ(c.Pixel(10, 10), kWhite);
  EXPECT_EQ(InkOf(c).Count, 6 + 10);
}

TEST(CanvasTest, BitBltRasterOperations) {
  TCanvas src(4, 4), dst(4, 4);
  src.FillRect(TCanvasRect{0, 0, 4, 4}, 0x0F0F0F);
  dst.FillRect(TCanvasRect{0, 0, 4, 4}, 0x00FF33);
  EXPECT_TRUE(dst.BitBlt(0, 0, 2, 2, &src, 0, 0, SRCINVERT));
  EXPECT_EQ(dst.Pixel(1, 1), 0x0FF03C);
  EXPECT_EQ(dst.Pixel(2, 2), 0x00FF33);
  EXPECT_TRUE(dst.BitBlt(2, 0, 2, 2, &src, 0, 0, SRCAND));
  EXPECT_EQ(dst.Pixel(3, 0), 0x000F03);
  EXPECT_TRUE(dst.BitBlt(0, 2, 2, 2, nullptr, 0, 0, DSTINVERT));
  EXPECT_EQ(dst.Pixel(0, 3), 0xFF00CC);
  EXPECT_FALSE(dst.BitBlt(0, 0, 2, 2, &src, 0, 0, 0x12345678));
}

TEST(CanvasTest, StretchDrawMirrorsOnNegativeExtent) {
  QImage img(2, 1, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(255, 0, 0));
  img.setPixel(1, 0, qRgb(0, 0, 255));
  TCanvas c(4, 2);
  c.StretchDraw(TCanvasRect{0, 0, 4, 2}, img);
  EXPECT_EQ(c.Pixel(1, 1), kRed);
  EXPECT_EQ(c.Pixel(2, 0), kBlue);
  c.StretchDraw(TCanvasRect{4, 0, 0, 2}, img);
  EXPECT_EQ(c.Pixel(1, 1), kBlue);
  EXPECT_EQ(c.Pixel(3, 0), kRed);
}

// A whole image is drawn as it is and a part of one through a copy: both give the same
// pixels, colour bits only for an image with alpha. The canvas's own image copied onto
// itself, overlapping, shows what it held before the copy.
TEST(CanvasTest, WholeImagesAndPartsDrawTheSamePixels) {
  QImage wide(3, 1, QImage::Format_ARGB32);
  wide.setPixel(0, 0, qRgba(255, 0, 0, 0));
  wide.setPixel(1, 0, qRgba(0, 0, 255, 128));
  wide.setPixel(2, 0, qRgba(0, 255, 0, 255));
  const QImage whole = wide.copy(0, 0, 2, 1);
  const TCanvas source(&wide);
  for (const TCanvasRect& to : {TCanvasRect{0, 0, 2, 1}, TCanvasRect{0, 0, 4, 2}, TCanvasRect{4, 2, 0, 0}}) {
    TCanvas a(4, 2), b(4, 2);
    a.FillRect(TCanvasRect{0, 0, 4, 2}, 0x123456);
    b.FillRect(TCanvasRect{0, 0, 4, 2}, 0x123456);
    a.StretchDraw(to, whole);
    b.CopyRect(to, source, TCanvasRect{0, 0, 2, 1});
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y << " to " << to.Right;
  }
  TCanvas c(4, 1);
  const std::int32_t colours[] = {kRed, 0x00FF00, kBlue, 0xFFFFFF};
  for (int x = 0; x < 4; ++x) c.FillRect(TCanvasRect{x, 0, x + 1, 1}, colours[x]);
  c.CopyRect(TCanvasRect{1, 0, 5, 1}, c, TCanvasRect{0, 0, 4, 1});
  for (int x = 1; x < 4; ++x) EXPECT_EQ(c.Pixel(x, 0), colours[x - 1]) << x;
}

TEST(CanvasTest, SaveAndRestoreState) {
  TCanvas c(4, 4);
  c.SetPenColor(kRed);
  const std::int32_t level = c.SaveDC();
  c.SetPenColor(kBlue);
  c.SetBrushStyle(bsCross);
  c.IntersectClipRect(0, 0, 1, 1);
  c.SaveDC();
  EXPECT_TRUE(c.RestoreDC(level));
  EXPECT_EQ(c.Pen().Color, kRed);
  EXPECT_EQ(c.Brush().Style, bsSolid);
  EXPECT_FALSE(c.HasClipRegion());
  EXPECT_FALSE(c.RestoreDC(-1));
}

// A state kept apart from the stack comes back whole, as often as asked, and leaves
// the stack alone.
TEST(CanvasTest, KeptStateComesBackWhole) {
  TCanvas c(4, 4);
  c.SetPenColor(kRed);
  c.SetBrushColor(kBlue);
  c.SetBkMode(TRANSPARENT);
  c.MoveTo(1, 2);
  TCanvas::TKeptState kept;
  c.KeepState(kept);
  for (int round = 0; round < 2; ++round) {
    c.SetPenColor(kBlue);
    c.SetBrush({kRed, bsCross});
    c.SetBkMode(OPAQUE);
    c.SetWindowOrg(1, 1);
    c.IntersectClipRect(0, 0, 1, 1);
    c.MoveTo(3, 3);
    c.PutBackState(kept);
    EXPECT_EQ(c.Pen().Color, kRed) << round;
    EXPECT_EQ(c.Brush().Color, kBlue) << round;
    EXPECT_EQ(c.Brush().Style, bsSolid) << round;
    EXPECT_EQ(c.GetBkMode(), TRANSPARENT) << round;
    EXPECT_EQ(c.GetWindowOrg().X, 0) << round;
    EXPECT_FALSE(c.HasClipRegion()) << round;
    EXPECT_EQ(c.PenPos().X, 1) << round;
    EXPECT_EQ(c.PenPos().Y, 2) << round;
  }
  EXPECT_FALSE(c.RestoreDC(-1));
}

// A copy of the image taken between drawing calls keeps what it showed.
TEST(CanvasTest, ImageCopiesDoNotFollowLaterDrawing) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  TCanvas c(&image);
  c.SetBrushColor(kWhite);
  c.FillRect(TCanvasRect{0, 0, 2, 2});
  const QImage copy = image;
  c.FillRect(TCanvasRect{5, 5, 7, 7});
  WhitePen(c);
  c.MoveTo(0, 9);
  c.LineTo(9, 9);
  EXPECT_EQ(copy.pixel(6, 6), qRgb(0, 0, 0));
  EXPECT_EQ(copy.pixel(3, 9), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(6, 6), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(3, 9), qRgb(255, 255, 255));
  EXPECT_EQ(copy.pixel(1, 1), qRgb(255, 255, 255));
}

// A clip chosen again after the canvas drew unclipped (the painter staying open) still
// limits what follows.
TEST(CanvasTest, ClipSelectedAfterUnclippedDrawingStillClips) {
  QImage img(100, 50, QImage::Format_RGB32);
  img.fill(Qt::black);
  TCanvas c(&img);
  for (int k = 0; k < 2; ++k) {
    c.SetPenStyle(psClear);
    c.BeginPath();
    const TCanvasPoint tri[3] = {{10 + 50 * k, 10}, {40 + 50 * k, 10}, {10 + 50 * k, 40}};
    c.Polygon(tri, 3);
    c.EndPath();
    c.SelectClipPath(RGN_AND);
    c.SetBrush({0xFFFFFF, bsSolid});
    c.FillRect({50 * k, 0, 50 * k + 50, 50});
    c.SelectClipRgn(nullptr);
    c.SetPenStyle(psSolid);
    c.SetBrushStyle(bsClear);
    c.Ellipse(1, 1, 5, 5);  // drawn with no clip between the two
  }
  c.ReleaseDevice();
  EXPECT_EQ(img.pixel(15, 15) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(65, 15) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(45, 45) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(95, 45) & 0xFFFFFF, 0u);
}
