#pragma once
// The on/off switch of the option panels: a click or its toggle key (a virtual-key
// number, F2 = 113 ...) turns it over and fires OnOn or OnOff.

#include <QAbstractButton>
#include <functional>

class TRxSwitch : public QAbstractButton {
public:
  explicit TRxSwitch(QWidget* Parent = nullptr);

  bool StateOn() const { return isChecked(); }
  // Fires OnOn or OnOff when the state changes.
  void SetStateOn(bool On);
  int ToggleKey = 0;
  // Turns the switch over when VirtualKey is its toggle key and it is enabled.
  bool HandleKey(int VirtualKey);

  std::function<void(TRxSwitch&)> OnOn, OnOff;

  QSize sizeHint() const override { return QSize(36, 18); }

protected:
  void paintEvent(QPaintEvent* Event) override;
};
