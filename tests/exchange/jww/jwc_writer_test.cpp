// The JWC writer: the header from the template (size code, scale, layer names), the
// record sections, the texts' limits, the missing template, and files that read back.
#include <QFile>

#include <cmath>
#include <cstring>

#include "jww_write_test_support.h"
#include "model/environment/binary_settings.h"
#include "support/test_support.h"

using namespace kvtest;

namespace {

class JwcWriterTest : public JwwWriteTest {
protected:
  struct TJwcRead {
    TJwcHeaderRec Header;
    TAry_CadRec Recs;
    TStrPool Pool;
    bool Failed = true;
    std::int32_t PaperCode = -1;
  };
  std::unique_ptr<TJwcRead> ReadJwc(const std::string& Name) {
    auto r = std::make_unique<TJwcRead>();
    double g0 = 0;
    bool failed = true;
    ReadJwcHeader(false, failed, Dir.Path(Name), 0, 0, 0, g0, r->Header);
    EXPECT_FALSE(failed);
    TJwcReadOptions o;
    o.Factor = 1.0;
    std::uint32_t id = 0;
    ReadJwcData(View, o, r->Header, Dir.Path(Name), r->Failed, r->PaperCode, r->Pool, id, r->Recs);
    return r;
  }
  static TJwcFirstArea First(const std::string& Bytes) {
    return ParseJwcFirstArea(Bytes.substr(JwcFirstAreaOffset, JwcCommaAreaBytes));
  }
  static float F32At(const std::string& Bytes, std::size_t Offset) {
    float f;
    std::memcpy(&f, Bytes.data() + Offset, sizeof f);
    return f;
  }
};

TEST_F(JwcWriterTest, TheHeaderTakesPaperScaleAndLayersFromTheDrawing) {
  struct {
    double W, H;
    int Code;
  } papers[] = {{420, 297, 3}, {297, 420, 4}, {1189, 841, 0}, {297, 210, 4}};
  for (const auto& p : papers) {
    Paper.Width = p.W;
    Paper.Height = p.H;
    EXPECT_EQ(First(WriteJwc()).PaperSize, p.Code) << p.W << "x" << p.H;
  }
  Paper.Width = 420;
  Paper.Height = 297;
  WAreas[0].ScaleDen = 50000;
  WAreas[0].Scale = 1;
  AddLine(0, 0, 6, 0);
  WEnv.Layers[3].Name = std::string("abcdefg") + "\x82";  // ends in a lead byte
  WEnv.Layers[4].Name = "壁面";
  WEnv.Layers[5].Locked = true;
  WEnv.Layers[6].Shown = false;
  const std::string bytes = WriteJwc();
  const TJwcFirstArea f = First(bytes);
  EXPECT_EQ(f.Scale, 30000);
  EXPECT_EQ(f.Ints[1], 1);
  EXPECT_EQ(F32At(bytes, 1797), 30000.0f);
  EXPECT_EQ(F32At(bytes, 1797 + 15 * 4), 30000.0f);
  // Coordinates are divided by the unit and by F = 30000 / 50000.
  const double unit = 420.0 / 518;
  EXPECT_FLOAT_EQ(F32At(bytes, 2421 + 8), static_cast<float>(6 / unit / 0.6));
  const std::size_t layers1 = 1797 + 64 + 16;
  EXPECT_EQ(bytes[layers1 + 5], 0);  // locked
  EXPECT_EQ(bytes[layers1 + 4], 1);
  EXPECT_EQ(bytes[layers1 + 256 + 16 + 6], 0);  // hidden
  EXPECT_EQ(bytes[layers1 + 256 + 16 + 4], 1);
  const std::size_t names = bytes.size() - 16 * 16 - 256 * 8;
  EXPECT_EQ(bytes.substr(names + 3 * 8, 8), std::string("abcdefg\0", 8));
  EXPECT_EQ(bytes.substr(names + 4 * 8, 8), std::string("壁面\0\0\0\0", 8));
  const auto back = ReadJwc("out.jwc");
  EXPECT_FALSE(back->Failed);
  // A missing folder is made first.
  EXPECT_EQ(WriteJwc("new/folder/out.jwc"), bytes);
  EXPECT_EQ(back->Header.LayerNames[3], "abcdefg");
  ASSERT_EQ(back->Recs.Count(), 1);
}

TEST_F(JwcWriterTest, WithoutItsTemplateNothingIsWritten) {
  SettingsDir = Dir.Path("settings") + "\\";
  TJwcHeaderRec h;
  EXPECT_FALSE(PrepareJwcHeader("memo", WEnv, h));
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text,
            "参照ヘッダファイル：" + SettingsDir + "jwchead.dta" + "が見つかりません！");
  QFile shipped(QString::fromStdString(::kvtest::SourcePath("data/BASE_ENV/jwchead.dta")));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray bytes = shipped.readAll();
  Dir.Put("settings/jwchead.dta", std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  ASSERT_TRUE(PrepareJwcHeader("図面メモ", WEnv, h));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.Head.data()) + 40, 8), "図面メモ");
  EXPECT_EQ(h.Head[103], ' ');
}

TEST_F(JwcWriterTest, EveryKindReadsBackWithinFloatPrecision) {
  Paper.Width = 420;
  Paper.Height = 297;
  AddLine(10, 10, 60, 30).Attr.Layer = 37;
  TCadRec& arrowed = AddLine(100, 100, 150, 100);
  arrowed.Edge1 = 5;  // a dot, written after the arcs
  arrowed.EdgeSize1 = 2;
  AddArc(80, 80, 10, Deg(10), Deg(100)).Attr.LStyle = 2;
  AddArc(100, 50, 5, 0, 2 * Pi);
  AddPoint(5, 5);
  AddPoint(7, 7, 3);  // a cross: two lines
  AddText(20, 150, "上\\P下", 4);
  AddRun({{150, 10}, {170, 10}, {160, 30}}, VertexFlag::LastClosed);
  TCadRec& rect = Add(CadKind::Rectangle);
  rect.X1 = 200, rect.Y1 = 10, rect.X2 = 220, rect.Y2 = 20;
  TCadRec& oval = Add(CadKind::Oval);
  oval.X1 = 200, oval.Y1 = 50, oval.X2 = 220, oval.Y2 = 60;
  AddBlock("b");
  AddLine(0, 0, 3, 4, 1);
  AddInsert(1, 250, 100).XLine = 2;
  AddInsert(1, 0, 0, 1);  // inserts itself: followed once
  WriteJwc();
  const auto b = ReadJwc("out.jwc");
  ASSERT_FALSE(b->Failed);
  std::map<std::uint8_t, int> kinds;
  for (const TCadRec& x : b->Recs) ++kinds[x.Kind];
  EXPECT_EQ(kinds[CadKind::Line], 1 + 1 + 2 + 3 + 4 + 2);
  EXPECT_EQ(kinds[CadKind::Arc], 1);
  EXPECT_EQ(kinds[CadKind::Circle], 3);  // circle, oval, dot
  EXPECT_EQ(kinds[CadKind::Text], 2);
  EXPECT_EQ(kinds[CadKind::Point], 1);
  const TCadRec& line = b->Recs[1];
  EXPECT_NEAR(line.X2, 60, 1e-4);
  EXPECT_NEAR(line.Y2, 30, 1e-4);
  EXPECT_EQ(line.Attr.Layer, 37);
  bool arc = false, dotLast = false, upper = false;
  for (std::int32_t i = 1; i <= b->Recs.Count(); ++i) {
    const TCadRec& x = b->Recs[i];
    if (x.Kind == CadKind::Arc) {
      arc = true;
      EXPECT_NEAR(x.SA, Deg(10), 1e-6);
      EXPECT_NEAR(x.EA, Deg(100), 1e-6);
      EXPECT_EQ(x.Attr.LStyle, 2);
    }
    if (x.Kind == CadKind::Circle && std::fabs(x.R - 1) < 1e-5) dotLast = b->Recs[i + 1].Kind == CadKind::Text;
    if (x.Kind == CadKind::Text && b->Pool.Find(x.TextId) != nullptr && *b->Pool.Find(x.TextId) == "上")
      upper = std::fabs(x.MKY - 154) < 1e-3;
  }
  EXPECT_TRUE(arc);
  EXPECT_TRUE(dotLast);
  EXPECT_TRUE(upper);
}

// What Jw_cad itself writes and what readers built on its files take: pens 1 to 9 (any
// other the nearest by colour), whole circles from 0 to 360 degrees and arcs within one
// turn, ellipses flattened along their major axis, texts that name their segment and
// hold at most 255 bytes (a longer one cut between characters, with a note), text
// styles with pens. Every file the tests write is held to the layout as well.
TEST_F(JwcWriterTest, RecordsAreWrittenAsJwCadWritesThem) {
  Paper.Width = 420;
  Paper.Height = 297;
  WEnv.Pens[12].Color = 0x0000FF;   // red: Jw_cad's pen 8
  WEnv.Pens[200].Color = 0x00F000;  // nearly green: pen 3
  WEnv.TextStyles[3].PenNo = 12;
  WEnv.TextStyles[4].PenNo = 0;
  const struct {
    std::uint8_t Pen, Written;
  } pens[] = {{0, 1}, {5, 5}, {9, 9}, {12, 8}, {200, 3}};
  for (const auto& p : pens) AddLine(0, p.Pen, 10, p.Pen).Attr.PenNo = p.Pen;
  AddArc(50, 50, 5, 1, 1 + 2 * Pi).Attr.PenNo = 12;  // a circle that starts at 1 radian
  AddArc(80, 50, 5, Deg(350), Deg(370));
  AddArc(110, 50, 5, Deg(-30), Deg(-10));
  AddArc(140, 50, 10, Deg(30), Deg(120)).FlatRatio = 2;  // its minor axis (along y) the longer
  const TCadRec ellipse = WRecs[WRecs.Count()];
  std::string kanji;
  for (int i = 0; i < 150; ++i) kanji += "漢";
  AddText(10, 100, kanji, 3);
  AddText(10, 110, "a" + kanji, 3);
  AddText(10, 120, "短い", 3);
  const std::string bytes = WriteJwc();
  EXPECT_EQ(JwcNotes.TextsCut, 2);
  EXPECT_NE(JwWriteNotesText(JwcNotes).find("255 バイトを超える文字列 2 行"), std::string::npos);

  const TJwcFirstArea f = First(bytes);
  ASSERT_EQ(f.Ints[1], 5);
  ASSERT_EQ(f.Ints[2], 4);
  ASSERT_EQ(f.Ints[3], 3);
  const std::size_t lines = 2421, arcs = lines + 5 * 22, texts = arcs + 4 * 32, area = texts + 3 * 24;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int>(static_cast<std::uint8_t>(bytes[lines + 22 * i + 17])), pens[i].Written) << i;
  auto u32 = [&](std::size_t At) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + At, 4);
    return v;
  };
  auto u16 = [&](std::size_t At) { return static_cast<unsigned>(static_cast<std::uint8_t>(bytes[At]) | static_cast<std::uint8_t>(bytes[At + 1]) << 8); };
  const struct {
    double Start, End, Tilt;
    unsigned Flatness;
    float Radius;
  } written[] = {{0, 360, 0, 10000, 5}, {350, 10, 0, 10000, 5}, {330, 350, 0, 10000, 5}, {300, 30, 90, 5000, 20}};
  const double unit = 420.0 / 518;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::size_t r = arcs + 32 * static_cast<std::size_t>(i);
    EXPECT_NEAR(u32(r + 14) / 65536.0, written[i].Start, 1e-4);
    EXPECT_NEAR(u32(r + 18) / 65536.0, written[i].End, 1e-4);
    EXPECT_NEAR(u32(r + 22) / 65536.0, written[i].Tilt, 1e-4);
    EXPECT_EQ(u16(r + 12), written[i].Flatness);
    EXPECT_FLOAT_EQ(F32At(bytes, r + 8), static_cast<float>(written[i].Radius / unit));
  }
  EXPECT_EQ(static_cast<int>(static_cast<std::uint8_t>(bytes[arcs + 27])), 8);
  // Texts: the segment of the text area, the offset inside it; the cut ones end on a
  // character.
  const std::size_t cut[3] = {254, 255, 4};
  std::size_t offset = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(texts + 24 * i + 16), 0x40000000u | offset) << i;
    EXPECT_EQ(bytes.find('\0', area + offset) - area - offset, cut[i]) << i;
    offset += cut[i] + 1;
  }
  const std::string second = bytes.substr(600, 199);
  char end[16];
  std::snprintf(end, sizeof end, "4000:%04x,", static_cast<unsigned>(offset));
  EXPECT_EQ(second.substr(0, 20), "4000:0000," + std::string(end));
  // The styles' pens: 12 became 8, none the style's own default.
  EXPECT_EQ(u16(1709 + 2 * 3), 8u);
  EXPECT_EQ(u16(1709 + 2 * 4), 2u);

  // Our own reader takes the ellipse back as the same curve.
  const auto back = ReadJwc("out.jwc");
  ASSERT_FALSE(back->Failed);
  const TCadRec* e = nullptr;
  for (const TCadRec& r : back->Recs)
    if (r.Kind == CadKind::Arc && std::fabs(r.CX - 140) < 1e-3) e = &r;
  ASSERT_NE(e, nullptr);
  auto at = [](const TCadRec& R, double Angle) {
    const double x = R.R * std::cos(Angle), y = R.R * R.FlatRatio * std::sin(Angle);
    return TPoint2D{R.CX + x * std::cos(R.Slant) - y * std::sin(R.Slant), R.CY + x * std::sin(R.Slant) + y * std::cos(R.Slant)};
  };
  for (double a : {0.0, 0.5, 1.0, 1.5}) {
    const double t = ellipse.SA + a * (ellipse.EA - ellipse.SA);
    const TPoint2D want = at(ellipse, t), got = at(*e, e->SA + a * (e->EA - e->SA));
    EXPECT_NEAR(got.X, want.X, 1e-3) << a;
    EXPECT_NEAR(got.Y, want.Y, 1e-3) << a;
  }
}

// A comma area ends at its zero byte: what Jw_cad leaves behind it (bytes of its memory)
// is no part of the last field, so the reader's normal form of the header holds none of
// it and the file reads as it was written.
TEST_F(JwcWriterTest, WhatFollowsACommaAreasZeroByteIsNoPartOfIt) {
  AddLine(0, 0, 10, 0);
  AddText(5, 5, "文字", 3);
  std::string bytes = WriteJwc();
  for (std::size_t line : {200u, 600u}) {
    const std::size_t nul = bytes.find('\0', line);
    ASSERT_LT(nul, line + 199);
    bytes.replace(nul + 1, 6, "7,7,7,");
  }
  Dir.Put("left.jwc", bytes);
  const auto back = ReadJwc("left.jwc");
  ASSERT_FALSE(back->Failed);
  EXPECT_EQ(back->Recs.Count(), 2);
  for (std::size_t line : {200u, 600u}) {
    const std::string area(reinterpret_cast<const char*>(back->Header.Head.data()) + line, 199);
    EXPECT_EQ(area.find("7,7,7"), std::string::npos) << area;
    EXPECT_EQ(back->Header.Head[line + 199], '\n');
  }
}

TEST_F(JwcWriterTest, TextsBeyondWhatTheReadersHoldAreRefused) {
  for (int i = 0; i <= MaxJwcTexts; ++i) AddText(1, 1, "x", 3);
  EXPECT_THROW(WriteJwc(), TJwwWriteError);
  EXPECT_FALSE(Dir.Exists("out.jwc"));
  WRecs.Clear();
  for (int i = 0; i < 300; ++i) AddText(1, 1, std::string(255, 'a'), 3);
  try {
    WriteJwc();
    ADD_FAILURE();
  } catch (const TJwwWriteError& e) {
    EXPECT_NE(std::string(e.what()).find("64KB"), std::string::npos);
  }
}

}  // namespace

// Vertices outside a run (a middle and a last one with no first before them) and a run
// that never ends write nothing, and nothing of theirs leaks into another section: the
// file is the file of the drawing without them.
TEST_F(JwcWriterTest, VerticesOutsideARunWriteNothing) {
  AddLine(10, 10, 60, 30);
  AddArc(80, 80, 10, Deg(10), Deg(100));
  const std::string without = WriteJwc("without.jwc");
  WRecs.Clear();
  auto stray = [&](std::uint8_t Flag, double X) {
    TCadRec& v = Add(CadKind::Vertex);
    v.PointFlag = Flag;
    v.X = v.InX = v.OutX = X;
    v.Y = v.InY = v.OutY = X / 2;
  };
  stray(VertexFlag::Middle, 1);
  stray(VertexFlag::LastOpen, 2);
  AddLine(10, 10, 60, 30);
  AddArc(80, 80, 10, Deg(10), Deg(100));
  stray(VertexFlag::First, 3);
  stray(VertexFlag::Middle, 4);
  const std::string with = WriteJwc("with.jwc");
  EXPECT_EQ(with.size(), without.size());
  EXPECT_TRUE(with == without);
  const auto b = ReadJwc("with.jwc");
  EXPECT_FALSE(b->Failed);
  EXPECT_EQ(b->Recs.Count(), 2);
}
