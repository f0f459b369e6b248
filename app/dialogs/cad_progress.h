#pragma once
// The progress window long jobs show while they run: a counter, a bar and a Stop
// button. The job polls Stopped between its steps; the window itself has no error path.

#include <QWidget>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

class TFCadProgress : public QWidget {
public:
  explicit TFCadProgress(QWidget* Parent = nullptr);

  QLabel* lbl1 = nullptr;
  QProgressBar* ProBar1 = nullptr;
  QPushButton* btnStop = nullptr;
  QLabel* lbl2 = nullptr;
  QProgressBar* ProBar2 = nullptr;

  bool Stopped = false;
  bool CounterOn = true;

  void SetMax(std::int32_t Value);
  // A position beyond the bar's range is clipped by the bar and leaves the counter.
  void SetPosition(std::int32_t Value);
  void StepIt();
  void SetStopVisible(bool Value);
  void ShowCounter();
  void btnStopClick() { Stopped = true; }

  // How often the counter was painted (tests).
  std::int32_t CounterPaints = 0;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
