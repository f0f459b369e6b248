// The size, arc and fill forms as the running program has them: their controls under
// the names the host reaches, and what their handlers keep in the main window and the
// host when the user works them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/arc_panel.h"
#include "app/panels/fill_panel.h"
#include "app/panels/line_panels.h"
#include "app/panels/panel_values.h"
#include "app/panels/shape_panels.h"
#include "app/panels/size_panel.h"
#include "app/panels/sub_panel_table.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/rx_switch.h"
#include "components/controls/s_check_box.h"
#include "components/combos/his_popup_menu.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/cursors.h"

namespace {

class ShapePanelsTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    RegisterLinePanels();
    RegisterShapePanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
  }
  void TearDown() override {
    for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
    TAppTest::TearDown();
  }
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

TEST_F(ShapePanelsTest, TheFormsHaveTheControlsTheHostReaches) {
  for (int n : {7, 11}) {
    TFCadSubPanel* p = Sub->Panels().EnsureSubPanel(n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(MissingSubPanelControls(*p), std::vector<std::string>{}) << n;
  }
  EXPECT_EQ(MissingSubPanelControls(*Sub->Panels().EnsureSubPanel(13)), std::vector<std::string>{});
}

// A fresh form shows the entries its switch governs disabled while the switch is off:
// the size form's W, H and history, the double line's offset history and captions
// while the offset is linked to the width.
TEST_F(ShapePanelsTest, FreshFormsStartWithTheEntriesOfAnOffSwitchDisabled) {
  TFCadSubPanel* size = Sub->Panels().EnsureSubPanel(7);
  ASSERT_NE(size, nullptr);
  for (const char* name : {"SB_PMH_SizeY", "SI_Size_EB_X", "SI_Size_EB_Y", "SI_Size_LB_X", "SI_Size_LB_Y"})
    EXPECT_FALSE(size->Find(name)->isEnabled()) << name;
  TFCadSubPanel* line2 = Sub->Panels().EnsureSubPanel(12);
  ASSERT_NE(line2, nullptr);
  for (const char* name : {"SB_PMH_Offs", "SI_Line2_LB_3", "SI_Line2_LB_4"})
    EXPECT_FALSE(line2->Find(name)->isEnabled()) << name;
  auto* link = line2->Get<TShineSpeedButton>("SI_Line2_SBLink");
  link->SetDown(true);  // the offset typed apart from the width
  link->Click();
  for (const char* name : {"SB_PMH_Offs", "SI_Line2_LB_3", "SI_Line2_LB_4"})
    EXPECT_TRUE(line2->Find(name)->isEnabled()) << name;
}

TEST_F(ShapePanelsTest, ArcFormKeepsTheHostsEllipseAndKind) {
  Main->OpeSubMode = 5;
  Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode03"));
  auto* arc = dynamic_cast<TFCadSubS11*>(Sub->SubPanel(11));
  ASSERT_NE(arc, nullptr);
  // The fixed-radius switch: on enables the radius and takes its value; F2 turns it off.
  EXPECT_FALSE(arc->SI_Arc_EB_R->isEnabled());
  arc->SI_Arc_SW_R->SetStateOn(true);
  EXPECT_TRUE(Main->FixedValueOn);
  EXPECT_TRUE(arc->SI_Arc_EB_R->isEnabled());
  arc->SI_Arc_EB_R->selectAll();
  QTest::keyClicks(arc->SI_Arc_EB_R, QStringLiteral("25"));
  EXPECT_DOUBLE_EQ(Main->FixedRadius, 25);
  EXPECT_DOUBLE_EQ(Main->DefaultRadius, 25);
  QTest::keyClick(arc->SI_Arc_EB_R, Qt::Key_F2);
  EXPECT_FALSE(Main->FixedValueOn);
  EXPECT_FALSE(arc->SI_Arc_EB_R->isEnabled());
  // A flat ratio other than 100 % hides and releases the base-point button.
  arc->SI_Arc_SB_RKiten->SetDown(true);
  EXPECT_FALSE(arc->SI_Arc_SB_RKiten->isHidden());
  SetControlText(arc->SI_Arc_CB_RRatio, "70");
  EXPECT_DOUBLE_EQ(Sub->ArcRatio, 0.7);
  EXPECT_TRUE(arc->SI_Arc_SB_RKiten->isHidden());
  EXPECT_FALSE(arc->SI_Arc_SB_RKiten->Down());
  SetControlText(arc->SI_Arc_CB_RRatio, "abc");  // no number: the ratio stays
  EXPECT_DOUBLE_EQ(Sub->ArcRatio, 0.7);
  SetControlText(arc->SI_Arc_CB_RAngle, "30");
  EXPECT_NEAR(Sub->ArcSlant, M_PI / 6, 1e-12);
  // The copy count takes digits only and becomes 1 without a positive number.
  QLineEdit* count = arc->SI_Arc_EB_AnyR->lineEdit();
  count->setFocus();
  count->selectAll();
  QTest::keyClicks(count, QStringLiteral("-x0"));
  EXPECT_EQ(ControlText(arc->SI_Arc_EB_AnyR), "0");
  arc->SI_Arc_EB_AnyRExit();
  EXPECT_EQ(ControlText(arc->SI_Arc_EB_AnyR), "1");
  // A row of the kind grid: the sub-mode, its palette button disabled, the end symbols.
  arc->SG_ArcCom->SetRow(3);
  EXPECT_EQ(Main->OpeSubMode, 8);
  EXPECT_EQ(Sub->ArcRow, 3);
  EXPECT_FALSE(Main->FindModeButton("SB_ARC4")->isEnabled());
  EXPECT_TRUE(Main->FindModeButton("SB_ARC1")->isEnabled());
  EXPECT_FALSE(Sub->PanelControl(3, "Ge_Pnl_End")->isHidden());
  EXPECT_FALSE(arc->Find("SI_Arc_CB_RRatio")->isEnabled());
  EXPECT_TRUE(arc->SI_Arc_SW_R->isEnabled());
  arc->SG_ArcCom->SetRow(4);
  EXPECT_FALSE(arc->SI_Arc_SW_R->isEnabled());
  arc->SG_ArcCom->SetRow(0);
  EXPECT_TRUE(Sub->PanelControl(3, "Ge_Pnl_End")->isHidden());
  EXPECT_TRUE(arc->Find("SI_Arc_CB_RRatio")->isEnabled());
}

TEST_F(ShapePanelsTest, SizeAndFillFormsKeepTheRectangleAndPolygonState) {
  Main->OpeSubMode = 22;
  Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode02"));
  auto* size = dynamic_cast<TFCadSubS07*>(Sub->SubPanel(7));
  auto* fill = dynamic_cast<TFCadSubS13*>(Sub->SubPanel(13));
  ASSERT_TRUE(size && fill);
  size->SI_Rect_SW_Size->SetStateOn(true);
  EXPECT_TRUE(Main->FixedValueOn);
  EXPECT_TRUE(size->SI_Size_EB_X->isEnabled());
  SetControlValue(size->SI_Size_EB_X, 120);
  SetControlValue(size->SI_Size_EB_Y, 45);
  EXPECT_DOUBLE_EQ(Main->PastePosX, 120);
  EXPECT_DOUBLE_EQ(Main->PastePosY, 45);
  W->InpData.RectBase = 9;
  size->SB_RectKitenClick();
  EXPECT_EQ(W->InpData.RectBase, 1);
  auto* popup = Main->findChild<QMenu*>(QStringLiteral("PM_RectKiten"));
  ASSERT_NE(popup, nullptr);
  popup->actions()[4]->trigger();
  EXPECT_EQ(W->InpData.RectBase, 5);
  // A right click of the fixed-size rectangle opens the popup.
  W->Input.View = 1;
  W->Input.Event = OpeEvent::Right;
  W->OpeItems[6]->DoInput();
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  size->SI_Rect_SW_Size->SetStateOn(false);
  EXPECT_FALSE(Main->FixedValueOn);

  // The polygon modes cycle; the free polygon takes no fixed length or angle.
  W->InpData.PolygonMode = 3;
  Main->FixedValueOn = true;
  fill->SB_PolyModeClick();
  EXPECT_EQ(W->InpData.PolygonMode, 4);
  EXPECT_FALSE(Main->FixedValueOn);
  fill->SB_PolyModeClick();
  EXPECT_EQ(W->InpData.PolygonMode, 1);
  W->InpData.PolygonBase = 1;
  fill->SB_PolyPosClick();
  EXPECT_EQ(W->InpData.PolygonBase, 2);
  SetControlText(fill->CB_PolySu, "2");
  fill->CB_PolySuExit();
  EXPECT_EQ(ControlText(fill->CB_PolySu), "3");
  // Unticking "P" empties and disables the fill pattern.
  fill->CHB_MakePolygon->SetChecked(true);
  fill->CHB_MakePolygonClick();
  EXPECT_TRUE(Main->MakePolygon);
  fill->CB_Ptn->setCurrentIndex(1);
  fill->CHB_MakePolygon->SetChecked(false);
  fill->CHB_MakePolygonClick();
  EXPECT_FALSE(Main->MakePolygon);
  EXPECT_EQ(fill->CB_Ptn->currentIndex(), 0);
  EXPECT_EQ(W->InpData.FillPtn, 0);
  EXPECT_FALSE(fill->CB_Ptn->isEnabled());
  fill->CHB_MakePolygon->SetChecked(true);  // ticked again: still no fill
  fill->CHB_MakePolygonClick();
  EXPECT_EQ(fill->CB_Ptn->currentIndex(), 0);
  EXPECT_TRUE(fill->CB_Ptn->isEnabled());
  EXPECT_EQ(ControlText(fill->CB_Ptn), "塗りつぶしなし");
  EXPECT_EQ(fill->CB_Ptn->count(), 67);
  fill->CB_Ptn->setCurrentIndex(66);
  EXPECT_EQ(W->InpData.FillPtn, 66);
  // The grid's polygon row switches the command's variant (the grid keeps its row when
  // the variant's layout hides it with the focus on it).
  fill->SG_Poly->setFocus();
  fill->SG_Poly->SetRow(1);
  EXPECT_EQ(fill->SG_Poly->Row(), 1);
  EXPECT_EQ(Main->OpeSubMode, 23);
  EXPECT_EQ(Sub->PolyRow, 1);
  EXPECT_EQ(Sub->Step, 0);
}

// The rectangle command's size form: the size remembered for the next command, the
// switch with the point-entry form's end row, the nine base points and the keys.
TEST_F(ShapePanelsTest, TheFixedSizeOfTheRectangleCommand) {
  Main->RectSizeW = 300;
  Main->RectSizeH = 200;
  Main->OpeSubMode = 22;
  Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode02"));
  auto* size = dynamic_cast<TFCadSubS07*>(Sub->SubPanel(7));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->SI_Size_EB_X->Value(), 300);
  EXPECT_EQ(size->SI_Size_EB_Y->Value(), 200);
  EXPECT_DOUBLE_EQ(Main->FixedSizeW, 300);
  EXPECT_EQ(QStringToSjis(size->Find("SI_Size_LB_1") ? static_cast<QLabel*>(size->Find("SI_Size_LB_1"))->text()
                                                      : QString()),
            "大きさ");

  QApplication::setActiveWindow(Main.get());
  Sub->Step = 1;
  size->SI_Rect_SW_Size->SetStateOn(true);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_TRUE(Main->FixedLengthOn);
  EXPECT_TRUE(Sub->PanelControl(4, "EB_Zz2X")->isHidden());
  EXPECT_TRUE(Sub->PanelControl(4, "SB_Zz2")->isHidden());
  EXPECT_FALSE(size->SB_RectKiten->isHidden());
  EXPECT_TRUE(size->Find("SB_PMH_SizeY")->isEnabled());
  EXPECT_TRUE(size->SI_Size_EB_X->hasFocus());

  // Typed W then H: Enter moves on, then the pair goes to the history at once.
  size->SI_Size_EB_X->selectAll();
  QTest::keyClicks(size->SI_Size_EB_X, QStringLiteral("120"));
  EXPECT_DOUBLE_EQ(Main->FixedSizeW, 120);
  EXPECT_DOUBLE_EQ(Main->RectSizeW, 120);
  QTest::keyClick(size->SI_Size_EB_X, Qt::Key_Return);
  EXPECT_TRUE(size->SI_Size_EB_Y->hasFocus());
  size->SI_Size_EB_Y->selectAll();
  QTest::keyClicks(size->SI_Size_EB_Y, QStringLiteral("45.5"));
  QTest::keyClick(size->SI_Size_EB_Y, Qt::Key_Return);
  ASSERT_NE(Sub->PMH_Size, nullptr);
  EXPECT_EQ(Sub->PMH_Size->Captions().front(), "120, 45.5");
  EXPECT_TRUE(W->DrawArea->hasFocus());

  // Nine clicks go round; the popup names the point.
  const int startBase = W->InpData.RectBase;
  for (int i = 0; i < 9; ++i) size->SB_RectKiten->Click();
  EXPECT_EQ(W->InpData.RectBase, startBase);
  size->PMK_RKiten[5]->trigger();
  EXPECT_EQ(size->SB_RectKiten->Caption(), "基点 [中心]");
  EXPECT_TRUE(size->PMK_RKiten[5]->isChecked());
  EXPECT_EQ(Main->RectBasePoint, 5);
  size->PMK_RKiten[1]->trigger();
  EXPECT_EQ(size->SB_RectKiten->Caption(), "基点 [左上]");

  // F2 in the width edit turns the switch off again; the end row comes back.
  QTest::keyClick(size->SI_Size_EB_X, Qt::Key_F2);
  EXPECT_FALSE(size->SI_Rect_SW_Size->StateOn());
  EXPECT_FALSE(Main->FixedLengthOn);
  EXPECT_FALSE(Sub->PanelControl(4, "EB_Zz2X")->isHidden());
  EXPECT_TRUE(size->SB_RectKiten->isHidden());
  EXPECT_FALSE(size->SI_Size_EB_X->isEnabled());
  EXPECT_EQ(RectBasePointCaption(0), "基点 [中心]");
}

TEST_F(ShapePanelsTest, ArcFormRatioTextTiltAndTangentRow) {
  Main->OpeSubMode = 5;
  Main->Sel_OpeBtn(Main->FindModeButton("SB_Mode03"));
  auto* arc = dynamic_cast<TFCadSubS11*>(Sub->SubPanel(11));
  ASSERT_NE(arc, nullptr);
  arc->SG_ArcCom->SetRow(0);
  SetControlText(arc->SI_Arc_CB_RRatio, "100.0");  // the text counts, not the number
  EXPECT_DOUBLE_EQ(Sub->ArcRatio, 1.0);
  EXPECT_TRUE(arc->SI_Arc_SB_RKiten->isHidden());
  SetControlText(arc->SI_Arc_CB_RRatio, "100");
  EXPECT_FALSE(arc->SI_Arc_SB_RKiten->isHidden());
  SetControlText(arc->SI_Arc_CB_RAngle, "90");
  EXPECT_NEAR(Sub->ArcSlant, M_PI / 2, 1e-15);
  SetControlText(arc->SI_Arc_EB_AnyR, "0");
  arc->SI_Arc_EB_AnyRExit();
  EXPECT_EQ(ControlText(arc->SI_Arc_EB_AnyR), "1");
  arc->SI_Arc_SW_R->SetStateOn(true);
  arc->SG_ArcCom->SetRow(4);
  EXPECT_FALSE(arc->SI_Arc_SW_R->StateOn());
  EXPECT_FALSE(arc->SI_Arc_EB_R->isEnabled());
  arc->SG_ArcCom->SetRow(5);
  EXPECT_EQ(WidgetCursorId(W->DrawArea), 18);
  EXPECT_TRUE(Sub->PanelControl(4, "GE_pnl_Zz1")->isHidden());
  EXPECT_TRUE(Sub->PanelControl(3, "Ge_Pnl_End")->isHidden());
  EXPECT_TRUE(arc->SI_Arc_SW_R->isEnabled());
  EXPECT_FALSE(arc->Find("SI_Arc_CB_RRatio")->isEnabled());
}

}  // namespace
