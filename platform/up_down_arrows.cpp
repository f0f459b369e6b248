/*
 * Draws a pair of arrow buttons and turns mouse presses, a repeat timer and the buddy's arrow keys
 * into steps of one integer position. All three end in Step, which asks the owner, moves the
 * position and reports it. Pressed holds the direction while the left button is down; painting and
 * the timer both read it.
 */
#include "platform/up_down_arrows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {
// An arrow held for 750 ms steps at 0, 500, 600 and 700 ms; the long first wait keeps a plain
// click to one step.
constexpr int FirstRepeatDelayMs = 500;
constexpr int RepeatMs = 100;
}  // namespace

TUpDownArrows::TUpDownArrows(QWidget* Parent, const TStyle& Style) : QWidget(Parent), FStyle(Style) {
  QObject::connect(&Repeat, &QTimer::timeout, this, [this] {
    Repeat.setInterval(RepeatMs);
    if (Pressed != 0) Step(Pressed);
  });
}

TUpDownArrows::~TUpDownArrows() { SetBuddy(nullptr); }

// The position is not moved here: at 150 with a new range of 0 to 100, it stays 150 until the next
// accepted step.
void TUpDownArrows::SetRange(int Min, int Max) {
  FMin = Min;
  FMax = Max;
}

void TUpDownArrows::SetBuddy(QWidget* Buddy) {
  if (FBuddy) FBuddy->removeEventFilter(this);
  FBuddy = Buddy;
  if (FBuddy) FBuddy->installEventFilter(this);
}

// With range 0 to 100, position 95 and increment 10, a step up reaches 105 and so gives 100, or 0
// when wrapping. The owner is shown the uncut delta of 10.
void TUpDownArrows::Step(int Direction) {
  const int size = FIncrement == 0 ? 1 : FIncrement;
  const int delta = Direction * size;
  if (OnDeltaPos && OnDeltaPos(FPosition, delta)) {
    if (OnStep) OnStep(FPosition);
    return;
  }
  const long long next = static_cast<long long>(FPosition) + delta;
  const int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  if (next > hi)
    FPosition = FStyle.Wrap ? lo : hi;
  else if (next < lo)
    FPosition = FStyle.Wrap ? hi : lo;
  else
    FPosition = static_cast<int>(next);
  if (OnStep) OnStep(FPosition);
}

// An odd pixel goes to the right or lower half, so the halves meet without a gap: width 17 splits
// into 8 and 9.
QRect TUpDownArrows::HalfRect(int Direction) const {
  const QRect r = rect();
  if (FStyle.Horizontal) {
    const int half = r.width() / 2;
    return Direction > 0 ? QRect(half, 0, r.width() - half, r.height()) : QRect(0, 0, half, r.height());
  }
  const int half = r.height() / 2;
  return Direction > 0 ? QRect(0, 0, r.width(), half) : QRect(0, half, r.width(), r.height() - half);
}

int TUpDownArrows::DirectionAt(QPoint P) const { return HalfRect(1).contains(P) ? 1 : -1; }

void TUpDownArrows::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int direction : {1, -1}) {
    QStyleOption option;
    option.initFrom(this);
    option.rect = HalfRect(direction);
    option.state |= Pressed == direction ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &p, this);
    const QStyle::PrimitiveElement arrow =
        FStyle.Horizontal ? (direction > 0 ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft)
                          : (direction > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
    option.rect = option.rect.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(arrow, &option, &p, this);
  }
}

void TUpDownArrows::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !isEnabled()) return;
  Pressed = DirectionAt(Event->position().toPoint());
  update();
  Step(Pressed);
  Repeat.start(FirstRepeatDelayMs);
}

void TUpDownArrows::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  Pressed = 0;
  Repeat.stop();
  update();
}

bool TUpDownArrows::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FBuddy && FStyle.ArrowKeys && Event->type() == QEvent::KeyPress && isEnabled()) {
    const auto* key = static_cast<QKeyEvent*>(Event);
    // Arrows on the number pad carry the keypad modifier. With Shift, Ctrl or Alt the key is left
    // to the buddy.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      const int direction = key->key() == Qt::Key_Up ? 1 : (key->key() == Qt::Key_Down ? -1 : 0);
      if (direction != 0) {
        Step(direction);
        return true;
      }
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
