#pragma once
// The system's up-down control: a pair of arrow buttons with a position in a range.
// A press on an arrow steps at once and repeats while held; the arrow keys of the
// buddy control step as well. Before every step the owner is asked (OnDeltaPos, with
// the position and the step) and may refuse it; a refused step leaves the position as
// it was. After a step the control reports its position (OnStep).

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class TUpDownArrows : public QWidget {
public:
  struct TStyle {
    bool Horizontal = false;
    bool ArrowKeys = true;   // the buddy's Up and Down keys step
    bool Wrap = false;       // stepping past an end wraps to the other
    bool Thousands = true;   // kept for the owner; the control writes no text
    bool AlignLeft = false;  // the owner docks it left of the buddy
  };

  TUpDownArrows(QWidget* Parent, const TStyle& Style);
  ~TUpDownArrows() override;

  const TStyle& Style() const { return FStyle; }
  void SetRange(int Min, int Max);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { FPosition = Value; }
  // The step of the first acceleration stage; only its sign and size reach the owner.
  void SetIncrement(int Value) { FIncrement = Value; }
  int Increment() const { return FIncrement; }

  void SetBuddy(QWidget* Buddy);
  QWidget* Buddy() const { return FBuddy; }

  // One step in a direction: +1 (up or right) or -1 (down or left).
  void Step(int Direction);

  // True refuses the step.
  std::function<bool(int Position, int Delta)> OnDeltaPos;
  std::function<void(int Position)> OnStep;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // +1 for the up (right) half, -1 for the other.
  int DirectionAt(QPoint P) const;
  QRect HalfRect(int Direction) const;

  TStyle FStyle;
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  QPointer<QWidget> FBuddy;
  int Pressed = 0;
  QTimer Repeat;
};
