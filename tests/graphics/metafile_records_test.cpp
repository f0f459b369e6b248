// Clip regions, pattern brushes and bitmap source boxes of metafile playback, checked
// pixel by pixel on pictures built record by record.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "graphics/metafile_builders.h"
#include "graphics/metafile_player.h"
#include "platform/canvas.h"

namespace kvtest::metafile_records_test {  // own namespace: the test sources are compiled several to a unit

namespace {

using namespace metafile_test;

constexpr std::int32_t kBlue = 0xFF0000;
constexpr QRgb kWhitePx = 0xFFFFFFFFu, kBluePx = 0xFF0000FFu;

using TRect = std::array<std::int32_t, 4>;

// Plays the picture into Frame of a white Size x Size image; the canvas is left
// unclipped.
QImage Play(const TBytes& Bytes, const TCanvasRect& Frame, int Size = 120) {
  QImage image(Size, Size, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  EXPECT_TRUE(PlayMetafile(canvas, Frame, Bytes.data(), Bytes.size()));
  EXPECT_FALSE(canvas.HasClipRegion());
  canvas.ReleaseDevice();
  return image;
}

// Clip records of an enhanced metafile.
void ClipRegion(TEmf& E, std::int32_t Mode, const std::vector<TRect>& Rects) {
  std::vector<std::int32_t> p = {std::int32_t(32 + 16 * Rects.size()), Mode, 32, 1, std::int32_t(Rects.size()),
                                 std::int32_t(16 * Rects.size()), 0, 0, 100, 100};
  for (const TRect& r : Rects) p.insert(p.end(), r.begin(), r.end());
  E.Record(75, p);  // EXTSELECTCLIPRGN
}

// Blue brush and clear pen, the records under test, then a rectangle over the whole
// picture; played into a 200 x 200 frame of a 300 x 300 image, so that one reference
// pixel is two pixels of the image.
QImage PlayClipped(const std::function<void(TEmf&)>& Records) {
  TEmf e;
  e.Record(39, {1, 0, kBlue, 0});
  e.Record(37, {1});
  e.Record(37, {std::int32_t(0x80000008u)});
  Records(e);
  e.Record(43, {0, 0, 100, 100});
  return Play(e.Finish(), {0, 0, 200, 200}, 300);
}

struct TProbe {
  int X, Y;  // reference pixels
  bool Drawn;
};

}  // namespace

TEST(MetafileClipTest, EnhancedClipRecordsCombineInsideTheFrame) {
  const TRect a = {10, 10, 30, 30}, b = {20, 20, 40, 40};
  struct TCase {
    std::string Name;
    std::function<void(TEmf&)> Records;
    std::vector<TProbe> Probes;
  };
  const std::vector<TCase> cases = {
      {"two rectangles", [&](TEmf& e) { ClipRegion(e, RGN_COPY, {a, {50, 10, 70, 30}}); },
       {{15, 15, true}, {40, 20, false}, {60, 20, true}, {80, 80, false}}},
      {"union reaching beyond the frame", [&](TEmf& e) {
         ClipRegion(e, RGN_COPY, {a});
         ClipRegion(e, RGN_OR, {{90, 90, 150, 150}});
       },
       {{15, 15, true}, {95, 95, true}, {125, 125, false}, {50, 50, false}}},
      {"exclusive or", [&](TEmf& e) {
         ClipRegion(e, RGN_COPY, {a});
         ClipRegion(e, RGN_XOR, {b});
       },
       {{15, 15, true}, {25, 25, false}, {35, 35, true}}},
      {"difference", [&](TEmf& e) {
         ClipRegion(e, RGN_COPY, {a});
         ClipRegion(e, RGN_DIFF, {b});
       },
       {{15, 15, true}, {25, 25, false}, {35, 35, false}}},
      {"intersection without a clip", [&](TEmf& e) { ClipRegion(e, RGN_AND, {a}); },
       {{15, 15, true}, {35, 35, false}}},
      {"reset", [&](TEmf& e) {
         ClipRegion(e, RGN_COPY, {a});
         e.Record(75, {0, RGN_COPY});
       },
       {{15, 15, true}, {80, 80, true}}},
      {"path", [&](TEmf& e) {
         e.Record(59, {});
         e.Record(42, {10, 10, 50, 50});  // an ellipse
         e.Record(60, {});
         e.Record(67, {RGN_COPY});  // SELECTCLIPPATH
       },
       {{30, 30, true}, {12, 12, false}, {60, 30, false}}},
      {"offset", [&](TEmf& e) {
         ClipRegion(e, RGN_COPY, {a});
         e.Record(26, {40, 0});  // OFFSETCLIPRGN
       },
       {{15, 15, false}, {55, 15, true}}},
      {"meta region", [&](TEmf& e) {
         e.Record(30, {0, 0, 50, 50});  // INTERSECTCLIPRECT
         e.Record(28, {});             // SETMETARGN
         ClipRegion(e, RGN_COPY, {{40, 40, 90, 90}});
       },
       {{45, 45, true}, {60, 60, false}, {20, 20, false}}},
      {"meta region after a reset", [&](TEmf& e) {
         e.Record(30, {0, 0, 50, 50});
         e.Record(28, {});
         ClipRegion(e, RGN_OR, {{60, 60, 90, 90}});
       },
       {{20, 20, true}, {80, 80, false}}},
      {"excluded box", [&](TEmf& e) { e.Record(29, {10, 10, 30, 30}); },
       {{20, 20, false}, {50, 50, true}}},
      {"restored state", [&](TEmf& e) {
         e.Record(33, {});
         ClipRegion(e, RGN_COPY, {a});
         e.Record(34, {-1});
       },
       {{80, 80, true}}},
      {"rectangle count past the data", [&](TEmf& e) {
         e.Record(75, {48, RGN_COPY, 32, 1, 0x7FFFFFFF, 16, 0, 0, 100, 100, 10, 10, 30, 30});
       },
       {{80, 80, true}}},
      {"unknown mode", [&](TEmf& e) { ClipRegion(e, 9, {a}); }, {{80, 80, true}}},
      {"wild numbers", [&](TEmf& e) {
         ClipRegion(e, RGN_COPY, {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}});
         e.Record(26, {INT_MAX, INT_MIN});
         e.Record(26, {INT_MAX, INT_MIN});
       },
       {}},
  };
  for (const TCase& c : cases) {
    const QImage image = PlayClipped(c.Records);
    for (const TProbe& p : c.Probes)
      EXPECT_EQ(image.pixel(2 * p.X, 2 * p.Y), p.Drawn ? kBluePx : kWhitePx) << c.Name << " at " << p.X << "," << p.Y;
    // Nothing beyond the frame.
    EXPECT_EQ(image.pixel(250, 250), kWhitePx) << c.Name;
    EXPECT_EQ(image.pixel(200, 100), kWhitePx) << c.Name;
  }
}

namespace {

// A Windows metafile region of one scan: (L, T) to (R, B), right and bottom outside.
void CreateRegion(TWmf& W, std::int16_t L, std::int16_t T, std::int16_t R, std::int16_t B) {
  auto u = [](int V) { return std::uint16_t(V); };
  W.Record(0x06FF, {0, 6, 0, 0, 34, 1, 4, u(L), u(T), u(R), u(B), 2, u(T), u(B), u(L), u(R), 2});
}

}  // namespace

TEST(MetafileClipTest, WindowsRegionObjectsClip) {
  struct TCase {
    std::string Name;
    std::function<void(TWmf&)> Records;
    std::vector<TProbe> Probes;  // logical units, two per pixel
  };
  const std::vector<TCase> cases = {
      {"selected as the clip", [](TWmf& w) { w.Record(0x012C, {2}); }, {{30, 30, true}, {100, 100, false}}},
      {"selected as an object", [](TWmf& w) { w.Record(0x012D, {2}); }, {{30, 30, true}, {100, 100, false}}},
      {"offset", [](TWmf& w) {
         w.Record(0x012C, {2});
         w.Record(0x0220, {0, 80});  // OFFSETCLIPRGN: y, x
       },
       {{30, 30, false}, {110, 30, true}}},
      {"another slot resets", [](TWmf& w) {
         w.Record(0x012C, {2});
         w.Record(0x012C, {0});
       },
       {{100, 100, true}}},
      {"box excluded from the region", [](TWmf& w) {
         w.Record(0x012C, {2});
         w.Record(0x0415, {60, 60, 40, 40});  // EXCLUDECLIPRECT (40, 40)-(60, 60)
       },
       {{30, 30, true}, {50, 50, false}}},
      {"damaged region", [](TWmf& w) {
         w.Record(0x06FF, {0, 6, 0, 0, 34, 5, 4, 0, 0, 10, 10, 3});
         w.Record(0x012C, {3});
       },
       {{100, 100, true}}},
  };
  for (const TCase& c : cases) {
    TWmf w;
    w.Record(0x02FC, {0, std::uint16_t(kBlue & 0xFFFF), std::uint16_t(kBlue >> 16), 0});  // slot 0
    w.Record(0x02FA, {5, 0, 0, 0, 0});                                                    // slot 1
    w.Record(0x012D, {0});
    w.Record(0x012D, {1});
    CreateRegion(w, 20, 20, 60, 60);  // slot 2
    c.Records(w);
    w.Record(0x041B, {200, 200, 0, 0});
    const QImage image = Play(w.Finish(), {0, 0, 100, 100}, 150);
    for (const TProbe& p : c.Probes)
      EXPECT_EQ(image.pixel(p.X / 2, p.Y / 2), p.Drawn ? kBluePx : kWhitePx) << c.Name << " at " << p.X << "," << p.Y;
    EXPECT_EQ(image.pixel(120, 120), kWhitePx) << c.Name;
  }
}

namespace {

void Put(TBytes& B, std::uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) B.push_back(std::uint8_t(V >> (8 * i)));
}

// An info header of Width x Height (negative: top-down) and Bits bits per pixel, with
// Colours colour-table entries.
TBytes InfoHeader(std::int32_t Width, std::int32_t Height, int Bits, const std::vector<std::uint32_t>& Colours = {}) {
  TBytes b;
  Put(b, 40, 4);
  Put(b, std::uint32_t(Width), 4);
  Put(b, std::uint32_t(Height), 4);
  Put(b, 1, 2);
  Put(b, std::uint32_t(Bits), 2);
  for (int i = 0; i < 6; ++i) Put(b, i == 4 ? std::uint32_t(Colours.size()) : 0, 4);
  for (std::uint32_t c : Colours) Put(b, c, 4);
  return b;
}

// 24-bit rows, bottom-up, of the pixels Colour(column, row from the top).
QRgb Cell(int C, int R) { return qRgb(60 * C, 60 * R, 200); }
TBytes Rows24(int Width, int FromTop, int Count) {
  TBytes b;
  for (int r = FromTop + Count - 1; r >= FromTop; --r) {
    for (int c = 0; c < Width; ++c) {
      const QRgb p = Cell(c, r);
      b.push_back(std::uint8_t(qBlue(p)));
      b.push_back(std::uint8_t(qGreen(p)));
      b.push_back(std::uint8_t(qRed(p)));
    }
    while (b.size() % 4) b.push_back(0);
  }
  return b;
}

TBytes Concat(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// A 2 x 2 picture: red, green over blue, white.
TBytes Pattern2x2() {
  TBytes bits;
  for (std::uint32_t v : {0x0000FFu, 0xFFFFFFu, 0xFF0000u, 0x00FF00u}) {  // bytes B G R, bottom row first
    Put(bits, v, 3);
    if (bits.size() % 8 == 6) Put(bits, 0, 2);
  }
  return Concat(InfoHeader(2, 2, 24), bits);
}

// A 2 x 2 monochrome picture, bits 1 0 over 0 1, with two colours that do not count.
TBytes Mono2x2() { return Concat(InfoHeader(2, 2, 1, {0x123456, 0x654321}), {0x40, 0, 0, 0, 0x80, 0, 0, 0}); }

constexpr QRgb kRedPx = 0xFFFF0000u, kGreenPx = 0xFF00FF00u;

// The 2 x 2 pixels with their top left at (X, Y): top left, top right, bottom left,
// bottom right.
void ExpectTile(const QImage& Image, int X, int Y, const std::array<QRgb, 4>& Colours) {
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Image.pixel(X + i % 2, Y + i / 2), Colours[std::size_t(i)]) << X << "," << Y << " pixel " << i;
}

// An enhanced metafile pattern brush record with the DIB after its fixed fields.
void DibBrush(TEmf& E, std::uint32_t Type, std::int32_t Slot, const TBytes& Dib, std::int32_t HeaderBytes) {
  std::vector<std::int32_t> p = {Slot, 0, 32, HeaderBytes, 32 + HeaderBytes, std::int32_t(Dib.size()) - HeaderBytes};
  const std::vector<std::int32_t> words = Words32(Dib);
  p.insert(p.end(), words.begin(), words.end());
  E.Record(Type, p);
}

}  // namespace

TEST(MetafilePatternTest, EnhancedPatternBrushesTileTheShapes) {
  TEmf e;
  e.Record(37, {std::int32_t(0x80000008u)});            // clear pen
  DibBrush(e, 94, 1, Pattern2x2(), 40);                  // CREATEDIBPATTERNBRUSHPT
  e.Record(37, {1});
  e.Record(43, {10, 10, 31, 31});                        // a tiled rectangle
  e.Record(42, {40, 0, 100, 60});                        // a tiled ellipse
  DibBrush(e, 93, 2, Mono2x2(), 48);                     // CREATEMONOBRUSH
  e.Record(24, {0x0000FF});                              // text colour red
  e.Record(25, {0x00FF00});                              // background green
  e.Record(37, {2});
  e.Record(59, {});                                      // a tiled path
  e.Record(43, {0, 70, 20, 90});
  e.Record(60, {});
  e.Record(62, {0, 0, 0, 0});                            // FILLPATH
  const TBytes pattern = Pattern2x2();
  DibBrush(e, 94, 3, TBytes(pattern.begin(), pattern.begin() + 30), 40);  // damaged: selects nothing
  e.Record(37, {3});
  e.Record(43, {30, 70, 50, 90});                        // still the mono brush
  const QImage image = Play(e.Finish(), {0, 0, 100, 100});
  // The tiles stand on the frame's grid: even columns and rows show the top-left pixel.
  const std::array<QRgb, 4> colours = {kRedPx, kGreenPx, kBluePx, kWhitePx};
  ExpectTile(image, 12, 12, colours);
  ExpectTile(image, 28, 28, colours);
  EXPECT_EQ(image.pixel(9, 12), kWhitePx);    // outside the rectangle
  ExpectTile(image, 70, 30, colours);         // inside the ellipse
  EXPECT_EQ(image.pixel(42, 2), kWhitePx);    // its bounding box's corner
  // The mono brush: 1 bits in the background colour, 0 bits in the text colour; the
  // damaged brush left it selected.
  ExpectTile(image, 10, 80, {kGreenPx, kRedPx, kRedPx, kGreenPx});
  ExpectTile(image, 40, 80, {kGreenPx, kRedPx, kRedPx, kGreenPx});
}

TEST(MetafilePatternTest, WindowsPatternBrushes) {
  TWmf w;
  w.Record(0x02FA, {5, 0, 0, 0, 0});                     // clear pen: slot 0
  w.Record(0x012D, {0});
  std::vector<std::uint16_t> dib = {6, 0};               // DIBCREATEPATTERNBRUSH: slot 1
  const std::vector<std::uint16_t> packed = Words16(Pattern2x2());
  dib.insert(dib.end(), packed.begin(), packed.end());
  w.Record(0x0142, dib);
  w.Record(0x012D, {1});
  w.Record(0x041B, {100, 100, 20, 20});                  // (10, 10)-(50, 50) on the image
  // CREATEPATTERNBRUSH: a 2 x 2 device bitmap of one plane, one bit, rows from the top
  // (1 0 over 0 1): slot 2.
  std::vector<std::uint16_t> ddb = {0, 2, 2, 2, 0x0101, 0, 0};
  ddb.resize(16, 0);
  ddb.push_back(0x0080);
  ddb.push_back(0x0040);
  w.Record(0x01F9, ddb);
  w.Record(0x0209, {0x00FF, 0});                         // text colour red
  w.Record(0x0201, {0xFF00, 0});                         // background green
  w.Record(0x012D, {2});
  w.Record(0x041B, {200, 200, 120, 120});                // (60, 60)-(100, 100)
  const QImage image = Play(w.Finish(), {0, 0, 100, 100});
  ExpectTile(image, 20, 20, {kRedPx, kGreenPx, kBluePx, kWhitePx});
  ExpectTile(image, 70, 70, {kGreenPx, kRedPx, kRedPx, kGreenPx});
  EXPECT_EQ(image.pixel(55, 55), kWhitePx);
}

namespace {

// The bitmap records under test draw parts of a 4 x 4 picture whose pixels are
// Cell(column, row from the top); Expect lists (x, y) of the image and the cell it shows
// (column -1: untouched).
struct TBlit {
  std::string Name;
  TBytes Bytes;
  std::vector<std::array<int, 4>> Expect;
};

void CheckBlits(const std::vector<TBlit>& Cases, int Frame = 100) {
  for (const TBlit& c : Cases) {
    const QImage image = Play(c.Bytes, {0, 0, Frame, Frame}, Frame + 20);
    for (const auto& [x, y, col, row] : c.Expect)
      EXPECT_EQ(image.pixel(x, y), col < 0 ? qRgb(255, 255, 255) : Cell(col, row))
          << c.Name << " at " << x << "," << y;
  }
}

TBytes Picture4x4() { return Concat(InfoHeader(4, 4, 24), Rows24(4, 0, 4)); }

// STRETCHDIBITS of the source box (from the bottom-left) into (X, Y, W, H).
TBytes StretchDibits(std::vector<std::int32_t> Source, std::vector<std::int32_t> Dest) {
  TEmf e;
  const TBytes dib = Picture4x4();
  std::vector<std::int32_t> p = {0, 0, 99, 99, Dest[0], Dest[1], Source[0], Source[1], Source[2], Source[3],
                                 80, 40, 120, std::int32_t(dib.size()) - 40, 0, std::int32_t(SRCCOPY), Dest[2],
                                 Dest[3]};
  const std::vector<std::int32_t> words = Words32(dib);
  p.insert(p.end(), words.begin(), words.end());
  e.Record(81, p);
  return e.Finish();
}

// BITBLT (no source extents) or STRETCHBLT of the source box from the top-left corner.
TBytes BlockCopy(bool Stretch, std::vector<std::int32_t> Source, std::vector<std::int32_t> Dest) {
  TEmf e;
  const TBytes dib = Picture4x4();
  const std::int32_t one = 0x3F800000;  // 1.0f
  const std::int32_t at = Stretch ? 108 : 100;
  std::vector<std::int32_t> p = {0, 0, 99, 99, Dest[0], Dest[1], Dest[2], Dest[3], std::int32_t(SRCCOPY), Source[0],
                                 Source[1], one, 0, 0, one, 0, 0, 0, 0, at, 40, at + 40,
                                 std::int32_t(dib.size()) - 40};
  if (Stretch) {
    p.push_back(Source[2]);
    p.push_back(Source[3]);
  }
  const std::vector<std::int32_t> words = Words32(dib);
  p.insert(p.end(), words.begin(), words.end());
  e.Record(Stretch ? 77 : 76, p);
  return e.Finish();
}

}  // namespace

TEST(MetafileBitmapTest, EnhancedRecordsDrawTheNamedPartOfTheSource) {
  TBytes partial;
  {
    // SETDIBITSTODEVICE with only rows 1 and 2 from the bottom in the bits (top rows 2
    // and 1): the source box of those rows lands unstretched at (10, 10).
    TEmf e;
    const TBytes dib = Concat(InfoHeader(4, 4, 24), Rows24(4, 1, 2));
    std::vector<std::int32_t> p = {0, 0, 99, 99, 10, 10, 1, 1, 3, 2, 76, 40, 116, std::int32_t(dib.size()) - 40, 0,
                                   1, 2};
    const std::vector<std::int32_t> words = Words32(dib);
    p.insert(p.end(), words.begin(), words.end());
    e.Record(80, p);
    partial = e.Finish();
  }
  CheckBlits({
      // Columns 1-2 of the rows 1-2 from the bottom (top rows 1-2), 10 pixels each.
      {"stretched DIB part", StretchDibits({1, 1, 2, 2}, {10, 10, 20, 20}),
       {{12, 12, 1, 1}, {25, 12, 2, 1}, {12, 25, 1, 2}, {25, 25, 2, 2}, {35, 25, -1, 0}}},
      {"mirrored", StretchDibits({3, 0, -2, 4}, {10, 10, 20, 40}), {{12, 12, 2, 0}, {25, 12, 1, 0}}},
      {"box partly outside the picture", StretchDibits({2, 0, 4, 4}, {10, 10, 40, 40}),
       {{12, 12, 2, 0}, {25, 12, 3, 0}, {35, 12, -1, 0}}},
      {"box wholly outside", StretchDibits({INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {10, 10, 40, 40}),
       {{12, 12, -1, 0}}},
      {"block copy from the top-left", BlockCopy(false, {2, 1, 0, 0}, {10, 10, 2, 2}),
       {{10, 10, 2, 1}, {11, 11, 3, 2}, {12, 12, -1, 0}}},
      {"stretched block copy", BlockCopy(true, {0, 3, 2, 1}, {10, 10, 20, 10}),
       {{12, 12, 0, 3}, {25, 12, 1, 3}, {12, 22, -1, 0}}},
      {"scan lines", partial, {{10, 10, 1, 1}, {12, 11, 3, 2}, {13, 10, -1, 0}, {10, 12, -1, 0}}},
  });
}

namespace {

// A Windows metafile bitmap record: the given words, then the packed 4 x 4 picture.
TBytes WindowsBlit(std::uint16_t Function, std::vector<std::uint16_t> Params) {
  TWmf w;
  const std::vector<std::uint16_t> dib = Words16(Picture4x4());
  Params.insert(Params.end(), dib.begin(), dib.end());
  w.Record(Function, Params);
  return w.Finish();
}

}  // namespace

TEST(MetafileBitmapTest, WindowsRecordsDrawTheNamedPartOfTheSource) {
  const std::uint16_t ropLo = SRCCOPY & 0xFFFF, ropHi = SRCCOPY >> 16;
  // The picture's 200 units fill a frame of 200 pixels.
  TBytes scans;
  {
    TWmf w;
    const std::vector<std::uint16_t> dib = Words16(Concat(InfoHeader(4, 4, 24), Rows24(4, 1, 2)));
    // SETDIBTODEV: colour use, 2 scans from scan 1, source (1, 1) 3 x 2, at (10, 10).
    std::vector<std::uint16_t> p = {0, 2, 1, 1, 1, 2, 3, 10, 10};
    p.insert(p.end(), dib.begin(), dib.end());
    w.Record(0x0D33, p);
    scans = w.Finish();
  }
  CheckBlits({
      // STRETCHDIB: rop, colour use, source height, width, y, x, then the destination.
      {"stretched DIB part", WindowsBlit(0x0F43, {ropLo, ropHi, 0, 2, 2, 1, 1, 20, 20, 10, 10}),
       {{12, 12, 1, 1}, {25, 12, 2, 1}, {12, 25, 1, 2}, {32, 25, -1, 0}}},
      // DIBSTRETCHBLT: rop, source height, width, y, x (from the top), destination.
      {"stretched block copy", WindowsBlit(0x0B41, {ropLo, ropHi, 1, 2, 3, 0, 10, 20, 10, 10}),
       {{12, 12, 0, 3}, {25, 12, 1, 3}, {12, 22, -1, 0}}},
      // DIBBITBLT: rop, source y, x, then height, width, y, x of the destination.
      {"block copy", WindowsBlit(0x0940, {ropLo, ropHi, 1, 2, 2, 2, 10, 10}),
       {{10, 10, 2, 1}, {11, 11, 3, 2}, {12, 12, -1, 0}}},
      {"scan lines", scans, {{10, 10, 1, 1}, {12, 11, 3, 2}, {13, 10, -1, 0}, {10, 12, -1, 0}}},
  }, 200);
}

}  // namespace kvtest::metafile_records_test
