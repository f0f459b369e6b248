// The rectangle and polygon command: the corners and vertices it commits, as lines or
// as one closed polyline, driven through the main window as the user drives it, and
// the regular polygon geometry on its own.
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/commands/rect/polygon_geometry.h"
#include "app/commands/rect/rect_command.h"
#include "model/geometry/env_geometry.h"

namespace {

// A key event is OpeEvent::Key plus the key's code, which lets a test send Shift together with a
// cursor position.
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EscKey = OpeEvent::Key + 27;

class RectCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    Main->SnapMask = SnapBit(cStVP_Abs);  // every click lands where it is
  }
  // Sub mode 22 is the rectangle and 23 the polygon, for which PolygonMode picks the construction.
  // A failed ASSERT_EQ in here leaves only this helper; the calling test goes on.
  void StartRect(std::uint8_t SubMode, std::uint8_t PolygonMode = 1) {
    W->InpData.PolygonMode = PolygonMode;
    StartMode("SB_Mode02", SubMode);
    ASSERT_EQ(Main->OpeType, 6);
    ASSERT_EQ(Main->OpeSubMode, SubMode);
    W->InpData.PolygonMode = PolygonMode;  // a start may take the drawing's input state afresh
  }
  // The start points of the drawing's line elements, or the vertices of its one run.
  std::vector<TPoint2D> Corners() const {
    // Elements are numbered from 1. A closed chain of lines gives each corner once, while a run of
    // vertices also lists a repeated closing vertex if it has one.
    std::vector<TPoint2D> pts;
    for (std::int32_t i = 1; i <= W->Elements.Count(); ++i) {
      const TCadRec& r = W->Elements[i];
      pts.push_back(r.Kind == CadKind::Line ? TPoint2D{r.X1, r.Y1} : TPoint2D{r.X, r.Y});
    }
    return pts;
  }
  void ExpectCorners(const std::vector<TPoint2D>& Want, const char* What) const {
    const std::vector<TPoint2D> got = Corners();
    // The sizes must agree before the loop, which indexes both lists by the length of Want.
    ASSERT_EQ(got.size(), Want.size()) << What;
    for (std::size_t i = 0; i < Want.size(); ++i) {
      EXPECT_NEAR(got[i].X, Want[i].X, 1e-9) << What << " corner " << i;
      EXPECT_NEAR(got[i].Y, Want[i].Y, 1e-9) << What << " corner " << i;
    }
  }
};

TEST_F(RectCommandTest, TwoRealClicksDrawFourLinesThatUndoAndRedo) {
  Main->resize(1400, 900);
  QApplication::processEvents();
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  StartRect(22);
  EXPECT_TRUE(StatusShows(0, "矩形入力"));
  EXPECT_TRUE(StatusShows(1, "始点をマウスで指示してください"));
  // Both snapshots of the back buffer are taken after SetXorPreview(1, 0), so they are compared in
  // the same preview state. The preview is switched on again in between for the rubber rectangle.
  W->SetXorPreview(1, 0);
  const QImage before = BackBuffer();
  W->SetXorPreview(1, 1);
  const std::int32_t undo0 = UndoSteps();
  MouseClickAt(PixelOf(0, 0));
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "終点をマウスで指示してください"));
  MouseMoveTo(PixelOf(40, 20));
  EXPECT_EQ(Sub->PreviewShape.Kind, kXorShapeSegment);  // the rubber rectangle's diagonal
  kvtest::SaveLookShot(*Main, "rect_rubber.png");
  EXPECT_EQ(kvtest::CoveredControls(*Main, {Main->Pnl_SubCmd, Main->pnl_SubInp, Main->Pnl_SubInp2}),
            std::vector<std::string>{});
  MouseClickAt(PixelOf(40, 20));
  ASSERT_EQ(W->Elements.Count(), 4);
  EXPECT_EQ(Sub->Step, 0);
  // The four lines are one undo step, which is why a single Ctrl+Z further down empties the
  // drawing and a single Ctrl+Alt+Z brings all four back.
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  // The first vertex is the first corner's vertical at the second corner's height; the
  // clicks land within a pixel of the points aimed at.
  const double px = W->DrawArea->GetScale();
  const std::vector<TPoint2D> want = {{0, 20}, {40, 20}, {40, 0}, {0, 0}};
  const std::vector<TPoint2D> got = Corners();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, px) << i;
    EXPECT_NEAR(got[i].Y, want[i].Y, px) << i;
  }
  W->SetXorPreview(1, 0);
  // The point is halfway up the left side, from (0, 20) to (0, 0). It is taken from the committed
  // corner and not from 0, because the click may have landed up to a pixel away.
  const QPoint side = PixelOf(got[0].X, got[0].Y / 2);
  EXPECT_NE(BackBuffer().pixel(side), before.pixel(side));
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(W->Elements.Count(), 0);
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(W->Elements.Count(), 4);
}

TEST_F(RectCommandTest, RectangleCornersAndRefusals) {
  StartRect(22);
  // First vertex (X1, Y2), the sides through both corners.
  Click(10, 20);
  Click(40, 5);
  ExpectCorners({{10, 5}, {40, 5}, {40, 20}, {10, 20}}, "two corners");
  // Shift squares: dx 30, dy -10 becomes (X1 + 30, Y1 - 30).
  W->Elements.SetLength(0);
  Click(0, 0);
  // The longer distance, 30, is used for both directions and each keeps its sign, so the second
  // corner is (30, -30) and the first vertex (0, -30).
  Send(ShiftKey, 30, -10);
  Click(30, -10);
  // The latch is cleared by hand so that the next drag is not squared as well.
  Main->ShiftLatch = false;
  ExpectCorners({{0, -30}, {30, -30}, {30, 0}, {0, 0}}, "squared");
  // A zero diagonal, and a squared drag with no width, beep and keep the step.
  W->Elements.SetLength(0);
  const std::size_t beeps = Beeps();
  Click(0, 0);
  Click(0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Sub->Step, 1);
  // The refused click left the command at step 1, so this drag still starts at (0, 0) and needs no
  // new first click.
  Send(ShiftKey, 0, 20);
  Click(0, 20);
  Main->ShiftLatch = false;
  EXPECT_EQ(Beeps(), beeps + 2);
  EXPECT_EQ(W->Elements.Count(), 0);
  // Esc at step 1 goes back to step 0.
  Key(27);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_TRUE(StatusShows(1, "始点をマウスで指示してください"));
}

TEST_F(RectCommandTest, FixedSizeRectangleAtItsBasePoint) {
  StartRect(22);
  // At a scale of 1 to 100 the entered 100 by 50 becomes 1 by 0.5 in the drawing. With base 5 the
  // click at (10, 20) is the centre, so x runs from 9.5 to 10.5 and y from 19.75 to 20.25; with
  // base 1 it is a corner.
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 100;
  Main->FixedValueOn = true;
  Main->PastePosX = 100;
  Main->PastePosY = 50;
  struct TCase {
    std::uint8_t Base;
    double AngleDeg;
    std::vector<TPoint2D> Want;
  };
  // The width of 1 runs along (c, s) and the height of 0.5 along (0.5 s, -0.5 c). The last corner
  // is the click plus both.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const TCase cases[] = {
      {5, 0, {{10.5, 20.25}, {9.5, 20.25}, {9.5, 19.75}, {10.5, 19.75}}},
      {1, 0, {{11, 20}, {10, 20}, {10, 19.5}, {11, 19.5}}},
      // Turned by 30 degrees about the click with the fixed-angle switch off.
      {1, 30, {{10 + c, 20 + s}, {10, 20}, {10 + 0.5 * s, 20 - 0.5 * c}, {10 + c + 0.5 * s, 20 + s - 0.5 * c}}},
  };
  Move(10, 20);
  EXPECT_TRUE(StatusShows(1, "記入位置をマウスで指示してください"));
  for (const TCase& k : cases) {
    W->Elements.SetLength(0);
    W->InpData.RectBase = k.Base;
    Main->InputConstraints.FixedAngleOn = false;
    Main->InputConstraints.FixedAngle = k.AngleDeg;
    Click(10, 20);
    // One click places a rectangle of fixed size, so the command never waits at step 1 for a
    // second corner.
    EXPECT_EQ(Sub->Step, 0);
    ExpectCorners(k.Want, "fixed size");
  }
  // A width of 0 makes no rectangle: refused with a beep.
  W->Elements.SetLength(0);
  Main->PastePosX = 0;
  const std::size_t beeps = Beeps();
  Click(10, 20);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(W->Elements.Count(), 0);
}

TEST_F(RectCommandTest, OnePolylineWithP) {
  struct TCase {
    std::uint8_t Sub, Mode;
    std::int32_t Vertices, Lines;
    std::uint8_t LastMark;
  };
  // As a polyline the rectangle has 5 vertices for its 4 sides, and the hexagon of mode 3 has 7
  // for its 6; both end with mark 4. The hexagon of mode 1 has just its 6 vertices and ends with
  // mark 3.
  const TCase cases[] = {{22, 1, 5, 4, 4}, {23, 1, 6, 6, 3}, {23, 3, 7, 6, 4}};
  for (const TCase& k : cases) {
    for (bool p : {true, false}) {
      W->Elements.SetLength(0);
      Main->MakePolygon = p;
      Sub->Command<TRectCommand>().PolygonCornerText = "6";
      StartRect(k.Sub, k.Mode);
      Click(0, 0);
      Click(10, 4);
      ASSERT_EQ(W->Elements.Count(), p ? k.Vertices : k.Lines) << int(k.Sub) << int(k.Mode) << p;
      const TCadRec& last = W->Elements[W->Elements.Count()];
      if (p) {
        EXPECT_EQ(last.Kind, CadKind::Vertex);
        EXPECT_EQ(last.PointFlag, k.LastMark);
      } else {
        EXPECT_EQ(last.Kind, CadKind::Line);
      }
    }
  }
  Main->MakePolygon = false;
}

TEST_F(RectCommandTest, PolygonCommitsAndRefusesBadCornerCounts) {
  Sub->Command<TRectCommand>().PolygonCornerText = "4";
  W->InpData.PolygonBase = 1;
  StartRect(23, 1);
  EXPECT_TRUE(StatusShows(1, "多角形の中心点をマウスで指示してください"));
  Click(0, 0);
  EXPECT_TRUE(StatusShows(1, "多角形の頂点をマウスで指示してください"));
  Click(10, 0);
  ExpectCorners({{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, "mode 1");
  // The count is refused at the second click, not the first: the whole pass gives one beep and
  // stays at step 1. Esc then returns to step 0, so that the next text starts with a fresh first
  // click.
  for (const char* bad : {"0", "2", "256", "abc", "4.5", ""}) {
    W->Elements.SetLength(0);
    Sub->Command<TRectCommand>().PolygonCornerText = bad;
    const std::size_t beeps = Beeps();
    Click(0, 0);
    Move(10, 0);
    Click(10, 0);
    EXPECT_EQ(W->Elements.Count(), 0) << bad;
    EXPECT_EQ(Beeps(), beeps + 1) << bad;
    EXPECT_EQ(Sub->Step, 1) << bad;
    Key(27);
    EXPECT_EQ(Sub->Step, 0);
  }
}

struct TPolygonCase {
  int Mode;
  bool AtSide;
  std::vector<TPoint2D> Want;
};

TEST(RegularPolygon, VerticesOfTheThreeModes) {
  // The radius is 10 / cos 45, about 14.14, and h is that times the root of one half, which is 10
  // again. The square of mode 2 thus has its corners at 10 in x and y, while mode 1 keeps the
  // radius of 10 and reaches only about 7.07.
  const double r2 = 10 / std::cos(M_PI / 4);
  const double h = r2 * std::sqrt(0.5);
  const TPolygonCase cases[] = {
      {1, false, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}}},
      {1, true, {{10 * std::sqrt(0.5), 10 * std::sqrt(0.5)}, {-10 * std::sqrt(0.5), 10 * std::sqrt(0.5)},
                 {-10 * std::sqrt(0.5), -10 * std::sqrt(0.5)}, {10 * std::sqrt(0.5), -10 * std::sqrt(0.5)}}},
      // The cursor point is the middle of a side: the vertices at radius 10 / cos 45.
      {2, true, {{h, h}, {-h, h}, {-h, -h}, {h, -h}}},
      {3, false, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
  };
  for (const TPolygonCase& c : cases) {
    const TRegularPolygon g = c.Mode == 3 ? PolygonFromSide(4, {0, 0}, {10, 0})
                                          : PolygonFromCentre(c.Mode, c.AtSide, 4, {0, 0}, {10, 0});
    const TAry_Point2D v = PolygonVertices(g);
    // Four corners give five points, because the list ends with the first vertex again.
    ASSERT_EQ(v.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].X, c.Want[i].X, 1e-9) << c.Mode << c.AtSide << " vertex " << i;
      EXPECT_NEAR(v[i].Y, c.Want[i].Y, 1e-9) << c.Mode << c.AtSide << " vertex " << i;
    }
    EXPECT_EQ(v[4].X, v[0].X);
    if (c.Mode == 2) {
      EXPECT_NEAR(g.Radius, r2, 1e-12);
    }
  }
}

TEST(RegularPolygon, AnySideGivesEqualSidesAndTheCentreOnItsLeft) {
  for (std::int32_t n : {3, 5, 7, 12, 255}) {
    // The side is slanted, from (3, -2) to (-4, 9), with a length of about 13.04, so nothing here
    // depends on a side along an axis. 255 is the largest corner count accepted as text.
    const TPoint2D p0{3, -2}, p1{-4, 9};
    const TRegularPolygon g = PolygonFromSide(n, p0, p1);
    const TAry_Point2D v = PolygonVertices(g);
    ASSERT_EQ(v.size(), std::size_t(n) + 1);
    const double side = std::hypot(p1.X - p0.X, p1.Y - p0.Y);
    EXPECT_NEAR(v[1].X, p1.X, 1e-9);
    EXPECT_NEAR(v[1].Y, p1.Y, 1e-9);
    for (std::int32_t k = 0; k < n; ++k)
      EXPECT_NEAR(std::hypot(v[k + 1].X - v[k].X, v[k + 1].Y - v[k].Y), side, 1e-9) << n << " " << k;
    // The cross product of the side with the way from p0 to the centre is positive when the centre
    // lies to the left of the direction from p0 to p1.
    const double cross = (p1.X - p0.X) * (g.Centre.Y - p0.Y) - (p1.Y - p0.Y) * (g.Centre.X - p0.X);
    EXPECT_GT(cross, 0) << n;
  }
}

TEST(RegularPolygon, CornerCountText) {
  // Whole numbers from 3 to 255 pass, with blanks around them allowed. Everything else gives 0,
  // and a fraction such as 5.5 is refused rather than rounded.
  for (const auto& [text, n] : {std::pair{"3", 3}, {" 12 ", 12}, {"255", 255}, {"2", 0}, {"256", 0}, {"0", 0},
                                 {"x", 0}, {"5.5", 0}, {"", 0}, {"-4", 0}})
    EXPECT_EQ(PolygonCornerCount(text), n) << text;
}

}  // namespace
