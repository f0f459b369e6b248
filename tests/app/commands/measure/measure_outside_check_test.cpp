// The measuring results judged by outside tools through /usr/bin/python3: polygon
// areas and centroids by shapely, the three rounding modes by Python's decimal on
// exactly held values, and the Shift-JIS bytes of the marks by Python's cp932.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "app/commands/measure/measure_results.h"
#include "model/entities/entity_builders.h"
#include "support/test_support.h"

namespace kvtest::measure_outside_check_test {  // own namespace: the test sources are compiled several to a unit

namespace {

std::string Num(double V) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", V);
  return buf;
}

std::string Hex(double V) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", V);
  return buf;
}

std::string HexBytes(const std::string& S) {
  std::string h;
  char b[3];
  for (unsigned char c : S) {
    std::snprintf(b, sizeof b, "%02x", c);
    h += b;
  }
  return h;
}

std::string CellOf(const TMeasureOutput& Out, int Row, int Col) {
  for (const TMeasureCell& c : Out.Cells)
    if (c.Row == Row && c.Col == Col) return c.Text;
  return std::string();
}

std::string Trimmed(const std::string& S) {
  const std::size_t a = S.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : S.substr(a);
}

std::string RunCheck(const std::string& Cases) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromStdString(::kvtest::SourcePath("tests/tools/measure_check.py"))});
  if (!p.waitForStarted(30000)) return "python3 did not start";
  p.write(Cases.data(), qint64(Cases.size()));
  p.closeWriteChannel();
  if (!p.waitForFinished(300000)) return "python3 did not finish";
  if (p.exitCode() != 0) return p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

// Random star-shaped outlines (convex and not, either sense) measured as the polygon
// kind, 12 decimals in mm at 1/1: every growing area and the centroid.
std::string PolygonCases() {
  std::mt19937 rng(62);
  std::uniform_real_distribution<double> radius(5, 50), centre(-10, 10), turn(0.05, 1.0);
  std::uniform_int_distribution<int> corners(3, 14);
  TMeasureLook look;
  look.Digits = 12;
  std::string cases;
  for (int k = 0; k < 24; ++k) {
    const int n = corners(rng);
    std::vector<double> angles;
    double a = 0;
    for (int i = 0; i < n; ++i) angles.push_back(a += turn(rng));
    const double scale = 2 * M_PI / (a + turn(rng));
    const double cx = centre(rng), cy = centre(rng);
    std::vector<TPoint2D> pts;
    for (double t : angles) {
      const double r = k % 3 == 0 ? 30 : radius(rng);
      pts.push_back({cx + r * std::cos(t * scale), cy + r * std::sin(t * scale)});
    }
    if (k % 2) std::reverse(pts.begin(), pts.end());
    TAry_CadRec recs;
    TAry_CadCutArea areas(1);
    std::uint32_t id = 0;
    for (int i = 0; i + 1 < n; ++i)
      AddLineRec(false, id, 0, pts[std::size_t(i)].X, pts[std::size_t(i)].Y, pts[std::size_t(i) + 1].X,
                 pts[std::size_t(i) + 1].Y, 0, 0, 0, 0, TCadAttr{}, recs, areas);
    TMeasureInput in;
    in.Kind = MeasureKind::Polygon;
    in.Recs = &recs;
    in.Count = recs.Count();
    in.Step = 1;
    const TMeasureOutput out = ComputeMeasureResult(in, look);
    cases += "poly " + std::to_string(n);
    for (const TPoint2D& p : pts) cases += " " + Num(p.X) + " " + Num(p.Y);
    for (int j = 3; j <= n; ++j) cases += " " + Trimmed(CellOf(out, j, 3));
    cases += " " + CellOf(out, n + 2, 1) + " " + CellOf(out, n + 2, 2) + "\n";
  }
  return cases;
}

// Values k / 1024 and exact halves (held exactly, and so is every scaled value) in all
// three modes.
std::string RoundingCases() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> k(-200000, 200000), digits(0, 6);
  std::string cases;
  for (int i = 0; i < 300; ++i) {
    // Every fourth value sits exactly on a half of its last decimal: (2i + 1) / 2^(n+1)
    // times 10^n is (2i + 1) / 2 times 5^n.
    const int n = digits(rng);
    const double held = i % 4 == 0 ? (2.0 * (k(rng) / 64) + 1) / std::ldexp(1.0, n + 1) : k(rng) / 1024.0;
    for (int mode = 0; mode < 3; ++mode) {
      TMeasureLook look;
      look.Rounding = mode;
      look.Digits = n;
      cases += "round " + std::to_string(mode + 1) + " " + std::to_string(n) + " " + Hex(held) + " " +
               MeasureRoundedText(look, held) + "\n";
    }
  }
  return cases;
}

std::string ByteCases() {
  TMeasureLook dms;
  dms.Dms = true;
  const struct {
    std::string Ours;
    const char* Utf8;
  } marks[] = {{"°′″㎡", u8"°′″㎡"},
               {Trimmed(MeasureAngleText(dms, 30.5)), u8"30°30′00″"},
               {ComposeMeasureText(MeasureKind::Polygon, 0, false, 0, 0, "  12.5"), u8"12.5m㎡"},
               {ComposeMeasureText(MeasureKind::Polygon, 1, false, 0, 0, "  12.5"), u8"12.5c㎡"},
               {ComposeMeasureText(MeasureKind::Polygon, 2, true, 0, 0, "  12.5"), u8"12.5㎡"}};
  std::string cases;
  for (const auto& m : marks)
    cases += "bytes " + HexBytes(m.Ours) + " " + HexBytes(reinterpret_cast<const char*>(m.Utf8)) + "\n";
  return cases;
}

TEST(MeasureOutsideCheck, ShapelyDecimalAndCp932AgreeWithTheResults) {
  const std::string cases = PolygonCases() + RoundingCases() + ByteCases();
  EXPECT_EQ(RunCheck(cases), "");
}

}  // namespace

}  // namespace kvtest::measure_outside_check_test
