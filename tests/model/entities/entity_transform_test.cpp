#include "model/entities/entity_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "entity_fixtures.h"
#include "model/records/cad_rec_bytes.h"
#include "model/environment/main_settings.h"
#include "model/geometry/prim_query.h"

namespace kvtest::entity_transform_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180;

std::vector<std::uint8_t> WriteCadRecBytes(const TCadRec& R) {
  TMemoryStream s;
  WriteCadRec(s, R);
  return s.Bytes();
}

void Scale(TCadRec& R, double SX, double SY, double Rotation = 0, double PX = 0, double PY = 0) {
  TransformRec(R, true, true, Rotation, PX, PY, 0, 0, SX, SY);
}

TCadRec TextRec(std::uint8_t Posi) {
  TCadRec t;
  t.Kind = CadKind::Text;
  t.MKX = 2;
  t.MKY = 1;
  t.MKX2 = 6;
  t.MKY2 = 1;
  t.Height = 3;
  t.Width = 2;
  t.Pitch = 1;
  t.Posi = Posi;
  t.TextIniID = 4;
  return t;
}

TEST(EntityTransformTest, APlainMoveMovesEveryKindAndNothingElse) {
  std::vector<TCadRec> recs{PointRec(1, 2), LineRec(0, 0, 3, 4), TextRec(5), VertexRec(1, 1, 2, 3),
                            InsertRec(1, 5, 5)};
  TCadRec circle;
  circle.Kind = CadKind::Circle;
  circle.CX = 1;
  circle.R = 2;
  circle.FlatRatio = 0.5;
  circle.Slant = 0.3;
  recs.push_back(circle);
  for (TCadRec r : recs) {
    TCadRec moved = r;
    TransformRec(moved, true, true, 0, 0, 0, 10, -5, 1, 1);
    TCadRec back = moved;
    TransformRec(back, true, true, 0, 0, 0, -10, 5, 1, 1);
    EXPECT_EQ(WriteCadRecBytes(back), WriteCadRecBytes(r)) << "kind " << int(r.Kind);
  }
  TCadRec text = TextRec(5);
  TransformRec(text, true, true, 0, 0, 0, 10, -5, 1, 1);
  EXPECT_EQ(text.MKX, 12);
  EXPECT_EQ(text.MKY2, -4);
  EXPECT_EQ(text.TextIniID, 4);
}

// A move about the origin takes a shorter way than the general map; moved about any
// other pivot (whose term of the shift is the same zero) the general map must give
// every record bit for bit the same: every kind, zeros of both signs, NaN, infinities,
// negative sizes, fixed end shapes, text styles, turns by +0 and -0.
TEST(EntityTransformTest, AMoveAboutTheOriginIsTheGeneralMapBitForBit) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const double values[] = {0.0, -0.0, 1.0, -2.5, 1e-310, 3e300, -inf, inf, nan, 0.1, 7.25, -1234.5678};
  std::mt19937 rng(5);
  const auto value = [&] { return values[rng() % std::size(values)]; };
  const std::uint8_t kinds[] = {CadKind::Point, CadKind::Line, CadKind::Circle, CadKind::Arc, CadKind::Text,
                                CadKind::Vertex, CadKind::Rectangle, CadKind::Oval, CadKind::Insert, CadKind::Image};
  for (int i = 0; i < 4000; ++i) {
    TCadRec r;
    r.Kind = kinds[static_cast<std::size_t>(i) % std::size(kinds)];
    for (double* f : {&r.X, &r.Y, &r.X1, &r.Y1, &r.X2, &r.Y2, &r.CX, &r.CY, &r.R, &r.SA, &r.EA, &r.Slant, &r.MKX,
                      &r.MKY, &r.MKX2, &r.MKY2, &r.Height, &r.Width, &r.Pitch, &r.Angle, &r.DotAngle, &r.EdgeSize1,
                      &r.EdgeSize2, &r.InX, &r.InY, &r.OutX, &r.OutY, &r.BX, &r.BY, &r.XScale, &r.YScale,
                      &r.Box.OrgX, &r.Box.OrgY, &r.Box.Width, &r.Box.Height, &r.Box.Angle})
      *f = value();
    r.FlatRatio = i % 3 == 0 ? 1.0 : value();
    r.EdgeScaleFix = i % 4 == 0;
    r.TextIniID = static_cast<std::uint8_t>(i % 3);
    r.Posi = static_cast<std::uint8_t>(1 + i % 9);
    const double dx = value(), dy = value(), turn = i % 2 == 0 ? 0.0 : -0.0;
    const bool inserts = i % 5 != 0;
    TCadRec shortWay = r, general = r;
    TransformRec(shortWay, inserts, false, turn, 0.0, -0.0, dx, dy, 1, 1);
    TransformRec(general, inserts, false, turn, 1.0, -1.0, dx, dy, 1, 1);
    ASSERT_EQ(WriteCadRecBytes(shortWay), WriteCadRecBytes(general)) << "case " << i << ", kind " << int(r.Kind);
  }
}

// The stored bytes of every kind's fields of R, whatever its kind: a move that touched a
// field of another kind shows too.
std::vector<std::uint8_t> EveryKindsBytes(TCadRec R) {
  std::vector<std::uint8_t> all;
  for (std::uint8_t kind : {CadKind::Point, CadKind::Line, CadKind::Circle, CadKind::Text, CadKind::Vertex,
                            CadKind::Insert, CadKind::Kind11, CadKind::Image}) {
    R.Kind = kind;
    const std::vector<std::uint8_t> b = WriteCadRecBytes(R);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// MoveRecWithBox is the general map of a move with the boxes, bit for bit, for every kind: both
// zeros, NaN in the records (a signalling one too), infinities, subnormals, sums that round twice in
// Extended, boxes level, on quarter turns, slanted and negative, first, middle and last
// vertices, fixed end shapes and text styles.
TEST(EntityTransformTest, MoveRecIsTheGeneralMoveWithBoxesBitForBit) {
  const double nan = std::nan(""), inf = HUGE_VAL, snan = std::numeric_limits<double>::signaling_NaN();
  const double values[] = {0.0,  -0.0,  1.0,  -2.5,   1e-310, -4e-320, 3e300, -1.7e308, -inf, inf, nan, snan, -nan,
                           0.1,  7.25,  1e16, -1234.5678, 1.0000000000000002, 0x1.0000002p-53};
  const double boxAngles[] = {0.0, -0.0, Pi / 2, Pi, -Pi / 2, 3 * Pi / 2, 2 * Pi, 1e-12, 0.3, -2.1, nan, inf};
  std::mt19937 rng(17);
  const auto value = [&] {
    if (rng() % 4 == 0) return std::ldexp(static_cast<double>(rng()) - 2147483648.0, static_cast<int>(rng() % 80) - 50);
    return values[rng() % std::size(values)];
  };
  const std::uint8_t kinds[] = {CadKind::Point, CadKind::Line,      CadKind::Circle, CadKind::Arc,
                                CadKind::Text,  CadKind::Vertex,    CadKind::Rectangle, CadKind::Oval,
                                CadKind::Insert, CadKind::Kind11,   CadKind::Image};
  for (int i = 0; i < 6000; ++i) {
    TCadRec r;
    r.Kind = kinds[static_cast<std::size_t>(i) % std::size(kinds)];
    for (double* f : {&r.X, &r.Y, &r.X1, &r.Y1, &r.X2, &r.Y2, &r.CX, &r.CY, &r.R, &r.SA, &r.EA, &r.Slant, &r.MKX,
                      &r.MKY, &r.MKX2, &r.MKY2, &r.Height, &r.Width, &r.Pitch, &r.Angle, &r.DotAngle, &r.EdgeSize1,
                      &r.EdgeSize2, &r.InX, &r.InY, &r.OutX, &r.OutY, &r.BX, &r.BY, &r.XScale, &r.YScale, &r.XPitch,
                      &r.YPitch, &r.Box.BaseX, &r.Box.BaseY, &r.Box.OrgX, &r.Box.OrgY, &r.Box.Width, &r.Box.Height})
      *f = value();
    if (i % 3 == 0) r.Box.Width = std::fabs(r.Box.Width), r.Box.Height = std::fabs(r.Box.Height);
    r.Box.Angle = i % 2 == 0 ? boxAngles[(i / 2) % std::size(boxAngles)] : value();
    r.Box.BaseType = static_cast<std::uint8_t>(1 + i % 9);
    r.FlatRatio = i % 3 == 0 ? 1.0 : value();
    r.EdgeScaleFix = i % 4 == 0;
    r.TextIniID = static_cast<std::uint8_t>(i % 3);
    r.Posi = static_cast<std::uint8_t>(1 + i % 9);
    r.PointFlag = static_cast<std::uint8_t>(i % 5);
    // Never a move by a NaN: which of two NaNs an x87 sum keeps depends on the order
    // the compiler loads them in, in the general map as in any other.
    const auto move = [&] {
      for (;;)
        if (const double v = value(); !std::isnan(v)) return v;
    };
    const double dx = move(), dy = move();
    TCadRec moved = r, general = r;
    MoveRecWithBox(moved, dx, dy);
    TransformRec(general, true, true, 0, 0, 0, dx, dy, 1, 1);
    const std::vector<std::uint8_t> a = EveryKindsBytes(moved), b = EveryKindsBytes(general);
    ASSERT_TRUE(a == b) << "case " << i << ", kind " << int(r.Kind) << ", byte "
                        << std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
  }
}

// Whole drawings of lines, rectangles, points, texts, circles and arcs whose boxes lie
// level, on quarter turns, at -0 and slanted, moved (with and without their boxes),
// turned, scaled and mirrored about pivots: the bytes of the results are pinned, so
// that a faster way through the map must give every record bit for bit what it gave.
// Unequal scales re-measure ellipses through atan2 in extended precision, which is the
// x87 FPATAN instruction, whose last bit can differ between processor makers (AMD and
// Intel): such a case holds the pin of each.
TEST(EntityTransformTest, MapsOfWholeDrawingsArePinnedBitForBit) {
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "pinned for the 80-bit extended type";
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  TAry_CadRec recs;
  const std::uint8_t kinds[] = {CadKind::Line, CadKind::Circle, CadKind::Arc, CadKind::Text, CadKind::Point,
                                CadKind::Rectangle};
  for (int i = 0; i < 60000; ++i) {
    TCadRec& r = recs.Append();
    r.Handle = static_cast<std::uint32_t>(i + 1);
    r.Kind = kinds[i % 6];
    // The values are drawn in one order for every kind; each kind takes its own (the
    // kinds' geometry fields share their bytes).
    const double x1 = 1000 * u(rng), y1 = 1000 * u(rng), x2 = 1000 * u(rng), y2 = 1000 * u(rng);
    const double radius = 50 * u(rng);
    const double flat = i % 5 ? 1 : 1 + u(rng) * 0.5;
    const double sa = 3 * u(rng), ea = 3 * u(rng), slant = i % 4 ? 0 : u(rng);
    const double angle = i % 3 ? u(rng) : 0;
    switch (r.Kind) {
      case CadKind::Line:
      case CadKind::Rectangle: r.X1 = x1, r.Y1 = y1, r.X2 = x2, r.Y2 = y2; break;
      case CadKind::Point: r.X = x1, r.Y = y1; break;
      case CadKind::Circle:
      case CadKind::Arc:
        r.CX = x1, r.CY = y1, r.R = radius, r.FlatRatio = flat, r.SA = sa, r.EA = ea, r.Slant = slant;
        break;
      default: r.MKX = x1, r.MKY = y1, r.Height = 5, r.Width = 5, r.Angle = angle; break;
    }
    r.Box.OrgX = x1, r.Box.OrgY = y1, r.Box.Width = 30 * (u(rng) + 1), r.Box.Height = 20 * (u(rng) + 1);
    const double boxAngles[] = {0, 1.5707963267948966, -0.0, 3.141592653589793};
    r.Box.Angle = i % 7 < 4 ? boxAngles[i % 7] : 3 * u(rng);
    r.Box.BaseX = x1, r.Box.BaseY = y1, r.Box.BaseType = static_cast<std::uint8_t>(1 + i % 9);
  }
  struct TMapCase {
    double Rotation, PivotX, PivotY, MoveX, MoveY, ScaleX, ScaleY;
    bool Box;
    std::uint64_t Hash, OtherMakersHash = 0;
  };
  const TMapCase maps[] = {
      {0, 0, 0, 12.5, -7.25, 1, 1, true, 0x8937a21fca1482a5}, {0, 0, 0, 12.5, -7.25, 1, 1, false, 0x70f61e18f9991f05},
      {0.3, 5, 6, 1, 2, 1, 1, true, 0x0c7e30ef2ae250af},
      {0, 3, 4, 0, 0, 2.5, 0.5, true, 0x968613f5829e6888, 0x587bb7389f50ae8f},
      {0, 0, 0, 0, 0, -1, 1, true, 0x6b7f7a746e61864c},       {1.1, -3, 2, 4, 4, -2, 3, true, 0x98b7bee0f7ce6e1c},
      {0, 0, 0, 1e-3, 1e6, 1, 1, true, 0xc230fffdb1f17d97},
  };
  for (const TMapCase& m : maps) {
    TAry_CadRec mapped = recs;
    for (TCadRec& r : mapped) TransformRec(r, true, m.Box, m.Rotation, m.PivotX, m.PivotY, m.MoveX, m.MoveY, m.ScaleX, m.ScaleY);
    TMemoryStream bytes;
    ASSERT_TRUE(WriteCadRecs(bytes, mapped));
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const std::uint8_t b : bytes.Bytes()) hash = (hash ^ b) * 1099511628211ull;
    EXPECT_TRUE(hash == m.Hash || (m.OtherMakersHash != 0 && hash == m.OtherMakersHash))
        << std::hex << hash << std::dec << ": turn " << m.Rotation << ", move " << m.MoveX << " " << m.MoveY
        << ", scales " << m.ScaleX << " " << m.ScaleY << (m.Box ? ", with boxes" : "");
  }
}

// The exports take a moved point, line, rectangle, vertex, circle or arc from MoveCoordinates
// instead of moving a copy of the record: for every pair of values (both zeros, NaN,
// infinities, subnormals, sums that round twice in Extended) it must give what the
// moved record holds, bit for bit; the other kinds it leaves to the copy.
TEST(EntityTransformTest, MovedCoordinatesAreTheMovedRecordsBitForBit) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const double values[] = {0.0,  -0.0, 1.0,        -2.5, 1e-310, -4e-320, 3e300, -inf, inf,
                           nan,  0.1,  -1234.5678, 1e16, 1.0000000000000002, -3.0000000000000004, 1e-16,
                           0x1.0000002p-53};  // 1 plus this rounds to a tie in Extended, then down to 1
  constexpr int n = static_cast<int>(std::size(values));
  std::mt19937 rng(11);
  const auto random = [&] {
    const double mantissa = static_cast<double>(rng() | 1);
    return std::ldexp(rng() % 2 ? mantissa : -mantissa, static_cast<int>(rng() % 90) - 60);
  };
  const auto bits = [](double V) {
    std::uint64_t b = 0;
    std::memcpy(&b, &V, sizeof b);
    return b;
  };
  const std::uint8_t kinds[] = {CadKind::Point, CadKind::Line, CadKind::Rectangle, CadKind::Vertex, CadKind::Circle,
                                CadKind::Arc};
  for (int i = 0; i < 20000; ++i) {
    const double a = i < n * n ? values[i % n] : random(), m = i < n * n ? values[i / n] : random();
    TCadRec r;
    r.Kind = kinds[i % 6];
    r.X = r.X1 = r.InY = r.DotAngle = r.CX = r.SA = a;
    r.Y = r.Y1 = r.OutX = r.CY = m;
    r.X2 = r.InX = r.EA = -a;
    r.Y2 = r.OutY = r.Slant = a * 3;
    r.FlatRatio = i % 3 == 0 ? 0.5 : 1.0;  // a level circle or arc takes its slant into its angles
    r.Box.Angle = i % 5 == 0 ? 0.0 : i % 5 == 1 ? -0.0 : i % 5 == 2 ? 1e-9 : i % 5 == 3 ? nan : m;
    TCadRec moved = r;
    TransformRec(moved, true, false, 0, 0, 0, m, a, 1, 1);
    TMovedCoordinates c;
    ASSERT_TRUE(MoveCoordinates(r, m, a, c));
    const bool point = r.Kind == CadKind::Point, vertex = r.Kind == CadKind::Vertex;
    std::vector<std::pair<double, double>> fields;
    if (point || vertex) fields = {{c.X, moved.X}, {c.Y, moved.Y}};
    if (point) fields.push_back({c.DotAngle, moved.DotAngle});
    if (vertex) fields.insert(fields.end(), {{c.InX, moved.InX}, {c.InY, moved.InY}, {c.OutX, moved.OutX}, {c.OutY, moved.OutY}});
    if (r.Kind == CadKind::Line || r.Kind == CadKind::Rectangle)
      fields = {{c.X1, moved.X1}, {c.Y1, moved.Y1}, {c.X2, moved.X2}, {c.Y2, moved.Y2}};
    if (r.Kind == CadKind::Circle || r.Kind == CadKind::Arc)
      fields = {{c.CX, moved.CX}, {c.CY, moved.CY}, {c.SA, moved.SA}, {c.EA, moved.EA}, {c.Slant, moved.Slant}};
    for (std::size_t k = 0; k < fields.size(); ++k)
      ASSERT_EQ(bits(fields[k].first), bits(fields[k].second)) << "case " << i << ", kind " << int(r.Kind) << ", field " << k;
  }
  TMovedCoordinates c;
  for (std::uint8_t kind : {CadKind::Text, CadKind::Oval, CadKind::Insert, CadKind::Image}) {
    TCadRec r;
    r.Kind = kind;
    EXPECT_FALSE(MoveCoordinates(r, 1, 2, c)) << int(kind);
  }
}

TEST(EntityTransformTest, EndShapesFollowTheXScaleUnlessFixed) {
  TCadRec line = LineRec(0, 0, 1, 1);
  line.EdgeSize1 = 1;
  line.EdgeSize2 = 2;
  TCadRec fixed = line;
  fixed.EdgeScaleFix = true;
  Scale(line, 2, 3);
  Scale(fixed, 2, 3);
  EXPECT_EQ(line.EdgeSize1, 2);
  EXPECT_EQ(line.EdgeSize2, 4);
  EXPECT_EQ(line.X2, 2);
  EXPECT_EQ(line.Y2, 3);
  EXPECT_EQ(fixed.EdgeSize2, 2);
}

TEST(EntityTransformTest, MirroredTextsShowTheMirrorInTheirFlags) {
  TCadRec both = TextRec(1);
  Scale(both, -1, -1);
  EXPECT_TRUE(both.Horizontal);
  EXPECT_TRUE(both.Vertical);
  EXPECT_EQ(both.Posi, 9);
  EXPECT_EQ(both.MKX, -2);
  EXPECT_EQ(both.MKY, -1);
  EXPECT_EQ(both.Angle, 0);
  EXPECT_EQ(both.Height, 3);

  TCadRec sideways = TextRec(3);
  Scale(sideways, -1, 1);
  EXPECT_TRUE(sideways.Horizontal);
  EXPECT_FALSE(sideways.Vertical);
  EXPECT_EQ(sideways.Posi, 9);
  EXPECT_EQ(sideways.TextIniID, 0);
}

TEST(EntityTransformTest, UnequalScalesAreReadOffTheTextsVectors) {
  TCadRec t = TextRec(3);
  t.Angle = Pi / 2;
  Scale(t, 2, 1);
  EXPECT_NEAR(t.Angle, Pi / 2, 1e-12);
  EXPECT_NEAR(t.Width, 2, 1e-12);
  EXPECT_NEAR(t.Height, 6, 1e-12);
  EXPECT_NEAR(t.Pitch, 1, 1e-12);
  EXPECT_EQ(t.TextIniID, 0);

  // A natural width (0) has no vector of its own: the height is still measured square
  // to the text.
  TCadRec natural = TextRec(3);
  natural.Width = 0;
  natural.Angle = Pi / 2;
  Scale(natural, 2, 1);
  EXPECT_NEAR(natural.Height, 6, 1e-12);

  // Scaled first, then turned: the text lies along the turned X axis.
  TCadRec turned = TextRec(3);
  Scale(turned, 2, 1, 30 * Deg);
  EXPECT_NEAR(turned.Angle, 30 * Deg, 1e-12);
  EXPECT_NEAR(turned.Width, 4, 1e-12);
  EXPECT_NEAR(turned.Height, 3, 1e-12);

  TCadRec mirrored = TextRec(3);
  Scale(mirrored, -2, 1);
  EXPECT_NEAR(std::fabs(mirrored.Angle), Pi, 1e-12);
  EXPECT_TRUE(mirrored.Vertical);
  EXPECT_FALSE(mirrored.Horizontal);
  EXPECT_EQ(mirrored.Posi, 1);
  EXPECT_NEAR(mirrored.Width, 4, 1e-12);
  EXPECT_NEAR(mirrored.Height, 3, 1e-12);
}

TEST(EntityTransformTest, MirroredArcsRunTheOtherWay) {
  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.R = 5;
  arc.FlatRatio = 1;
  arc.EA = Pi / 2;
  arc.Edge1 = 3;
  Scale(arc, -1, 1);
  EXPECT_NEAR(arc.SA, 4.5 * Pi, 1e-12);
  EXPECT_NEAR(arc.EA, 3 * Pi, 1e-12);
  EXPECT_EQ(arc.Edge2, 3);  // the shape stays at the point it was drawn at
  EXPECT_EQ(arc.Edge1, 0);
}

// An elliptic arc must stay the image of what it was: its start goes to the image of
// its old end and the other way round, and its middle to the image of its middle.
TEST(EntityTransformTest, MirroredEllipticArcsStayTheImageOfTheArc) {
  struct Case {
    double SX, SY, Rotation;
  } cases[] = {{-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-2, 1, 0.4}, {-1, 1, 1.0}};
  for (const Case& c : cases) {
    TCadRec arc;
    arc.Kind = CadKind::Arc;
    arc.CX = 3;
    arc.CY = 2;
    arc.R = 4;
    arc.FlatRatio = 0.5;
    arc.Slant = 0.7;
    arc.SA = 0.2;
    arc.EA = 1.9;
    const double ts[] = {arc.SA, (arc.SA + arc.EA) / 2, arc.EA};
    double before[3][2];
    for (int i = 0; i < 3; ++i) {
      ArcPointAt(arc, before[i][0], before[i][1], ts[i]);
      TCadRec p = PointRec(before[i][0], before[i][1]);
      Scale(p, c.SX, c.SY, c.Rotation, 1, 1);
      before[i][0] = p.X;
      before[i][1] = p.Y;
    }
    Scale(arc, c.SX, c.SY, c.Rotation, 1, 1);
    double sx, sy, ex, ey;
    ArcPointAt(arc, sx, sy, arc.SA);
    ArcPointAt(arc, ex, ey, arc.EA);
    const bool reversed = (c.SX < 0) != (c.SY < 0);
    const double(&start)[2] = reversed ? before[2] : before[0];
    const double(&end)[2] = reversed ? before[0] : before[2];
    // Exact for a stretching mirror too.
    EXPECT_NEAR(sx, start[0], 1e-9) << c.SX << " " << c.SY;
    EXPECT_NEAR(sy, start[1], 1e-9) << c.SX << " " << c.SY;
    EXPECT_NEAR(ex, end[0], 1e-9) << c.SX << " " << c.SY;
    EXPECT_NEAR(ey, end[1], 1e-9) << c.SX << " " << c.SY;
  }
}

// The image of a point under the same call of TransformRec.
void MapPoint(double& X, double& Y, double SX, double SY, double Rotation, double PX, double PY, double MX,
              double MY) {
  TCadRec p = PointRec(X, Y);
  TransformRec(p, true, true, Rotation, PX, PY, MX, MY, SX, SY);
  X = p.X;
  Y = p.Y;
}

// Under scales of different sizes a tilted ellipse is no longer measured along the
// images of its old axes (which are conjugate diameters, not axes) but as the exact
// image: every point of the old entity, mapped, lies on the new one, and along an arc
// at the same share of its sweep (from the other end when the map mirrors once).
TEST(EntityTransformTest, EllipsesAndEllipticArcsBecomeTheirExactImages) {
  struct TMapCase {
    double SX, SY, Rotation;
  } maps[] = {{2, 1, 0}, {1, 3, 0.4}, {-2, 1, 0}, {2, -0.5, 1.1}, {-1.5, -3, -0.7}, {0.3, 1, 2.9}, {-1, 1, 0.2}, {3, 3, 0}};
  const double slants[] = {0, 0.3, Pi / 4, 2.5, -1.2};
  const double ratios[] = {0.5, 1, 0.2, 1.7};
  for (const TMapCase& m : maps)
    for (double slant : slants)
      for (double ratio : ratios)
        for (std::uint8_t kind : {CadKind::Circle, CadKind::Arc}) {
          TCadRec e;
          e.Kind = kind;
          e.CX = 3, e.CY = -2, e.R = 4, e.FlatRatio = ratio, e.Slant = slant;
          e.SA = kind == CadKind::Arc ? 0.2 : 0;
          e.EA = kind == CadKind::Arc ? 4.1 : 2 * Pi;
          const TCadRec old = e;
          TransformRec(e, true, true, m.Rotation, 1, 2, 0.5, -1, m.SX, m.SY);
          const double tol = 1e-9 * old.R * std::max({1.0, std::fabs(m.SX), std::fabs(m.SY)});
          // An arc runs counter-clockwise from SA to EA, whichever of the two is larger.
          double sweep = std::fmod(e.EA - e.SA, 2 * Pi);
          if (sweep <= 0) sweep += 2 * Pi;
          const bool backwards = (m.SX < 0) != (m.SY < 0);
          for (int i = 0; i <= 16; ++i) {
            const double f = i / 16.0;
            double x, y;
            ArcPointAt(old, x, y, old.SA + f * (old.EA - old.SA));
            MapPoint(x, y, m.SX, m.SY, m.Rotation, 1, 2, 0.5, -1);
            // In the new ellipse's own axes the point satisfies (u / R)^2 + (v / r)^2 = 1.
            const double c = std::cos(e.Slant), s = std::sin(e.Slant);
            const double u = (x - e.CX) * c + (y - e.CY) * s, v = -(x - e.CX) * s + (y - e.CY) * c;
            const double off = (std::hypot(u / e.R, v / (e.R * e.FlatRatio)) - 1) * e.R;
            ASSERT_NEAR(off, 0, tol) << int(kind) << " " << m.SX << "," << m.SY << " slant " << slant << " ratio " << ratio;
            if (kind != CadKind::Arc) continue;
            double nx, ny;
            ArcPointAt(e, nx, ny, e.SA + (backwards ? 1 - f : f) * sweep);
            ASSERT_NEAR(nx, x, tol) << m.SX << "," << m.SY << " slant " << slant << " ratio " << ratio << " at " << f;
            ASSERT_NEAR(ny, y, tol) << m.SX << "," << m.SY << " slant " << slant << " ratio " << ratio << " at " << f;
          }
        }
}

TEST(EntityTransformTest, StretchedTiltedEllipseTakesTheAxesOfItsImage) {
  TCadRec e;
  e.Kind = CadKind::Circle;
  e.R = 2, e.FlatRatio = 0.5, e.Slant = Pi / 4;
  Scale(e, 2, 1);
  EXPECT_NEAR(e.R, 3.3245064563, 1e-9);  // not the 3.162 of the mapped old axis
  EXPECT_NEAR(e.R * e.FlatRatio, 1.2031861128, 1e-9);
  EXPECT_NEAR(e.Slant, 19.3299041270 * Deg, 1e-9);
  // A circle with no slant keeps its radius along X, as before.
  TCadRec c;
  c.Kind = CadKind::Circle;
  c.R = 2, c.FlatRatio = 1;
  Scale(c, 1, 3);
  EXPECT_EQ(c.R, 2);
  EXPECT_EQ(c.FlatRatio, 3);
  EXPECT_EQ(c.Slant, 0);
}

TEST(EntityTransformTest, InsertsTakeTheScalesAndKeepAPositiveBox) {
  TCadRec ins = InsertRec(1, 10, 0);
  ins.XLine = 2;
  ins.XPitch = 5;
  ins.YPitch = 3;
  ins.Box.OrgX = 10;
  ins.Box.Width = 8;
  ins.Box.Height = 4;
  Scale(ins, -1, 1);
  EXPECT_EQ(ins.XScale, -1);
  EXPECT_EQ(ins.XPitch, -5);
  EXPECT_EQ(ins.YPitch, 3);
  EXPECT_EQ(ins.BX, -10);
  EXPECT_EQ(ins.Box.Width, 8);
  EXPECT_EQ(ins.Box.OrgX, -18);  // the former right edge

  TCadRec untouched = InsertRec(1, 10, 0);
  TransformRec(untouched, false, true, 1, 0, 0, 5, 5, 2, 2);
  EXPECT_EQ(WriteCadRecBytes(untouched), WriteCadRecBytes(InsertRec(1, 10, 0)));

  // On a quarter turn the insert's own X axis is the sheet's Y axis.
  TCadRec upright = InsertRec(1, 0, 0);
  upright.Box.Angle = Pi / 2;
  Scale(upright, 2, 1);
  EXPECT_EQ(upright.XScale, 1);
  EXPECT_EQ(upright.YScale, 2);

  // A scale of 0 reads as 1 and must not swallow the factor.
  TCadRec unscaled = InsertRec(1, 0, 0, 0, 0);
  Scale(unscaled, 3, 1);
  EXPECT_EQ(unscaled.XScale, 3);
  EXPECT_EQ(unscaled.YScale, 0);
}

// A mirror of an insert at 30 degrees: the image of its X axis runs at -30 degrees and
// is reversed.
TEST(EntityTransformTest, AMirroredTurnedInsertTurnsTheOtherWay) {
  TCadRec ins = InsertRec(1, 0, 0);
  ins.Box.Angle = 30 * Deg;
  ins.Box.Width = 4;
  ins.Box.Height = 2;
  Scale(ins, -1, 1);
  EXPECT_NEAR(ins.Box.Angle, -30 * Deg, 1e-12);
  EXPECT_EQ(ins.XScale, -1);
  EXPECT_NEAR(ins.Box.Width, 4, 1e-9);
  EXPECT_NEAR(ins.Box.Height, 2, 1e-9);
}

TEST(EntityTransformTest, RectanglesOvalsAndImagesAreTransformedToo) {
  for (std::uint8_t kind : {CadKind::Rectangle, CadKind::Oval}) {
    TCadRec r = LineRec(1, 1, 3, 2);
    r.Kind = kind;
    TransformRec(r, true, true, 0, 0, 0, 1, 0, 2, 2);
    EXPECT_EQ(r.X1, 4);
    EXPECT_EQ(r.X2, 8);
    EXPECT_EQ(r.Y2, 4);
  }
  TCadRec image;
  image.Kind = CadKind::Image;
  image.Box.OrgX = 1;
  image.Box.Width = 4;
  image.Box.Height = 2;
  Scale(image, -1, 1);
  EXPECT_NEAR(image.Box.OrgX, -5, 1e-12);  // covers the mirrored place, still readable
  EXPECT_NEAR(image.Box.Angle, 0, 1e-12);
  EXPECT_EQ(image.Box.Width, 4);
}

TEST(EntityTransformTest, OnlyTheLastVertexCarriesTheRunBox) {
  TCadRec middle = VertexRec(1, 1, VertexFlag::Middle, 1), last = VertexRec(1, 1, VertexFlag::LastOpen, 1);
  middle.Box.OrgX = last.Box.OrgX = 1;
  middle.Box.Width = last.Box.Width = 2;
  Scale(middle, 2, 2);
  Scale(last, 2, 2);
  EXPECT_EQ(middle.Box.OrgX, 1);
  EXPECT_EQ(middle.X, 2);
  EXPECT_EQ(last.Box.OrgX, 2);
  EXPECT_EQ(last.Box.Width, 4);
}

TEST(EntityTransformTest, SmallPlacementRoutines) {
  double x = 0, y = 0;
  GetArrayCellPoint(1, 1, 10, 20, 0.5, 3, 4, 1, 2, x, y);
  EXPECT_DOUBLE_EQ(x, 11);
  EXPECT_DOUBLE_EQ(y, 22);
  GetArrayCellPoint(3, 1, 0, 0, Pi / 2, 5, 4, 0, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 10, 1e-12);

  EXPECT_NEAR(SnapAngle8(0, 30 * Deg), 45 * Deg, 1e-12);
  EXPECT_NEAR(SnapAngle8(0, 22.5 * Deg), 0, 1e-12);
  EXPECT_NEAR(SnapAngle8(0, 350 * Deg), 0, 1e-12);
  EXPECT_NEAR(SnapAngle8(10 * Deg, 100 * Deg), 100 * Deg, 1e-12);

  EXPECT_EQ(PointStyleFromIndex(1), 0);
  EXPECT_EQ(PointStyleFromIndex(8), 0);
  EXPECT_EQ(PointStyleFromIndex(2), 1);
  EXPECT_EQ(PointStyleFromIndex(7), 6);
}

TEST(EntityTransformTest, DimensionTextsReadFromLeftToRight) {
  ResetMainSettings();
  double tx, ty, ta, tl;
  PlaceDimText(5, "100", 10, 0, 0, 0, 2, 3, 0.5, 0, tx, ty, ta, tl);
  EXPECT_NEAR(ta, 0, 1e-12);
  EXPECT_NEAR(tl, 3 * 2 / 2.0 + 2 * 0.5, 1e-12);
  EXPECT_NEAR(tx, 5, 1e-12);
  EXPECT_NEAR(ty, 0.2, 1e-12);  // the dimension-text gap

  // A text longer than the line spills beyond P2 with Spill 4.
  PlaceDimText(5, "12345", 0, 0, 2, 0, 2, 3, 0, 4, tx, ty, ta, tl);
  EXPECT_NEAR(tl, 5, 1e-12);
  EXPECT_NEAR(tx, 2 + 5 / 2.0 + 1, 1e-12);
}

}  // namespace

}  // namespace kvtest::entity_transform_test
