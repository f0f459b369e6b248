// Painted text elements compared pixel for pixel with reference images. Text pixels
// depend only on the installed IPA font files (design metrics, no hinting), so a
// mismatch names the font versions found and those the references were made with.
// KV_WRITE_GOLDENS=1 writes the references (and their font versions) anew.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRect>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "graphics/big_bitmap.h"
#include "graphics/path_utils.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"
#include "support/test_support.h"

namespace kvtest::text_paint_golden_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Scale = 0.0625;
const char Gothic[] = "ＭＳ ゴシック";
const char Mincho[] = "ＭＳ 明朝";
const char VerticalMincho[] = "@ＭＳ 明朝";

std::string Shell(const std::string& Command) {
  std::string out;
  if (FILE* p = popen(Command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The versions of the installed IPA faces, as fc-query reports them.
std::string InstalledFontVersions() {
  std::string versions;
  for (const char* family : {"IPAGothic", "IPAMincho"})
    versions += std::string(family) + " " +
                Shell(std::string("fc-query -f '%{fontversion}' \"$(fc-match -f '%{file}' ") + family + ")\"") + "\n";
  return versions;
}

std::string GoldenPath(const std::string& Name) { return ::kvtest::DataPath("text_paint/" + Name); }

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TMTextData TextRun(const std::string& Text, double Height, const std::string& Face, std::int32_t Colour = 0xFFFFFF) {
  TMTextData r;
  r.Text = Text;
  r.FontName = Face;
  r.Color = Colour;
  r.Height = r.Width = Height;
  r.DeviceHeight = r.DeviceWidth = std::int32_t(Height / Scale);
  return r;
}

struct TGoldenCase {
  const char* Name;
  std::function<void(TTextPaintValues&, TAry_MTextData&)> Set;
};

const TGoldenCase Cases[] = {
    {"horizontal",
     [](TTextPaintValues& v, TAry_MTextData& runs) {
       v.Posi = 5;
       v.Angle = 0.3;
       runs = {TextRun("文字AB", 3, Gothic), TextRun("ｶﾞ", 2, Gothic, 0x00FFFF), TextRun("", 3, Gothic),
               TextRun("二行目", 2.5, Mincho)};
     }},
    {"vertical",
     [](TTextPaintValues& v, TAry_MTextData& runs) {
       v.FontName = VerticalMincho;
       v.VerticalWriting = true;
       v.Angle = -1.5707963267948966;
       v.Height = v.Width = 2;
       v.Posi = 1;
       v.X = 200;
       v.Y = 10;
       runs = {TextRun("縦", 2, VerticalMincho), TextRun("12", 2, VerticalMincho), TextRun("書き", 2, VerticalMincho)};
     }},
    {"outline",
     [](TTextPaintValues& v, TAry_MTextData& runs) {
       v.OutLine = true;
       v.FlipH = true;
       v.X = 20;
       runs = {TextRun("輪郭Ag", 3, Gothic)};
     }},
    {"filled",
     [](TTextPaintValues& v, TAry_MTextData& runs) {
       v.X = 20;
       v.FillPtn = 4;
       v.FillBG = true;
       v.FillColour = 0x0000FF;
       v.Fill2Colour = 0x00C000;
       runs = {TextRun("塗り", 4, Gothic)};
     }},
    {"gradient",
     [](TTextPaintValues& v, TAry_MTextData& runs) {
       v.X = 20;
       v.Posi = 2;
       v.FillPtn = 19;
       v.Alpha = 70;
       v.FillColour = 0xFFFF00;
       v.Fill2Colour = 0x0000C0;
       runs = {TextRun("濃淡", 5, Gothic)};
     }},
};

// The bounds of the pixels that are not black.
QRect InkBounds(const QImage& Image) {
  QRect ink;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) != 0) ink |= QRect(x, y, 1, 1);
  return ink;
}

// A check the references cannot hide: a plain text, centred on its base point, inks
// only inside the cell box its layout gives (full-width characters one height wide,
// half-width ones half, the IPA faces being monospaced) and fills most of it.
TEST(TextPaintGoldenTest, PlainTextInksInsideItsLayoutBox) {
  ResetCanvasFontState();
  TCanvas canvas(320, 200);
  TPlainPaintBoxView box(canvas, Scale);
  TTextPaintValues v;
  v.FontName = Gothic;
  v.Height = v.Width = 3;
  v.HeightPx = v.WidthPx = 48;
  v.X = 160;
  v.Y = 100;
  v.Posi = 5;
  v.TextColour = 0xFFFFFF;
  TAry_MTextData runs = {TextRun("文字AB", 3, Gothic)};
  TPath path;
  TBigBitmap bitmap;
  PaintTextElement(v, box, canvas, path, bitmap, runs, 1);
  const QRect ink = InkBounds(canvas.Image()->convertToFormat(QImage::Format_RGB32));
  const int width = 2 * 48 + 2 * 24;
  const QRect cell(160 - width / 2, 100 - 24, width, 48);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                          << ink.height();
  EXPECT_GT(ink.width(), width * 8 / 10);
  EXPECT_GT(ink.height(), 48 * 7 / 10);
  EXPECT_LE(std::abs(ink.center().x() - 160), 8);
  ResetSettingsFolder();
}

TEST(TextPaintGoldenTest, ElementsMatchTheirReferenceImages) {
  ResetCanvasFontState();
  const std::string versions = InstalledFontVersions();
  const bool write = std::getenv("KV_WRITE_GOLDENS") != nullptr;
  if (write) {
    QDir().mkpath(QString::fromStdString(GoldenPath("")));
    std::ofstream(GoldenPath("font_versions.txt")) << versions;
  }
  const std::string goldenVersions = ReadFile(GoldenPath("font_versions.txt"));
  for (const TGoldenCase& c : Cases) {
    TCanvas canvas(320, 200);
    TPlainPaintBoxView box(canvas, Scale);
    TTextPaintValues v;
    v.FontName = Gothic;
    v.Height = v.Width = 3;
    v.HeightPx = v.WidthPx = 48;
    v.X = 160;
    v.Y = 100;
    v.TextColour = 0xFFFFFF;
    TAry_MTextData runs;
    c.Set(v, runs);
    TPath path;
    TBigBitmap bitmap;
    PaintTextElement(v, box, canvas, path, bitmap, runs, std::int32_t(runs.size()));
    const QImage painted = canvas.Image()->convertToFormat(QImage::Format_RGB32);
    const QString file = QString::fromStdString(GoldenPath(std::string(c.Name) + ".png"));
    if (write) {
      painted.save(file);
      continue;
    }
    const QImage golden = QImage(file).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted, golden) << c.Name << " differs from " << file.toStdString() << "\nfonts installed:\n"
                               << versions << "\nreferences made with:\n"
                               << goldenVersions;
  }
  ResetSettingsFolder();
}

}  // namespace

}  // namespace kvtest::text_paint_golden_test
