// The entity pass's frame: results, cancelling, read errors, scale and offsets, and the
// geometric entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "dxf_entity_test_support.h"
#include "exchange/dxf/dxf_group.h"
#include "model/entities/entity_extents.h"
#include "platform/file_stream.h"
#include "platform/stream.h"
#include "platform/text_file.h"

namespace {

class DxfEntityReaderTest : public DxfTest {
protected:
  TDxfDrawing D;
};

// A stream that fails once Limit bytes have been read.
class TFailingStream : public TStream {
public:
  TFailingStream(std::string Bytes, std::size_t Limit) : Data(std::move(Bytes)), Limit(Limit) {}
  std::size_t Read(void* Buffer, std::size_t Count) override {
    if (Pos >= Limit) throw EInOutError("read error", 5);
    const std::size_t n = std::min({Count, Limit - Pos, Data.size() - Pos});
    std::memcpy(Buffer, Data.data() + Pos, n);
    Pos += n;
    return n;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Position() const override { return static_cast<std::int64_t>(Pos); }
  bool SetPosition(std::int64_t P) override {
    Pos = static_cast<std::size_t>(P);
    return true;
  }
  std::int64_t Size() const override { return static_cast<std::int64_t>(Data.size()); }

private:
  std::string Data;
  std::size_t Limit;
  std::size_t Pos = 0;
};

std::string ManyLines(int N) {
  std::string s;
  for (int i = 0; i < N; ++i)
    s += DxfText({{0, "LINE"}, {8, "0"}, {10, std::to_string(i)}, {20, "0"}, {11, "1"}, {21, "1"}});
  return s;
}

bool CancelAlways(std::int64_t, std::int64_t) { return true; }

}  // namespace

TEST_F(DxfEntityReaderTest, ResultsOfMissingForeignCancelledAndBrokenFiles) {
  EXPECT_EQ(D.Read(Scratch.Path("missing.dxf")), 0);
  EXPECT_TRUE(D.Failed);

  std::string foreign;
  for (int i = 0; i < 11; ++i) foreign += DxfText({{999, "comment"}});
  EXPECT_EQ(D.Read(Put("foreign.dxf", foreign + DxfEntities({}))), DxfReadNotDxf);
  EXPECT_TRUE(D.Failed);

  // Ten comments before the first section are still a DXF file.
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += DxfText({{999, "comment"}});
  EXPECT_EQ(D.Read(Put("ten.dxf", ten + DxfEntities({{0, "POINT"}, {10, "1"}, {20, "2"}}))), 1);
  EXPECT_FALSE(D.Failed);

  // A cancel puts every count back where it was, the pictures' included.
  const std::string blocks = DxfSectionText("BLOCKS", {{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {0, "LINE"},
                                                   {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"}});
  const std::string file = Put("cancel.dxf", blocks + DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) +
                                                 ManyLines(40) + DxfText({{0, "ENDSEC"}, {0, "EOF"}}));
  D.Target.KeepBlocks = true;
  D.Target.Progress = CancelAlways;
  const std::int32_t before = D.Recs.Count();
  EXPECT_EQ(D.Read(file), DxfReadCancelled);
  EXPECT_EQ(D.Recs.Count(), before);
  EXPECT_EQ(D.BlockRecs.Count(), 0);
  EXPECT_TRUE(D.Blocks.empty());
  EXPECT_EQ(D.Pics.Count(), 0);
  EXPECT_TRUE(D.Failed);
}

TEST_F(DxfEntityReaderTest, ReadErrorKeepsTheRecordsAndReportsOnce) {
  const std::string text = DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + ManyLines(400);
  TTextFile file;
  file.OpenRead(std::make_unique<TFailingStream>(text, text.size() / 2), TLineEnding::LineFeed);
  const std::int32_t n = ReadDxfEntitiesFrom(D.Failed, file, "x.dxf", D.Target);
  EXPECT_TRUE(D.Failed);
  EXPECT_GT(n, 10);
  EXPECT_LT(n, 400);
  EXPECT_EQ(n, D.Recs.Count());
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);

  // A group code line that is no number three times is the invalid file's message.
  ResetMessageBoxTestState();
  TDxfDrawing d2;
  d2.Read(Put("bad.dxf", DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + ManyLines(3) + "x\r\ny\r\nz\r\nw\r\n"));
  EXPECT_TRUE(d2.Failed);
  EXPECT_EQ(d2.Recs.Count(), 2);  // the third line waited for its next group 0
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, DxfInvalidFileMessage);
}

TEST_F(DxfEntityReaderTest, ScaleAndOffsetApplyToLinesArcsAndEllipses) {
  D.Target.Scale = 100;
  D.Target.OffsetX = 10;
  const std::string file = Put("g.dxf", DxfEntities({
      {0, "LINE"}, {10, "100"}, {20, "200"}, {11, "300"}, {21, "400"}, {370, "35"},
      {0, "ARC"}, {10, "0"}, {20, "0"}, {40, "500"}, {50, "350"}, {51, "10"}, {62, "256"},
      {0, "ELLIPSE"}, {10, "1000"}, {20, "0"}, {11, "300"}, {21, "400"}, {40, "0.5"}, {41, "0"}, {42, "1"},
      {0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "0"},
      {0, "POINT"}, {10, "5"}, {20, "5"}, {67, "1"}}));
  ASSERT_EQ(D.Read(file), 3);
  const TCadRec& line = D.Recs[1];
  EXPECT_DOUBLE_EQ(line.X1, 11);
  EXPECT_DOUBLE_EQ(line.Y1, 2);
  EXPECT_DOUBLE_EQ(line.X2, 13);
  EXPECT_DOUBLE_EQ(line.Y2, 4);
  EXPECT_EQ(line.Attr.LineUseWidthSw, UseSw::Own);
  EXPECT_DOUBLE_EQ(line.Attr.LineWidth, 0.35);
  const TCadRec& arc = D.Recs[2];
  EXPECT_EQ(arc.Kind, CadKind::Arc);
  EXPECT_DOUBLE_EQ(arc.CX, 10);
  EXPECT_DOUBLE_EQ(arc.R, 5);
  EXPECT_NEAR(arc.SA, Rad(350), 1e-12);
  EXPECT_NEAR(arc.EA, Rad(10), 1e-12);
  EXPECT_EQ(arc.Attr.LineUseColSw, UseSw::Layer);
  EXPECT_EQ(arc.Attr.LineUseWidthSw, UseSw::Layer);
  const TCadRec& ellipse = D.Recs[3];
  EXPECT_DOUBLE_EQ(ellipse.CX, 20);
  EXPECT_DOUBLE_EQ(ellipse.R, 5);
  EXPECT_DOUBLE_EQ(ellipse.FlatRatio, 0.5);
  EXPECT_NEAR(ellipse.Slant, std::atan2(4.0, 3.0), 1e-12);
  EXPECT_EQ(line.Handle + 2, ellipse.Handle);
  EXPECT_FALSE(D.Failed);
}

TEST_F(DxfEntityReaderTest, PolylinesBecomeVertexRunsOrSegments) {
  const std::string square = "0,0;10,0;10,10;0,10";
  auto lw = [](const std::vector<std::pair<double, double>>& Pts, bool Closed, double Bulge2) {
    std::string s = DxfText({{0, "LWPOLYLINE"}, {100, "AcDbEntity"}, {100, "AcDbPolyline"},
                             {90, std::to_string(Pts.size())}, {70, Closed ? "1" : "0"}, {43, "0.5"}});
    for (std::size_t i = 0; i < Pts.size(); ++i) {
      s += DxfText({{10, std::to_string(Pts[i].first)}, {20, std::to_string(Pts[i].second)}});
      if (i == 1 && Bulge2 != 0) s += DxfText({{42, std::to_string(Bulge2)}});
    }
    return s;
  };
  auto poly = [](const std::vector<std::pair<double, double>>& Pts) {
    std::string s = DxfText({{0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, "1"}});
    for (const auto& p : Pts)
      s += DxfText({{0, "VERTEX"}, {10, std::to_string(p.first)}, {20, std::to_string(p.second)}});
    return s + DxfText({{0, "SEQEND"}});
  };
  const std::vector<std::pair<double, double>> sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<std::pair<double, double>> sq5 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const std::string text = DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + lw(sq, true, 0) + lw(sq5, true, 0) +
                           poly(sq) + poly(sq5) + lw({{0, 0}, {10, 0}, {20, 0}}, false, 0) +
                           lw({{0, 0}, {10, 0}, {20, 0}}, false, 1) + DxfText({{0, "ENDSEC"}, {0, "EOF"}});
  (void)square;
  D.Read(Put("p.dxf", text));
  struct TRun {
    int Count;
    std::uint8_t LastFlag;
  };
  std::vector<TRun> runs;
  std::vector<const TCadRec*> loose;
  for (std::int32_t i = 1; i <= D.Recs.Count(); ++i) {
    const TCadRec& r = D.Recs[i];
    if (r.Kind != CadKind::Vertex) {
      loose.push_back(&r);
      continue;
    }
    if (r.PointFlag == VertexFlag::First) runs.push_back({0, 0});
    ++runs.back().Count;
    runs.back().LastFlag = r.PointFlag;
  }
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].Count, 4);  // closed LWPOLYLINE square
  EXPECT_EQ(runs[0].LastFlag, VertexFlag::LastClosed);
  EXPECT_EQ(runs[1].Count, 4);  // the same repeating its first vertex
  EXPECT_EQ(runs[1].LastFlag, VertexFlag::LastClosed);
  EXPECT_EQ(runs[2].Count, 4);  // closed POLYLINE square
  EXPECT_EQ(runs[2].LastFlag, VertexFlag::LastClosed);
  EXPECT_EQ(runs[3].Count, 5);  // repeating its first vertex
  EXPECT_EQ(runs[3].LastFlag, VertexFlag::LastOnFirst);
  EXPECT_EQ(runs[4].Count, 3);  // open
  EXPECT_EQ(runs[4].LastFlag, VertexFlag::LastOpen);
  EXPECT_DOUBLE_EQ(D.Recs[1].Attr.LineWidth, 0.5);
  // A bulge splits the last polyline into a line and a half circle, each its own entity.
  ASSERT_EQ(loose.size(), 2u);
  EXPECT_EQ(loose[0]->Kind, CadKind::Line);
  EXPECT_EQ(loose[1]->Kind, CadKind::Arc);
  EXPECT_DOUBLE_EQ(loose[1]->R, 5);
  EXPECT_NEAR(loose[1]->CX, 15, 1e-12);
  EXPECT_NE(loose[0]->Handle, loose[1]->Handle);
}

// The segment after a bent one starts from a copy of it: it keeps nothing of the arc
// (whose fields share their bytes with a line's), its height and end shapes are zero.
TEST_F(DxfEntityReaderTest, ASegmentAfterABulgeKeepsNothingOfTheArc) {
  std::string text = DxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LWPOLYLINE"}, {100, "AcDbEntity"},
                              {100, "AcDbPolyline"}, {90, "4"}, {70, "0"}});
  for (const char* x : {"0", "10", "20", "30"}) {
    text += DxfText({{10, x}, {20, "0"}});
    if (x[0] == '0') text += DxfText({{42, "0.7"}});
  }
  text += DxfText({{0, "ENDSEC"}, {0, "EOF"}});
  D.Read(Put("b.dxf", text));
  ASSERT_EQ(D.Recs.Count(), 3);
  EXPECT_EQ(D.Recs[1].Kind, CadKind::Arc);
  for (std::int32_t i = 2; i <= 3; ++i) {
    const TCadRec& r = D.Recs[i];
    ASSERT_EQ(r.Kind, CadKind::Line);
    EXPECT_EQ(r.X1, 10.0 * (i - 1));
    EXPECT_EQ(r.X2, 10.0 * i);
    EXPECT_EQ(r.Z1, 0);
    EXPECT_EQ(r.Z2, 0) << i;
    EXPECT_EQ(r.EdgeSize1, 0);
    EXPECT_EQ(r.EdgeSize2, 0);
    EXPECT_EQ(r.Edge1 + r.Edge2 + int(r.EdgeScaleFix), 0);
  }
}

TEST_F(DxfEntityReaderTest, SplinesSolidsTracesAndMirroredExtrusions) {
  auto spline = [](int Declared, int Points) {
    std::string s = DxfText({{0, "SPLINE"}, {73, std::to_string(Declared)}});
    for (int i = 0; i < Points; ++i) s += DxfText({{10, std::to_string(i * 10)}, {20, std::to_string(i % 2)}});
    return s;
  };
  const std::string text = DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + spline(7, 7) + spline(5, 4) +
                           DxfText({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"},
                                    {13, "1"}, {23, "1"},
                                    // no fourth corner: a triangle, not the last solid's corner
                                    {0, "SOLID"}, {10, "5"}, {20, "5"}, {11, "6"}, {21, "5"}, {12, "5"}, {22, "6"},
                                    {0, "CIRCLE"}, {10, "3"}, {20, "4"}, {40, "1"}, {230, "-1"},
                                    {0, "ARC"}, {10, "3"}, {20, "4"}, {40, "1"}, {50, "0"}, {51, "90"}, {230, "-1"},
                                    {0, "ENDSEC"}, {0, "EOF"}});
  D.Read(Put("s.dxf", text));
  std::vector<std::pair<std::uint32_t, int>> runs;
  for (const TCadRec& r : D.Recs)
    if (r.Kind == CadKind::Vertex) {
      if (runs.empty() || runs.back().first != r.Handle) runs.push_back({r.Handle, 0});
      ++runs.back().second;
    }
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].second, 5);  // 7 control points: 4 segments
  EXPECT_EQ(runs[1].second, 4);
  EXPECT_EQ(runs[2].second, 3);
  const auto round = D.OfKind(CadKind::Circle);
  const auto arcs = D.OfKind(CadKind::Arc);
  ASSERT_EQ(round.size(), 1u);
  ASSERT_EQ(arcs.size(), 1u);
  // Seen from below, x runs the other way.
  EXPECT_DOUBLE_EQ(round[0]->CX, -3);
  EXPECT_DOUBLE_EQ(arcs[0]->CX, -3);
  EXPECT_NEAR(Turn(arcs[0]->SA), Rad(90), 1e-9);
  EXPECT_NEAR(Turn(arcs[0]->EA), Rad(180), 1e-9);
}

// The drawing's array is sized from the file, or to exactly the records the caller
// says the read adds (the benchmark's comparison of peak memory relies on that).
TEST_F(DxfEntityReaderTest, KnownRecordCountReservesExactly) {
  std::string body;
  for (int i = 0; i < 50; ++i) body += DxfText({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, std::to_string(i)}});
  const std::string file = Put("lines.dxf", DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + body +
                                                DxfText({{0, "ENDSEC"}, {0, "EOF"}}));
  const struct {
    std::int32_t Known;
    bool Exact;
  } cases[] = {{0, false}, {50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Known);
    D.Recs = TAry_CadRec();
    D.Target.KnownRecordCount = c.Known;
    EXPECT_EQ(D.Read(file), 50);
    if (c.Exact) EXPECT_EQ(D.Recs.Capacity(), 50);
    else EXPECT_GE(D.Recs.Capacity(), static_cast<std::int32_t>(Scratch.Get("lines.dxf").size() / 40));
  }
}

// Lines, points, circles, arcs and vertex runs get their extents as they are committed,
// the other kinds at the end of the pass: every box is still that of the finished
// record, in a read into an open drawing (whose widths are set at the end), for
// mirrored curves and runs, among texts and bent polylines, and for records committed
// before a late SECTION let the file pass as a DXF file.
TEST_F(DxfEntityReaderTest, ExtentsAreThoseOfTheFinishedRecords) {
  const std::string entities = DxfText({
      {0, "LINE"}, {8, "A"}, {10, "1"}, {20, "2"}, {11, "30"}, {21, "-4"},
      {0, "LINE"}, {10, "5"}, {20, "5"}, {11, "5"}, {21, "5"},
      {0, "CIRCLE"}, {10, "3"}, {20, "4"}, {40, "2"}, {230, "-1"},
      {0, "ARC"}, {10, "0"}, {20, "0"}, {40, "7"}, {50, "30"}, {51, "300"}, {230, "-1"},
      {0, "POINT"}, {10, "8"}, {20, "9"},
      {0, "TEXT"}, {10, "1"}, {20, "1"}, {40, "2.5"}, {1, "abc"},
      {0, "LWPOLYLINE"}, {100, "AcDbPolyline"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "10"}, {20, "0"},
      {10, "10"}, {20, "10"},
      {0, "LWPOLYLINE"}, {100, "AcDbPolyline"}, {90, "4"}, {70, "0"}, {10, "1"}, {20, "2"}, {10, "7"}, {20, "3"},
      {10, "4"}, {20, "9"}, {10, "-2"}, {20, "5"},
      {0, "LWPOLYLINE"}, {100, "AcDbPolyline"}, {90, "3"}, {70, "1"}, {230, "-1"}, {10, "2"}, {20, "1"}, {10, "6"},
      {20, "1"}, {10, "3"}, {20, "4"}});
  // Ten pairs that do not yet pass the start test (a SECTION with blanks is a section
  // to the reader, not to the test) commit one line; the exact SECTION passes.
  const std::string late = "  0\nSECTION  \n  2\nENTITIES\n" +
                           DxfText({{0, "LINE"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "3"}, {0, "LINE"},
                                    {10, "4"}, {20, "4"}}) +
                           DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + DxfText({{0, "ENDSEC"}, {0, "EOF"}});
  const std::string plain = DxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + DxfText({{0, "ENDSEC"}, {0, "EOF"}});
  const struct {
    const char* Name;
    std::string Text;
    bool InsertMode;
  } cases[] = {{"plain", plain, false}, {"inserted", plain, true}, {"late start", late, false}};
  auto sameBox = [](const TCadBox& A, const TCadBox& B) {
    return A.AreaNo == B.AreaNo && A.BaseType == B.BaseType && A.BaseX == B.BaseX && A.BaseY == B.BaseY &&
           A.OrgX == B.OrgX && A.OrgY == B.OrgY && A.Width == B.Width && A.Height == B.Height && A.Angle == B.Angle;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    D.Reset();
    D.Target.InsertMode = c.InsertMode;
    D.Target.LineWidthMode = c.InsertMode ? 2 : 0;
    ASSERT_GE(D.Read(Put("mix.dxf", c.Text)), 8);
    ASSERT_FALSE(D.Failed);
    int simple = 0, runs = 0;
    TAry_CadRec runsAgain = D.Recs;
    for (std::int32_t i = 1; i <= D.Recs.Count(); ++i) {
      const TCadRec& rec = D.Recs[i];
      TCadRec again = rec;
      switch (rec.Kind) {
        case CadKind::Point: UpdatePointExtents(again); break;
        case CadKind::Line: UpdateLineExtents(again); break;
        case CadKind::Circle: case CadKind::Arc: UpdateArcExtents(again); break;
        case CadKind::Vertex:
          if (!IsLastVertexFlag(rec.PointFlag)) continue;
          UpdateRunExtentsAt(rec.Attr.ParentNo, 5, true, true, runsAgain, i);
          again = runsAgain[i];
          ++runs;
          break;
        default: continue;
      }
      ++simple;
      EXPECT_GT(rec.Box.Width + rec.Box.Height, 0) << simple;
      EXPECT_TRUE(sameBox(rec.Box, again.Box)) << simple;
    }
    EXPECT_GE(simple, 7);
    EXPECT_EQ(runs, 2);
  }
}

// A name not among the collected layers is added after their count, where a layer of
// the drawing may still hold a name: that name is then gone, and an entity naming it
// later adds it again. Every name reads so however often the pass has met it.
TEST_F(DxfEntityReaderTest, LayerNamesFollowTheCollectedLayersAsTheyGrow) {
  DxfLayers[0].Name = "0";
  DxfLayers[2].Name = "Kept";  // a layer of the drawing past the file's one layer
  DxfLayerCount = 1;
  const std::string file = Put("layers.dxf", DxfEntities({
      {0, "LINE"}, {8, "Kept"}, {0, "LINE"}, {8, "0"}, {0, "LINE"}, {8, "New"}, {0, "LINE"}, {8, "Kept"},
      {0, "LINE"}, {8, "Kept"}, {0, "LINE"}, {8, "New"}, {0, "LINE"}, {8, "0"}}));
  ASSERT_EQ(D.Read(file), 7);
  const int expected[] = {2, 0, 2, 3, 3, 2, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(D.Recs[i + 1].Attr.Layer, expected[i]) << i;
  EXPECT_EQ(DxfLayerCount, 3);
  EXPECT_EQ(DxfLayers[2].Name, "New");
  EXPECT_EQ(DxfLayers[3].Name, "Kept");
}
