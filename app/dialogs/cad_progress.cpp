/*
 * Shows a job's progress in a frameless window that stays on top: a bar, a "value ／ maximum" text
 * and a Stop button. The job pushes its numbers in through the setters and reads Stopped back; a
 * click on the button, or Esc while the button has the focus, does no more than set that flag. The
 * text is made from the bar's own value and maximum, so the bar is set first and the counter after
 * it.
 */
#include "app/dialogs/cad_progress.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/dialogs/flat_progress_bar.h"
#include "platform/codepage.h"

TFCadProgress::TFCadProgress(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FCadProgress"));
  resize(373, 102);
  auto* layout = new QVBoxLayout(this);
  lbl1 = new QLabel(this);
  QFont f = lbl1->font();
  f.setPixelSize(16);
  lbl1->setFont(f);
  ProBar1 = new TFlatProgressBar(this);
  ProBar1->setRange(0, 100);
  ProBar1->setValue(0);
  ProBar1->setTextVisible(false);
  btnStop = new QPushButton(SjisToQString("中止"), this);
  btnStop->installEventFilter(this);
  QObject::connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
  lbl2 = new QLabel(this);
  ProBar2 = new TFlatProgressBar(this);
  // The second label and bar are hidden and left out of the layout, so they take no room.
  lbl2->hide();
  ProBar2->hide();
  layout->addWidget(lbl1);
  layout->addWidget(ProBar1);
  layout->addWidget(btnStop, 0, Qt::AlignHCenter);
  PlaceOnScreen();
}

// Centred across, at a third of the free height.
void TFCadProgress::PlaceOnScreen() {
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->geometry();
    move((r.width() - width()) / 2, (r.height() - height()) / 3);
  }
}

void TFCadProgress::Restart() {
  Stopped = false;
  CounterOn = true;
  ProBar1->setRange(0, 100);
  ProBar1->setValue(0);
  lbl1->clear();
  btnStop->setVisible(true);
  PlaceOnScreen();
}

void TFCadProgress::KeepCounterSize() { lbl1->setFixedSize(lbl1->size()); }

void TFCadProgress::SetMax(std::int32_t Value) { ProBar1->setMaximum(Value); }

void TFCadProgress::SetPosition(std::int32_t Value) {
  if (Value == ProBar1->value()) return;
  ProBar1->setValue(Value);
  // The bar ignores a value outside its range, and reading it back shows that: 120 on a 0..100 bar
  // repaints nothing.
  if (ProBar1->value() == Value) ShowCounter();
}

void TFCadProgress::SetPositionForNextPaint(std::int32_t Value) {
  if (Value == ProBar1->value()) return;
  // A position the bar refuses (beyond a range that is not 0..0) leaves it and the
  // counter as they are, with nothing to paint.
  const std::int32_t low = ProBar1->minimum(), high = ProBar1->maximum();
  if ((Value < low || Value > high) && (low != 0 || high != 0)) return;
  // The bar repaints itself at once when its value changes: with its updates held for
  // the change, it is only marked to be painted.
  ProBar1->setUpdatesEnabled(false);
  ProBar1->setValue(Value);
  ProBar1->setUpdatesEnabled(true);
  if (CounterOn) SetCounterText();
}

void TFCadProgress::StepIt() {
  // Capped at the maximum, so a surplus step leaves a full bar full; the counter is shown again
  // even then.
  ProBar1->setValue(std::min(ProBar1->value() + 1, ProBar1->maximum()));
  ShowCounter();
}

void TFCadProgress::SetStopVisible(bool Value) { btnStop->setVisible(Value); }

void TFCadProgress::ShowCounter() {
  if (!CounterOn) return;
  SetCounterText();
  // Painted at once, because a busy job may not return to the event loop for some time.
  lbl1->repaint();
}

void TFCadProgress::SetCounterText() {
  lbl1->setText(SjisToQString(std::to_string(ProBar1->value()) + " ／ " + std::to_string(ProBar1->maximum())));
  ++CounterPaints;
}

bool TFCadProgress::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == btnStop && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    Stopped = true;
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}
