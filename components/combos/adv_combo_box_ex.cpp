/*
 * Adds owner-drawn list lines and a fixed list depth to a combo box; the style decides whether
 * OnDrawItem is asked and whether text can be typed.
 */
#include "components/combos/adv_combo_box_ex.h"

#include <QAbstractItemView>
#include <QScreen>

#include "components/combos/owner_draw_delegate.h"

TAdvComboBoxEx::TAdvComboBoxEx(QWidget* Parent) : QComboBox(Parent) {
  setInsertPolicy(QComboBox::NoInsert);
  setItemDelegate(new TOwnerDrawDelegate(
      this,
      [this](QPainter& Canvas, int Row, const QRect& Rect, TOwnerDrawState State) {
        if (!OwnerDrawn() || !OnDrawItem) return false;
        OnDrawItem(this, Canvas, Row, Rect, State);
        return true;
      },
      [] { return 0; }));
  SetStyle(csDropDown);
}

void TAdvComboBoxEx::SetStyle(TComboBoxStyle Value) {
  BoxStyle = Value;
  setEditable(Value == csDropDown || Value == csSimple);
  // Qt gives a new line edit a completer, which would finish typed text by itself. Only an
  // editable box has a line edit to take it from.
  if (isEditable()) setCompleter(nullptr);
}

void TAdvComboBoxEx::showPopup() {
  QComboBox::showPopup();
  QWidget* list = view()->window();
  if (DropHeight <= height() || list == this) return;
  // The list hangs below the box down to the dropped height, as far as the screen lets it.
  const QPoint below = mapToGlobal(QPoint(0, height()));
  const int depth = DropHeight - height();
  const QScreen* screen = this->screen();
  // QRect::bottom() is the last row inside the screen, hence the + 1. A list that would not fit
  // keeps the place Qt gave it.
  if (screen != nullptr && below.y() + depth > screen->geometry().bottom() + 1) return;
  list->setGeometry(list->x(), below.y(), list->width(), depth);
}
