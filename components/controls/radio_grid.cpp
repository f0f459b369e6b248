#include "components/controls/radio_grid.h"

#include <QHeaderView>

#include "platform/codepage.h"

TRadioGrid::TRadioGrid(QWidget* Parent) : QTableWidget(Parent) {
  setColumnCount(1);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the grid: hiding a focused grid passes the focus on as Tab does, which
  // would otherwise step the chosen row.
  setTabKeyNavigation(false);
  connect(this, &QTableWidget::currentCellChanged, this, [this](int Row, int, int Previous, int) {
    MarkRow(Row);
    if (Row != Previous && OnRowChanged) OnRowChanged(*this, Row);
  });
}

void TRadioGrid::SetRows(const std::vector<std::string>& Captions) {
  const QSignalBlocker quiet(this);
  setRowCount(int(Captions.size()));
  for (int r = 0; r < rowCount(); ++r) setItem(r, 0, new QTableWidgetItem(SjisToQString(Captions[std::size_t(r)])));
  if (rowCount() > 0) setCurrentCell(0, 0);
  MarkRow(rowCount() > 0 ? 0 : -1);
}

void TRadioGrid::SetRow(int Row) {
  if (Row >= 0 && Row < rowCount()) setCurrentCell(Row, 0);
}

void TRadioGrid::MarkRow(int Row) {
  for (int r = 0; r < rowCount(); ++r)
    if (QTableWidgetItem* i = item(r, 0)) i->setCheckState(r == Row ? Qt::Checked : Qt::Unchecked);
}
