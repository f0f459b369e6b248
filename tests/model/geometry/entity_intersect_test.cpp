#include "model/geometry/entity_intersect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kvtest::entity_intersect_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double kPi = 3.14159265358979323846;

TCadPrim Seg(double X1, double Y1, double X2, double Y2) {
  TCadPrim p;
  p.PrimKind = PrimKindSegment;
  p.X1 = X1;
  p.Y1 = Y1;
  p.X2 = X2;
  p.Y2 = Y2;
  return p;
}

TCadPrim Arc(double CX, double CY, double R, double SA, double EA, double Ratio = 1, double Slant = 0) {
  TCadPrim p;
  p.PrimKind = PrimKindArc;
  p.CX = CX;
  p.CY = CY;
  p.R = R;
  p.SA = SA;
  p.EA = EA;
  p.Slant = Slant;
  p.FlatRatio = Ratio;
  return p;
}

TCadPrim Bez(TPoint2D P0, TPoint2D P1, TPoint2D P2, TPoint2D P3) {
  TCadPrim p;
  p.PrimKind = PrimKindBezier;
  const TPoint2D pts[4] = {P0, P1, P2, P3};
  for (int i = 0; i < 4; ++i) {
    p.V[2 * i] = pts[i].X;
    p.V[2 * i + 1] = pts[i].Y;
  }
  return p;
}

TPoint2D Pt(double X, double Y) { return TPoint2D{X, Y}; }

struct THit {
  bool found = false;
  double x = 0, y = 0;
};

THit Intersect(std::int8_t Side, const TCadPrim& A, const TCadPrim& B, double PX, double PY) {
  Extended x = 1234, y = 1234;
  THit h;
  h.found = RecsIntersection(Side, A, B, PX, PY, x, y);
  h.x = static_cast<double>(x);
  h.y = static_cast<double>(y);
  return h;
}

TEST(EntityIntersect, ClosedFormPairs) {
  THit h = Intersect(-1, Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 1, 1e-15);
  EXPECT_NEAR(h.y, 1, 1e-15);
  // Crossing beyond the end of one segment: none.
  EXPECT_FALSE(Intersect(-1, Seg(0, 0, 0.5, 0.5), Seg(0, 2, 2, 0), 0, 0).found);

  // A segment and a circle: Side picks the crossing; the arc's range counts.
  const TCadPrim circle = Arc(0, 0, 10, 0, 2 * kPi);
  h = Intersect(1, Seg(-20, 0, 20, 0), circle, 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 10, 1e-12);
  h = Intersect(-1, circle, Seg(-20, 0, 20, 0), 0, 0);
  EXPECT_NEAR(h.x, -10, 1e-12);
  EXPECT_FALSE(Intersect(1, Seg(-20, 0, 5, 0), circle, 0, 0).found);  // the crossing lies beyond the segment
  const TCadPrim upper = Arc(0, 0, 10, 0.1, kPi - 0.1);
  EXPECT_FALSE(Intersect(1, Seg(-20, 0, 20, 0), upper, 0, 0).found);
  // An ellipse 10 by 5 met by a vertical line.
  h = Intersect(1, Seg(0, -20, 0, 20), Arc(0, 0, 10, 0, 2 * kPi, 0.5), 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 0, 1e-12);
  EXPECT_NEAR(h.y, 5, 1e-12);
}

TEST(EntityIntersect, PlainCirclesMeetAsWholeCircles) {
  // The arcs' ranges do not contain (4, 3), their full circles do.
  const TCadPrim a = Arc(0, 0, 5, 0, kPi / 6), b = Arc(8, 0, 5, kPi / 2 + 0.5, kPi);
  THit h = Intersect(-1, a, b, 4, 2);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.x, 4, 1e-12);
  EXPECT_NEAR(h.y, 3, 1e-12);
  // Equally near meeting points: the one found later (right of C1 -> C2) wins.
  h = Intersect(-1, a, b, 4, 0);
  EXPECT_NEAR(h.y, -3, 1e-12);
  EXPECT_FALSE(Intersect(1, a, b, 4, 2).found);  // numeric pairs answer Side -1 only
  EXPECT_FALSE(Intersect(-1, Arc(0, 0, 5, 0, 1), Arc(0, 0, 3, 0, 1), 0, 0).found);  // concentric
  // A negative radius is the same circle.
  h = Intersect(-1, Arc(0, 0, -5, 0, 1), b, 4, 2);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.y, 3, 1e-12);
}

// Reference points of the numeric pairs: tests/model/geometry/oracles/entity_intersect_oracle.py (the
// exact curves). The answers lie on Bezier approximations of the arcs and come from
// parameters settled to 1e-4, hence the tolerance.
TEST(EntityIntersect, NumericPairsNearestToTheCursor) {
  constexpr double tol = 3e-3;
  const TCadPrim ellipse = Arc(0, 0, 10, 0, 2 * kPi, 0.5);
  const TCadPrim curve = Bez(Pt(-12, 1), Pt(-4, 3), Pt(4, 3), Pt(12, 1));
  THit h = Intersect(-1, ellipse, curve, 9, 2);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 9.501022305805453, tol);
  EXPECT_NEAR(h.y, 1.5596934910894504, tol);
  h = Intersect(-1, curve, ellipse, -9, 2);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, -9.501022305805458, tol);
  EXPECT_NEAR(h.y, 1.5596934910894498, tol);
  EXPECT_FALSE(Intersect(1, ellipse, curve, 9, 2).found);

  // A tilted ellipse off the origin.
  const TCadPrim tilted = Arc(1, 2, 8, 0, 2 * kPi, 0.5, kPi / 6);
  const TCadPrim wave = Bez(Pt(-10, -6), Pt(-2, 12), Pt(4, -10), Pt(10, 8));
  h = Intersect(-1, tilted, wave, 7, 3);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 7.199166778614131, tol);
  EXPECT_NEAR(h.y, 2.2108823891086287, tol);
  h = Intersect(-1, wave, tilted, -6, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, -6.0411555197358995, tol);
  EXPECT_NEAR(h.y, 0.1433565375783199, tol);

  // An ellipse and a circle: both become Bezier runs.
  h = Intersect(-1, ellipse, Arc(8, 0, 4, 0, 2 * kPi), 7, 3);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 6.611491646467854, tol);
  EXPECT_NEAR(h.y, 3.7512723910923147, tol);

  // Two curves.
  const TCadPrim c1 = Bez(Pt(0, 0), Pt(3, 9), Pt(6, -9), Pt(9, 0));
  const TCadPrim c2 = Bez(Pt(0, 1), Pt(3, -8), Pt(6, 10), Pt(9, 1));
  h = Intersect(-1, c1, c2, 4, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 4.164806892496147, tol);
  EXPECT_NEAR(h.y, 0.5, tol);
}

TEST(EntityIntersect, SegmentsMeetCurvesAlongTheirWholeLine) {
  const TCadPrim curve = Bez(Pt(10, -5), Pt(12, -2), Pt(12, 2), Pt(10, 5));
  // The segment ends short of the curve; its line crosses it at (11.5, 0).
  THit h = Intersect(-1, Seg(0, 0, 5, 0), curve, 0, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 11.5, 1e-6);
  EXPECT_NEAR(h.y, 0, 1e-6);
  h = Intersect(-1, curve, Seg(0, 0, 5, 0), 0, 0);
  EXPECT_NEAR(h.x, 11.5, 1e-6);
  EXPECT_FALSE(Intersect(1, Seg(0, 0, 5, 0), curve, 0, 0).found);
  EXPECT_FALSE(Intersect(-1, Seg(0, 10, 5, 10), curve, 0, 0).found);

  // A straight curve is its chord.
  const TCadPrim straight = Bez(Pt(0, -5), Pt(0, -5), Pt(0, 5), Pt(0, 5));
  h = Intersect(-1, Seg(-1, 1, 1, 1), straight, 0, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.x, 0, 1e-15);
  EXPECT_NEAR(h.y, 1, 1e-15);
  EXPECT_FALSE(Intersect(-1, Seg(1, 1, 2, 1), straight, 0, 0).found);
  h = Intersect(-1, straight, Bez(Pt(-3, 2), Pt(-3, 2), Pt(3, 2), Pt(3, 2)), 0, 0);
  EXPECT_TRUE(h.found);
  EXPECT_NEAR(h.y, 2, 1e-15);
  // A straight curve across a circle: the crossing nearer to the cursor.
  h = Intersect(-1, Arc(0, 0, 3, 0, 2 * kPi), straight, 0, -4);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.y, -3, 1e-12);
  h = Intersect(-1, straight, Arc(0, 0, 3, 0, 2 * kPi), 0, 4);
  EXPECT_NEAR(h.y, 3, 1e-12);
  // A straight curve against a curved one.
  // (The crossing parameter is settled to 1e-4.)
  h = Intersect(-1, curve, Bez(Pt(0, 1), Pt(0, 1), Pt(20, 1), Pt(20, 1)), 0, 0);
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(h.y, 1, 1e-3);
}

// How far P lies off the ellipse of an arc primitive, measured along its own axes.
double OffEllipse(const TCadPrim& E, double X, double Y) {
  const double c = std::cos(E.Slant), s = std::sin(E.Slant);
  const double u = (X - E.CX) * c + (Y - E.CY) * s, v = -(X - E.CX) * s + (Y - E.CY) * c;
  const double a = std::fabs(E.R), b = std::fabs(E.R * E.FlatRatio);
  return std::fabs(std::hypot(u / a, v / b) - 1) * std::max(a, b);
}

// How far P lies off a Bezier curve, measured on a polyline of 200,001 samples.
double OffBezier(const TCadPrim& B, double X, double Y) {
  auto at = [&](double T) {
    const double u = 1 - T, b0 = u * u * u, b1 = 3 * T * u * u, b2 = 3 * T * T * u, b3 = T * T * T;
    return TPoint2D{b0 * B.V[0] + b1 * B.V[2] + b2 * B.V[4] + b3 * B.V[6],
                    b0 * B.V[1] + b1 * B.V[3] + b2 * B.V[5] + b3 * B.V[7]};
  };
  double best = 1e300;
  TPoint2D prev = at(0);
  for (int i = 1; i <= 200000; ++i) {
    const TPoint2D q = at(i / 200000.0);
    const double dx = q.X - prev.X, dy = q.Y - prev.Y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((X - prev.X) * dx + (Y - prev.Y) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(prev.X + t * dx - X, prev.Y + t * dy - Y));
    prev = q;
  }
  return best;
}

// Crossings found on the Bezier pieces of large ellipses are refined on the exact
// curves: they lie on both within the coordinate tolerance, where the pieces alone
// put them a few tenths off at a radius of 5000.
TEST(EntityIntersect, EllipseCrossingsLieOnTheExactCurves) {
  // Two copies of one ellipse about one centre, one turned by Alpha: they cross on
  // the bisecting directions Slant + Alpha / 2 + k pi / 2.
  struct TTurned {
    double R, Ratio, Slant, Alpha;
  } turned[] = {{5000, 0.5, 0.3, 0.8}, {5000, 0.3, -1.1, 1.9}, {20000, 0.6, 2.0, 0.5}};
  for (const TTurned& c : turned) {
    const TCadPrim a = Arc(100, -50, c.R, 0, 2 * kPi, c.Ratio, c.Slant);
    const TCadPrim b = Arc(100, -50, c.R, 0, 2 * kPi, c.Ratio, c.Slant + c.Alpha);
    for (int k = 0; k < 4; ++k) {
      const double phi = c.Slant + c.Alpha / 2 + k * kPi / 2, psi = phi - c.Slant;
      const double rho = 1 / std::hypot(std::cos(psi) / c.R, std::sin(psi) / (c.R * c.Ratio));
      const double x = 100 + rho * std::cos(phi), y = -50 + rho * std::sin(phi);
      const THit h = Intersect(-1, a, b, x + 0.01 * c.R, y - 0.01 * c.R);
      ASSERT_TRUE(h.found) << c.R << " " << k;
      EXPECT_LT(std::hypot(h.x - x, h.y - y), 0.001) << c.R << " " << k;
    }
  }
  // Ellipses of their own, and ellipses against a curve: the point lies on both.
  struct TPair {
    TCadPrim A, B;
    double PX, PY;
  } pairs[] = {
      {Arc(0, 0, 5000, 0, 2 * kPi, 0.5, 0.3), Arc(3000, 1000, 4000, 0, 2 * kPi, 0.7, -0.4), -700, 2350},
      {Arc(0, 0, 5000, 0, 2 * kPi, 0.5, 0.3), Arc(3000, 1000, 4000, 0, 2 * kPi, 0.7, -0.4), 2300, -1700},
      {Arc(0, 0, 5000, 0.5, 4.0, 0.4, 1.2), Arc(-2000, 500, 3000, 0, 2 * kPi, 1, 0), -600, 3100},
      {Arc(0, 0, 5000, 0.5, 4.0, 0.4, 1.2), Arc(-2000, 500, 3000, 0, 2 * kPi, 1, 0), -2550, -2400},
      {Arc(0, 0, 5000, 0, 2 * kPi, 0.5), Bez(Pt(-6000, 500), Pt(-2000, 1500), Pt(2000, 1500), Pt(6000, 500)), 4700, 1000},
      {Bez(Pt(-6000, 500), Pt(-2000, 1500), Pt(2000, 1500), Pt(6000, 500)), Arc(0, 0, 5000, 0, 2 * kPi, 0.5), -4700, 1000},
      {Arc(500, 1000, 4000, 0, 2 * kPi, 0.5, kPi / 6), Bez(Pt(-5000, -3000), Pt(-1000, 6000), Pt(2000, -5000), Pt(5000, 4000)), 3500, 1500},
  };
  for (const TPair& c : pairs) {
    const THit h = Intersect(-1, c.A, c.B, c.PX, c.PY);
    ASSERT_TRUE(h.found) << c.PX << "," << c.PY;
    for (const TCadPrim* p : {&c.A, &c.B}) {
      const double off = p->PrimKind == PrimKindArc ? OffEllipse(*p, h.x, h.y) : OffBezier(*p, h.x, h.y);
      EXPECT_LT(off, 0.001) << c.PX << "," << c.PY;
    }
  }
}

// Angles are not normalised after a transformation: an arc whose end lies more than a
// turn below its start is the arc of its angles taken modulo a turn. NaN or infinite
// angles give no intersection, never an exception.
TEST(EntityIntersect, ArcAnglesOfAnySizeAndNonFiniteAngles) {
  const TCadPrim wild = Arc(0, 0, 5, 7, 0.1, 0.5, 0.3);
  const TCadPrim tame = Arc(0, 0, 5, 7 - 2 * kPi, 0.1, 0.5, 0.3);
  const TCadPrim others[] = {Seg(-8, 1, 8, 1.5), Arc(2, 1, 3, 0, 2 * kPi, 0.6, 0.2),
                             Bez(Pt(-6, -1), Pt(-2, 4), Pt(2, 4), Pt(6, -1))};
  for (const TCadPrim& other : others)
    for (double px : {-4.0, 4.0}) {
      THit w, t;
      ASSERT_NO_THROW(w = Intersect(-1, wild, other, px, 1));
      t = Intersect(-1, tame, other, px, 1);
      EXPECT_EQ(w.found, t.found) << int(other.PrimKind) << " " << px;
      if (!w.found || !t.found) continue;
      EXPECT_NEAR(w.x, t.x, 1e-9) << int(other.PrimKind) << " " << px;
      EXPECT_NEAR(w.y, t.y, 1e-9) << int(other.PrimKind) << " " << px;
    }
  const double bad[] = {NAN, INFINITY, -INFINITY, 1e308};
  // Every other element: segments and plain circles (solved in closed form) included.
  const TCadPrim arcs[] = {Arc(0, 0, 5, 0.5, 2.5, 0.5, 0.3), Arc(0, 0, 5, 0.5, 2.5)};
  const TCadPrim plainCircle = Arc(2, 1, 4, 0, 2 * kPi);
  for (double angle : bad)
    for (const TCadPrim& base : arcs)
      for (const TCadPrim* other : {&others[0], &others[1], &others[2], &plainCircle})
        for (bool start : {true, false}) {
          TCadPrim arc = base;
          (start ? arc.SA : arc.EA) = angle;
          for (std::int8_t side : {std::int8_t(-1), std::int8_t(1)}) {
            THit h, r;
            ASSERT_NO_THROW(h = Intersect(side, arc, *other, 3, 1)) << angle;
            ASSERT_NO_THROW(r = Intersect(side, *other, arc, 3, 1)) << angle;
            if (!std::isfinite(angle)) {
              EXPECT_FALSE(h.found) << angle << " " << int(other->PrimKind) << " ratio " << arc.FlatRatio;
              EXPECT_FALSE(r.found) << angle << " " << int(other->PrimKind) << " ratio " << arc.FlatRatio;
            }
          }
        }
}

TEST(EntityIntersect, OtherKindsNeverMeet) {
  TCadPrim point;
  point.PrimKind = PrimKindPoint;
  Extended x = 7, y = 7;
  EXPECT_FALSE(RecsIntersection(-1, point, Seg(0, 0, 1, 1), 0, 0, x, y));
  EXPECT_FALSE(RecsIntersection(-1, Arc(0, 0, 1, 0, 1), point, 0, 0, x, y));
  EXPECT_EQ(x, 7);  // left untouched
}

}  // namespace

}  // namespace kvtest::entity_intersect_test
