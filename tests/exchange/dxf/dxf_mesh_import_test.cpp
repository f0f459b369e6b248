// Polyface and polygon meshes (POLYLINE flags 64 and 16) become the lines of their
// visible edges, the same edges ezdxf reads from the same vertices and faces.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dxf_entity_test_support.h"
#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

using TSegment = std::array<long long, 4>;

// A segment as a key whichever way it runs, to 1e-9.
TSegment Key(double X1, double Y1, double X2, double Y2) {
  const auto q = [](double V) { return std::llround(V * 1e9); };
  std::array<long long, 2> a{q(X1), q(Y1)}, b{q(X2), q(Y2)};
  if (b < a) std::swap(a, b);
  return {a[0], a[1], b[0], b[1]};
}

class DxfMeshImportTest : public DxfTest {
protected:
  // Runs the mesh tool; the edges it printed, as keys.
  std::set<TSegment> EzdxfEdges(const QStringList& Args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QString::fromStdString(::kvtest::SourcePath("tests/tools/dxf_mesh_edges.py"))} + Args);
    std::set<TSegment> edges;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      ADD_FAILURE() << p.readAllStandardError().toStdString();
      return edges;
    }
    for (const auto& v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
      const QJsonArray e = v.toArray();
      edges.insert(Key(e[0].toDouble(), e[1].toDouble(), e[2].toDouble(), e[3].toDouble()));
    }
    return edges;
  }
  // The lines our reader makes of File; every record must be a line.
  std::set<TSegment> OurLines(const std::string& File, std::size_t& Count) {
    TDxfDrawing d;
    d.Read(File);
    EXPECT_FALSE(d.Failed);
    std::set<TSegment> lines;
    Count = 0;
    for (const TCadRec& r : d.Recs) {
      EXPECT_EQ(r.Kind, CadKind::Line);
      if (r.Kind != CadKind::Line) continue;
      ++Count;
      lines.insert(Key(r.X1, r.Y1, r.X2, r.Y2));
    }
    return lines;
  }
};

}  // namespace

// The polyface of uncommon.dxf (8 vertices, 3 faces) and a polyface without faces: the
// face records are no vertices, so nothing runs to the origin.
TEST_F(DxfMeshImportTest, PolyfaceEdgesOfARealFileAreEzdxfs) {
  const std::string sample = ::kvtest::SamplePath("dxf/uncommon.dxf");
  if (sample.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
  const std::set<TSegment> expected =
      EzdxfEdges({QStringLiteral("extract"), QString::fromStdString(sample), QString::fromStdString(Scratch.Os("meshes.dxf")),
                  QStringLiteral("4E9"), QStringLiteral("4D7")});
  ASSERT_FALSE(expected.empty());
  std::size_t count = 0;
  const std::set<TSegment> ours = OurLines(Scratch.Path("meshes.dxf"), count);
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(count, expected.size());  // an edge two faces share is drawn once
  for (const TSegment& s : ours) EXPECT_FALSE((s[0] == 0 && s[1] == 0) || (s[2] == 0 && s[3] == 0));
}

// A polygon mesh of 3 x 4 vertices closed both ways, written by ezdxf.
TEST_F(DxfMeshImportTest, PolygonMeshGridIsEzdxfs) {
  const std::set<TSegment> expected = EzdxfEdges({QStringLiteral("polymesh"), QString::fromStdString(Scratch.Os("grid.dxf"))});
  ASSERT_EQ(expected.size(), 3u * 4u * 2u);
  std::size_t count = 0;
  EXPECT_EQ(OurLines(Scratch.Path("grid.dxf"), count), expected);
  EXPECT_EQ(count, expected.size());
}

// Hidden edges (a negative index), faces of three and two corners, indices beyond the
// vertices, and a mesh whose rows are not all there.
TEST_F(DxfMeshImportTest, HiddenEdgesShortFacesAndDamagedIndices) {
  std::size_t count = 0;
  // Vertices (1,1) (5,1) (5,5) (1,5); faces 1 -2 3 4 (the edge 2-3 hidden), 1 3 (a
  // two-corner face), 1 2 9 (9 does not exist). Face records stand at the origin.
  const std::string file = Put("face.dxf", DxfEntities({
      {0, "POLYLINE"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "3"},
      {0, "VERTEX"}, {10, "1"}, {20, "1"}, {70, "192"},
      {0, "VERTEX"}, {10, "5"}, {20, "1"}, {70, "192"},
      {0, "VERTEX"}, {10, "5"}, {20, "5"}, {70, "192"},
      {0, "VERTEX"}, {10, "1"}, {20, "5"}, {70, "192"},
      {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "-2"}, {73, "3"}, {74, "4"},
      {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "3"},
      {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "9"},
      {0, "SEQEND"},
      {0, "POLYLINE"}, {66, "1"}, {70, "16"}, {71, "3"}, {72, "2"},
      {0, "VERTEX"}, {10, "10"}, {20, "0"}, {70, "64"},
      {0, "VERTEX"}, {10, "11"}, {20, "0"}, {70, "64"},
      {0, "VERTEX"}, {10, "10"}, {20, "1"}, {70, "64"},
      {0, "VERTEX"}, {10, "11"}, {20, "1"}, {70, "64"},
      {0, "VERTEX"}, {10, "10"}, {20, "2"}, {70, "64"},  // the third row lacks a vertex
      {0, "SEQEND"},
  }));
  const std::set<TSegment> expected = {
      Key(1, 1, 5, 1), Key(5, 5, 1, 5), Key(1, 5, 1, 1),  // face 1 without its hidden edge
      Key(1, 1, 5, 5),                                    // the two-corner face, once
      // face 3: 1-2 is already there, 2-9 and 9-1 name no vertex
      Key(10, 0, 11, 0), Key(10, 1, 11, 1), Key(10, 0, 10, 1), Key(11, 0, 11, 1),  // two whole rows
  };
  EXPECT_EQ(OurLines(file, count), expected);
  EXPECT_EQ(count, expected.size());
}

// A 3DFACE gives the lines of its visible edges in the drawing plane: group 70 bit i
// hides the edge from corner i, a three-corner face (fourth corner equal to the third,
// or left out) has three edges, and nothing runs to the origin.
TEST_F(DxfMeshImportTest, Face3DGivesItsVisibleEdges) {
  const struct {
    const char* Name;
    std::vector<std::pair<int, std::string>> Groups;
    std::set<TSegment> Lines;
  } cases[] = {
      {"four corners, all shown",
       {{10, "0"}, {20, "0"}, {30, "-0.5"}, {11, "4"}, {21, "0"}, {31, "0.5"}, {12, "4"}, {22, "3"}, {32, "1"},
        {13, "0"}, {23, "3"}, {33, "0"}},
       {Key(0, 0, 4, 0), Key(4, 0, 4, 3), Key(4, 3, 0, 3), Key(0, 3, 0, 0)}},
      {"edges 2 and 4 hidden",
       {{10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {12, "4"}, {22, "3"}, {13, "0"}, {23, "3"}, {70, "10"}},
       {Key(0, 0, 4, 0), Key(4, 3, 0, 3)}},
      {"triangle, fourth corner repeats the third",
       {{10, "1"}, {20, "1"}, {11, "5"}, {21, "1"}, {12, "5"}, {22, "4"}, {13, "5"}, {23, "4"}},
       {Key(1, 1, 5, 1), Key(5, 1, 5, 4), Key(5, 4, 1, 1)}},
      {"triangle without a fourth corner", {{10, "1"}, {20, "1"}, {11, "5"}, {21, "1"}, {12, "5"}, {22, "4"}},
       {Key(1, 1, 5, 1), Key(5, 1, 5, 4), Key(5, 4, 1, 1)}},
      {"every edge hidden", {{10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {12, "4"}, {22, "3"}, {70, "15"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string body = DxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "3DFACE"}, {8, "0"}});
    for (const auto& g : c.Groups) body += DxfText({g});
    // The entity after the face is read as usual.
    body += DxfText({{0, "LINE"}, {8, "0"}, {10, "20"}, {20, "20"}, {11, "30"}, {21, "20"}, {0, "ENDSEC"}, {0, "EOF"}});
    std::size_t count = 0;
    std::set<TSegment> expected = c.Lines;
    expected.insert(Key(20, 20, 30, 20));
    EXPECT_EQ(OurLines(Put("face3d.dxf", body), count), expected);
    EXPECT_EQ(count, expected.size());
  }
}
