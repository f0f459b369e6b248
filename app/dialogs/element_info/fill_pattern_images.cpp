/*
 * Turns an image-list index into a small square picture of the fill pattern behind it. The public
 * function looks in a cache first; on a miss the index is mapped back to a pattern number, and the
 * number's range picks the painter: plain square, hatch, gradient or picture. The painters share
 * one QPainter over a white image. Pictures try a file first and fall back to a drawn sample when
 * it can't be used.
 */
#include "app/dialogs/element_info/fill_pattern_images.h"

#include <QPainter>
#include <map>

#include "app/dialogs/element_info/info_lists.h"
#include "graphics/big_bitmap.h"
#include "model/environment/settings_folder.h"
#include "model/painting/gradient_bitmap.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/picture.h"

namespace {
constexpr int S = FillImageSize;

// The fill pattern an image shows, -1 for none.
int PatternOfImage(int Index) {
  // Inverts the pattern-to-image table once, on the first call. Should two patterns share an
  // image, the higher pattern number wins, because later entries overwrite earlier ones.
  static const std::map<int, int> patterns = [] {
    std::map<int, int> m;
    const auto images = FillPatternImageIndexes();
    for (int e = 0; e < FillPatternCount; ++e) m[images[std::size_t(e)]] = e;
    return m;
  }();
  const auto it = patterns.find(Index);
  return it == patterns.end() ? -1 : it->second;
}

// Takes patterns 2 to 7 only, since Pattern - 2 indexes the six styles unchecked; pattern 4 gives
// styles[2], the upright cross.
void Hatch(QPainter& P, int Pattern) {
  static const Qt::BrushStyle styles[] = {Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern,
                                          Qt::DiagCrossPattern, Qt::HorPattern, Qt::VerPattern};
  // A hatch brush paints just its lines, so the white ground has to go down first.
  P.fillRect(0, 0, S, S, Qt::white);
  P.fillRect(0, 0, S, S, QBrush(Qt::black, styles[Pattern - 2]));
}

void Gradient(QPainter& P, int Pattern) {
  TBigBitmap ramp;
  MakeGradientBitmap(GradientKindOfPattern(std::uint8_t(Pattern)), 0x00800000, 0x00FFFFFF, ramp);
  QImage image(S, S, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the canvas's life before the image it draws on is read below.
    TCanvas canvas(&image);
    ramp.Draw(canvas, {0, 0, S, S});
  }
  P.drawImage(0, 0, image);
}

// A drawn sample of a pattern picture: the colour and the motif of its family.
void PictureSample(QPainter& P, int Pattern) {
  struct TLook {
    int First, Last;
    QColor Back, Ink;
    int Motif;  // 0 bricks, 1 weave, 2 speckles, 3 stripes across, 4 stripes down, 5 waves, 6 tiles
  };
  static const TLook looks[] = {
      {24, 30, QColor(190, 90, 60), QColor(235, 225, 210), 0},   {31, 34, QColor(200, 190, 230), QColor(120, 100, 170), 1},
      {35, 35, QColor(110, 130, 70), QColor(60, 70, 40), 2},     {36, 36, QColor(250, 160, 40), QColor(220, 40, 20), 5},
      {37, 37, QColor(150, 200, 250), QColor(250, 250, 255), 2}, {38, 38, QColor(170, 170, 180), QColor(110, 110, 120), 4},
      {39, 39, QColor(200, 150, 90), QColor(150, 100, 50), 3},   {40, 40, QColor(200, 150, 90), QColor(150, 100, 50), 4},
      {41, 41, QColor(190, 190, 185), QColor(140, 140, 135), 2}, {42, 42, QColor(90, 170, 70), QColor(40, 110, 30), 4},
      {43, 44, QColor(235, 235, 230), QColor(160, 160, 170), 5}, {45, 46, QColor(140, 120, 100), QColor(90, 75, 60), 2},
      {47, 47, QColor(210, 230, 240), QColor(170, 200, 220), 3}, {48, 51, QColor(60, 120, 200), QColor(180, 220, 250), 5},
      {52, 56, QColor(230, 210, 160), QColor(180, 150, 100), 2}, {57, 63, QColor(240, 220, 230), QColor(180, 80, 120), 6},
      {64, 64, QColor(170, 170, 170), QColor(90, 90, 90), 6},    {65, 65, QColor(100, 180, 80), QColor(50, 130, 40), 2},
      {66, 66, QColor(210, 180, 130), QColor(150, 110, 70), 3},
  };
  // Used when no row matches. First is 0 here, so variant then becomes the pattern number itself.
  TLook look{0, 0, QColor(200, 200, 200), QColor(100, 100, 100), 2};
  for (const TLook& l : looks)
    if (Pattern >= l.First && Pattern <= l.Last) look = l;
  P.fillRect(0, 0, S, S, look.Back);
  P.setPen(QPen(look.Ink, 1));
  // Position within the family, which shifts or respaces the motif so that neighbours differ:
  // pattern 26 lies in 24 to 30 and gets variant 2.
  const int variant = Pattern - look.First;
  switch (look.Motif) {
    case 0:
      for (int y = 3; y < S; y += 4) P.drawLine(0, y, S, y);
      // Every second course is shifted by 3, half the brick length of 6. For variant 1 the joints
      // stand at x = 1, 7, 13 in the first course and at 4, 10 in the second.
      for (int y = 0; y < S; y += 4)
        for (int x = ((y / 4) % 2) * 3 + variant % 3; x < S; x += 6) P.drawLine(x, y, x, y + 3);
      break;
    case 1:
      for (int i = 0; i < S; i += 3 + variant % 2) {
        P.drawLine(i, 0, i, S);
        P.drawLine(0, i, S, i);
      }
      break;
    case 2:
      for (int i = 0; i < 40; ++i) {
        // Computed rather than random positions, so a pattern looks the same on every run; the
        // remainder keeps them inside the image.
        const int x = (i * 37 + variant * 11) % S, y = (i * 53 + variant * 7) % S;
        P.drawPoint(x, y);
      }
      break;
    case 3:
      for (int y = 1; y < S; y += 3) P.drawLine(0, y, S, y + (y % 2));
      break;
    case 4:
      for (int x = 1; x < S; x += 3) P.drawLine(x, 0, x + (x % 2), S);
      break;
    case 5:
      P.setRenderHint(QPainter::Antialiasing);
      // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half circle, here the
      // upper one.
      for (int y = 2 + variant % 2; y < S; y += 5)
        for (int x = 0; x < S; x += 4) P.drawArc(x, y, 4, 3, 0, 180 * 16);
      break;
    default:
      for (int i = 0; i < S; i += 4 + variant % 3) {
        P.drawLine(i, 0, i, S);
        P.drawLine(0, i, S, i);
      }
      P.drawLine(0, 0, S, S);
      break;
  }
}

// Returns false before painting anything, so the caller can still draw the sample. The file may
// have up to 8 MiB and is stretched to the square whatever its proportions.
bool PictureFile(QPainter& P, int Pattern) {
  const std::string file = GetNumberedBmpName(std::uint8_t(Pattern));
  if (!FileExists(file)) return false;
  TPicture picture;
  if (!picture.LoadFromFile(file, 8 << 20) || picture.Empty() || !picture.Image()) return false;
  P.drawImage(QRect(0, 0, S, S), *picture.Image());
  return true;
}

QImage Draw(int Index) {
  const int pattern = PatternOfImage(Index);
  if (pattern < 0) return QImage();
  QImage pixmap(S, S, QImage::Format_RGB32);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  if (pattern == 0) {
    // No fill: an empty square.
    p.setPen(QColor(128, 128, 128));
    // The outline of drawRect reaches one pixel past the given width and height, hence S - 1 to
    // keep the right and bottom edges visible.
    p.drawRect(0, 0, S - 1, S - 1);
  } else if (pattern == 1) {
    p.fillRect(0, 0, S, S, Qt::black);
  } else if (pattern <= 7) {
    Hatch(p, pattern);
  } else if (pattern <= 23) {
    Gradient(p, pattern);
  } else if (!PictureFile(p, pattern)) {
    PictureSample(p, pattern);
  }
  // The painter must let go of the image before it is returned.
  p.end();
  return pixmap;
}
}  // namespace

QPixmap FillPatternImage(int Index) {
  // Images, not pixmaps, are kept: they may outlive the application object.
  static std::map<int, QImage> cache;
  // Null results are cached too, so an unknown index is looked up once. A picture file changed
  // later doesn't show until the program restarts.
  auto it = cache.find(Index);
  if (it == cache.end()) it = cache.emplace(Index, Draw(Index)).first;
  return it->second.isNull() ? QPixmap() : QPixmap::fromImage(it->second);
}
