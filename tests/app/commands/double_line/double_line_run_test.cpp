// Typed continuous double lines in a shown main window: every segment of a run is kept
// (core and both sides), each corner is joined, a run that comes back to its start
// joins its closing corner too and ends, and every segment is one undo generation.
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/look_shot.h"
#include "app/panels/command_panels.h"
#include "app/panels/shape_panels.h"
#include "components/controls/rx_calc_edit.h"

namespace {

class DoubleLineRunTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    RegisterShapePanels();
    RegisterCommandPanels();
    QApplication::setActiveWindow(Main.get());
    StartMode("SB_Mode30");
    ASSERT_EQ(Main->OpeType, 24);
    // 連続入力モード with a click, as a drafter switches it on.
    QWidget* continuous = Sub->PanelControl(17, "SC_Line_CHB_Cnt");
    ASSERT_NE(continuous, nullptr);
    QTest::mouseClick(continuous, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(Main->ContinuousOn);
  }
  // A point typed into a row of the point panel: a click into each edit, its text
  // selected, the value, Enter; the mouse rests over the drawing in between.
  void TypePoint(bool StartRow, const char* X, const char* Y) {
    MouseMoveTo(PixelOf(30, 30));
    for (const auto& [name, value] : {std::pair<const char*, const char*>{StartRow ? "EB_Zz1X" : "EB_Zz2X", X},
                                      std::pair<const char*, const char*>{StartRow ? "EB_Zz1Y" : "EB_Zz2Y", Y}}) {
      auto* e = dynamic_cast<TRxCalcEdit*>(Sub->PanelControl(4, name));
      ASSERT_NE(e, nullptr) << name;
      QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
      QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(e, QString::fromLatin1(value));
      QTest::keyClick(e, Qt::Key_Return);
    }
  }
  static bool Same(double AX, double AY, double BX, double BY) {
    return std::abs(AX - BX) < 1e-6 && std::abs(AY - BY) < 1e-6;
  }
  // Element I's end meets element J's start.
  bool Joined(std::int32_t I, std::int32_t J) const {
    const TCadRec &a = W->Elements[I], &b = W->Elements[J];
    return Same(a.X2, a.Y2, b.X1, b.Y1);
  }
};

TEST_F(DoubleLineRunTest, EverySegmentIsKeptAndAClosedRunJoinsItsClosingCorner) {
  const std::int32_t undo0 = UndoSteps();
  const char* points[][2] = {{"0", "0"}, {"100", "0"}, {"100", "60"}, {"0", "60"}, {"0", "0"}};
  TypePoint(true, points[0][0], points[0][1]);
  for (int i = 1; i < 5; ++i) TypePoint(false, points[i][0], points[i][1]);
  ASSERT_EQ(W->Elements.Count(), 12);  // core, side 1 and side 2 of four segments
  EXPECT_EQ(UndoSteps(), undo0 + 4);
  for (int s = 0; s < 4; ++s) {
    const TCadRec& core = W->Elements[3 * s + 1];
    EXPECT_DOUBLE_EQ(core.X1, std::atof(points[s][0])) << s;
    EXPECT_DOUBLE_EQ(core.Y1, std::atof(points[s][1])) << s;
    EXPECT_DOUBLE_EQ(core.X2, std::atof(points[s + 1][0])) << s;
    EXPECT_DOUBLE_EQ(core.Y2, std::atof(points[s + 1][1])) << s;
    // Each line meets its successor, the last ones the first ones: four joined corners.
    const int next = (s + 1) % 4;
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Joined(3 * s + 1 + k, 3 * next + 1 + k)) << s << " " << k;
  }
  // The closed run is done: the next typed point starts a new one.
  EXPECT_EQ(Sub->Step, 0);
  kvtest::SaveLookShot(*Main, "double_line_closed_run.png");
}

// An open run ended with 確定 keeps its segments; a second run in the same command too.
TEST_F(DoubleLineRunTest, EveryRunKeepsItsSegments) {
  for (int run = 0; run < 2; ++run) {
    const std::int32_t before = W->Elements.Count(), undo0 = UndoSteps();
    const double y = 100.0 * run;
    const std::string ys = std::to_string(int(y)), yt = std::to_string(int(y) + 40);
    TypePoint(true, "0", ys.c_str());
    TypePoint(false, "50", ys.c_str());
    TypePoint(false, "50", yt.c_str());
    TypePoint(false, "90", yt.c_str());
    TypePoint(false, "90", ys.c_str());
    auto* ok = Sub->PanelControl(17, "SC_Line_SB_Ok");
    ASSERT_TRUE(ok && ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Sub->Step, 0);
    ASSERT_EQ(W->Elements.Count(), before + 12) << run;
    EXPECT_EQ(UndoSteps(), undo0 + 4) << run;
    // Open: the last lines do not reach back to the first.
    EXPECT_FALSE(Joined(before + 11, before + 2));
  }
}

}  // namespace
