/*
 * Shows captions as rows of a one-column table and keeps a check mark on the current row. SetRows
 * fills the table silently; later row changes arrive through currentCellChanged, which moves the
 * mark and then calls OnRowChanged. Whenever the rows or the row limit change, FitToRows sets row
 * heights, scroll bar and a fixed size taken from sizeHint.
 */
#include "components/controls/radio_grid.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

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
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height());
  // The mark moves before the callback, so a handler already finds the grid in its new state.
  connect(this, &QTableWidget::currentCellChanged, this, [this](int Row, int, int Previous, int) {
    MarkRow(Row);
    if (Row != Previous && OnRowChanged) OnRowChanged(*this, Row);
  });
}

void TRadioGrid::SetRows(const std::vector<std::string>& Captions) {
  // Filling the table must not report a choice. The blocked signal also skips the marking, so
  // MarkRow is called by hand below.
  const QSignalBlocker quiet(this);
  setRowCount(int(Captions.size()));
  for (int r = 0; r < rowCount(); ++r) setItem(r, 0, new QTableWidgetItem(SjisToQString(Captions[std::size_t(r)])));
  if (rowCount() > 0) setCurrentCell(0, 0);
  MarkRow(rowCount() > 0 ? 0 : -1);
  FitToRows();
}

int TRadioGrid::HeightForRows(int Rows) const { return Rows * fontMetrics().height() + 2 * frameWidth(); }

int TRadioGrid::RowsInHeight(int Height) const {
  // The inverse of HeightForRows, rounded down: with a font height of 15 and a frame of 1, a
  // height of 50 gives 48 / 15 = 3 rows.
  return std::max(1, (Height - 2 * frameWidth()) / std::max(1, fontMetrics().height()));
}

void TRadioGrid::SetShownRows(int Rows) {
  if (Rows == ShownRowsLimit) return;
  // A negative limit counts as 0, which shows all rows.
  ShownRowsLimit = std::max(0, Rows);
  FitToRows();
}

QSize TRadioGrid::sizeHint() const {
  int widest = 0;
  for (int r = 0; r < rowCount(); ++r)
    if (const QTableWidgetItem* i = item(r, 0)) widest = std::max(widest, fontMetrics().horizontalAdvance(i->text()));
  // The check mark and the cell's margins before the caption.
  const int mark = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 12;
  const int rows = std::max(rowCount(), 1);
  // A limit takes effect only below the row count: 5 with 8 rows gives five rows and a bar, 5 with
  // 3 rows changes nothing.
  const bool scrolls = ShownRowsLimit > 0 && ShownRowsLimit < rows;
  const int bar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
  return {widest + mark + bar + 2 * frameWidth(), HeightForRows(scrolls ? ShownRowsLimit : rows)};
}

// Uses the same scroll condition as sizeHint, so the width always includes the bar when it is
// switched on. The two must be changed together.
void TRadioGrid::FitToRows() {
  verticalHeader()->setDefaultSectionSize(fontMetrics().height());
  for (int r = 0; r < rowCount(); ++r) setRowHeight(r, fontMetrics().height());
  const bool scrolls = ShownRowsLimit > 0 && ShownRowsLimit < rowCount();
  setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setFixedSize(sizeHint());
  updateGeometry();
  if (currentItem()) scrollToItem(currentItem());
}

void TRadioGrid::SetRow(int Row) {
  // Goes through the current cell, so a real change calls OnRowChanged just as a user's choice
  // does.
  if (Row >= 0 && Row < rowCount()) setCurrentCell(Row, 0);
}

void TRadioGrid::MarkRow(int Row) {
  // For row -1 item returns null, so nothing is scrolled.
  if (QTableWidgetItem* chosen = item(Row, 0)) scrollToItem(chosen);
  for (int r = 0; r < rowCount(); ++r)
    if (QTableWidgetItem* i = item(r, 0)) i->setCheckState(r == Row ? Qt::Checked : Qt::Unchecked);
}
