// The command host's multi-line text box as the running program has it: the rich-text
// editor, its typing format, and the wheel that zooms the drawing only while the box is
// laid over it.
#include <QTest>
#include <QWheelEvent>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/text_services.h"
#include "app/window/cad_mdi.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"

namespace {

class TextBoxTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    Box = Sub->MTextBox();
  }
  void Wheel(int Delta) {
    QWheelEvent e(QPointF(10, 10), Box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box, &e);
  }
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
  TSRichEdit* Box = nullptr;
};

TEST_F(TextBoxTest, BoxIsTheRichTextEditorAndItsCaretFormatIsTheTypingFormat) {
  EXPECT_EQ(Box->objectName(), QStringLiteral("CB_MTextBox"));
  EXPECT_EQ(&GetTextBoxAttr(*Sub), &Box->GetCurCellInfo());
  Box->SetText("ab");
  Box->SetCaretCol(1);
  Box->CollapseSelection();
  Box->GetCurCellInfo().SetColor(0x0000FF);  // the typing format restyles nothing unselected
  EXPECT_EQ(Box->Cells.Items(0)->Items(1).Color, 0);
}

TEST_F(TextBoxTest, WheelZoomsTheDrawingOnlyWhileTheBoxLiesOverIt) {
  const double before = W->DrawArea->Scale();
  Wheel(-120);  // in the text bar
  EXPECT_DOUBLE_EQ(W->DrawArea->Scale(), before);
  Main->OpeType = 1;
  W->PlaceTextBox();
  ASSERT_EQ(Box->parentWidget(), W->Pnl_MDIBase);
  Wheel(-120);
  EXPECT_GT(W->DrawArea->Scale(), before * 1.01);  // by the zoom factor setting
  Wheel(120);
  EXPECT_NEAR(W->DrawArea->Scale(), before, before * 1e-9);
  Main->OpeType = 0;
}

}  // namespace
