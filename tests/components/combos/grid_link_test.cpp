/*
 * Edits cells of a table through a combo box that is shared by all cells, and checks what text
 * goes in and comes back. The fixture installs the link as the table's item delegate; Edit starts
 * editing a cell and returns the combo, and Leave moves the focus to the grid, which writes the
 * text to the cell and ends the editing. The window has to be shown and active first, because that
 * step depends on real focus changes.
 */
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include "components/combos/combo_box_edit_link.h"
#include "components/combos/combo_window.h"

namespace {

class GridLinkTest : public TComboWindowTest {
protected:
  void SetUp() override {
    TComboWindowTest::SetUp();
    Grid = new QTableWidget(3, 2, Window.get());
    Grid->resize(400, 300);
    // The minimum is lowered first, since a style's larger minimum could keep the rows from being
    // 21 pixels high.
    Grid->verticalHeader()->setMinimumSectionSize(1);
    Grid->verticalHeader()->setDefaultSectionSize(21);  // 20 pixels of cell and the grid line
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) Grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("zz")));
    Link = new TComboBoxEditLink(Grid);
    // The combo is reused from cell to cell, so its old items are cleared before it is filled. The
    // cells' "zz" is deliberately absent from the list.
    Link->OnGetEditorProp = [](TAdvComboBoxEx& Combo, const QModelIndex&) {
      Combo.clear();
      Combo.addItems({QStringLiteral("solid"), QStringLiteral("dash")});
    };
    Grid->setItemDelegate(Link);
  }
  TAdvComboBoxEx* Edit(int Row, int Column) {
    Grid->setCurrentCell(Row, Column);
    Grid->editItem(Grid->item(Row, Column));
    return Link->Combo();
  }
  // The focus leaves the combo: the cell takes its text and the editing ends.
  void Leave() { Grid->setFocus(); }

  QTableWidget* Grid = nullptr;
  TComboBoxEditLink* Link = nullptr;
};

TEST_F(GridLinkTest, AListStyleComboGivesAnUnlistedCellAnEmptyText) {
  Link->SetStyle(csDropDownList);
  Show();
  TAdvComboBoxEx* combo = Edit(0, 0);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), -1);
  Leave();
  EXPECT_EQ(Grid->item(0, 0)->text(), QString());

  combo = Edit(1, 0);
  combo->setCurrentIndex(1);
  Leave();
  EXPECT_EQ(Grid->item(1, 0)->text(), QStringLiteral("dash"));
}

TEST_F(GridLinkTest, ADropDownComboTakesAndGivesTheCellText) {
  Show();
  TAdvComboBoxEx* combo = Edit(0, 1);
  EXPECT_EQ(combo->currentText(), QStringLiteral("zz"));
  combo->setEditText(QStringLiteral("typed"));
  Leave();
  EXPECT_EQ(Grid->item(0, 1)->text(), QStringLiteral("typed"));
}

TEST_F(GridLinkTest, TheOpenListReachesDropDownHeightBelowTheCell) {
  Link->SetDropDownWidth(180);
  Show();
  TAdvComboBoxEx* combo = Edit(1, 0);
  const QRect cell = Grid->visualItemRect(Grid->item(1, 0));
  ASSERT_EQ(cell.height(), 20);
  EXPECT_EQ(combo->geometry(), cell);
  combo->showPopup();
  const QRect list = combo->view()->window()->geometry();
  const int cellTop = combo->mapToGlobal(QPoint(0, 0)).y();
  EXPECT_EQ(list.top(), cellTop + 20);
  // The height of 120 is measured from the top of the cell, so the list itself takes 100 pixels
  // below the 20 of the cell. QRect's bottom is the last row inside, hence the + 1.
  EXPECT_EQ(list.bottom() + 1, cellTop + 120);
  EXPECT_GE(combo->view()->width(), 180);
  combo->hidePopup();
}

TEST_F(GridLinkTest, CellsEditedInTurnShareOneCombo) {
  Show();
  QPointer<TAdvComboBoxEx> first = Edit(0, 0);
  Leave();
  // Runs pending deleteLater calls, so a combo scheduled for deletion after the editing would be
  // gone by the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(Edit(2, 1), first.data());
  Leave();
  Link->DestroyEditor();
  // DestroyEditor deletes the combo at once; the next edit creates a new one.
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(Edit(0, 0), nullptr);
}

}  // namespace
