// The chamfer and fillet command in the real main window: the kinds of corner cut on
// lines and arcs, checked on the elements (tangency of every fillet to 1e-9), the undo
// generation and the prompts.
#include <cmath>

#include "app/commands/fillet/fillet_command.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/panels/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "model/entities/entity_extents.h"

namespace kvtest::fillet_command_test {  // own namespace: the test sources are compiled several to a unit

namespace {

constexpr double Pi = 3.14159265358979323846;

// Most tests call FilletCorner directly with two element numbers and a pick point on each, so no
// pixel rounding disturbs the 1e-9 checks. Elements count from 1: the two sides of the corner are
// 1 and 2, and whatever the command adds follows from 3.
class FilletCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    RegisterCommandPanels();
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
  }
  TFCadSubS16& Form() {
    auto* f = dynamic_cast<TFCadSubS16*>(Sub->SubPanel(16));
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // Starts the command in Kind (42..45) with the sizes typed into the form.
  void StartKind(int Kind, double S1, double S2 = 0) {
    StartMode("SB_Mode42", std::uint8_t(Kind));
    ASSERT_EQ(Main->OpeType, 28);
    // The grid row is the kind less 42, so kind 44, the radius fillet, must stand in row 2. The
    // sizes are entered only once the kind is confirmed.
    ASSERT_EQ(Form().SG_Filleting->Row(), Kind - 42);
    SetControlValue(Form().EB_Sun1, S1);
    SetControlValue(Form().EB_Sun2, S2);
  }
  TCadRec& AddArc(double CX, double CY, double R, double SA, double EA) {
    TCadRec& r = W->Elements.Append();
    r.Kind = CadKind::Arc;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    // The angles are in radians. ArcEnd and the distance checks treat the arc as part of a true
    // circle, which is why the ratio is 1.
    r.CX = CX, r.CY = CY, r.R = R, r.SA = SA, r.EA = EA, r.FlatRatio = 1;
    // The extents are computed from the fields above, so this comes after them, and the index is
    // dropped last so that the arc can be found.
    UpdateArcExtents(r);
    W->InvalidateElementIndex();
    return r;
  }
  const TCadRec& El(std::int32_t I) const { return W->Elements[I]; }
  static double DistToLine(const TCadRec& L, double X, double Y) {
    const double dx = L.X2 - L.X1, dy = L.Y2 - L.Y1;
    // This measures to the endless line through L, so a tangent point beyond the ends passes too;
    // callers also check that the ends meet. L must have a length.
    return std::fabs(dx * (Y - L.Y1) - dy * (X - L.X1)) / std::hypot(dx, dy);
  }
  static bool SamePoint(double X1, double Y1, double X2, double Y2, double Tol = 1e-9) {
    return std::hypot(X1 - X2, Y1 - Y2) < Tol;
  }
  static void ArcEnd(const TCadRec& A, bool Start, double& X, double& Y) {
    const double a = Start ? A.SA : A.EA;
    X = A.CX + A.R * std::cos(a);
    Y = A.CY + A.R * std::sin(a);
  }
  // The fillet arc F touches line L: centre at distance R and one of its ends on L's
  // moved start.
  void ExpectTouchesLine(const TCadRec& F, const TCadRec& L) {
    // A centre exactly one radius from the line means tangency. The ends are compared as well,
    // because a circle can touch the line while the drawn arc stops short of it.
    EXPECT_NEAR(DistToLine(L, F.CX, F.CY), F.R, 1e-9);
    double sx, sy, ex, ey;
    ArcEnd(F, true, sx, sy);
    ArcEnd(F, false, ex, ey);
    EXPECT_TRUE(SamePoint(sx, sy, L.X1, L.Y1) || SamePoint(ex, ey, L.X1, L.Y1) || SamePoint(sx, sy, L.X2, L.Y2) ||
                SamePoint(ex, ey, L.X2, L.Y2));
  }
  // F touches arc A from outside or inside, and one end of F lies on an end of A.
  void ExpectTouchesArc(const TCadRec& F, const TCadRec& A) {
    const double d = std::hypot(F.CX - A.CX, F.CY - A.CY);
    // Circles touch from outside when the centres are as far apart as the sum of the radii, and
    // from inside when they are as far apart as the difference. With radii 5 and 40 that is 45 or
    // 35.
    EXPECT_TRUE(std::fabs(d - (F.R + A.R)) < 1e-9 || std::fabs(d - std::fabs(F.R - A.R)) < 1e-9) << d;
    double fx[2], fy[2], ax[2], ay[2];
    for (int k = 0; k < 2; ++k) ArcEnd(F, k == 0, fx[k], fy[k]), ArcEnd(A, k == 0, ax[k], ay[k]);
    bool meets = false;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) meets = meets || SamePoint(fx[i], fy[i], ax[j], ay[j], 1e-9);
    EXPECT_TRUE(meets);
  }
  static double Sweep(const TCadRec& A) {
    // fmod keeps the sign of the difference, so an arc through angle 0 comes out negative: from 3
    // Pi / 2 to 0 gives -3 Pi / 2, and a full turn added makes it Pi / 2. A full circle gives 0.
    double s = std::fmod(A.EA - A.SA, 2 * Pi);
    if (s < 0) s += 2 * Pi;
    return s;
  }
};

TEST_F(FilletCommandTest, ChamferAndNotchKindsCutTheCornerOfTwoLines) {
  struct TCase {
    const char* Name;
    int Kind;
    double S1, S2;
    // A after: (AX, 0)-(100, 0); B after: (0, BY)-(0, 100); the new lines.
    double AX, BY;
    std::vector<std::array<double, 4>> NewLines;
  };
  // At a right angle two equal legs of 4 / sqrt 2, about 2.83, are joined by a face of length 4.
  const double leg = 4 / std::sqrt(2.0);
  const TCase cases[] = {
      {"side lengths 5 and 3", 42, 5, 3, 5, 3, {{5, 0, 0, 3}}},
      {"face 4: legs of 4 / sqrt 2", 43, 4, 0, leg, leg, {{leg, 0, 0, leg}}},
      {"negative sides lengthen first", 42, -5, -3, -5, -3, {{-5, 0, 0, -3}}},
      {"notch 5 by 3", 45, 5, 3, 5, 3, {{5, 0, 5, 3}, {0, 3, 5, 3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    AddLine(-20, 0, 100, 0);   // A, crossing B
    AddLine(0, -20, 0, 100);   // B
    StartKind(c.Kind, c.S1, c.S2);
    // The picks at (50, 0) and (0, 50) choose the sides that stay, so the 20 long overshoots go:
    // with size 5 the start of A moves from -20 to 5.
    Sub->Command<TFilletCommand>().FilletCorner(1, 2, 50, 0, 0, 50);
    ASSERT_EQ(W->Elements.Count(), 2 + std::int32_t(c.NewLines.size()));
    EXPECT_NEAR(El(1).X1, c.AX, 1e-12);
    // The far ends must not be touched at all, so they are compared exactly.
    EXPECT_EQ(El(1).X2, 100.0);
    EXPECT_NEAR(El(2).Y1, c.BY, 1e-12);
    EXPECT_EQ(El(2).Y2, 100.0);
    for (std::size_t k = 0; k < c.NewLines.size(); ++k) {
      const TCadRec& n = El(3 + std::int32_t(k));
      EXPECT_EQ(n.Kind, CadKind::Line);
      EXPECT_NEAR(n.X1, c.NewLines[k][0], 1e-12);
      EXPECT_NEAR(n.Y1, c.NewLines[k][1], 1e-12);
      EXPECT_NEAR(n.X2, c.NewLines[k][2], 1e-12);
      EXPECT_NEAR(n.Y2, c.NewLines[k][3], 1e-12);
      EXPECT_NE(n.Handle, 0u);
    }
    // The command is ended here so that the next case starts it afresh with its own kind and
    // sizes.
    W->FinalOpe();
  }
}

TEST_F(FilletCommandTest, RadiusFilletsLinesAtAnyAngleTangentToBoth) {
  // The arc begins 5 / tan(angle / 2) from the corner: about 18.7 at 30 degrees and 0.44 at 170.
  // Both fit on lines of length 100, and the picks at 60 lie on the part that stays.
  for (const double deg : {30.0, 60.0, 90.0, 135.0, 170.0}) {
    SCOPED_TRACE(deg);
    W->Elements.SetLength(0);
    const double a = deg * Pi / 180;
    AddLine(0, 0, 100, 0);
    AddLine(0, 0, 100 * std::cos(a), 100 * std::sin(a));
    StartKind(44, 5);
    Sub->Command<TFilletCommand>().FilletCorner(1, 2, 60, 0, 60 * std::cos(a), 60 * std::sin(a));
    ASSERT_EQ(W->Elements.Count(), 3);
    const TCadRec& f = El(3);
    ASSERT_EQ(f.Kind, CadKind::Arc);
    EXPECT_EQ(f.R, 5.0);
    // A fillet never needs more than half a turn; a larger sweep would mean start and end were
    // exchanged and the arc ran round the outside.
    EXPECT_LE(Sweep(f), Pi + 1e-12);
    ExpectTouchesLine(f, El(1));
    ExpectTouchesLine(f, El(2));
    // The centre lies inside the picked angle.
    EXPECT_GT(f.CY, 0.0);
    W->FinalOpe();
  }
}

TEST_F(FilletCommandTest, CrossingLinesFilletTheAnglePickedOnEachSide) {
  struct TCase {
    double PAX, PAY, PBX, PBY;
    double SignX, SignY;  // the quadrant of the fillet centre
  };
  // The signs of the two picks name the quadrant: (-50, 0) and (0, 50) must put the centre at
  // (-10, 10).
  const TCase cases[] = {{50, 0, 0, 50, 1, 1}, {-50, 0, 0, 50, -1, 1}, {-50, 0, 0, -50, -1, -1}, {50, 0, 0, -50, 1, -1}};
  for (const TCase& c : cases) {
    W->Elements.SetLength(0);
    AddLine(-100, 0, 100, 0);
    AddLine(0, -100, 0, 100);
    StartKind(44, 10);
    Sub->Command<TFilletCommand>().FilletCorner(1, 2, c.PAX, c.PAY, c.PBX, c.PBY);
    ASSERT_EQ(W->Elements.Count(), 3);
    EXPECT_NEAR(El(3).CX, 10 * c.SignX, 1e-9);
    EXPECT_NEAR(El(3).CY, 10 * c.SignY, 1e-9);
    ExpectTouchesLine(El(3), El(1));
    ExpectTouchesLine(El(3), El(2));
    W->FinalOpe();
  }
}

TEST_F(FilletCommandTest, RadiusFilletsLineArcArcLineAndTwoArcs) {
  struct TCase {
    const char* Name;
    std::function<void()> Build;
    double PAX, PAY, PBX, PBY;
  };
  // The line y = 20 meets the circle of radius 40 at x = -34.64 and 34.64, and the picks choose
  // the left corner. The two arcs meet at x = 25, y = 31.2 and -31.2; their picks lie about 41
  // from the centres, so a pick need only be near its arc.
  const TCase cases[] = {
      {"line then arc", [&] { AddLine(-100, 20, 100, 20); AddArc(0, 0, 40, 0, Pi); }, -60, 20, -20, 34.64},
      {"arc then line", [&] { AddArc(0, 0, 40, 0, Pi); AddLine(-100, 20, 100, 20); }, -20, 34.64, -60, 20},
      {"two arcs", [&] { AddArc(0, 0, 40, -Pi / 2, Pi / 2); AddArc(50, 0, 40, Pi / 2, 3 * Pi / 2); },
       30, 28, 20, 28},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    c.Build();
    StartKind(44, 5);
    Sub->Command<TFilletCommand>().FilletCorner(1, 2, c.PAX, c.PAY, c.PBX, c.PBY);
    ASSERT_EQ(W->Elements.Count(), 3);
    const TCadRec& f = El(3);
    ASSERT_EQ(f.Kind, CadKind::Arc);
    EXPECT_LE(Sweep(f), Pi + 1e-12);
    for (std::int32_t i : {1, 2}) {
      // The check follows the kind of each element and not its place, so the same loop serves line
      // with arc, arc with line and two arcs.
      if (El(i).Kind == CadKind::Line) ExpectTouchesLine(f, El(i));
      else ExpectTouchesArc(f, El(i));
    }
    W->FinalOpe();
  }
}

TEST_F(FilletCommandTest, WithoutAFittingCircleTheComputerBeepsAndTheJoinStays) {
  AddLine(-20, 0, 100, 0);
  AddLine(0, -20, 0, 100);
  // A radius of 0 has no fillet circle, so no arc may be added.
  StartKind(44, 0);
  const std::size_t beeps = Beeps();
  Sub->Command<TFilletCommand>().FilletCorner(1, 2, 50, 0, 0, 50);
  EXPECT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(Beeps(), beeps + 1);
  // Joined at the corner all the same.
  EXPECT_EQ(El(1).X1, 0.0);
  // Both lines began at -20, so a start of exactly 0 shows that they were trimmed even though the
  // fillet failed.
  EXPECT_EQ(El(2).Y1, 0.0);
}

TEST_F(FilletCommandTest, MouseFilletOfTwoPerpendicularLinesIsOneGenerationAndUndoes) {
  AddLine(0, 0, 100, 0);
  AddLine(0, 0, 0, 80);
  // The saved state with the two bare lines is what the undo at the end returns to.
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  // With no snap on, the clicks are taken where they fall on the lines.
  Main->SnapMask = 0;
  StartKind(44, 5);
  EXPECT_TRUE(StatusShows(0, "面取り"));
  EXPECT_TRUE(StatusShows(1, "対象線分Ａをマウスで指示してください"));
  const std::int32_t undoBefore = UndoSteps();
  MouseClickAt(PixelOf(50, 0));
  // The first click only remembers line A; the corner is cut by the second, which also brings the
  // command back to step 0.
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "対象線分Ｂのコーナー接合側をマウスで指示してください"));
  MouseClickAt(PixelOf(0, 40));
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undoBefore + 1);
  ASSERT_EQ(W->Elements.Count(), 3);
  // At a right angle the arc begins one radius from the corner, so both lines start at 5, the
  // centre is (5, 5) and the sweep is a quarter turn.
  EXPECT_NEAR(El(1).X1, 5, 1e-9);
  EXPECT_NEAR(El(2).Y1, 5, 1e-9);
  EXPECT_NEAR(El(3).CX, 5, 1e-9);
  EXPECT_NEAR(El(3).CY, 5, 1e-9);
  EXPECT_NEAR(Sweep(El(3)), Pi / 2, 1e-9);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(El(i).Attr.Tag, 0);
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  // One undo removes the arc and gives both lines their old starts back.
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(El(1).X1, 0.0);
  EXPECT_EQ(El(2).Y1, 0.0);
}

TEST_F(FilletCommandTest, TheKindFollowsTheGridAndIsRememberedForTheNextStart) {
  StartMode("SB_Mode42", 44);
  ASSERT_EQ(Form().SG_Filleting->Row(), 2);
  Form().SG_Filleting->SetRow(3);
  // Changing the row moves the running command to another kind without a restart: row 3 gives 42 +
  // 3 = 45.
  EXPECT_EQ(Main->OpeSubMode, 45);
  EXPECT_EQ(Main->LastFilletSubMode, 45);
  SetControlValue(Form().EB_Sun2, 7);
  // In kind 45 a value entered as the second size is kept at index 5 of the sizes.
  EXPECT_EQ(Main->FilletSizes[5], 7.0);
  W->FinalOpe();
  // Without a kind asked for, the command starts in the first kind (the setting that
  // keeps the last one is off).
  Main->OpeSubMode = 0;
  StartMode("SB_Mode42");
  EXPECT_EQ(Main->OpeSubMode, 42);
}

}  // namespace

namespace {
// Each element is read in its own area: B lies in an area whose origin is 100 to the
// right, so its x = -100 is the sheet's x = 0.
TEST_F(FilletCommandTest, AChamferJoinsElementsOfTwoAreasWhereTheyMeetOnTheSheet) {
  W->Areas.resize(2);
  W->Areas[1].Scale = 1, W->Areas[1].ScaleDen = 1, W->Areas[1].OrgX = 100;
  AddLine(0, 0, 50, 0);
  TCadRec& b = AddLine(-100, 0, -100, 50);
  b.Attr.ParentNo = 1;
  StartKind(42, 5, 3);
  // The picks are sheet positions: B is picked at x = 0, although its own coordinates say -100.
  Sub->Command<TFilletCommand>().FilletCorner(1, 2, 25, 0, 0, 25);
  ASSERT_EQ(W->Elements.Count(), 3);
  EXPECT_NEAR(El(1).X1, 5, 1e-12);
  // B is trimmed in its own coordinates, so its X stays -100 and only Y moves up to 3.
  EXPECT_EQ(El(2).X1, -100.0);
  EXPECT_NEAR(El(2).Y1, 3, 1e-12);
  // The new line belongs to the area of A, the first element, so its ends (5, 0) and (0, 3) read
  // as sheet positions.
  EXPECT_EQ(El(3).Attr.ParentNo, 0);
  EXPECT_NEAR(El(3).X1, 5, 1e-12);
  EXPECT_NEAR(El(3).X2, 0, 1e-12);
  EXPECT_NEAR(El(3).Y2, 3, 1e-12);
}
}  // namespace

}  // namespace kvtest::fillet_command_test
