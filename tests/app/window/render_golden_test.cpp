// The renderer against a picture worked out by an independent route: a plain Python
// script (tests/tools/render_golden.py) writes the expected pixels of a small drawing
// from the pixel rules alone; straight lines, dashes, boxes, fills, a hatch, markers and
// an insert must match exactly, the circle within one pixel.
#include <QFile>
#include <QDir>
#include <QProcess>

#include "render_scene.h"
#include "support/test_support.h"

namespace kvtest {
namespace {

// A file that fails to load gives a null image, so for the expected picture the size check in the
// test catches it. Converting to RGB32 lets pixel values be compared directly and gives a grey
// mask the same value in all three channels.
QImage ReadPnm(const QString& File) {
  QImage img;
  img.load(File);
  return img.convertToFormat(QImage::Format_RGB32);
}

// The script receives only its two output paths, not this drawing, so a change to any coordinate,
// colour or line type here needs the same change there.
void BuildGoldenDrawing(TRenderScene& S) {
  for (int k = 1; k <= 5; ++k) {
    TCadRec l = LineRec(20, 220 - 10 * k, 200, 220 - 10 * k);
    l.Attr.LStyle = std::uint16_t(k);
    S.Draw(l);
  }
  TCadRec rect = LineRec(220, 170, 300, 220);
  rect.Kind = CadKind::Rectangle;
  S.Draw(rect);
  S.DrawAll(RunRecs({{40, 40}, {120, 40}, {120, 120}, {40, 120}}, VertexFlag::LastClosed, FillPattern::Solid));
  S.DrawAll(RunRecs({{140, 90}, {200, 90}, {200, 140}, {140, 140}}, VertexFlag::LastClosed, FillPattern::Horizontal));
  for (int k = 0; k < 3; ++k) {
    TCadRec p;
    p.Kind = CadKind::Point;
    p.X = 150 + 20 * k;
    p.Y = 60;
    p.DotType = 3;
    p.DotSize = 10;
    p.Attr.LStyle = 1;
    p.Attr.LineCol = 0xFFFFFF;
    // The box is centred on the marker by hand: size 10 at x 150 gives 145 to 155.
    p.Box.OrgX = p.X - 5;
    p.Box.OrgY = p.Y - 5;
    p.Box.Width = p.Box.Height = 10;
    S.Draw(p);
  }
  TBlockG b;
  b.BHandle = 1;
  TCadRec inner = LineRec(0, 0, 30, 0);
  // Handle 1 ties the inner line, its block and the insert together.
  inner.OwnerBHandle = 1;
  inner.Attr.LineCol = 0x00FFFF;
  S.BlockRecs.Append(inner);
  b.FirstRec = b.LastRec = 1;
  S.Blocks.push_back(b);
  TCadRec ins;
  ins.Kind = CadKind::Insert;
  ins.BHandle = 1;
  ins.BX = 220;
  ins.BY = 100;
  ins.XLine = 1;
  ins.YLine = 2;
  ins.YPitch = 20;
  ins.Attr.LStyle = 1;
  ins.Box.OrgX = 220;
  ins.Box.OrgY = 100;
  ins.Box.Width = 30;
  // Two rows with pitch 20 put the line at y 100 and 120, so a height of 22 takes in both copies.
  ins.Box.Height = 22;
  S.Draw(ins);
  S.Draw(CircleRec(260, 50, 30, FillPattern::Solid));
}

// The colour must be equal, only its place may differ by one pixel, diagonals included; neighbours
// beyond the picture's edge are skipped.
bool NearMatch(const QImage& Ours, const QImage& Expected, int X, int Y) {
  const QRgb want = Ours.pixel(X, Y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = X + dx, y = Y + dy;
      if (x >= 0 && y >= 0 && x < Expected.width() && y < Expected.height() && Expected.pixel(x, y) == want)
        return true;
    }
  return false;
}

TEST(RenderGoldenTest, TheDrawingMatchesThePixelRules) {
  TRenderScene s;
  BuildGoldenDrawing(s);
  const QString dir = QString::fromStdString(::kvtest::SourcePath(""));
  const QString ppm = QDir::temp().filePath(QStringLiteral("kv_w2_golden.ppm"));
  const QString pgm = QDir::temp().filePath(QStringLiteral("kv_w2_golden_mask.pgm"));
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), {dir + QStringLiteral("/tests/tools/render_golden.py"), ppm, pgm});
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QImage expected = ReadPnm(ppm);
  const QImage mask = ReadPnm(pgm);
  ASSERT_EQ(expected.size(), s.Image.size());
  int lit = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) lit += (expected.pixel(x, y) & 0xFFFFFF) != 0;
  // The filled square (about 6,400 pixels) and the circle (about 2,800) alone pass this bound,
  // while a blank picture stops here.
  ASSERT_GT(lit, 8000);  // the script drew the drawing
  int exactMisses = 0, nearMisses = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool curved = (mask.pixel(x, y) & 0xFF) != 0;
      if (!curved && s.Image.pixel(x, y) != expected.pixel(x, y)) {
        // Only the first ten misses are listed, but the count goes on.
        if (exactMisses++ < 10) ADD_FAILURE() << "pixel " << x << "," << y;
      }
      if (curved && !NearMatch(s.Image, expected, x, y)) ++nearMisses;
    }
  EXPECT_EQ(exactMisses, 0);
  EXPECT_EQ(nearMisses, 0);
  QFile::remove(ppm);
  QFile::remove(pgm);
}

}  // namespace
}  // namespace kvtest
