/*
 * Checks the glyph effects pixel by pixel on tiny pictures, then the colour strip of a gradient.
 * Rows of characters become an image, CreateEffectGlyph turns it into the look asked for, and the
 * result is compared with the source or with a small table of expected colours. The bottom-left
 * pixel of a glyph decides its transparent colour, so the first character of the last row matters
 * in every picture. KeyColorTransparent then turns that colour into real transparency, which shows
 * what would remain visible.
 */
#include "components/controls/glyph_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/controls/shine_speed_button.h"
#include "components/controls/transparent_bitmap.h"

namespace {

constexpr QRgb K = 0x808000;  // olive, the key in the bottom-left corner
// These are pixels in the order 0xRRGGBB, while the TColor values passed as shine colour keep red
// in the lowest byte. Comparing the two directly would swap red and blue.
constexpr QRgb Red = 0xFF0000, Blue = 0x0000FF, Grey = 0x404040;

// A glyph from rows of characters: '.' key, 'r' red, 'b' blue, 'g' grey.
QImage Glyph(const std::vector<std::string>& Rows) {
  // The width comes from the first row, so there must be at least one row and no later row may be
  // shorter.
  QImage image(int(Rows[0].size()), int(Rows.size()), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const char c = Rows[std::size_t(y)][std::size_t(x)];
      // Any character other than r, b and g becomes the key colour, so a mistyped letter silently
      // turns transparent.
      const QRgb v = c == 'r' ? Red : c == 'b' ? Blue : c == 'g' ? Grey : K;
      image.setPixel(x, y, 0xFF000000u | v);
    }
  return image;
}

// Drops the alpha byte, so colours compare as plain 0xRRGGBB whatever alpha the effect leaves.
QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFFu; }

// Runs over every pixel of the glyph and its effect copy.
void EachPixel(const QImage& Glyph, const QImage& Out, const std::function<void(QRgb, QRgb, int, int)>& F) {
  // A difference in size ends this helper before a pixel outside the smaller image is read. ASSERT
  // leaves only this function; the calling test goes on.
  ASSERT_EQ(Glyph.size(), Out.size());
  for (int y = 0; y < Glyph.height(); ++y)
    for (int x = 0; x < Glyph.width(); ++x) F(At(Glyph, x, y), At(Out, x, y), x, y);
}

// The corner is '.', so the key is K, and further dots stand at the top and inside to show that
// the key is left alone there too.
const std::vector<std::string> Picture = {
    "rb..g",
    "r..bb",
    "gg..r",
    ".rbg.",
};

}  // namespace

TEST(GlyphEffectsTest, EffectsAreExactPerPixel) {
  // Each case carries its own check, which gets the source glyph and the finished effect, so exact
  // tables and rules per pixel can share one loop.
  struct Case {
    const char* name;
    QImage glyph;
    TGlyphLook look;
    TActiveImageType active;
    TDisabledImageType disabled;
    TColor shine;
    std::function<void(const QImage& glyph, const TEffectGlyph& out)> check;
  };
  // The only picture pixel sits in the top-right corner, so half of its outline would fall outside
  // the image.
  const QImage corner = Glyph({"..r", "...", "..."});
  const Case cases[] = {
      {"add light with white whitens every picture pixel", Glyph(Picture), TGlyphLook::Active, aiAddLight,
       diDefault, clWhite,
       [](const QImage& g, const TEffectGlyph& e) {
         EachPixel(g, e.Pixels, [](QRgb in, QRgb out, int x, int y) {
           // Adding white lifts each component to its limit of 255, while key pixels must stay
           // exactly K or the background would become visible.
           EXPECT_EQ(out, in == K ? K : 0xFFFFFFu) << x << "," << y;
         });
       }},
      {"xor light with black changes nothing", Glyph(Picture), TGlyphLook::Active, aiXorLight, diDefault, clBlack,
       [](const QImage& g, const TEffectGlyph& e) {
         // Xor with 0 returns the same value, so even the key pixels may be compared directly.
         EachPixel(g, e.Pixels, [](QRgb in, QRgb out, int x, int y) { EXPECT_EQ(out, in) << x << "," << y; });
       }},
      {"half light mixes with the shine colour", Glyph(Picture), TGlyphLook::Active, aiHalfLight, diDefault,
       clYellow,  // 0xFFFF00 as a pixel
       [](const QImage& g, const TEffectGlyph& e) {
         EXPECT_EQ(At(e.Pixels, 0, 0), 0xFF7F00u);  // red (255,0,0) + (255,255,0), halved
         EXPECT_EQ(At(e.Pixels, 1, 0), 0x7F7F7Fu);  // blue (0,0,255) + (255,255,0), halved
         // This pixel is a key pixel and must not be mixed with the shine colour.
         EXPECT_EQ(At(e.Pixels, 2, 0), At(g, 2, 0));
       }},
      {"frame light draws no outline beyond the edge", corner, TGlyphLook::Active, aiFrameLight, diDefault, clLime,
       [](const QImage&, const TEffectGlyph& e) {
         const QRgb S = 0x00FF00;
         // Red at (2,0) lights its left neighbour (1,0) and the one below it, (2,1). The
         // neighbours above and to the right do not exist and must not wrap round to another row.
         const QRgb expected[3][3] = {{K, S, Red}, {K, K, S}, {K, K, K}};
         for (int y = 0; y < 3; ++y)
           for (int x = 0; x < 3; ++x) EXPECT_EQ(At(e.Pixels, x, y), expected[y][x]) << x << "," << y;
       }},
      {"thick frame light also lights the outline's key neighbours", corner, TGlyphLook::Active, aiFrameLight2,
       diDefault, clLime,
       [](const QImage&, const TEffectGlyph& e) {
         const QRgb S = 0x00FF00;
         // The outline pixels (1,0) and (2,1) light their own key neighbours in turn: (0,0), (1,1)
         // and (2,2). The red pixel is no key pixel and stays red.
         const QRgb expected[3][3] = {{S, S, Red}, {K, S, S}, {K, K, S}};
         for (int y = 0; y < 3; ++y)
           for (int x = 0; x < 3; ++x) EXPECT_EQ(At(e.Pixels, x, y), expected[y][x]) << x << "," << y;
       }},
      {"grey scale averages the components", Glyph(Picture), TGlyphLook::Disabled, aiNormal, diGrayscale, clBlack,
       [](const QImage&, const TEffectGlyph& e) { EXPECT_EQ(At(e.Pixels, 0, 0), 0x555555u); }},
      {"one-colour glyph gives an all-black edge mask", Glyph({"...", "...", "..."}), TGlyphLook::Disabled,
       aiNormal, diDefault, clBlack,
       [](const QImage& g, const TEffectGlyph& e) {
         EXPECT_TRUE(e.EdgeMask);
         // Black is the transparent colour of an edge mask, so a glyph without any edge gives a
         // mask that is transparent throughout.
         EXPECT_EQ(e.TransparentColor, 0u);
         EachPixel(g, e.Pixels, [](QRgb, QRgb out, int x, int y) { EXPECT_EQ(out, 0u) << x << "," << y; });
       }},
      {"edge mask is white where either diagonal changes", Glyph({"r..", "...", "..."}), TGlyphLook::Disabled,
       aiNormal, diDefault, clBlack,
       [](const QImage&, const TEffectGlyph& e) {
         const QRgb W = 0xFFFFFF;
         // Red at (0,0) differs from (1,1) on its diagonal, so (0,0) turns white. The change is
         // marked at the upper-left pixel only, so (1,1) stays black.
         const QRgb expected[3][3] = {{W, 0, 0}, {0, 0, 0}, {0, 0, 0}};
         for (int y = 0; y < 3; ++y)
           for (int x = 0; x < 3; ++x) EXPECT_EQ(At(e.Pixels, x, y), expected[y][x]) << x << "," << y;
       }},
      {"plain look is the glyph itself", Glyph(Picture), TGlyphLook::Plain, aiAddLight, diGrayscale, clWhite,
       [](const QImage& g, const TEffectGlyph& e) {
         // Add light with white and grey scale are passed along as well, and the plain look must
         // ignore both.
         EachPixel(g, e.Pixels, [](QRgb in, QRgb out, int, int) { EXPECT_EQ(out, in); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TEffectGlyph e = CreateEffectGlyph(c.glyph, c.look, c.active, c.disabled, c.shine, clSilver);
    // The checks read pixels, so an empty result has to end the test here.
    ASSERT_FALSE(e.Pixels.isNull());
    c.check(c.glyph, e);
  }
}

// The sizes mix odd and even, square and oblong, because the pattern must start the same way
// whatever the width and height are.
TEST(GlyphEffectsTest, CheckerboardNeverTouchesTheTopLeftPixel) {
  for (QSize size : {QSize(3, 3), QSize(4, 5), QSize(16, 16), QSize(7, 2)}) {
    // Every pixel a picture pixel but the bottom-left key.
    std::vector<std::string> rows(std::size_t(size.height()), std::string(std::size_t(size.width()), 'b'));
    // Without this dot blue would be in the corner and so be the key, and the glyph would have no
    // picture pixel left.
    rows.back()[0] = '.';
    const QImage glyph = Glyph(rows);
    const TEffectGlyph lit = CreateEffectGlyph(glyph, TGlyphLook::Active, aiMaskLight, diDefault, clRed, clSilver);
    const TEffectGlyph screened =
        CreateEffectGlyph(glyph, TGlyphLook::Disabled, aiNormal, diMaskTrans, clRed, clSilver);
    EXPECT_EQ(At(lit.Pixels, 0, 0), Blue);
    EXPECT_EQ(At(lit.Pixels, 1, 0), 0xFF0000u);  // the shine colour on the odd squares
    EXPECT_EQ(At(screened.Pixels, 0, 0), Blue);
    EXPECT_EQ(At(screened.Pixels, 1, 0), K);  // transparent on the odd squares
    EXPECT_EQ(At(screened.Pixels, 1, 1), Blue);
  }
}

// The bottom-left colour is the transparent one wherever it stands, also when it is a
// picture colour elsewhere and when an outline reaches the corner.
TEST(GlyphEffectsTest, BottomLeftColourIsTransparentEverywhere) {
  // Red also stands at (2,0), where it is transparent as well, while the olive dots are ordinary
  // picture pixels here.
  const QImage glyph = Glyph({"b.r", ".b.", "r.."});  // red in the corner: the key is red
  struct Look {
    TGlyphLook look;
    TActiveImageType active;
    TDisabledImageType disabled;
  } looks[] = {
      {TGlyphLook::Plain, aiNormal, diDefault},        {TGlyphLook::Active, aiXorLight, diDefault},
      {TGlyphLook::Active, aiFrameLight, diDefault},   {TGlyphLook::Active, aiFrameLight2, diDefault},
      {TGlyphLook::Active, aiMaskLight, diDefault},    {TGlyphLook::Disabled, aiNormal, diGrayscale},
      {TGlyphLook::Disabled, aiNormal, diMaskTrans},   {TGlyphLook::Disabled, aiNormal, diAlphaQuaterTrans},
  };
  for (const Look& l : looks) {
    const TEffectGlyph e = CreateEffectGlyph(glyph, l.look, l.active, l.disabled, clLime, clSilver);
    EXPECT_EQ(e.TransparentColor, Red);
    const QImage drawn = KeyColorTransparent(e.Pixels, e.TransparentColor);
    EachPixel(glyph, e.Pixels, [&](QRgb in, QRgb out, int x, int y) {
      (void)in;
      // The effect pixel decides and not the source pixel, since an effect can itself put the key
      // colour on picture pixels, as the screened look does.
      EXPECT_EQ(qAlpha(drawn.pixel(x, y)), out == Red ? 0 : 255) << x << "," << y;
    });
  }
  // The outline reaching the corner stays visible and the background stays out.
  const QImage touching = Glyph({"...", "...", ".b."});
  // Blue at (1,2) has the corner (0,2) as its left neighbour, so the outline turns the corner
  // lime. The transparent colour must therefore come from the source glyph: read from the result
  // it would be lime, which would hide the outline and show the background.
  const TEffectGlyph framed = CreateEffectGlyph(touching, TGlyphLook::Active, aiFrameLight, diDefault, clLime, clSilver);
  EXPECT_EQ(At(framed.Pixels, 0, 2), 0x00FF00u);
  const QImage drawn = KeyColorTransparent(framed.Pixels, framed.TransparentColor);
  EXPECT_EQ(qAlpha(drawn.pixel(0, 2)), 255);
  EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
}

// A null image has no corner pixel to take a key from, so the answer is a null picture and not an
// error.
TEST(GlyphEffectsTest, EmptyGlyphGivesNoPicture) {
  EXPECT_TRUE(CreateEffectGlyph(QImage(), TGlyphLook::Active, aiAddLight, diDefault, clWhite, clSilver).Pixels.isNull());
}

// Step i adds i * (c1 - c0) / 255 to each component. Dividing by 255 over 256 pixels makes the
// last one exactly c1. At 128 green is 200 - 25216 / 255 = 200 - 98 = 102.
TEST(GlyphEffectsTest, GradientStripTruncatesTowardsZero) {
  // c0 = (10, 200, 0), c1 = (250, 3, 255) as colour values 0x00BBGGRR.
  const TColor c0 = 10 | (200 << 8), c1 = 250 | (3 << 8) | (255 << 16);
  const QImage h = TShineSpeedButton::GradientStrip(c0, c1, false);
  const QImage v = TShineSpeedButton::GradientStrip(c0, c1, true);
  ASSERT_EQ(h.size(), QSize(256, 1));
  ASSERT_EQ(v.size(), QSize(1, 256));
  struct Probe { int i, r, g, b; } probes[] = {
      {0, 10, 200, 0},
      {1, 10, 200, 1},      // green 200 - 197/255 truncates to 200, not 199
      {2, 11, 199, 2},      // red 10 + 480/255 = 11; green 200 - 394/255 = 199
      {128, 130, 102, 128},
      {254, 249, 4, 254},
      {255, 250, 3, 255},
  };
  for (const Probe& p : probes) {
    // Both sides drop the alpha, as qRgb sets it to 255.
    EXPECT_EQ(h.pixel(p.i, 0) & 0xFFFFFFu, QRgb(qRgb(p.r, p.g, p.b) & 0xFFFFFF)) << p.i;
    EXPECT_EQ(v.pixel(0, p.i), h.pixel(p.i, 0)) << p.i;
  }
}
