/*
 * Turns mouse events into toggles and clicks, and supplies the measuring and drawing that derived
 * check boxes use in their own painting. A left press goes through Press, which flips the state,
 * repaints, calls Toggled and then OnMouseDown; ClickPending carries the result to the release,
 * which decides on OnClick. Handlers may delete the control, so QPointer guards are tested before
 * members are used again after a callback.
 */
#include "components/controls/picture_check_control.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/codepage.h"

// For a 120 x 20 rectangle at the origin the box lands at (2,2) with the caption at x = 22, or
// with BoxRight at (102,2) with the caption at x = 2. The caption keeps its full size and is not
// clipped to R.
TCheckLayout CheckBoxLayout(const QRect& R, bool BoxRight, QSize CaptionSize) {
  // Right and bottom are exclusive here, as the platform's rectangles are.
  const int left = R.left(), top = R.top(), right = R.left() + R.width(), height = R.height();
  TCheckLayout layout;
  layout.Box = QPoint(BoxRight ? right - 18 : left + 2, top + (height - 16) / 2);
  layout.Caption = QRect(QPoint(BoxRight ? left + 2 : left + 22, top + (height - CaptionSize.height()) / 2),
                         CaptionSize);
  return layout;
}

TPictureCheckControl::TPictureCheckControl(QWidget* Parent) : QWidget(Parent) {}

void TPictureCheckControl::SetChecked(bool Value) {
  FChecked = Value;
  update();
}

void TPictureCheckControl::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  FCaptionText = SjisToQString(Value);
  update();
}

void TPictureCheckControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  update();
}

void TPictureCheckControl::SetFontColor(TColor Value) {
  if (Value == FFontColor) return;
  FFontColor = Value;
  update();
}

QSize TPictureCheckControl::CaptionSize() const {
  // Measured with the same mnemonic flag DrawCaption uses, so an "&" marker adds no width.
  return QFontMetrics(font()).size(Qt::TextShowMnemonic, FCaptionText);
}

void TPictureCheckControl::DrawCaption(QPainter& P, const QRect& Rect, TColor Colour) const {
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
  P.setFont(font());
  // Colour is ignored when disabled. The highlight copy goes first because the shadow text has to
  // lie over it.
  if (!isEnabled()) {
    P.setPen(ColorToQColor(clBtnHighlight));
    P.drawText(Rect.translated(1, 1), flags, FCaptionText);
    P.setPen(ColorToQColor(clBtnShadow));
  } else {
    P.setPen(ColorToQColor(Colour));
  }
  P.drawText(Rect, flags, FCaptionText);
}

void TPictureCheckControl::DrawBox(QPainter& P, QPoint At, TCheckPicture Picture) const {
  P.drawImage(At, CheckPictureToDraw(Picture, FImageType));
}

// Returns true only if the box toggled and still exists after the callbacks.
bool TPictureCheckControl::Press(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !isEnabled()) return false;
  FChecked = !FChecked;
  // Painted at once rather than queued, so the new state shows before any handler runs.
  repaint();
  const QPointer<TPictureCheckControl> alive(this);
  Toggled();
  const QPoint p = MousePoint(*Event);
  if (alive && OnMouseDown) OnMouseDown(*this, mbLeft, MouseShiftState(*Event), p.x(), p.y());
  return alive;
}

void TPictureCheckControl::mousePressEvent(QMouseEvent* Event) {
  // Accepted either way: an ignored press goes nowhere else either.
  ClickPending = Press(Event);
  Event->accept();
}

// Qt sends this event in place of the second press. The click is reported here, and ClickPending
// stays false so that the release that follows does not report it again.
void TPictureCheckControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  ClickPending = false;
  const QPointer<TPictureCheckControl> alive(this);
  if (Press(Event) && alive && OnClick) OnClick(*this);
  Event->accept();
}

void TPictureCheckControl::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton button;
  const QPoint p = MousePoint(*Event);
  const QPointer<TPictureCheckControl> alive(this);
  if (MouseButtonFromQt(Event->button(), button) && OnMouseUp)
    OnMouseUp(*this, button, MouseShiftState(*Event), p.x(), p.y());
  if (!alive || Event->button() != Qt::LeftButton) return;
  // A release outside the box gives no click, but the toggle made by the press stands. The flag is
  // cleared before OnClick runs, since that handler may delete the control.
  const bool click = ClickPending && rect().contains(p);
  ClickPending = false;
  if (click && OnClick) OnClick(*this);
}

void TPictureCheckControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = MousePoint(*Event);
  if (OnMouseMove) OnMouseMove(*this, MouseShiftState(*Event), p.x(), p.y());
}

void TPictureCheckControl::changeEvent(QEvent* Event) {
  // CaptionSize measures afresh on each call, so a repaint is enough after a font change.
  switch (Event->type()) {
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange: update(); break;
    default: break;
  }
  QWidget::changeEvent(Event);
}
