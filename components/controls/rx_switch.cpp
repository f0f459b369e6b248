/*
 * Draws a checkable button as a two-position slider and reports its state. Clicks, HandleKey and
 * SetStateOn all end in the toggled signal, which calls OnOn or OnOff only on a real change.
 */
#include "components/controls/rx_switch.h"

#include <QPainter>

TRxSwitch::TRxSwitch(QWidget* Parent) : QAbstractButton(Parent) {
  setCheckable(true);
  connect(this, &QAbstractButton::toggled, this, [this](bool On) {
    if (On && OnOn) OnOn(*this);
    if (!On && OnOff) OnOff(*this);
  });
}

void TRxSwitch::SetStateOn(bool On) { setChecked(On); }

bool TRxSwitch::HandleKey(int VirtualKey) {
  // A ToggleKey of 0 means no key. The result tells the caller whether the key was used.
  if (ToggleKey == 0 || VirtualKey != ToggleKey || !isEnabled()) return false;
  toggle();
  return true;
}

void TRxSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect().adjusted(1, 1, -1, -1);
  p.setPen(palette().color(QPalette::Mid));
  p.setBrush(palette().color(isEnabled() ? QPalette::Base : QPalette::Button));
  p.drawRect(r);
  QRect knob = r;
  // The knob covers half the frame, at the left when off and at the right when on.
  knob.setWidth(r.width() / 2);
  if (StateOn()) knob.moveRight(r.right());
  p.setBrush(palette().color(StateOn() ? QPalette::Highlight : QPalette::Dark));
  p.drawRect(knob);
}
