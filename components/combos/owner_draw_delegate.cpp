/*
 * Translates the view's item state into owner-draw flags, sets up the painter from them and offers
 * the line to the PaintLine callback. The default delegate steps in when the callback is missing
 * or declines.
 */
#include "components/combos/owner_draw_delegate.h"

#include <QPainter>

#include "platform/system_colors.h"

TOwnerDrawState OwnerDrawStateOf(const QStyleOptionViewItem& Option) {
  TOwnerDrawState state = 0;
  if (Option.state & QStyle::State_Selected) state |= odSelected;
  if (!(Option.state & QStyle::State_Enabled)) state |= odDisabled;
  if (Option.state & QStyle::State_HasFocus) state |= odFocused;
  return state;
}

TOwnerDrawDelegate::TOwnerDrawDelegate(QObject* Parent, TPaint Paint, TRowHeight Height)
    : QStyledItemDelegate(Parent), PaintLine(std::move(Paint)), RowHeight(std::move(Height)) {}

void TOwnerDrawDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const TOwnerDrawState state = OwnerDrawStateOf(Option);
  const bool selected = (state & odSelected) != 0;
  Painter->save();
  Painter->setFont(Option.font);
  Painter->setBrush(ColorToQColor(selected ? clHighlight : clWindow));
  Painter->setPen(ColorToQColor(selected ? clHighlightText : clWindowText));
  // A callback returning false gets the default painting on top of whatever it drew. The painter
  // is restored first, so the default painting does not inherit the font, brush and pen set here.
  const bool painted = PaintLine && PaintLine(*Painter, Index.row(), Option.rect, state);
  Painter->restore();
  if (!painted) QStyledItemDelegate::paint(Painter, Option, Index);
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QSize size = QStyledItemDelegate::sizeHint(Option, Index);
  // Only the height is replaced; a missing callback or a result of 0 or less keeps the default.
  if (const int h = RowHeight ? RowHeight() : 0; h > 0) size.setHeight(h);
  return size;
}
