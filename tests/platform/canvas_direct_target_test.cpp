// The canvas keeps what its direct pixel writes learnt of the image from one write to
// the next. Whatever changes between two writes (the image copied, replaced, emptied,
// converted or given another byte order, the clip, the origin, the pen, the background,
// a saved state restored, the painter opened or let go) the second write gives the pixels a fresh
// canvas gives, and a copy taken meanwhile keeps its pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

#include "platform/canvas.h"

namespace {

constexpr int W = 37, H = 23;

// Strokes running over every edge, stamps with and without their box, and one pixel.
void Write(TCanvas& C, int Salt) {
  const TCanvasPoint line[] = {{-5, 3 + Salt}, {20, 3 + Salt}, {20, 30}, {44, -4}, {2, 18 - Salt}, {2, 1}};
  C.Polyline(line, 6);
  C.MoveTo(-3, H + 2);
  C.LineTo(W + 4, Salt);
  const TCanvasPoint stamp[] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 2}};
  const TCanvasRect box{-1, -1, 3, 3};
  C.SetPixels(stamp, 6, 8 + Salt, 9, 0x00FF00, &box);
  C.SetPixels(stamp, 6, W - 1, H - 2 + Salt, 0x0000FF, &box);
  C.SetPixels(stamp, 6, 30, 5 + Salt, 0xFF00FF);
  C.SetPixel(W - 1 - Salt, 0, 0xFFFFFF);
}

QImage Blank(QImage::Format Format, int Width = W, int Height = H, QRgb Fill = 0xFF304050u) {
  QImage image(Width, Height, Format);
  image.fill(Fill);
  return image;
}

TCanvasPen Pen(std::int32_t Colour, TPenMode Mode = pmCopy, TPenStyle Style = psSolid, std::int32_t Width = 1) {
  TCanvasPen pen;
  pen.Color = Colour;
  pen.Mode = Mode;
  pen.Style = Style;
  pen.Width = Width;
  return pen;
}

void SetClip(TCanvas& C, const QRegion& Region) { C.SelectClipRgn(&Region); }
// Two boxes: the per-pixel clip test, not the clip box alone.
const QRegion Window = QRegion(4, 2, 20, 9) + QRegion(10, 11, 25, 10);

struct TChange {
  const char* Name;
  QImage::Format Format;
  std::function<void(TCanvas&)> Before;                         // the state of the first write
  std::function<void(TCanvas&, QImage&, QImage& Kept)> Change;  // made between the writes
  std::function<void(TCanvas&)> After;                          // the state it leaves
};

const auto Red = [](TCanvas& C) { C.SetPen(Pen(0x0000FF)); };
const auto DashedOverOpaque = [](TCanvas& C) {
  C.SetPen(Pen(0x0000FF, pmCopy, psDash));
  C.SetBkMode(OPAQUE);
  C.SetBkColor(0x808000);
};

const TChange Changes[] = {
    {"copy taken", QImage::Format_RGB32, Red, [](TCanvas&, QImage& I, QImage& K) { K = I; }, Red},
    {"replaced by a larger image", QImage::Format_RGB32, Red,
     [](TCanvas&, QImage& I, QImage&) { I = Blank(QImage::Format_RGB32, W + 9, H + 4, 0xFF101010u); }, Red},
    {"replaced by a smaller image", QImage::Format_RGB32, Red,
     [](TCanvas&, QImage& I, QImage&) { I = Blank(QImage::Format_RGB32, W - 20, H - 15); }, Red},
    {"emptied and made again", QImage::Format_RGB32, Red,
     [](TCanvas&, QImage& I, QImage&) {
       I = QImage();
       I = Blank(QImage::Format_RGB32, W, H, 0xFF707070u);
     },
     Red},
    {"emptied", QImage::Format_RGB32, Red, [](TCanvas&, QImage& I, QImage&) { I = QImage(); }, Red},
    {"converted in place", QImage::Format_RGB32, Red,
     [](TCanvas&, QImage& I, QImage&) { I.convertTo(QImage::Format_BGR888); }, Red},
    {"given the other byte order", QImage::Format_BGR888, Red,
     [](TCanvas&, QImage& I, QImage&) { ASSERT_TRUE(I.reinterpretAsFormat(QImage::Format_RGB888)); }, Red},
    {"written through the image", QImage::Format_RGB32, Red,
     [](TCanvas&, QImage& I, QImage&) {
       I.setPixel(3, 3, 0xFFFFFFFFu);
       I.fill(0xFF123456u);
     },
     Red},
    {"clip set", QImage::Format_RGB32, Red, [](TCanvas& C, QImage&, QImage&) { SetClip(C, Window); },
     [](TCanvas& C) { Red(C); SetClip(C, Window); }},
    {"clip box set", QImage::Format_RGB32, Red,
     [](TCanvas& C, QImage&, QImage&) { C.IntersectClipRect(3, 4, 30, 20); },
     [](TCanvas& C) { Red(C); C.IntersectClipRect(3, 4, 30, 20); }},
    {"clip moved", QImage::Format_RGB32, [](TCanvas& C) { Red(C); SetClip(C, Window); },
     [](TCanvas& C, QImage&, QImage&) { C.OffsetClipRgn(-3, 2); },
     [](TCanvas& C) { Red(C); SetClip(C, Window.translated(-3, 2)); }},
    {"clip removed", QImage::Format_RGB32, [](TCanvas& C) { Red(C); SetClip(C, Window); },
     [](TCanvas& C, QImage&, QImage&) { C.SelectClipRgn(nullptr); }, Red},
    {"origin moved", QImage::Format_RGB32, Red, [](TCanvas& C, QImage&, QImage&) { C.SetWindowOrg(5, -3); },
     [](TCanvas& C) { Red(C); C.SetWindowOrg(5, -3); }},
    {"pen changed", QImage::Format_RGB32, Red,
     [](TCanvas& C, QImage&, QImage&) { C.SetPen(Pen(0x00FFFF, pmXor, psDot)); },
     [](TCanvas& C) { C.SetPen(Pen(0x00FFFF, pmXor, psDot)); }},
    {"background colour changed", QImage::Format_RGB32, DashedOverOpaque,
     [](TCanvas& C, QImage&, QImage&) { C.SetBkColor(0x00FF00); },
     [](TCanvas& C) { DashedOverOpaque(C); C.SetBkColor(0x00FF00); }},
    {"background made transparent", QImage::Format_RGB32, DashedOverOpaque,
     [](TCanvas& C, QImage&, QImage&) { C.SetBkMode(TRANSPARENT); },
     [](TCanvas& C) { DashedOverOpaque(C); C.SetBkMode(TRANSPARENT); }},
    {"background set by the brush", QImage::Format_RGB32, DashedOverOpaque,
     [](TCanvas& C, QImage&, QImage&) { C.SetBrush({0x00FF00, bsSolid}); },
     [](TCanvas& C) { DashedOverOpaque(C); C.SetBrush({0x00FF00, bsSolid}); }},
    {"state restored", QImage::Format_RGB32, Red,
     [](TCanvas& C, QImage&, QImage&) {
       C.SaveDC();
       SetClip(C, QRegion(1, 1, 5, 5));
       C.SetWindowOrg(-4, 7);
       Write(C, 2);
       C.RestoreDC(-1);
     },
     Red},
    {"painter drawn, then a copy taken", QImage::Format_RGB32, Red,
     [](TCanvas& C, QImage& I, QImage& K) {
       C.SetPen(Pen(0x00FF00, pmCopy, psSolid, 3));
       C.Rectangle(5, 5, 30, 18);
       K = I;
       C.SetPen(Pen(0x0000FF));
     },
     Red},
    {"device let go", QImage::Format_RGB32, Red, [](TCanvas& C, QImage&, QImage&) { C.ReleaseDevice(); }, Red},
    {"nothing", QImage::Format_ARGB32_Premultiplied, Red, [](TCanvas&, QImage&, QImage&) {}, Red},
};

TEST(CanvasDirectTargetTest, SecondWriteEqualsAFreshCanvasWhateverChangedBetween) {
  for (const TChange& c : Changes) {
    SCOPED_TRACE(c.Name);
    // The canvas kept across the change.
    QImage kept = Blank(c.Format), keptCopy;
    {
      TCanvas canvas(&kept);
      c.Before(canvas);
      Write(canvas, 0);
      c.Change(canvas, kept, keptCopy);
      Write(canvas, 1);
    }
    // A fresh canvas for each step.
    QImage fresh = Blank(c.Format), freshCopy;
    {
      TCanvas first(&fresh);
      c.Before(first);
      Write(first, 0);
    }
    {
      TCanvas between(&fresh);
      c.Before(between);
      c.Change(between, fresh, freshCopy);
    }
    {
      TCanvas second(&fresh);
      c.After(second);
      Write(second, 1);
    }
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(keptCopy, freshCopy);
    if (!keptCopy.isNull()) {
      EXPECT_NE(keptCopy, kept);  // the second write reached the image only
    }
  }
}

// A canvas's own image made again at another size.
TEST(CanvasDirectTargetTest, ResizedOwnImageEqualsAFreshOne) {
  TCanvas kept(W, H), fresh(W + 11, H - 6);
  kept.SetPen(Pen(0x0000FF));
  fresh.SetPen(Pen(0x0000FF));
  Write(kept, 0);
  kept.SetSize(W + 11, H - 6);
  Write(kept, 1);
  Write(fresh, 1);
  ASSERT_EQ(kept.Width(), fresh.Width());
  for (int y = 0; y < fresh.Height(); ++y)
    for (int x = 0; x < fresh.Width(); ++x) ASSERT_EQ(kept.Pixel(x, y), fresh.Pixel(x, y)) << x << "," << y;
}

}  // namespace
