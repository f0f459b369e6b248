/*
 * Sets the width of the list just before it opens, so changes to the items, the font or the added
 * width count from the next opening.
 */
#include "components/combos/aw_combo.h"

#include <QAbstractItemView>
#include <QStyle>
#include <algorithm>

TAWCombo::TAWCombo(QWidget* Parent) : QComboBox(Parent) {}

void TAWCombo::SetAutoDropDownWidth(bool Value) {
  if (Value == AutoWidth) return;
  AutoWidth = Value;
  // Only switching off acts at once; switching on waits for showPopup.
  if (!Value) ApplyDropDownWidth();
}

int TAWCombo::DropDownListWidth() const {
  if (!AutoWidth) return width();
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  int w = widest + AddWidth;
  // The scroll bar would otherwise cover the end of the widest item.
  if (count() > maxVisibleItems()) w += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return w + 8;
}

void TAWCombo::ApplyDropDownWidth() {
  if (view()->isVisible()) hidePopup();
  view()->setMinimumWidth(DropDownListWidth());
}

void TAWCombo::showPopup() {
  ApplyDropDownWidth();
  DropDown();
  QComboBox::showPopup();
}
