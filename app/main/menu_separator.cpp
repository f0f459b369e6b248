/*
 * Puts a captioned rule into a menu: the action keeps the converted caption as its tool tip, and a
 * menu asking for a widget gets a new item, owned by the parent it names, that sizes and paints
 * itself from that text.
 */
#include "app/main/menu_separator.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "platform/codepage.h"

TMenuSeparatorItem::TMenuSeparatorItem(const QString& Hint, QWidget* Parent) : QWidget(Parent), Hint(Hint) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TMenuSeparatorItem::sizeHint() const {
  const QFontMetrics fm(font());
  // Painting takes 20 pixels besides the text, so the hinted width leaves 20 for the line; without
  // a caption the 7 pixel row has its line at y = 3.
  return QSize(fm.horizontalAdvance(Hint) + 40, Hint.isEmpty() ? 7 : fm.height());
}

void TMenuSeparatorItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient fill(0, 0, width(), 0);
  fill.setColorAt(0, Qt::white);
  fill.setColorAt(1, palette().color(QPalette::Button));
  p.fillRect(rect(), fill);
  const int textWidth = Hint.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(Hint);
  if (!Hint.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(width() - textWidth - 10, 0, textWidth + 10, height()), Qt::AlignLeft | Qt::AlignVCenter, Hint);
  }
  const int y = height() / 2;
  p.fillRect(QRect(0, y, width() - textWidth - 20, 1), QColor(128, 128, 128));
}

TMenuSeparatorAction::TMenuSeparatorAction(const std::string& Hint, QObject* Parent) : QWidgetAction(Parent) {
  setToolTip(SjisToQString(Hint));
  setEnabled(false);
}

QWidget* TMenuSeparatorAction::createWidget(QWidget* Parent) { return new TMenuSeparatorItem(toolTip(), Parent); }
