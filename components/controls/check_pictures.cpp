#include "components/controls/check_pictures.h"

#include <array>
#include <cmath>

#include "components/controls/transparent_bitmap.h"

namespace {

constexpr QRgb Olive = qRgb(128, 128, 0), Magenta = qRgb(255, 0, 255);
constexpr QRgb Grey = qRgb(128, 128, 128), Black = qRgb(0, 0, 0), Silver = qRgb(192, 192, 192),
               White = qRgb(255, 255, 255);
constexpr int Size = 16;
constexpr int MarkCount = 7;

struct TMarkLook {
  enum { Cross, Hook, Circle } Shape;
  QRgb Main, Shading;
};

constexpr TMarkLook MarkLooks[MarkCount] = {
    {TMarkLook::Cross, qRgb(255, 0, 0), qRgb(128, 0, 0)},    // igCrossRed
    {TMarkLook::Hook, qRgb(0, 0, 255), qRgb(0, 0, 128)},     // igHookBlue
    {TMarkLook::Circle, qRgb(0, 0, 255), qRgb(0, 255, 255)}, // igCirce: shading is the highlight
    {TMarkLook::Cross, qRgb(0, 0, 255), qRgb(0, 0, 128)},    // igCrossBlue
    {TMarkLook::Cross, qRgb(0, 128, 0), qRgb(0, 128, 128)},  // igCrossGreen
    {TMarkLook::Hook, qRgb(0, 255, 0), qRgb(0, 0, 128)},     // igHookLime
    {TMarkLook::Hook, qRgb(255, 0, 0), qRgb(128, 0, 0)},     // igHookRed
};

void Put(QImage& I, int X, int Y, QRgb C) {
  // The bottom-left pixel is the key colour and is never drawn over.
  if (X < 0 || Y < 0 || X >= Size || Y >= Size || (X == 0 && Y == Size - 1)) return;
  I.setPixel(X, Y, C);
}

// A row and a column of one colour meeting at (From, From), running to To.
void Corner(QImage& I, int Row, int Col, int From, int To, QRgb C) {
  for (int i = From; i <= To; ++i) {
    Put(I, i, Row, C);
    Put(I, Col, i, C);
  }
}

void DrawBox(QImage& I, bool Inside) {
  Corner(I, 1, 1, 1, 13, Grey);     // outer edge, top and left
  Corner(I, 2, 2, 2, 12, Black);    // inner edge, top and left
  Corner(I, 13, 13, 2, 13, Silver); // inner edge, bottom and right
  Corner(I, 14, 14, 1, 14, White);  // outer edge, bottom and right
  if (!Inside) return;
  for (int y = 3; y <= 12; ++y)
    for (int x = 3; x <= 12; ++x) Put(I, x, y, White);
}

// Two strokes two pixels wide with a shading pixel below, tips over the box edges.
void DrawCross(QImage& I, QRgb Main, QRgb Shading) {
  auto stroke = [&](int X, int Y, int Dx) {
    Put(I, X, Y + 1, Shading);
    Put(I, X, Y, Main);
    Put(I, X + Dx, Y, Main);
  };
  for (int y = 0; y <= 15; ++y) stroke(y, y, 1);       // top left to bottom right
  for (int y = 0; y <= 14; ++y) stroke(15 - y, y, -1);  // top right towards bottom left
}

// A short stroke down to the bottom of the hook and a long one up to the top right,
// its tip in the border.
void DrawHook(QImage& I, QRgb Main, QRgb Shading) {
  auto stroke = [&](int X, int Y) {
    Put(I, X, Y + 2, Shading);
    Put(I, X, Y, Main);
    Put(I, X, Y + 1, Main);
  };
  for (int x = 3; x <= 6; ++x) stroke(x, 4 + x);      // (3,7) .. (6,10)
  for (int x = 7; x <= 15; ++x) stroke(x, 16 - x);    // (7,9) .. (15,1)
}

void DrawCircle(QImage& I, QRgb Main, QRgb Highlight) {
  for (int y = 3; y <= 12; ++y)
    for (int x = 3; x <= 12; ++x)
      if (std::hypot(x - 7.5, y - 7.5) <= 4.0) Put(I, x, y, Main);
  for (QPoint p : {QPoint(6, 5), QPoint(5, 6), QPoint(6, 6)}) Put(I, p.x(), p.y(), Highlight);
}

QImage MakePicture(TCheckPicture Picture, int Mark) {
  QImage image(Size, Size, QImage::Format_RGB32);
  image.fill(Picture == TCheckPicture::Blank ? Magenta : Olive);
  DrawBox(image, Picture != TCheckPicture::Disabled);
  if (Picture != TCheckPicture::Mark) return image;
  const TMarkLook& look = MarkLooks[Mark];
  switch (look.Shape) {
    case TMarkLook::Cross: DrawCross(image, look.Main, look.Shading); break;
    case TMarkLook::Hook: DrawHook(image, look.Main, look.Shading); break;
    case TMarkLook::Circle: DrawCircle(image, look.Main, look.Shading); break;
  }
  return image;
}

// Pictures by index: the seven marks, then the empty and the disabled box.
struct TPictureSet {
  std::array<QImage, MarkCount + 2> Bitmaps, ToDraw;
  TPictureSet() {
    for (int i = 0; i < MarkCount + 2; ++i) {
      const TCheckPicture kind = i < MarkCount ? TCheckPicture::Mark
                                               : (i == MarkCount ? TCheckPicture::Blank : TCheckPicture::Disabled);
      Bitmaps[std::size_t(i)] = MakePicture(kind, i < MarkCount ? i : 0);
      ToDraw[std::size_t(i)] = KeyColorTransparent(Bitmaps[std::size_t(i)], BottomLeftKey(Bitmaps[std::size_t(i)]));
    }
  }
};

const TPictureSet& Pictures() {
  static const TPictureSet set;
  return set;
}

std::size_t PictureIndex(TCheckPicture Picture, TImageType Mark) {
  if (Picture == TCheckPicture::Blank) return MarkCount;
  if (Picture == TCheckPicture::Disabled) return MarkCount + 1;
  return Mark < MarkCount ? Mark : 0;
}

}  // namespace

const QImage& CheckPictureBitmap(TCheckPicture Picture, TImageType Mark) {
  return Pictures().Bitmaps[PictureIndex(Picture, Mark)];
}

const QImage& CheckPictureToDraw(TCheckPicture Picture, TImageType Mark) {
  return Pictures().ToDraw[PictureIndex(Picture, Mark)];
}
