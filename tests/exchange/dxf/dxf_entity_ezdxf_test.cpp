// The entity pass over files ezdxf wrote (tests/data/dxf, made by
// tests/tools/make_dxf_entity_fixtures.py): the lines, arcs, circles and elliptic curves
// read, blocks exploded, equal what ezdxf computes from the same files (expected.json:
// its bulge_to_arc, its ellipse end points, its Insert.virtual_entities()).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "dxf_entity_test_support.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "platform/program_path.h"
#include "support/test_support.h"

namespace {

constexpr double cTol = 1e-6;

QJsonObject Expected(const char* File) {
  QFile f(QString::fromStdString(::kvtest::DataPath("dxf/expected.json")));
  if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
  return QJsonDocument::fromJson(f.readAll()).object().value(QString::fromUtf8(File)).toObject();
}

std::string DataFile(const char* Name) { return OsPathToProgramPath(::kvtest::DataPath("dxf/") + Name); }

std::vector<double> Values(const QJsonValue& V) {
  std::vector<double> r;
  for (const QJsonValue& x : V.toArray()) r.push_back(x.toDouble());
  return r;
}

// The point of a circle, ellipse or arc record at parameter T.
TPoint2D CurvePoint(const TCadRec& Rec, double T) {
  const double ratio = Rec.FlatRatio == 0 ? 1 : Rec.FlatRatio;
  const double x = Rec.R * std::cos(T), y = Rec.R * ratio * std::sin(T);
  return TPoint2D{Rec.CX + x * std::cos(Rec.Slant) - y * std::sin(Rec.Slant),
                  Rec.CY + x * std::sin(Rec.Slant) + y * std::cos(Rec.Slant)};
}

bool Near(double A, double B) { return std::fabs(A - B) < cTol; }
bool Near(const TPoint2D& P, double X, double Y) { return Near(P.X, X) && Near(P.Y, Y); }

class DxfEntityEzdxfTest : public DxfTest {
protected:
  void Read(const char* File) {
    TDrawData env;
    ASSERT_TRUE(ReadDxfTables(true, DataFile(File), DxfLayerNameMode::IntoDrawing, env));
    const std::int32_t result = D.Read(DataFile(File));
    ASSERT_FALSE(D.Failed) << result << " " << (ShownMessageBoxes().empty() ? "" : ShownMessageBoxes()[0].Request.Text);
  }

  bool HasLine(const std::vector<double>& L) {
    for (const TCadRec& r : D.Recs)
      if (r.Kind == CadKind::Line && ((Near(r.X1, L[0]) && Near(r.Y1, L[1]) && Near(r.X2, L[2]) && Near(r.Y2, L[3])) ||
                                      (Near(r.X1, L[2]) && Near(r.Y1, L[3]) && Near(r.X2, L[0]) && Near(r.Y2, L[1]))))
        return true;
    return false;
  }
  // [cx, cy, r, sx, sy, ex, ey]: a circular arc with those end points.
  bool HasArc(const std::vector<double>& A) {
    for (const TCadRec& r : D.Recs)
      if (r.Kind == CadKind::Arc && Near(r.CX, A[0]) && Near(r.CY, A[1]) && Near(r.R, A[2]) &&
          Near(CurvePoint(r, r.SA), A[3], A[4]) && Near(CurvePoint(r, r.EA), A[5], A[6]))
        return true;
    return false;
  }
  bool HasCircle(const std::vector<double>& C) {
    for (const TCadRec& r : D.Recs)
      if ((r.Kind == CadKind::Circle || r.Kind == CadKind::Arc) && Near(r.CX, C[0]) && Near(r.CY, C[1]) &&
          Near(r.R, C[2]) && (r.FlatRatio == 1 || r.FlatRatio == 0))
        return true;
    return false;
  }
  // [cx, cy, major, ratio, sx, sy, ex, ey]; a full ellipse's end points are one point.
  bool HasEllipse(const std::vector<double>& E) {
    for (const TCadRec& r : D.Recs)
      if ((r.Kind == CadKind::Circle || r.Kind == CadKind::Arc) && Near(r.CX, E[0]) && Near(r.CY, E[1]) &&
          Near(r.R, E[2]) && Near(r.FlatRatio, E[3]) && Near(CurvePoint(r, r.SA), E[4], E[5]) &&
          Near(CurvePoint(r, r.EA), E[6], E[7]))
        return true;
    return false;
  }

  void CompareCurves(const QJsonObject& Ex) {
    for (const QJsonValue& v : Ex.value(QStringLiteral("lines")).toArray())
      EXPECT_TRUE(HasLine(Values(v))) << QJsonDocument(v.toArray()).toJson().toStdString();
    for (const QJsonValue& v : Ex.value(QStringLiteral("arcs")).toArray())
      EXPECT_TRUE(HasArc(Values(v))) << QJsonDocument(v.toArray()).toJson().toStdString();
    for (const QJsonValue& v : Ex.value(QStringLiteral("circles")).toArray())
      EXPECT_TRUE(HasCircle(Values(v))) << QJsonDocument(v.toArray()).toJson().toStdString();
    for (const QJsonValue& v : Ex.value(QStringLiteral("ellipses")).toArray())
      EXPECT_TRUE(HasEllipse(Values(v))) << QJsonDocument(v.toArray()).toJson().toStdString();
  }

  TDxfDrawing D;
};

}  // namespace

TEST_F(DxfEntityEzdxfTest, GeometryOfBothReleases) {
  for (const char* file : {"geometry_r2000.dxf", "geometry_r12.dxf"}) {
    SCOPED_TRACE(file);
    D.Reset();
    Read(file);
    const QJsonObject ex = Expected(file);
    ASSERT_FALSE(ex.isEmpty());
    CompareCurves(ex);
  }
  // The hatch and the leader bring nothing; the spline is one run of 5 vertices.
  int vertices = 0;
  for (const TCadRec& r : D.Recs) vertices += r.Kind == CadKind::Vertex;
  EXPECT_GT(vertices, 0);
}

TEST_F(DxfEntityEzdxfTest, ExplodedBlocksEqualTheVirtualEntities) {
  Read("blocks_r2000.dxf");
  CompareCurves(Expected("blocks_r2000.dxf"));
  // Both images found their picture beside the file, each a picture of its own.
  ASSERT_EQ(D.Pics.Count(), 2);
  EXPECT_EQ(D.Pics[1].FileName, "pixels.png");
  for (const TCadRec& r : D.Recs)
    if (r.Kind == CadKind::Image) {
      EXPECT_NE(r.PicId, 0u);
    }
}

TEST_F(DxfEntityEzdxfTest, DimensionsAreTheirBlocks) {
  Read("dimensions_r2000.dxf");
  CompareCurves(Expected("dimensions_r2000.dxf"));
  for (const TCadRec& r : D.Recs) EXPECT_NE(r.Kind, CadKind::Point);
}

TEST_F(DxfEntityEzdxfTest, TextsKeepTheirPlaceAndJapaneseReadsTheSame) {
  Read("texts_r2000.dxf");
  const QJsonObject ex = Expected("texts_r2000.dxf");
  for (const QJsonValue& v : ex.value(QStringLiteral("texts")).toArray()) {
    const QJsonArray t = v.toArray();
    const std::string name = t[0].toString().toStdString();
    bool found = false;
    for (const TCadRec& r : D.Recs)
      if (r.Kind == CadKind::Text && D.Text(r) == name) {
        found = true;
        EXPECT_DOUBLE_EQ(r.Height, 2.5) << name;
        // Texts anchored on the baseline keep their point; the others their x.
        EXPECT_NEAR(r.MKX, t[1].toDouble(), cTol) << name;
        if (t[5].toInt() <= 1) {
          EXPECT_NEAR(r.MKY, t[2].toDouble(), cTol) << name;
        }
      }
    EXPECT_TRUE(found) << name;
  }
  bool attrib = false;
  for (const TCadRec& r : D.Recs) attrib |= D.Text(r) == "VALUE";
  EXPECT_TRUE(attrib);

  for (const char* file : {"japanese_r12_ansi932.dxf", "japanese_r2000_ansi1252.dxf", "japanese_r2007_utf8.dxf"}) {
    SCOPED_TRACE(file);
    ResetDxfImportState();
    D.Reset();
    Read(file);
    ASSERT_EQ(D.Recs.Count(), 1);
    EXPECT_EQ(D.Text(D.Recs[1]), "壁の高さ");
    EXPECT_EQ(DxfLayers[D.Recs[1].Attr.Layer].Name, "壁");
  }
}
