// Random regular polygons, arcs through three points and tangent circles judged by
// sympy (through /usr/bin/python3): each construction's result against sympy's own
// regular polygon, circle through three points and distances, to 1e-9.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "app/commands/circle/circle_geometry.h"
#include "app/commands/rect/polygon_geometry.h"
#include "support/test_support.h"

namespace kvtest::circle_outside_check_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Writes one text line per case, holding the input and the result of the geometry code, and feeds
// them all at once to a Python script, which must exit with 0 and print nothing. Num gives 17
// significant digits, enough to read back the same double, and PickText does the same for a pick.
// The test adds polygon, arc and tangent circle lines in turn. All stages draw from one generator
// with a fixed seed, so an extra draw in one changes every case after it.
std::string Num(double V) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", V);
  return buf;
}

// The letter tells the reader how many numbers follow: two after P, four after L, three after C.
// The closing space lets several picks be joined as they are.
std::string PickText(const TTangentPick& P) {
  switch (P.Kind) {
    case TTangentPick::Point: return "P " + Num(P.P1.X) + " " + Num(P.P1.Y) + " ";
    case TTangentPick::Line:
      return "L " + Num(P.P1.X) + " " + Num(P.P1.Y) + " " + Num(P.P2.X) + " " + Num(P.P2.Y) + " ";
    default: return "C " + Num(P.P1.X) + " " + Num(P.P1.Y) + " " + Num(P.Radius) + " ";
  }
}

TEST(CircleOutsideCheck, SympyAgreesWithPolygonsArcsAndTangentCircles) {
  std::mt19937 rng(51);
  std::uniform_real_distribution<double> coord(-50, 50), radius(1, 12);
  std::uniform_int_distribution<int> corners(3, 12), kind(0, 2);
  std::string cases;
  int count = 0;
  for (int i = 0; i < 18; ++i) {
    const int mode = 1 + i % 3, n = corners(rng);
    // Modes 1 and 2 each come up with atSide on and off: i = 0 gives mode 1 off, i = 1 mode 2 on,
    // i = 3 mode 1 on, i = 4 mode 2 off. Mode 3 has no such choice.
    const bool atSide = i % 2 == 1 && mode != 3;
    const TPoint2D a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
    const TRegularPolygon g = mode == 3 ? PolygonFromSide(n, a, b) : PolygonFromCentre(mode, atSide, n, a, b);
    const TAry_Point2D v = PolygonVertices(g);
    cases += "poly " + std::to_string(n) + " " + std::to_string(mode) + " " + (atSide ? "1 " : "0 ") + Num(a.X) +
             " " + Num(a.Y) + " " + Num(b.X) + " " + Num(b.Y);
    for (int k = 0; k < n; ++k) cases += " " + Num(v[std::size_t(k)].X) + " " + Num(v[std::size_t(k)].Y);
    cases += "\n";
    ++count;
  }
  for (int i = 0; i < 18; ++i) {
    const TPoint2D p1{coord(rng), coord(rng)}, p2{coord(rng), coord(rng)}, p3{coord(rng), coord(rng)};
    TCircleArc arc;
    if (!ArcThroughPoints(p1, p2, p3, arc)) continue;
    cases += "arc3 " + Num(p1.X) + " " + Num(p1.Y) + " " + Num(p2.X) + " " + Num(p2.Y) + " " + Num(p3.X) + " " +
             Num(p3.Y) + " " + Num(arc.Centre.X) + " " + Num(arc.Centre.Y) + " " + Num(arc.Radius) + " " +
             Num(arc.Start) + " " + Num(arc.End) + "\n";
    ++count;
  }
  // Fills every field whatever the kind, so each pick takes the same five numbers; PickText writes
  // only those its kind uses.
  auto randomPick = [&](int Kind) {
    TTangentPick p;
    p.Kind = TTangentPick::TKind(Kind);
    p.P1 = {coord(rng) / 3, coord(rng) / 3};
    p.P2 = {coord(rng) / 3, coord(rng) / 3};
    p.Radius = radius(rng);
    return p;
  };
  TTangentCandidates found;
  int circles = 0;
  // The limit is tested between rounds, and one round can add several circles, so the total may
  // pass 80.
  for (int i = 0; i < 120 && circles < 80; ++i) {
    const bool fixed = i % 3 == 0;
    const TTangentPick a = randomPick(kind(rng)), b = randomPick(kind(rng)), c = randomPick(kind(rng));
    if (fixed) TangentCirclesR(radius(rng), a, b, found);
    else TangentCircles3(a, b, c, found);
    // With a fixed radius the third pick was drawn but not used, so it is left out of the line.
    const std::string picks = PickText(a) + PickText(b) + (fixed ? std::string() : PickText(c));
    for (std::int32_t k = 0; k < found.Count; ++k) {
      const TXorShape& s = found.Shapes[std::size_t(k)];
      cases += "touch " + picks + Num(s.V1) + " " + Num(s.V2) + " " + Num(s.V4) + "\n";
      ++circles;
    }
  }
  count += circles;
  // Without this a construction that finds no circles would pass, as there would be nothing to
  // disagree with.
  ASSERT_GT(circles, 40);

  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromStdString(::kvtest::SourcePath("tests/tools/circle_sympy_check.py"))});
  ASSERT_TRUE(p.waitForStarted(30000));
  p.write(cases.data(), qint64(cases.size()));
  // Ends the script's standard input; a reader that waits for the end of its input would otherwise
  // not finish.
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(300000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(p.readAllStandardOutput().toStdString(), "") << count << " cases";
}

}  // namespace

}  // namespace kvtest::circle_outside_check_test
