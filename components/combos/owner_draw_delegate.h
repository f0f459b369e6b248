#pragma once
// The list painter of the owner-drawn combo boxes: it prepares the painter for the
// line's state (the brush is the background, the pen the text colour, highlighted for
// the selected line) and lets the combo's owner paint the line. Row heights can be
// fixed by the combo.

#include <QStyledItemDelegate>
#include <functional>

#include "components/combos/combo_events.h"

class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  // Paints one line; false leaves it to the default painting.
  using TPaint = std::function<bool(QPainter& Canvas, int Row, const QRect& Rect, TOwnerDrawState State)>;
  // The fixed row height, 0 for the default one.
  using TRowHeight = std::function<int()>;

  TOwnerDrawDelegate(QObject* Parent, TPaint Paint, TRowHeight Height);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TPaint PaintLine;
  TRowHeight RowHeight;
};

// The owner-draw state of a list line.
TOwnerDrawState OwnerDrawStateOf(const QStyleOptionViewItem& Option);
