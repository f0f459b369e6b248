// Files the DXF export writes, judged by ezdxf (read back, audited, handles checked,
// values compared) and read back through our own reader (the round trip keeps what
// DXF can carry).
#include <gtest/gtest.h>

#include <QJsonArray>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dxf_entity_test_support.h"
#include "dxf_writer_test_support.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "platform/codepage.h"
#include "support/sample_files.h"

namespace {

// Every kind the writer knows, in a drawing with blocks, a group, an area and arrays.
void MakeRichDrawing(TDxfWriteFixtureDrawing& d) {
  d.Data.Layers[1].Name = "WALL";
  d.Data.Layers[1].Color = 0x0000FF;
  d.Data.Layers[2].Name = "壁";
  d.Data.LinePatCount = 1;
  d.Data.LinePats[1].No = 7;
  d.Data.LinePats[1].DXFName = "DASH";
  d.Data.LinePats[1].P1 = 2000;
  d.Data.LinePats[1].P2 = 1000;
  std::uint8_t shape = 1;
  for (double y = 0; y < 60; y += 5, ++shape) {
    TCadRec& l = d.Line(0, y, 40, y + 2);
    l.Edge1 = shape, l.EdgeSize1 = 2, l.Edge2 = static_cast<std::uint8_t>(14 - shape), l.EdgeSize2 = 2;
    l.Attr.Layer = 1;
    l.Attr.LStyle = y < 10 ? 7 : 1;
  }
  for (std::uint8_t m = 0; m <= 7; ++m) {
    TCadRec& p = d.Add(CadKind::Point);
    p.X = 60 + m * 5, p.Y = 0, p.DotType = m, p.DotSize = 2;
  }
  TCadRec& c = d.Add(CadKind::Circle);
  c.CX = 100, c.CY = 100, c.R = 10, c.FlatRatio = 1, c.Attr.FillPtn = 1, c.Attr.FillUseColSw = UseSw::Own;
  TCadRec& e = d.Add(CadKind::Circle);
  e.CX = 130, e.CY = 100, e.R = 10, e.FlatRatio = 0.5, e.Slant = 0.3;
  TCadRec& a = d.Add(CadKind::Arc);
  a.CX = 160, a.CY = 100, a.R = 10, a.FlatRatio = 1, a.SA = 0.2, a.EA = 2.5, a.Edge1 = 2, a.EdgeSize1 = 2;
  TCadRec& ea = d.Add(CadKind::Arc);
  ea.CX = 190, ea.CY = 100, ea.R = 10, ea.FlatRatio = 2, ea.SA = 0.2, ea.EA = 2.5, ea.Edge2 = 13, ea.EdgeSize2 = 2;
  TCadRec& r = d.Add(CadKind::Rectangle);
  r.X1 = 0, r.Y1 = 100, r.X2 = 20, r.Y2 = 110;
  TCadRec& o = d.Add(CadKind::Oval);
  o.X1 = 30, o.Y1 = 100, o.X2 = 50, o.Y2 = 110;
  d.Run({{0, 150}, {10, 150}, {10, 160}}, false);
  d.Run({{20, 150}, {30, 150}, {35, 155}, {30, 160}, {20, 160}}, true, 1);
  d.Run({{50, 150}, {60, 150}, {60, 160}}, false);
  d.Recs[d.Recs.Count() - 1].OutX = 65;  // a curve run
  d.Recs[d.Recs.Count()].InX = 65;
  d.Text("Type1 %", 1, 0, 200);
  d.Text("Centre", 5, 50, 200).Angle = 0.5;
  d.Text("Line1\\PLine2", 9, 100, 200);
  TCadRec& v = d.Text("縦書き", 3, 150, 200);
  v.FontId = StrPoolAdd(d.Pool, "@ＭＳ 明朝");
  v.Dire = 1;
  d.Text("{\\C1;red} text", 3, 200, 200);
  d.Block("door", 1);
  d.Block("door", 2);
  TBlockG& group = d.Block("", 3);
  group.External = false;
  TCadRec& arr = d.Insert(1, 300, 0);
  arr.XLine = 2, arr.YLine = 3, arr.XPitch = 10, arr.YPitch = 20;
  d.Insert(2, 300, 100).Box.Angle = 0.5;
  d.Insert(3, 300, 200);
  TCadRec& img = d.Add(CadKind::Image);
  (void)img;
  d.Area("詳細 A", 50, 1000, 1000);
  TCadRec& inArea = d.Line(1001, 1001, 1010, 1005);
  inArea.Attr.ParentNo = 1;
  TCadRec& outside = d.Line(3001, 3001, 3010, 3005);
  outside.Attr.ParentNo = 1;
  d.Area("", 1, 2000, 2000);
  TCadRec& t = d.Text("area", 3, 2010, 2010);
  t.Attr.ParentNo = 2;
}

struct TEzdxfCase {
  std::uint8_t Version;
  std::uint8_t BlockSetting;
  bool Areas;
};

class DxfWriterEzdxfTest : public DxfWriterTest, public ::testing::WithParamInterface<TEzdxfCase> {};

}  // namespace

TEST_P(DxfWriterEzdxfTest, EzdxfReadsAndAuditsEveryFile) {
  const TEzdxfCase c = GetParam();
  TDxfWriteFixtureDrawing d;
  MakeRichDrawing(d);
  d.Options.BlockSetting = c.BlockSetting;
  d.Options.AreasAsBlocks = c.Areas;
  PushQueuedMessageBoxAnswer(1);
  Write(d, c.Version);
  const QJsonObject r = Ezdxf();
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r[QStringLiteral("recover_errors")].toInt(), 0);
  EXPECT_EQ(r[QStringLiteral("audit_errors")].toInt(), 0)
      << QJsonDocument(r[QStringLiteral("audit_messages")].toArray()).toJson().toStdString();
  EXPECT_TRUE(r[QStringLiteral("handles_unique")].toBool());
  EXPECT_TRUE(r[QStringLiteral("handles_below_seed")].toBool());
  static const char* const versions[] = {"AC1009", "AC1012", "AC1014", "AC1015"};
  EXPECT_EQ(r[QStringLiteral("version")].toString().toStdString(), versions[c.Version]);

  const QJsonArray entities = r[QStringLiteral("entities")].toArray();
  const QJsonObject blocks = r[QStringLiteral("blocks")].toObject();
  int lines = 0, solids = 0, inserts = 0, texts = 0;
  bool firstLine = false;
  for (const auto& v : entities) {
    const QJsonObject e = v.toObject();
    const QString type = e[QStringLiteral("type")].toString();
    lines += type == QStringLiteral("LINE");
    solids += type == QStringLiteral("SOLID");
    texts += type == QStringLiteral("TEXT") || type == QStringLiteral("MTEXT");
    if (type == QStringLiteral("INSERT")) {
      ++inserts;
      EXPECT_TRUE(blocks.contains(e[QStringLiteral("name")].toString())) << e[QStringLiteral("name")].toString().toStdString();
    }
    if (type == QStringLiteral("LINE") && e[QStringLiteral("layer")].toString() == QStringLiteral("WALL")) {
      const QJsonArray s = e[QStringLiteral("start")].toArray(), en = e[QStringLiteral("end")].toArray();
      if (s[0].toDouble() == 0 && s[1].toDouble() == 0) {
        firstLine = firstLine || (en[0].toDouble() == 40 && en[1].toDouble() == 2);
        EXPECT_EQ(e[QStringLiteral("linetype")].toString(), QStringLiteral("DASH"));
      }
    }
  }
  EXPECT_TRUE(firstLine);
  EXPECT_GE(solids, 5);
  EXPECT_GE(texts, 5);
  const bool kept = c.BlockSetting == 1;
  if (kept) {
    EXPECT_TRUE(blocks.contains(QStringLiteral("DOOR")));
    EXPECT_TRUE(blocks.contains(QStringLiteral("DOOR_1")));
    EXPECT_EQ(inserts, 2 + (c.Areas ? 2 : 0));
  } else {
    EXPECT_EQ(inserts, 0);
    EXPECT_GE(lines, 12 + 6 + 1 + 1);
  }
  EXPECT_EQ(blocks.contains(QStringLiteral("A")), kept && c.Areas);
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfWriterEzdxfTest,
                         ::testing::Values(TEzdxfCase{0, 2, false}, TEzdxfCase{1, 2, false}, TEzdxfCase{2, 2, false},
                                           TEzdxfCase{3, 2, false}, TEzdxfCase{0, 1, true}, TEzdxfCase{1, 1, true},
                                           TEzdxfCase{2, 1, true}, TEzdxfCase{3, 1, true}));

// Real drawings saved by other programs, read by our import (blocks kept, texts' own
// justifications and MTEXT sizes kept) and written as R12 (handles on every entity,
// POLYLINEs inside BLOCKs) and as 2000 (objects with owners), blocks kept and exploded: the suite's closing ezdxf audit finds neither
// errors nor fixes in any of them.
TEST_F(DxfWriterTest, SamplesReadAndWrittenAgainAuditClean) {
  for (const char* name : {"ASCII_R12.dxf", "Minimal_DXF_AC1006.dxf", "hatches_1.dxf", "images.dxf",
                           "mtext_complex_inline_codes.dxf", "no_layouts.dxf", "text.dxf", "uncommon.dxf",
                           "wipeout_door.dxf"}) {
    SCOPED_TRACE(name);
    const std::string source = ::kvtest::SamplePath(std::string("dxf/") + name);
    if (source.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
    TDxfWriteFixtureDrawing d;
    ASSERT_TRUE(ReadDxfTables(false, source, DxfLayerNameMode::IntoDrawing, d.Data));
    TDxfDrawing reader;
    reader.Target.DrawRecs = &d.Recs;
    reader.Target.BlockRecs = &d.BlockRecs;
    reader.Target.BlockDefs = &d.Blocks;
    reader.Target.Pool = &d.Pool;
    reader.Target.KeepBlocks = true;
    // What the texts said beyond their records is written back, as after an open.
    TDxfTextSources kept;
    reader.Target.TextSources = &kept;
    d.TextSources = &kept;
    reader.Read(source);
    ASSERT_FALSE(reader.Failed);
    ASSERT_GT(d.Recs.Count(), 0);
    std::int32_t pictures = 0;
    for (const TCadRec& r : d.Recs) pictures += r.Kind == CadKind::Image;
    for (std::uint8_t setting : {1, 2}) {
      d.Options.BlockSetting = setting;
      for (std::uint8_t version : {0, 3}) {
        if (pictures > 0) PushQueuedMessageBoxAnswer(1);
        Write(d, version);
      }
    }
  }
}

namespace {

class DxfWriterRoundTripTest : public DxfWriterTest, public ::testing::WithParamInterface<std::uint8_t> {
protected:
  // Writes the drawing, reads it back with the tables and entity passes.
  void RoundTrip(TDxfWriteFixtureDrawing& D, TDxfDrawing& Back, TDrawData& Env, bool KeepBlocks) {
    Write(D, GetParam());
    const std::string file = Scratch.Path("out.dxf");
    ASSERT_TRUE(ReadDxfTables(true, file, DxfLayerNameMode::IntoDrawing, Env));
    Back.Target.KeepBlocks = KeepBlocks;
    Back.Read(file);
    ASSERT_FALSE(Back.Failed);
  }
  static bool Near(double A, double B) { return std::fabs(A - B) < 1e-6; }
};

}  // namespace

TEST_P(DxfWriterRoundTripTest, GeometryLayersColoursWidthsAndTexts) {
  const std::uint8_t version = GetParam();
  TDxfWriteFixtureDrawing d;
  d.Data.Layers[3].Name = "WALL";
  TCadRec& line = d.Line(1, 2, 30, 4);
  line.Attr.Layer = 3;
  line.Attr.LineCol = 0x00FF00;  // colour number 3
  line.Attr.LineWidth = 0.35;
  TCadRec& byLayer = d.Line(5, 5, 6, 6);
  byLayer.Attr.LineUseColSw = UseSw::Layer;
  byLayer.Attr.LStyle = LineStyle::ByLayer;
  TCadRec& circle = d.Add(CadKind::Circle);
  circle.CX = 50, circle.CY = 60, circle.R = 7, circle.FlatRatio = 1;
  TCadRec& arc = d.Add(CadKind::Arc);
  arc.CX = 80, arc.CY = 60, arc.R = 5, arc.FlatRatio = 1, arc.SA = 0.5, arc.EA = 2;
  TCadRec& ell = d.Add(CadKind::Circle);
  ell.CX = 110, ell.CY = 60, ell.R = 8, ell.FlatRatio = 0.5, ell.Slant = 0.25;
  d.Run({{0, 100}, {10, 100}, {10, 110}, {0, 110}}, true);
  d.Text("ABC", 1, 5, 150).Angle = 0.5;
  d.Text("mid", 5, 50, 150);
  TAry_CadRec source = d.Recs;

  TDxfDrawing back;
  TDrawData env;
  RoundTrip(d, back, env, false);

  auto find = [&](std::uint8_t Kind, int Nth = 0) -> const TCadRec* {
    for (const TCadRec& r : back.Recs)
      if (r.Kind == Kind && Nth-- == 0) return &r;
    return nullptr;
  };
  const TCadRec* l = find(CadKind::Line);
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(Near(l->X1, 1) && Near(l->Y1, 2) && Near(l->X2, 30) && Near(l->Y2, 4));
  EXPECT_EQ(env.Layers[l->Attr.Layer].Name, "WALL");
  EXPECT_EQ(l->Attr.LineUseColSw, UseSw::Own);
  EXPECT_EQ(l->Attr.LineCol, 0x00FF00);
  if (version >= 2) {
    EXPECT_DOUBLE_EQ(l->Attr.LineWidth, 0.35);
  }
  const TCadRec* l2 = find(CadKind::Line, 1);
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(l2->Attr.LineUseColSw, UseSw::Layer);
  EXPECT_EQ(l2->Attr.LStyle, LineStyle::ByLayer);

  const TCadRec* c = find(CadKind::Circle);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(Near(c->CX, 50) && Near(c->CY, 60) && Near(c->R, 7));
  const TCadRec* a = find(CadKind::Arc);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Near(a->R, 5) && Near(Turn(a->SA), 0.5) && Near(Turn(a->EA), 2));
  if (version >= 1) {
    // The reader takes every ELLIPSE as an elliptic arc, a full one from 0 to 2 pi.
    const TCadRec* e = find(CadKind::Arc, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Near(e->R, 8) && Near(e->FlatRatio, 0.5) && Near(Turn(e->Slant), 0.25));
  }
  int vertices = 0;
  for (const TCadRec& r : back.Recs) vertices += r.Kind == CadKind::Vertex;
  EXPECT_GE(vertices, 4);
  const TCadRec* t = find(CadKind::Text);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(back.Text(*t), "ABC");
  EXPECT_TRUE(Near(t->MKX, 5) && Near(t->MKY, 150)) << t->MKX << " " << t->MKY;
  EXPECT_TRUE(Near(t->Angle, 0.5));
  EXPECT_TRUE(Near(t->Height, 3));
  EXPECT_EQ(t->Posi, 1);
  const TCadRec* m = find(CadKind::Text, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Posi, 5);
}

// Carets and control characters are written in DXF's caret notation ("^ " a caret, "^I"
// a tab, "^J" a line feed): ezdxf reads the same values, and our reader the texts as
// they were (unescaped, "^8" would be a control character and a line feed would end
// the value's line).
TEST_P(DxfWriterRoundTripTest, CaretsAndControlCharactersReadBackTheSame) {
  const struct {
    std::string Text, Written;
  } cases[] = {{"面積^8", "面積^ 8"}, {"a\tb\rc\nd", "a^Ib^Mc^Jd"}, {"\x83\x5E^", "\x83\x5E^ "}};
  TDxfWriteFixtureDrawing d;
  for (const auto& c : cases) d.Text(c.Text, 1, 5, 10 + 10 * d.Recs.Count());
  TDxfDrawing back;
  TDrawData env;
  RoundTrip(d, back, env, false);
  const auto texts = back.OfKind(CadKind::Text);
  const QJsonArray entities = Ezdxf()[QStringLiteral("entities")].toArray();
  ASSERT_EQ(texts.size(), std::size(cases));
  ASSERT_EQ(entities.size(), static_cast<qsizetype>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(Bytes.find("\r\n" + cases[i].Written + "\r\n"), std::string::npos) << cases[i].Written;
    EXPECT_EQ(back.Text(*texts[i]), cases[i].Text) << cases[i].Written;
    const QJsonObject e = entities[static_cast<qsizetype>(i)].toObject();
    EXPECT_EQ(e[QStringLiteral("text")].toString(), SjisToQString(cases[i].Written)) << cases[i].Written;
  }
  EXPECT_EQ(entities[0].toObject()[QStringLiteral("plain")].toString(), QString::fromUtf8(u8"面積^8"));
}

// A text mirrored left to right, upside down or both keeps its mirroring (TEXT 71) and
// its place: the writer moves the anchor back to where DXF puts it, so that our reader
// and ezdxf read the text where it was, for every base-point type.
TEST_P(DxfWriterRoundTripTest, MirroredTextsKeepTheirFlagsAndPlace) {
  TDxfWriteFixtureDrawing d;
  const struct {
    bool Horizontal, Vertical;
  } mirrors[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& m : mirrors)
    for (std::uint8_t posi = 1; posi <= 9; ++posi) {
      TCadRec& t = d.Text("ABC", posi, 100 * posi, 50 * (m.Horizontal + 2 * m.Vertical));
      t.Angle = 0.3;
      t.Horizontal = m.Horizontal;
      t.Vertical = m.Vertical;
    }
  const TAry_CadRec source = d.Recs;
  TDxfDrawing back;
  TDrawData env;
  RoundTrip(d, back, env, false);
  const auto texts = back.OfKind(CadKind::Text);
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(source.Count()));
  const QJsonArray entities = Ezdxf()[QStringLiteral("entities")].toArray();
  ASSERT_EQ(entities.size(), source.Count());
  for (std::int32_t i = 1; i <= source.Count(); ++i) {
    const TCadRec& s = source[i];
    const TCadRec& r = *texts[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(::testing::Message() << "base-point type " << int(s.Posi) << " mirrored " << s.Horizontal << s.Vertical);
    EXPECT_EQ(r.Posi, s.Posi);
    EXPECT_EQ(r.Horizontal, s.Horizontal);
    EXPECT_EQ(r.Vertical, s.Vertical);
    EXPECT_TRUE(Near(r.MKX, s.MKX) && Near(r.MKY, s.MKY)) << r.MKX << " " << r.MKY;
    EXPECT_EQ(entities[i - 1].toObject()[QStringLiteral("generation")].toInt(), (s.Horizontal ? 2 : 0) | (s.Vertical ? 4 : 0));
  }
}

// The justification and sizes of the file's texts that the nine base-point types cannot
// say (fit, aligned, middle and bottom-aligned TEXTs, an MTEXT's column width and
// measured size, its own or its column object's) are written back as the file gave
// them, and follow the text when it is moved or scaled; a text changed in a way they no
// longer describe (string, base-point type, mirroring, character width) is written by
// its record alone.
TEST_P(DxfWriterRoundTripTest, TextsKeepTheJustificationAndSizesOfTheirFile) {
  const std::uint8_t version = GetParam();
  auto text = [](const char* S, TDxfPairs Groups) {
    return DxfText({{0, "TEXT"}, {8, "0"}, {40, "5"}, {1, S}}) + DxfText(Groups);
  };
  const std::string entities =
      text("FIT ME", {{10, "10"}, {20, "20"}, {41, "0.8"}, {72, "5"}, {11, "60"}, {21, "20"}}) +
      text("ALIGNED", {{10, "10"}, {20, "40"}, {50, "7.125016348901798"}, {72, "3"}, {11, "50"}, {21, "45"}}) +
      text("MIDDLE", {{10, "0"}, {20, "0"}, {50, "30"}, {72, "4"}, {11, "30"}, {21, "60"}}) +
      text("BL", {{10, "10"}, {20, "80"}, {11, "10"}, {21, "78.8"}, {73, "1"}}) +
      text("BR", {{10, "10"}, {20, "90"}, {72, "2"}, {11, "20"}, {21, "88.8"}, {73, "1"}}) +
      text("CB", {{10, "10"}, {20, "100"}, {72, "1"}, {11, "15"}, {21, "100"}}) +
      DxfText({{0, "MTEXT"}, {8, "0"}, {10, "100"}, {20, "20"}, {40, "5"}, {41, "40"}, {42, "35.5"}, {43, "12.25"},
               {71, "3"}, {1, "wrap me please"}}) +
      DxfText({{0, "MTEXT"}, {8, "0"}, {10, "100"}, {20, "60"}, {40, "5"}, {41, "40"}, {71, "1"}, {1, "in columns"},
               {101, "Embedded Object"}, {70, "1"}, {10, "1.0"}, {20, "0.0"}, {11, "100"}, {21, "60"}, {40, "40"},
               {41, "0"}, {42, "33"}, {43, "11"}, {71, "2"}, {72, "1"}, {44, "40"}, {45, "1"}}) +
      DxfText({{0, "MTEXT"}, {8, "0"}, {10, "100"}, {20, "100"}, {40, "5"}, {71, "1"}, {1, "no width"}});
  TDxfTextSources kept;
  TDxfDrawing read;
  read.Target.TextSources = &kept;
  read.Read(Put("in.dxf", DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + entities +
                              DxfText({{0, "ENDSEC"}, {0, "EOF"}})));
  ASSERT_FALSE(read.Failed);
  EXPECT_EQ(kept.size(), 7u);  // all but the centred baseline TEXT and the MTEXT without sizes

  TDxfWriteFixtureDrawing d;
  d.Recs = read.Recs;
  d.Pool = read.Pool;
  d.TextSources = &kept;
  Write(d, version, "as_read.dxf");
  // The edits: the fit text's string, the aligned one's base-point type, the middle one
  // moved, the bottom-left one mirrored, the wrapping MTEXT's character width, the
  // column MTEXT scaled by 2 about the origin.
  for (TCadRec& r : d.Recs) {
    const std::string s = read.Text(r);
    if (s == "FIT ME") StrPoolSet(d.Pool, r.TextId, "FIT YOU");
    if (s == "ALIGNED") r.Posi = 1;
    if (s == "MIDDLE") r.MKX += 100, r.MKY += 50;
    if (s == "BL") r.Horizontal = true;
    if (s == "wrap me please") r.Width = 2 * r.Height;
    if (s == "in columns") r.MKX *= 2, r.MKY *= 2, r.Height *= 2, r.Width *= 2;
  }
  Write(d, version, "edited.dxf");

  const struct {
    const char* Text;
    int HAlign, VAlign;
    double X, Y, AlignX, AlignY;  // insertion (10/20) and alignment (11/21) points
  } asRead[] = {{"FIT ME", 5, 0, 10, 20, 60, 20},   {"ALIGNED", 3, 0, 10, 40, 50, 45}, {"MIDDLE", 4, 0, 0, 0, 30, 60},
                {"BL", 0, 1, 10, 80, 10, 78.8},     {"BR", 2, 1, 10, 90, 20, 88.8},    {"CB", 1, 0, NAN, NAN, 15, 100}},
    edited[] = {{"FIT YOU", 0, 0, NAN, NAN, NAN, NAN}, {"ALIGNED", 0, 3, NAN, NAN, NAN, NAN},
                {"MIDDLE", 4, 0, 100, 50, 130, 110},   {"BL", 0, 0, NAN, NAN, NAN, NAN}};
  const struct {
    const char* Text;
    double X, Y, Width, BoxWidth, BoxHeight;
  } mtextsAsRead[] = {{"wrap me please", 100, 20, 40, 35.5, 12.25},
                      {"in columns", 100, 60, 40, 33, 11},
                      {"no width", NAN, NAN, 0, 0, 0}},
    mtextsEdited[] = {{"wrap me please", NAN, NAN, 0, 0, 0}, {"in columns", 200, 120, 80, 66, 22}};
  auto near = [](double A, double B) { return std::isnan(B) || std::fabs(A - B) < 1e-9; };
  auto check = [&](const char* File, const auto& Texts, const auto& MTexts) {
    SCOPED_TRACE(File);
    const QJsonArray entities = Ezdxf(File)[QStringLiteral("entities")].toArray();
    for (const auto& c : Texts) {
      SCOPED_TRACE(c.Text);
      QJsonObject e;
      for (const auto& v : entities)
        if (v.toObject()[QStringLiteral("type")] == QStringLiteral("TEXT") &&
            v.toObject()[QStringLiteral("plain")].toString() == QString::fromUtf8(c.Text))
          e = v.toObject();
      ASSERT_FALSE(e.isEmpty());
      EXPECT_EQ(e[QStringLiteral("halign")].toInt(), c.HAlign);
      EXPECT_EQ(e[QStringLiteral("valign")].toInt(), c.VAlign);
      const QJsonArray at = e[QStringLiteral("insert")].toArray(), align = e[QStringLiteral("align")].toArray();
      EXPECT_TRUE(near(at[0].toDouble(), c.X) && near(at[1].toDouble(), c.Y)) << at[0].toDouble() << " " << at[1].toDouble();
      if (!std::isnan(c.AlignX)) {
        ASSERT_EQ(align.size(), 2);
        EXPECT_TRUE(near(align[0].toDouble(), c.AlignX) && near(align[1].toDouble(), c.AlignY))
            << align[0].toDouble() << " " << align[1].toDouble();
      }
    }
    if (version == 0) return;  // R12 has no MTEXT
    for (const auto& c : MTexts) {
      SCOPED_TRACE(c.Text);
      QJsonObject e;
      for (const auto& v : entities)
        if (v.toObject()[QStringLiteral("plain")].toString() == QString::fromUtf8(c.Text)) e = v.toObject();
      ASSERT_FALSE(e.isEmpty());
      if (std::isnan(c.X) && e[QStringLiteral("type")] == QStringLiteral("TEXT")) continue;
      ASSERT_EQ(e[QStringLiteral("type")].toString(), QStringLiteral("MTEXT"));
      const QJsonArray at = e[QStringLiteral("insert")].toArray();
      EXPECT_TRUE(near(at[0].toDouble(), c.X) && near(at[1].toDouble(), c.Y)) << at[0].toDouble() << " " << at[1].toDouble();
      EXPECT_TRUE(near(e[QStringLiteral("width")].toDouble(), c.Width)) << e[QStringLiteral("width")].toDouble();
      EXPECT_TRUE(near(e[QStringLiteral("rect_width")].toDouble(), c.BoxWidth));
      EXPECT_TRUE(near(e[QStringLiteral("rect_height")].toDouble(), c.BoxHeight));
    }
  };
  check("as_read.dxf", asRead, mtextsAsRead);
  check("edited.dxf", edited, mtextsEdited);
}

// An MTEXT read with a column width keeps its line spacing (44) from R13 on; where TEXT
// lines stand for it (R12), they break where its column does (that of its column
// object, when it has one column; lines that flow on into further columns are not
// followed and stay whole) and stand as far apart as its lines: 5/3 of the height times
// the spacing, measured from its top line down. The words are wide letters, one
// narrower than the column and two wider in any font.
TEST_P(DxfWriterRoundTripTest, AnMTextWithAColumnKeepsItsLinesInEveryRelease) {
  const std::uint8_t version = GetParam();
  const auto columns = [](const char* Count) {
    return DxfText({{41, "45"}, {101, "Embedded Object"}, {70, "1"}, {71, "2"}, {72, Count}, {44, "15"}});
  };
  const struct {
    const char* Spacing;
    double Pitch;  // between the lines' tops
    std::string Columns;
    std::vector<QString> Lines;
  } cases[] = {{"1", 5 * 5 / 3.0, DxfText({{41, "15"}}), {QStringLiteral("MMM"), QStringLiteral("MMM"), QStringLiteral("MMM")}},
               {"2", 2 * 5 * 5 / 3.0, DxfText({{41, "15"}}), {QStringLiteral("MMM"), QStringLiteral("MMM"), QStringLiteral("MMM")}},
               {"1", 5 * 5 / 3.0, columns("1"), {QStringLiteral("MMM"), QStringLiteral("MMM"), QStringLiteral("MMM")}},
               {"1", 5 * 5 / 3.0, columns("2"), {QStringLiteral("MMM MMM"), QStringLiteral("MMM")}}};
  std::string entities;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    entities += DxfText({{0, "MTEXT"}, {8, "0"}, {10, std::to_string(100 * i)}, {20, "50"}, {40, "5"}, {71, "1"},
                         {1, "MMM MMM\\PMMM"}, {44, cases[i].Spacing}}) +
                cases[i].Columns;
  TDxfTextSources kept;
  TDxfDrawing read;
  read.Target.TextSources = &kept;
  read.Read(Put("in.dxf", DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + DxfText({{0, "ENDSEC"}, {0, "EOF"}})));
  ASSERT_FALSE(read.Failed);
  TDxfWriteFixtureDrawing d;
  d.Recs = read.Recs;
  d.Pool = read.Pool;
  d.TextSources = &kept;
  Write(d, version);
  const QJsonArray entitiesRead = Ezdxf()[QStringLiteral("entities")].toArray();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    std::vector<QJsonObject> found;
    for (const auto& v : entitiesRead)
      if (std::fabs(v.toObject()[QStringLiteral("insert")].toArray()[0].toDouble() - 100.0 * i) < 1e-9)
        found.push_back(v.toObject());
    if (version > 0) {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0][QStringLiteral("type")].toString(), QStringLiteral("MTEXT"));
      EXPECT_EQ(found[0][QStringLiteral("spacing")].toDouble(), std::stod(cases[i].Spacing));
      continue;
    }
    ASSERT_EQ(found.size(), cases[i].Lines.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k][QStringLiteral("plain")].toString(), cases[i].Lines[k]);
      EXPECT_EQ(found[k][QStringLiteral("valign")].toInt(), 3);  // top
      EXPECT_NEAR(found[k][QStringLiteral("align")].toArray()[1].toDouble(), 50 - cases[i].Pitch * k, 1e-9);
    }
  }
}

TEST_P(DxfWriterRoundTripTest, BlockDefinitionsInsertsAndArrays) {
  TDxfWriteFixtureDrawing d;
  d.Options.BlockSetting = 1;
  d.Block("door", 1).BaseX = 2;
  TCadRec& arr = d.Insert(1, 100, 50);
  arr.XLine = 2, arr.YLine = 3, arr.XPitch = 10, arr.YPitch = 20;
  TCadRec& one = d.Insert(1, 10, 10);
  one.YScale = 2;
  one.Box.Angle = 0.5;
  TDxfDrawing back;
  TDrawData env;
  RoundTrip(d, back, env, true);
  ASSERT_EQ(back.Blocks.size(), 1u);
  EXPECT_EQ(back.Blocks[0].Name, "DOOR");
  EXPECT_TRUE(back.Blocks[0].External);
  EXPECT_DOUBLE_EQ(back.Blocks[0].BaseX, 2);
  ASSERT_EQ(back.BlockRecs.Count(), 1);
  EXPECT_DOUBLE_EQ(back.BlockRecs[1].X2, 5);
  const auto inserts = back.OfKind(CadKind::Insert);
  ASSERT_EQ(inserts.size(), 2u);
  EXPECT_EQ(inserts[0]->XLine, 2);
  EXPECT_EQ(inserts[0]->YLine, 3);
  EXPECT_DOUBLE_EQ(inserts[0]->XPitch, 10);
  EXPECT_DOUBLE_EQ(inserts[0]->YPitch, 20);
  EXPECT_DOUBLE_EQ(inserts[0]->BX, 100);
  EXPECT_DOUBLE_EQ(inserts[1]->YScale, 2);
  EXPECT_NEAR(inserts[1]->Box.Angle, 0.5, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfWriterRoundTripTest, ::testing::Values(0, 1, 2, 3));

namespace {

// Adds records of every common kind at random places and sizes from Seed.
void AddRandomRecords(std::uint32_t Seed, TDxfWriteFixtureDrawing& D) {
  std::mt19937 random(Seed);
  std::uniform_real_distribution<double> at(-50000, 50000), size(0.001, 900);
  for (int i = 0; i < 3000; ++i) {
    switch (i % 6) {
      case 0: D.Line(at(random), at(random), at(random), at(random)); break;
      case 1: {
        TCadRec& c = D.Add(CadKind::Circle);
        c.CX = at(random), c.CY = at(random), c.R = size(random), c.FlatRatio = i % 12 == 1 ? 0.37 : 1;
        break;
      }
      case 2: {
        TCadRec& a = D.Add(CadKind::Arc);
        a.CX = at(random), a.CY = at(random), a.R = size(random), a.FlatRatio = 1;
        a.SA = size(random) / 200, a.EA = a.SA + size(random) / 300;
        break;
      }
      case 3: D.Run({{at(random), at(random)}, {at(random), at(random)}, {at(random), at(random)}}, i % 12 == 3); break;
      case 4: D.Text("T" + std::to_string(i), static_cast<std::uint8_t>(1 + i % 9), at(random), at(random)).Angle = size(random) / 150; break;
      default: {
        TCadRec& p = D.Add(CadKind::Point);
        p.X = at(random), p.Y = at(random);
      }
    }
  }
}

class DxfWriterBytesTest : public DxfWriterTest {
protected:
  // FNV-1a of the bytes the drawing writes with Version.
  std::string Hash(TDxfWriteFixtureDrawing& D, std::uint8_t Version) {
    PushQueuedMessageBoxAnswer(1);
    Write(D, Version);
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : Bytes) h = (h ^ c) * 1099511628211ull;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
  }
};

}  // namespace

// The bytes of whole files (the rich drawing with many random records, every release,
// blocks kept and expanded, coordinates plain and rounded) stay what they were when the
// group output was rebuilt for speed; any change to what the export writes shows here
// (the objects of R13 and later name their owners since, and R12 entities carry handles).
TEST_F(DxfWriterBytesTest, RichAndRandomDrawingsWriteTheirKnownBytes) {
  std::vector<std::string> hashes;
  for (std::uint8_t setting : {1, 2}) {
    for (bool rounded : {false, true}) {
      TDxfWriteFixtureDrawing d;
      MakeRichDrawing(d);
      AddRandomRecords(5, d);
      d.Options.BlockSetting = setting;
      d.Options.AreasAsBlocks = setting == 1;
      d.Options.RoundCoords = rounded;
      d.Options.Digits = 3;
      for (std::uint8_t version = 0; version <= 3; ++version) hashes.push_back(Hash(d, version));
    }
  }
  const std::vector<std::string> known = {
      "52a6f0831c0c972c", "b629dbb45fbe9cc4", "2bd531eafbfbaaa5", "37ea8f6194e9fffb",
      "9f91495f96705fdd", "abb31ed3a6b1a97e", "8257c82ed17cad8b", "a4ff3241bd13d0c1",
      "28d9cb8487d94205", "4d74730b57691acc", "e64dc1e5dcf23a75", "1cd2aafea9cbf867",
      "322b93234a850702", "8e06a71df10766f2", "6498b424c0e1075d", "b078a39fcd2be507",
  };
  EXPECT_EQ(hashes, known);
}
