// The layer and area panels follow the drawings as a drafter opens and closes them: a
// new drawing opened beside another shows its own layers (shown and unlocked) from the
// start, and after "すべて閉じる" nothing of the closed drawings stays in the panels.
#include <QFontMetrics>
#include <QTableWidget>

#include "app/app_test_env.h"
#include "app/commands/look_shot.h"
#include "app/window/grid_cells.h"
#include "platform/codepage.h"

namespace kvtest {
namespace {

class NewAndClosedDrawingsTest : public TAppTest {
protected:
  QTableWidget* Layers() const { return Main->findChild<QTableWidget*>(QStringLiteral("SG_Layer")); }
  QTableWidget* Areas() const { return Main->findChild<QTableWidget*>(QStringLiteral("SG_Area")); }
  std::string Cell(QTableWidget* G, int R, int C) const {
    QTableWidgetItem* it = G->item(R, C);
    return it ? QStringToSjis(it->text()) : std::string();
  }
};

TEST_F(NewAndClosedDrawingsTest, ANewDrawingShowsItsLayersAndCloseAllEmptiesThePanels) {
  Start();
  Main->resize(1400, 900);
  TFCadMDI* first = Windows().at(0);
  first->DrawData.Layers[1].Name = "壁";
  first->DrawData.LayerStates[2] = 1;  // shown, locked
  first->DrawData.LayerStates[3] = 0;  // hidden
  first->ShowLayerGroup(0);
  ASSERT_EQ(Cell(Layers(), 3, 3), "1");
  Main->SB_NewClick();
  ::kvtest::SettleEvents();
  ASSERT_EQ(Windows().size(), 2u);
  ASSERT_NE(Main->CurrentDrawing, first);
  SaveLookShot(*Main, "new_drawing_layers.png");
  // The width column shows a layer's width whole.
  const QFontMetrics metrics(Layers()->font());
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("0.25")) + 6, Layers()->columnWidth(6));
  for (int r = 1; r <= 16; ++r) {
    EXPECT_EQ(Cell(Layers(), r, 2), "1") << r;  // shown
    EXPECT_EQ(Cell(Layers(), r, 3), "0") << r;  // unlocked
    EXPECT_EQ(Cell(Layers(), r, 4), "") << r;
  }
  // Back to the first: its own rows.
  Main->MdiArea->setActiveSubWindow(first);
  ::kvtest::SettleEvents();
  ASSERT_EQ(Main->CurrentDrawing, first);
  EXPECT_EQ(Cell(Layers(), 2, 4), "壁");
  EXPECT_EQ(Cell(Layers(), 3, 3), "1");
  ASSERT_GE(Areas()->rowCount(), 2);
  Main->PMK_WALLCLOSEClick();
  ASSERT_TRUE(WaitUntil([this] { return Windows().empty(); }));
  ::kvtest::SettleEvents();
  SaveLookShot(*Main, "after_close_all.png");
  for (int r = 1; r <= 16; ++r) {
    EXPECT_EQ(Cell(Layers(), r, 4), "") << r;
    EXPECT_EQ(Cell(Layers(), r, 3), "0") << r;
    EXPECT_EQ(Cell(Layers(), r, 2), "1") << r;
  }
  // The area rows keep only their fixed caption.
  for (int r = 1; r < Areas()->rowCount(); ++r)
    for (int c = 0; c < Areas()->columnCount(); ++c)
      if (!(r == 1 && c == 3)) {
        EXPECT_EQ(Cell(Areas(), r, c), "") << r << "," << c;
      }
}

}  // namespace
}  // namespace kvtest
