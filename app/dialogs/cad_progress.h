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
  // SetPosition for a caller that has the messages handled right after: the bar and the
  // counter are painted then, together with whatever else of the window waits for its
  // paint (all of it once it is shown), instead of each at once in a paint of its own.
  void SetPositionForNextPaint(std::int32_t Value);
  // Back to the state a new window starts in, for a window kept hidden for its next
  // use: not stopped, the bar at 0 of 0..100, no counter, Stop shown, centred.
  void Restart();
  // The counter keeps the size the window's layout gave it, which its text does not
  // change (it takes the window's width): a new count then shows without laying the
  // window out again, which measures the text once more.
  void KeepCounterSize();
  void StepIt();
  void SetStopVisible(bool Value);
  void ShowCounter();
  void btnStopClick() { Stopped = true; }

  // How often the counter was shown anew (tests).
  std::int32_t CounterPaints = 0;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void SetCounterText();
  void PlaceOnScreen();
};
