/*
 * Scrolls a message that was drawn beforehand into an image. Changes of text, colour, font or size
 * rebuild the image through BuildStrip, and each timer tick only shifts FScrollX and asks for a
 * repaint. Painting also starts the timer when the message is switched on but standing still, so a
 * strip stopped by hiding or disabling resumes with its next paint.
 */
#include "components/controls/msg_scr.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/codepage.h"

TMsgSCR::TMsgSCR(QWidget* Parent) : QWidget(Parent) {
  // paintEvent fills the whole rectangle, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  ScrollTimer.setInterval(100);
  QObject::connect(&ScrollTimer, &QTimer::timeout, this, [this] { ScrollStep(); });
  SetMsg("メッセージ");
}

void TMsgSCR::SetMsg(const std::string& Value) {
  if (Value == FMsg) return;
  FMsg = Value;
  BuildStrip();
  update();
}

void TMsgSCR::SetShow(bool Value) {
  FShow = Value;
  if (Value)
    StartScroll();
  else
    StopScroll();
  update();
}

void TMsgSCR::SetColor(TColor Value) {
  FColor = Value;
  BuildStrip();
  update();
}

void TMsgSCR::SetFontColor(TColor Value) {
  FFontColor = Value;
  BuildStrip();
  update();
}

void TMsgSCR::BuildStrip() {
  const QFontMetrics metrics(font());
  const QString text = SjisToQString(FMsg);
  const int textWidth = metrics.horizontalAdvance(text);
  // Half the font size in points, halved as an integer.
  const int pointSize = font().pointSize() > 0 ? font().pointSize() : metrics.height() * 3 / 4;
  // A 300 pixel text in a 200 pixel panel with a 9 point font gives 300 + 9 / 2 = 304.
  FStripWidth = (textWidth > width() ? textWidth : width()) + pointSize / 2;
  // At least 1 x 1, because a QImage without size is null and cannot be painted on.
  ScrollStrip = QImage(std::max(FStripWidth, 1), std::max(height(), 1), QImage::Format_RGB32);
  ScrollStrip.fill(ColorToQColor(FColor));
  QPainter p(&ScrollStrip);
  p.setFont(font());
  p.setPen(ColorToQColor(FFontColor));
  // drawText expects the baseline, hence the ascent added to the centred top.
  p.drawText(QPoint(0, (height() - metrics.height()) / 2 + metrics.ascent()), text);
}

void TMsgSCR::StartScroll() {
  Moved = false;
  // A scroll already running keeps its position; Moved holds back the drawing until the next tick.
  if (!ScrollTimer.isActive()) FScrollX = width();
  ScrollTimer.start();
}

bool TMsgSCR::ShownAndEnabledUpToTop() const {
  for (const QWidget* w = this; w; w = w->parentWidget())
    if (w->isHidden() || !w->isEnabled()) return false;
  return true;
}

void TMsgSCR::ScrollStep() {
  if (!ShownAndEnabledUpToTop()) {
    StopScroll();
    return;
  }
  Moved = true;
  FScrollX -= 2;
  // A strip 304 wide restarts once FScrollX reaches -304. The second test catches a panel that has
  // become narrower than the current position.
  if (FScrollX + FStripWidth <= 0 || FScrollX > width()) FScrollX = width();
  update();
}

// A repaint while the strip moves keeps its place; a repaint while it stands still
// starts it again from the right edge.
void TMsgSCR::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorToQColor(FColor));
  if (!parentWidget() || !FShow) return;
  if (!ScrollTimer.isActive()) StartScroll();
  if (Moved) p.drawImage(FScrollX, 0, ScrollStrip);
}

void TMsgSCR::resizeEvent(QResizeEvent*) { BuildStrip(); }

void TMsgSCR::changeEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::EnabledChange:
      if (!isEnabled()) StopScroll();
      break;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
      BuildStrip();
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(Event);
}

void TMsgSCR::setVisible(bool Visible) {
  if (!Visible) StopScroll();
  QWidget::setVisible(Visible);
}
