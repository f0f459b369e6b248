// The point command: every click adds one point element with the marker the point
// panel shows at that moment, and one undo generation.
#include <QComboBox>
#include <cmath>

#include "app/panels/panel_values.h"
#include "app/commands/line/draw_command_fixture.h"
#include "model/entities/entity_transform.h"

namespace {

class PointCommandTest : public kvtest::TDrawCommandTest {};

TEST_F(PointCommandTest, EachClickAddsOneMarkedPointAndOneGeneration) {
  Main->SnapMask = SnapBit(cStEP) | SnapBit(cStVP_Abs);
  StartMode("SB_Mode06");
  ASSERT_EQ(Main->OpeType, 11);
  EXPECT_TRUE(StatusShows(1, "点挿入位置をマウスで指示してください。"));
  auto* shape = qobject_cast<QComboBox*>(Sub->PanelControl(6, "CB_DotPtn"));
  ASSERT_NE(shape, nullptr);
  shape->setCurrentIndex(3);  // "＋｜プラス"
  SetControlValue(Sub->PanelControl(6, "CB_DotAngle"), 30);
  SetControlValue(Sub->PanelControl(6, "EB_DotSize"), 4);
  const std::int32_t undo0 = UndoSteps();
  Click(10, 20);
  Click(30, 40);
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(UndoSteps(), undo0 + 2);
  const TCadRec& p = W->Elements[1];
  EXPECT_EQ(p.Kind, CadKind::Point);
  EXPECT_EQ(p.X, 10.0);
  EXPECT_EQ(p.Y, 20.0);
  EXPECT_EQ(p.DotType, PointStyleFromIndex(4));
  EXPECT_NEAR(p.DotAngle, 0.5236, 5e-5);
  EXPECT_DOUBLE_EQ(p.DotSize, 4.0);
  EXPECT_EQ(Sub->Step, 0);
}

}  // namespace
