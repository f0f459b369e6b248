// Writes the seed corpora of the JWW and JWC/JWK fuzz targets from the fixture writer
// when KV_WRITE_FUZZ_CORPUS names the corpus folder (tests/fuzz/corpus); otherwise
// it is skipped. Each seed is named for what it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "jww_fixture_writer.h"
#include "jww_write_test_support.h"
#include "platform/scratch_folder.h"

using namespace kvtest;

namespace {

// Builds small JWW, JWC and JWK files in memory and stores them as seeds in two folders under the
// root that the environment variable names, one for each reader. Drawing, Jwc and Jwk fill a spec
// and return its bytes; the first test varies their arguments and writes the results. The tests on
// the fixture build a drawing from records instead and pass it through WriteJwc or WriteJww. Many
// seeds get one more byte after the end of the file, so one drawing can be stored several times
// with a different last byte.
constexpr double Pi = 3.14159265358979323846;

std::string Drawing(std::uint32_t Version, bool Blocks, bool Pictures, char Mode) {
  TJwwHeaderSpec h;
  h.Version = Version;
  h.SxfLineTypes = {{1, 0x1234, 8, "DOT2", {0.5, 0.5}}};
  TJwwWriter w(h);
  TJwwAttrSpec a, special, sxf, own;
  special.PenStyle = 100;
  sxf.PenStyle = 31;
  own.PenColor = 10;
  // The count goes ahead of the elements and has to match the calls below: eight from the first
  // line to the dimension, ten with the two inserts.
  w.Count(Blocks ? 10 : 8);
  w.Line(sxf, 0, 0, 10, 0);
  w.Arc(a, 5, 5, 3, 0, Pi, 0.2, 0.5);
  w.Point(special, 1, 1, 9, 0, 1);
  w.Point(special, 2, 1, 3, 0, 1);
  w.Text(a, 0, 0, 10, 0, "文字", 30001);
  // Names p.bmp, which is stored further down as p.bmp.gz when Pictures is set and Version is at
  // least 700.
  w.Text(a, 0, 0, 10, 0, "^@BM%temp%p.bmp,4,3,0,0,1,30");
  w.Solid(own, {0, 0, 1, 0, 1, 1, 0, 1}, 0x123456);
  w.Dimension(a, 0, 0, 10, 0, "10", 1);
  if (Blocks) {
    w.Insert(a, 5, 5, 2, 2, 0.5, 1);
    w.Insert(a, 0, 0, -1, 0.5, 0, 2);
    w.Count(2);
    // The last argument is the number of elements that follow for this block: three here, two for
    // block 2.
    w.Definition(1, "one", 3);
    w.Line(a, 0, 0, 1, 1);
    w.Text(a, 0, 0, 1, 0, "B");
    w.Insert(a, 0, 0, 1, 1, 0, 2);
    w.Definition(2, "", 2);
    w.Arc(a, 0, 0, 1, 0, Pi / 2, 0, 0.5);
    w.Insert(a, 1, 0, 1, 1, 0, 1);  // back to the first: a cycle
  } else {
    // Without blocks the number of definitions is still written, as 0.
    w.Count(0);
  }
  // From version 700 on the picture list is written even when it is empty; below that Pictures has
  // no effect.
  if (Version >= 700) w.Pictures(Pictures ? std::vector<std::pair<std::string, std::string>>{{"p.bmp.gz", Gzip(TinyBmp())}}
                                          : std::vector<std::pair<std::string, std::string>>{});
  // Adding a char, not a C string, keeps a Mode of 0 as a real last byte.
  return w.Bytes() + Mode;
}

std::string Jwc(bool Floats) {
  TJwcSpec s;
  s.FloatForm = Floats;
  s.Scale = Floats ? "0" : "50";
  s.Lines = {{0, 0, 10, 0, 2, 0, 17}, {10, 0, 10, 10, 9, 3, 255, 0x40}};
  s.Arcs = {{5, 5, 3, 10000, 0, 360}, {5, 5, 3, 5000, 30, 300, 15}};
  s.Texts = {{0, 0, 20, 0, "文字列", 3}, {0, 0, 5, 0, "縦", 11, 0, 0x20}};
  s.Points = {{1, 1, 4, 0}};
  return JwcBytes(s);
}

std::string Jwk() {
  TJwkSpec s;
  // The first three lines join end to end, (0,0) to (1,0) to (1,1) to (0,1), and carry 0x40, 0x80
  // and 0xC0 in turn; the fourth stands apart.
  s.Lines = {{0, 0, 1, 0, 1, 1, 0, 0x40}, {1, 0, 1, 1, 1, 1, 0, 0x80}, {1, 1, 0, 1, 1, 1, 0, 0xC0}, {2, 2, 3, 3}};
  s.Arcs = {{0, 0, 2, 10000, 0, 90}};
  s.Points = {{1, 2}};
  s.Texts = {{0, 0, 10, 0, "記号", 20, 5}};
  return JwkBytes(s);
}

TEST(FuzzCorpusWriter, WritesTheSeedsWhenAsked) {
  const char* root = std::getenv("KV_WRITE_FUZZ_CORPUS");
  if (root == nullptr) GTEST_SKIP() << "set KV_WRITE_FUZZ_CORPUS to the corpus folder to write the seeds";
  const std::string jww = std::string(root) + "/jww_reader/", jwc = std::string(root) + "/jwc_reader/";
  QDir().mkpath(QString::fromStdString(jww));
  QDir().mkpath(QString::fromStdString(jwc));
  // A failed ASSERT leaves only this lambda, so the test is marked failed but goes on to the other
  // seeds. Opening with WriteOnly empties an existing file, so a second run replaces the seeds.
  const auto put = [](const std::string& Path, const std::string& Bytes) {
    QFile f(QString::fromStdString(Path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
  };
  for (std::uint32_t v : {230u, 300u, 351u, 420u, 600u, 700u})
    put(jww + "every_class_v" + std::to_string(v), Drawing(v, false, false, 0));
  // This seed and the next hold the same drawing and differ only in their last byte, 1 or 0.
  put(jww + "kept_blocks_with_cycle_v700", Drawing(700, true, true, 1));
  put(jww + "exploded_blocks_with_cycle_v700", Drawing(700, true, true, 0));
  put(jww + "exploded_blocks_v420_without_group_scales", Drawing(420, true, false, 2));
  put(jww + "embedded_gzip_picture_v700", Drawing(700, false, true, 5));
  put(jww + "many_lines_and_texts_v600", JwwManyLines(600, 120, true));
  // Grid modes of every kind: a sub-grid on the paper, a scaled grid that snaps nothing,
  // and pitches and origins no grid can have.
  const struct {
    const char* Name;
    std::uint32_t Version, Mode;
    double PitchX, PitchY, OriginX;
  } grids[] = {{"grid_paper_sub3_v420", 420, 3, 10, 10, -210},
               {"grid_scaled_negative_v700", 700, static_cast<std::uint32_t>(-12), 910, 455, 1e300},
               {"grid_zero_pitch_nan_origin_v600", 600, 11, 0, -1, std::nan("")}};
  // Each grid gets the smallest drawing around it, one line and no blocks, so the seeds differ in
  // little but the header.
  for (const auto& g : grids) {
    TJwwHeaderSpec h;
    h.Version = g.Version;
    h.GridMode = g.Mode;
    h.GridPitchX = g.PitchX;
    h.GridPitchY = g.PitchY;
    h.GridOriginX = g.OriginX;
    TJwwWriter w(h);
    w.Count(1);
    TJwwAttrSpec a;
    w.Line(a, 0, 0, 10, 0);
    w.Count(0);
    if (h.Version >= 700) w.Pictures({});
    put(jww + g.Name, w.Bytes() + '\x40');
  }
  // Stored without an added byte, unlike the integer form below.
  put(jwc + "float_form_field_ten_zero.jwc", Jwc(true));
  put(jwc + "integer_form.jwc", Jwc(false) + '\x01');
  put(jwc + "figure_with_run.jwk", Jwk());
}

// Seeds of the JWC reader as the writer makes them, in the framing of Jw_cad's files
// (line feeds, zero bytes, text addresses with their segment).
class FuzzCorpusJwcWriter : public JwwWriteTest {};

TEST_F(FuzzCorpusJwcWriter, WritesTheWrittenSeedsWhenAsked) {
  const char* root = std::getenv("KV_WRITE_FUZZ_CORPUS");
  if (root == nullptr) GTEST_SKIP() << "set KV_WRITE_FUZZ_CORPUS to the corpus folder to write the seeds";
  const std::string jwc = std::string(root) + "/jwc_reader/";
  QDir().mkpath(QString::fromStdString(jwc));
  Paper.Width = 420;
  Paper.Height = 297;
  AddLine(0, 0, 10, 5).Attr.PenNo = 12;
  AddArc(20, 20, 5, 0, 2 * Pi);
  AddArc(40, 20, 5, 1, 2).FlatRatio = 0.5;
  AddPoint(5, 5);
  AddText(10, 40, "文字列", 3);
  AddText(10, 50, "二つ目", 4).TextIniID = 2;
  // The drawing stays as it is, so the three files differ only in the last byte; their names end
  // in mode0, mode5 and mode11.
  for (char mode : {'\0', '\x05', '\x0b'}) {
    const std::string bytes = WriteJwc();
    QFile f(QString::fromStdString(jwc + "as_written_mode" + std::to_string(int(mode)) + ".jwc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string seed = bytes + mode;
    f.write(seed.data(), static_cast<qint64>(seed.size()));
  }
}

// A JWW as the writer makes it with a grid and colours no pen 1 to 9 has (the file's
// own SXF colours), for the JWW reader.
TEST_F(FuzzCorpusJwcWriter, WritesTheWrittenJwwSeedWhenAsked) {
  const char* root = std::getenv("KV_WRITE_FUZZ_CORPUS");
  if (root == nullptr) GTEST_SKIP() << "set KV_WRITE_FUZZ_CORPUS to the corpus folder to write the seeds";
  const std::string jww = std::string(root) + "/jww_reader/";
  QDir().mkpath(QString::fromStdString(jww));
  // Two ways to a colour of the drawing's own: pen 12 is recoloured here and used by the first
  // line, while the second line below carries its colour in its own record.
  WEnv.Pens[12].Color = 0x123456;
  TGridRec& g = WEnv.GridRec;
  g.MainShown = g.SubShown = g.CoordSystem = 1;
  g.MainPitchX = g.MainPitchY = 910;
  g.SubPitchX = g.SubPitchY = 455;
  g.MainBaseX = 20;
  AddLine(0, 0, 10, 5).Attr.PenNo = 12;
  TCadRec& own = AddLine(0, 5, 10, 5);
  own.Attr.LineUseColSw = UseSw::Own;
  own.Attr.LineCol = 0x00AA00;
  WOptions.Version = 700;
  const std::string seed = WriteJww() + '\x40';
  QFile f(QString::fromStdString(jww + "as_written_grid_own_colours_v700"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(seed.data(), static_cast<qint64>(seed.size()));
}

}  // namespace
