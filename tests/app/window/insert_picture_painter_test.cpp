// Block inserts (arrays, scales, nesting, cycles, external blocks not loaded) and
// pictures (resampling sizes, opacity, placeholders).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <csignal>

#include "app/window/render/picture_painter.h"
#include "platform/picture.h"
#include "platform/termination_signals.h"
#include "render_scene.h"

namespace kvtest::insert_picture_painter_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

constexpr QRgb White = 0xFFFFFF, Black = 0x000000;

struct TBlockScene : TRenderScene {
  // Block Id whose content is Recs (their owner set here), base point (0, 0).
  TBlockG& AddBlock(std::uint32_t Id, std::vector<TCadRec> Recs) {
    TBlockG b;
    b.BHandle = Id;
    b.FirstRec = BlockRecs.Count() + 1;
    for (TCadRec& r : Recs) {
      r.OwnerBHandle = Id;
      BlockRecs.Append(r);
    }
    b.LastRec = BlockRecs.Count();
    Blocks.push_back(b);
    return Blocks.back();
  }
};

TCadRec InsertRec(std::uint32_t Block, double X, double Y) {
  TCadRec r;
  r.Kind = CadKind::Insert;
  r.BHandle = Block;
  r.BX = X;
  r.BY = Y;
  r.XLine = r.YLine = 1;
  r.XScale = r.YScale = 1;
  r.Attr.LStyle = 1;
  r.Box.OrgX = X;
  r.Box.OrgY = Y;
  r.Box.Width = 100;
  r.Box.Height = 50;
  return r;
}

TEST(BlockInsertPainterTest, ArraysDrawEveryCellAndNothingWithoutColumns) {
  TBlockScene s;
  s.AddBlock(1, {LineRec(0, 0, 4, 0)});
  TCadRec ins = InsertRec(1, 20, 20);
  ins.XLine = 3;
  ins.YLine = 2;
  ins.XPitch = 50;
  ins.YPitch = 40;
  s.Draw(ins);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 2; ++row) EXPECT_EQ(s.At(21 + 50 * col, 220 - 40 * row), White) << col << "," << row;
  EXPECT_EQ(s.CountOf(White), 6 * 4);
  TBlockScene empty;
  empty.AddBlock(1, {LineRec(0, 0, 4, 0)});
  ins.XLine = 0;
  empty.Draw(ins);
  EXPECT_EQ(empty.CountNot(Black), 0);
}

TEST(BlockInsertPainterTest, ScaleZeroReadsAsOne) {
  TBlockScene s;
  TBlockG& b = s.AddBlock(1, {LineRec(0, 0, 10, 0)});
  b.FirstRec = b.LastRec = 0;  // as a drawing is read: the range not yet found
  TCadRec ins = InsertRec(1, 20, 20);
  ins.XScale = ins.YScale = 0;
  s.Draw(ins);
  EXPECT_EQ(s.At(29, 220), White);
  EXPECT_EQ(s.CountOf(White), 10);
}

TEST(BlockInsertPainterTest, NestedContentIsPlacedByTheInnerInsertThenTheOuter) {
  TBlockScene s;
  s.AddBlock(1, {LineRec(0, 0, 10, 0)});
  TCadRec inner = InsertRec(1, 0, 0);
  inner.XScale = inner.YScale = 2;  // the line becomes 20 long
  s.AddBlock(2, {inner});
  TCadRec outer = InsertRec(2, 100, 100);
  outer.Box.Angle = 3.14159265358979323846 / 2;  // then turned upright
  s.Draw(outer);
  EXPECT_EQ(s.At(100, 125), White);  // world (100, 115)
  EXPECT_EQ(s.At(100, 122), White);
  EXPECT_EQ(s.At(115, 140), Black);  // not along X
  EXPECT_EQ(s.CountOf(White), 20);
}

// On the screen an array cell out of view is left out and one under 8 x 8 pixels is its
// content's box, as a small insert is: nested arrays of 100 x 100 cells (10^8 copies of a
// line, most far out of view) draw their few hundred cells in view as boxes. A printer
// draws the content of every cell.
TEST(BlockInsertPainterTest, ArrayCellsOutOfViewAreLeftOutAndSmallOnesAreTheirBox) {
  TBlockScene s;
  s.AddBlock(1, {LineRec(0, 0, 6, 6)}).Extents.Width = 6;
  s.Blocks.back().Extents.Height = 6;
  TCadRec cells = InsertRec(1, 0, 0);
  cells.XLine = cells.YLine = 100;
  cells.XPitch = cells.YPitch = 10;
  cells.Box.Width = cells.Box.Height = 1000;
  s.AddBlock(2, {cells}).Extents.Width = 1000;
  s.Blocks.back().Extents.Height = 1000;
  TCadRec blocks = InsertRec(2, 20, 20);
  blocks.XLine = blocks.YLine = 100;
  blocks.XPitch = blocks.YPitch = 1000;
  blocks.Box.Width = blocks.Box.Height = 100000;
  s.Draw(blocks);
  // Cell (c, r) of the first block's array: its box from (20 + 10c, 20 + 10r), 6 wide;
  // its lower right corner, which the line does not reach, is lit.
  for (const auto& [c, r] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{29, 21}}) {
    EXPECT_EQ(s.At(26 + 10 * c, 220 - 10 * r), White) << c << "," << r;
    EXPECT_EQ(s.At(23 + 10 * c, 217 - 10 * r), Black) << c << "," << r;  // inside the box
  }
  // Three cells on a printer: the lines, no boxes.
  TBlockScene p;
  p.AddBlock(1, {LineRec(0, 0, 6, 6)}).Extents.Width = 6;
  p.Blocks.back().Extents.Height = 6;
  TCadRec three = InsertRec(1, 20, 20);
  three.XLine = 3;
  three.XPitch = 10;
  p.Image.fill(Qt::white);
  p.Draw(three, DrawMode::Printer);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NE(p.At(26 + 10 * c, 220), p.At(23 + 10 * c, 217)) << c;  // the line's pixel, not the corner's
    EXPECT_EQ(p.At(26 + 10 * c, 220), p.At(0, 0)) << c;
  }
}

// Overlapping arrays of 30 x 30 cells three deep (7 x 10^8 copies of a line, every cell
// in view and large): the painting stops at its budget, on the screen and on a printer,
// and what it did not reach shows as the insert's box.
TEST(BlockInsertPainterTest, NestedArraysStopAtTheBudgetAndShowTheirBox) {
  for (std::uint8_t mode : {DrawMode::Screen, DrawMode::Printer}) {
    SCOPED_TRACE(int(mode));
    TBlockScene s;
    s.AddBlock(1, {LineRec(0, 0, 50, 50)}).Extents.Width = 50;
    s.Blocks.back().Extents.Height = 50;
    for (std::uint32_t level = 2; level <= 3; ++level) {
      TCadRec cells = InsertRec(level - 1, 0, 0);
      cells.XLine = cells.YLine = 30;
      cells.XPitch = cells.YPitch = 0.1;
      cells.Box.Width = cells.Box.Height = 53;
      s.AddBlock(level, {cells}).Extents.Width = 53;
      s.Blocks.back().Extents.Height = 53;
    }
    TCadRec top = InsertRec(3, 100, 50);
    top.XLine = top.YLine = 30;
    top.XPitch = top.YPitch = 0.1;
    top.Box.Width = 120;
    top.Box.Height = 110;
    top.Attr = LineRec(0, 0, 1, 1).Attr;  // drawn in white
    if (mode == DrawMode::Printer) s.Image.fill(Qt::white);  // paper
    const std::int64_t cut = InsertPaintingsCut();
    const auto started = std::chrono::steady_clock::now();
    s.Draw(top, mode);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(InsertPaintingsCut(), cut + 1);
    // The budget's second, with room for a slow machine; all of it would take hours.
    EXPECT_LT(took, std::chrono::seconds(20));
    // The box's right side, which no line of the content reaches.
    int lit = 0;
    for (int y = 85; y < 185; ++y) {
      bool any = false;
      for (int x = 217; x <= 223; ++x) any = any || s.At(x, y) != s.At(250, y);
      lit += any;
    }
    EXPECT_GT(lit, 90);
  }
}

// An end signal spends every budget at once, so a long paint ends within a few
// thousand copies and the event loop gets to the signal.
TEST(BlockInsertPainterTest, AnEndSignalSpendsTheBudget) {
  TInsertBudget before;
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(before.Take());
  TTerminationSignals handlers([](int) {});
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(TerminationRequested());
  TInsertBudget after;
  int taken = 0;
  while (taken < 5000 && after.Take()) ++taken;
  EXPECT_LT(taken, 1024);
  EXPECT_TRUE(after.Spent());
  for (int i = 0; i < 1024 && before.Take(); ++i) {
  }
  EXPECT_TRUE(before.Spent()) << "a budget that runs on stops too";
  // The event loop takes the signal in.
  QElapsedTimer clock;
  clock.start();
  while (TerminationRequested() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(TerminationRequested());
}

TEST(BlockInsertPainterTest, BlocksThatInsertThemselvesAreDrawnOnce) {
  TBlockScene s;
  TCadRec self = InsertRec(3, 0, 0);
  s.AddBlock(3, {LineRec(0, 0, 10, 0), self});
  s.Draw(InsertRec(3, 20, 20));
  EXPECT_EQ(s.CountOf(White), 10);
}

TEST(BlockInsertPainterTest, AnUnloadedExternalBlockIsADottedBoxOnTheScreenOnly) {
  TBlockScene s;
  TBlockG& b = s.AddBlock(4, {LineRec(0, 0, 10, 0)});
  b.External = true;
  b.FileName = "C:\\parts\\door.kvd";
  const TCadRec ins = InsertRec(4, 100, 100);
  s.Draw(ins);
  int lit = 0, dark = 0;
  for (int x = 101; x < 199; ++x) (s.At(x, 140) == Black ? dark : lit)++;
  EXPECT_GT(lit, 20);
  EXPECT_GT(dark, 20);  // dotted
  EXPECT_EQ(s.At(105, 140), s.At(105, 140));
  TBlockScene p;
  TBlockG& pb = p.AddBlock(4, {LineRec(0, 0, 10, 0)});
  pb.External = true;
  pb.FileName = "C:\\parts\\door.kvd";
  p.Image.fill(Qt::white);
  p.Draw(ins, DrawMode::Printer);
  EXPECT_EQ(p.CountNot(White), 0);
}

TEST(PicturePainterTest, ResamplingFollowsTheBoxAndStaysWithinWhatIsShown) {
  std::int32_t w = 0, h = 0;
  PictureResampleSize(4000, 3000, 200, 100, w, h);
  EXPECT_EQ(w, 4000);
  EXPECT_EQ(h, 2000);
  PictureResampleSize(400, 300, 800, 600, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // Zoomed far in: the box is a million pixels wide, the screen 1920 x 1080.
  CappedResampleSize(4000, 3000, 1000000, 750000, 1920, 1080, w, h);
  EXPECT_LE(w, 2 * 1920);
  EXPECT_LE(h, 2 * 1080);
  EXPECT_NEAR(double(w) / h, 4.0 / 3, 0.01);
}

TEST(PicturePainterTest, PicturesBlendAndPlaceholdersStayOffThePrinter) {
  auto scene = [](std::uint8_t Alpha, bool Loaded) {
    auto s = std::make_unique<TRenderScene>();
    s->Image.fill(Qt::white);
    TPicRec& e = s->Pictures.Append();
    e.Id = 9;
    e.FileName = "photo.jpg";
    if (Loaded) {
      QImage img(40, 20, QImage::Format_RGB32);
      img.fill(QColor(0, 0, 255));
      e.Picture = std::make_shared<TPicture>();
      e.Picture->SetImage(img);
    }
    TCadRec line = LineRec(0, 120, 320, 120);
    line.Attr.LineCol = 0x00FF00;  // green
    s->Draw(line);
    TCadRec pic;
    pic.Kind = CadKind::Image;
    pic.PicId = 9;
    pic.Attr.Alpha = Alpha;
    pic.Attr.LStyle = 1;
    pic.Box.OrgX = 100;
    pic.Box.OrgY = 100;
    pic.Box.Width = 120;
    pic.Box.Height = 40;
    return std::make_pair(std::move(s), pic);
  };
  {
    auto [s, pic] = scene(100, true);
    s->Draw(pic);
    EXPECT_EQ(s->At(160, 110), 0x0000FFu);
    EXPECT_EQ(s->At(160, 120), 0x0000FFu);  // opaque: the line is covered
  }
  {
    auto [s, pic] = scene(50, true);
    s->Draw(pic);
    EXPECT_EQ(qRed(s->At(160, 120)), 0);  // the green line shows through
    EXPECT_NEAR(qGreen(s->At(160, 120)), 128, 1);
    EXPECT_NEAR(qRed(s->At(160, 110)), 127, 1);
  }
  {
    auto [s, pic] = scene(100, false);
    s->Draw(pic);
    EXPECT_GT(s->CountNot(White, 100, 100, 221, 141), 20);
    auto [p, ppic] = scene(100, false);
    const QImage before = p->Image.copy();
    p->Draw(ppic, DrawMode::Printer);
    EXPECT_EQ(p->Image, before);
  }
  {
    // Zoomed so far in that the picture's sides fall at the held ±2^30 pixels: its width
    // is 2^31 pixels, one past what an int32 holds, and the picture still covers the view.
    auto [s, pic] = scene(100, true);
    pic.Box.OrgX = pic.Box.OrgY = -1e15;
    pic.Box.Width = pic.Box.Height = 2e15;
    s->Draw(pic);
    EXPECT_EQ(s->At(160, 110), 0x0000FFu);
  }
}

}  // namespace
}  // namespace kvtest

}  // namespace kvtest::insert_picture_painter_test
