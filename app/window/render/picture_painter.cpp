// Picture elements: the picture resampled to its box, turned with it, clipped to the
// turned box, grey on a monochrome printer and blended at its opacity; a placeholder
// when the picture is not there.
#include "app/window/render/picture_painter.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "app/window/render/draw_context.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/tiled_picture.h"
#include "model/painting/world_drawing.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"
#include "platform/picture.h"

// One side of the result keeps the picture's size times f and the other is only ever reduced, so
// the bitmap has the box's aspect and the later stretch scales both directions alike. A 400 x 200
// picture in a 100 x 100 box has f = 1 and aspects 2 and 1, which gives 200 x 200. Ph and H are
// divisors and must not be 0.
void PictureResampleSize(std::int32_t Pw, std::int32_t Ph, std::int32_t W, std::int32_t H, std::int32_t& BW,
                         std::int32_t& BH) {
  // The factor is 1 only when the box is smaller in both directions; one direction at least as
  // large is enough for 2.
  const double f = (W < Pw && H < Ph) ? 1.0 : 2.0;
  const double pictureAspect = double(Pw) / Ph, boxAspect = double(W) / H;
  if (pictureAspect > boxAspect) {
    BW = std::int32_t(std::ceil(Pw * f * boxAspect / pictureAspect));
    BH = std::int32_t(std::ceil(Ph * f));
  } else {
    BW = std::int32_t(std::ceil(Pw * f));
    BH = std::int32_t(std::ceil(Ph * f * pictureAspect / boxAspect));
  }
}

void CappedResampleSize(std::int32_t Pw, std::int32_t Ph, std::int32_t W, std::int32_t H, std::int32_t VisW,
                        std::int32_t VisH, std::int32_t& BW, std::int32_t& BH) {
  PictureResampleSize(Pw, Ph, W, H, BW, BH);
  // Shrink both sides by one factor, so the aspect of the box stays.
  const double k = std::min({1.0, double(std::max(VisW, 1)) * 2 / BW, double(std::max(VisH, 1)) * 2 / BH});
  // A 4000 x 2000 bitmap with 800 x 600 visible pixels has ratios 1600/4000 = 0.4 and 1200/2000 =
  // 0.6; the smaller wins and the bitmap becomes 1600 x 800.
  if (k < 1) {
    BW = std::max(1, std::int32_t(std::ceil(BW * k)));
    BH = std::max(1, std::int32_t(std::ceil(BH * k)));
  }
}

namespace {

// Searches the 1-based list from the front, so the first of several equal ids counts. The result
// points into the list and is null when there is no list or no such id.
const TPicRec* FindPicture(const TDrawContext& C) {
  if (!C.Source->Pictures) return nullptr;
  const TAry_PicRec& pics = *C.Source->Pictures;
  for (std::int32_t i = 1; i <= pics.Count(); ++i)
    if (pics[i].Id == C.Rec().PicId) return &pics[i];
  return nullptr;
}

// The tests run from left to right, each one guarding the next from a null. An entry can be found
// and still fail here, which leads to the placeholder with its file name.
bool Available(const TPicRec* P) { return P && P->Picture && !P->Picture->Empty() && P->Picture->Image(); }

// The corners go round the box, so that neighbours in P share an edge; Outline and the clip
// polygon rely on that order, and the placeholder takes P[3] as its origin.
void Corners(const TDrawContext& C, double OffX, double OffY, TPoint2D (&P)[4]) {
  const int codes[4] = {7, 9, 3, 1};  // right-top, right-bottom, left-bottom, left-top
  for (int i = 0; i < 4; ++i) BoxAnchorPoint(codes[i], C.Rec().Box, P[i], OffX, OffY);
}

void Outline(TDrawContext& C, const TPoint2D (&P)[4]) {
  for (int i = 0; i < 4; ++i) DrawLineW(*C.Canvas, *C.Box, P[i].X, P[i].Y, P[(i + 1) % 4].X, P[(i + 1) % 4].Y);
}

std::int32_t PlaceholderColor(const TDrawContext& C, std::int32_t Colour) {
  std::int32_t c = C.Rec().Attr.Tag != 0 ? ScreenColour(ScreenColor::Selected) : Colour;
  // Tested after the selection colour is chosen, so neither colour can vanish into the background.
  // The top byte is left out of the comparison.
  if ((c & 0xFFFFFF) == BackgroundColour()) c = InvertColour(BackgroundColour());
  return c;
}

// Nearest-pixel turn of Source by Angle (counter-clockwise on the sheet) about the
// centres into a W x H picture; uncovered pixels in Back.
QImage Turned(const QImage& Source, std::int32_t W, std::int32_t H, double Angle, QRgb Back) {
  QImage out(W, H, QImage::Format_RGB32);
  out.fill(Back);
  const double c = std::cos(Angle), s = std::sin(Angle);
  const double scx = Source.width() / 2.0, scy = Source.height() / 2.0, dcx = W / 2.0, dcy = H / 2.0;
  for (std::int32_t y = 0; y < H; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (std::int32_t x = 0; x < W; ++x) {
      // Works backwards from each target pixel to the source pixel under its centre, so the turned
      // picture has no holes. With a 4 x 2 source turned 90° into 2 x 4, target (0, 0) has dx =
      // -0.5 and dy = -1.5 and reads source (3, 0): the right-top corner moves to the left-top.
      const double dx = x + 0.5 - dcx, dy = y + 0.5 - dcy;
      // Floor and not a plain cast: a cast would bring -0.3 to 0 and smear the edge pixels one
      // pixel outwards.
      const std::int32_t sx = std::int32_t(std::floor(dx * c - dy * s + scx));
      const std::int32_t sy = std::int32_t(std::floor(dx * s + dy * c + scy));
      if (sx >= 0 && sy >= 0 && sx < Source.width() && sy < Source.height()) row[x] = Source.pixel(sx, sy);
    }
  }
  return out;
}

void DrawMissingPictureFrame(TDrawContext& C, const std::string& FileName, double OffX, double OffY) {
  TCanvas& cv = *C.Canvas;
  TPoint2D p[4];
  Corners(C, OffX, OffY, p);
  cv.SetBrushStyle(bsClear);
  cv.SetPenStyle(psDot);
  cv.SetPenWidth(1);
  cv.SetPenColor(PlaceholderColor(C, 0));
  Outline(C, p);
  const TCadBox& b = C.Rec().Box;
  const double shorter = std::min(b.Width, b.Height), unit = shorter / 10;
  // A small mountain pictogram inside the left-top corner.
  cv.SetPenStyle(psSolid);
  cv.SetPenWidth(2);
  cv.SetPenColor(PlaceholderColor(C, 0x0000FF));
  const double ca = std::cos(b.Angle), sa = std::sin(b.Angle);
  // Everything below is placed through this, so the pictogram and the name turn with the box. V is
  // subtracted because world Y grows upwards.
  auto at = [&](double U, double V, double& X, double& Y) {  // U right, V down from the corner
    X = p[3].X + U * ca + V * sa;
    Y = p[3].Y + U * sa - V * ca;
  };
  const double tri[3][2] = {{unit, 2.5 * unit}, {2 * unit, unit}, {3 * unit, 2.5 * unit}};
  for (int i = 0; i < 3; ++i) {
    double x1, y1, x2, y2;
    at(tri[i][0], tri[i][1], x1, y1);
    at(tri[(i + 1) % 3][0], tri[(i + 1) % 3][1], x2, y2);
    DrawLineW(cv, *C.Box, x1, y1, x2, y2);
  }
  // The two strokes inside the triangle: one joins the middles of its slanting sides (height 1.75
  // lies halfway between 1 and 2.5), the other drops from the apex to the base.
  double x1, y1, x2, y2;
  at(1.5 * unit, 1.75 * unit, x1, y1);
  at(2.5 * unit, 1.75 * unit, x2, y2);
  DrawLineW(cv, *C.Box, x1, y1, x2, y2);
  at(2 * unit, 1.0 * unit, x1, y1);
  at(2 * unit, 2.5 * unit, x2, y2);
  DrawLineW(cv, *C.Box, x1, y1, x2, y2);
  if (FileName.empty()) return;
  // Each byte of the name counts as half a character height. Twelve bytes in a 200 x 100 box make
  // 6 characters, and with a margin of 1 on both sides the height is 198 / 6 = 33.
  const double chars = std::max<double>(1, FileName.size()) / 2;
  double height = std::min((b.Width - 2 * shorter / 100) / chars, b.Height);
  TMTextData run;
  run.FontName = "ＭＳ ゴシック";
  run.Height = run.Width = height;
  run.DeviceHeight = run.DeviceWidth = C.Box->WorldToLocalLen(height);
  run.Color = PlaceholderColor(C, 0);
  run.Text = FileName;
  // At a small zoom the name has no height in pixels and only the frame and pictogram are drawn.
  if (run.DeviceHeight <= 0) return;
  TTextPaintValues v;
  v.FontName = run.FontName;
  v.Height = v.Width = height;
  v.HeightPx = v.WidthPx = run.DeviceHeight;
  v.TextColour = run.Color;
  v.Posi = 1;
  v.Angle = b.Angle;
  double tx, ty;
  at(shorter / 100, shorter / 100, tx, ty);
  v.X = C.Box->WorldToLocalX(tx);
  v.Y = C.Box->WorldToLocalY(ty);
  v.PenMode = cv.Pen().Mode;
  PaintTextElement(v, *C.Box, cv, C.Shared->Path, C.Shared->TextBitmap, {run}, 1);
}

void DrawAvailable(TDrawContext& C, const TPicture& Picture, double OffX, double OffY) {
  const TCadBox& b = C.Rec().Box;
  TCanvas& cv = *C.Canvas;
  TPaintBoxView& box = *C.Box;
  TPoint2D p[4];
  Corners(C, OffX, OffY, p);
  std::vector<TCanvasPoint> px;
  // Starts inside out, so that the first corner replaces all four sides.
  TCanvasRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TPoint2D& q : p) {
    const TCanvasPoint d{box.WorldToLocalX(q.X), box.WorldToLocalY(q.Y)};
    px.push_back(d);
    r.Left = std::min(r.Left, d.X);
    r.Right = std::max(r.Right, d.X);
    r.Top = std::min(r.Top, d.Y);
    r.Bottom = std::max(r.Bottom, d.Y);
  }
  // Taken as boxes so that a picture spanning the whole held pixel range (2^31) keeps
  // its width at the int32 end instead of wrapping negative.
  const std::int32_t W =
      TCanvasRect{box.WorldToLocalX(b.OrgX + OffX), 0, box.WorldToLocalX(b.OrgX + OffX + b.Width), 0}.Width();
  const std::int32_t H =
      TCanvasRect{0, box.WorldToLocalY(b.OrgY + OffY + b.Height), 0, box.WorldToLocalY(b.OrgY + OffY)}.Height();
  // W and H are divisors just below and in PictureResampleSize, so an empty box has to leave
  // before them.
  if (W < 1 || H < 1 || r.Width() <= 0 || r.Height() <= 0) return;
  // How much the turn widens the bounding rectangle against the unturned box: a 100 x 100 box at
  // 45° is about 141 wide, so kx is about 1.41.
  const double kx = double(r.Width()) / W, ky = double(r.Height()) / H;
  TClipKeeper keep(cv);
  const TCanvasPen pen = cv.Pen();
  // The pen is cleared while the polygon goes into the path and put back after, so the caller's
  // pen survives the clipping.
  cv.SetPenStyle(psClear);
  cv.BeginPath();
  cv.Polygon(px);
  cv.EndPath();
  // Intersected with the clip already set, so that an outer limit of the canvas still holds.
  cv.SelectClipPath(RGN_AND);
  cv.SetPen(pen);
  cv.SetBrushStyle(bsClear);
  const QImage& image = *Picture.Image();
  // What of R the canvas shows bounds the work, however far the picture is zoomed in.
  const std::int32_t visW = cv.HasImage() ? std::min(r.Width(), cv.Width()) : r.Width();
  const std::int32_t visH = cv.HasImage() ? std::min(r.Height(), cv.Height()) : r.Height();
  std::int32_t bw = 0, bh = 0;
  // The visible size is an upper bound, the smaller of the bounding rectangle and the canvas; a
  // canvas without an image counts the whole rectangle.
  CappedResampleSize(image.width(), image.height(), W, H, visW, visH, bw, bh);
  TCanvas first(bw, bh);
  first.StretchDraw({0, 0, bw, bh}, image);
  first.ReleaseDevice();
  QImage turned = *first.Image();
  if (b.Angle != 0) {
    // Turned does not scale, so its target must have the bitmap's own pixel density: the bitmap
    // size grown by kx and ky, not the size on the canvas.
    const std::int32_t tw = std::int32_t(std::ceil(bw * std::abs(kx))), th = std::int32_t(std::ceil(bh * std::abs(ky)));
    turned = Turned(turned, std::max(tw, 1), std::max(th, 1), b.Angle, CanvasColorToPixel(BackgroundColour()));
  }
  if (C.Mode == DrawMode::Printer && !DrawingSettings.ColorOutput)
    turned = turned.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
  const std::uint8_t alpha = C.Rec().Attr.Alpha;
  // Opacity is a percentage and only 1 to 99 blends; 0 is drawn opaque like 100. An opacity of 40
  // becomes 102 of 255, passed in the third byte.
  if (AlphaBlendAvailable() && alpha >= 1 && alpha < 100) {
    const std::uint32_t a = std::uint32_t(RoundHalfUp(alpha / 100.0L * 255));
    cv.AlphaBlend(r, turned, {0, 0, turned.width(), turned.height()}, a << 16);
  } else {
    cv.StretchDraw(r, turned);
  }
}

}  // namespace

void PaintPicture(TDrawContext& C, double OffX, double OffY) {
  const TPicRec* entry = FindPicture(C);
  const TCadRec& r = C.Rec();
  // A picture without an entry shows its frame on the screen only and leaves no trace in other
  // output.
  if (!entry && C.OnScreen()) {
    BeginElementPen(C);
    DrawMissingPictureFrame(C, std::string(), OffX, OffY);
    EndElementPen(C);
  } else if (entry) {
    TRect2D b;
    // The bounds of the turned box are needed here, since a turned box can reach into the view
    // where the unturned one would not.
    RotatedBoxBounds(r.Box, b, OffX, OffY);
    if (RectTouchesRect(b.MinX, b.MinY, b.MaxX, b.MaxY, C.ViewMinX(), C.ViewMinY(), C.ViewMaxX(), C.ViewMaxY())) {
      BeginElementPen(C);
      // Xor drawing takes just the four edges, whether the picture is available or not.
      if (C.XorMode()) {
        TPoint2D p[4];
        Corners(C, OffX, OffY, p);
        Outline(C, p);
      } else if (Available(entry)) {
        if (r.Box.Width != 0 && r.Box.Height != 0) DrawAvailable(C, *entry->Picture, OffX, OffY);
      } else if (C.OnScreen()) {
        DrawMissingPictureFrame(C, entry->FileName, OffX, OffY);
      }
      EndElementPen(C);
    }
  }
  // Independent of the branches above: the frame is asked for even when the picture was outside
  // the view, and for mark 1 only, while the placeholder colour reacts to any mark but 0.
  if (C.FrameSelected && C.OnScreen() && r.Attr.Tag == 1) DrawSelFrame(*C.Box, *C.Canvas, r.Box, OffX, OffY);
}
