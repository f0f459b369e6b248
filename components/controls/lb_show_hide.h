#pragma once
// A label that is hidden until asked to show itself and hides itself again after
// Interval milliseconds: the short hints the drawing window shows beside the cursor.
// A second ShowFor while the label is shown neither extends nor restarts the time.

#include <QLabel>
#include <QTimer>
#include <memory>

class TLbShowHide : public QLabel {
public:
  explicit TLbShowHide(QWidget* Parent = nullptr);
  ~TLbShowHide() override;

  int Interval = 1000;  // milliseconds ShowFor shows the label

  void ShowFor();
  void HideNow();
  // The hide timer; null while the label is not being shown by ShowFor.
  const QTimer* HideTimer() const { return Timer.get(); }

private:
  std::unique_ptr<QTimer> Timer;
};
