#include "components/controls/shine_speed_button.h"

#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>

#include "platform/codepage.h"
#include "platform/virtual_keys.h"

namespace {

// The accelerator of a caption: the character after a single "&" ("&&" is a literal
// ampersand). Null when there is none.
QChar AcceleratorChar(const QString& Caption) {
  for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != QLatin1Char('&')) continue;
    if (Caption[i + 1] != QLatin1Char('&')) return Caption[i + 1];
    ++i;
  }
  return QChar();
}

}  // namespace

TShineSpeedButton::TShineSpeedButton(QWidget* Parent) : QWidget(Parent), FActiveFont(font()) {
  resize(25, 25);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  // Moves without a held button reach MouseMove, which notices a missed entry.
  setMouseTracking(true);
  HoverTimer.setInterval(200);
  QObject::connect(&HoverTimer, &QTimer::timeout, this, [this] { HoverTick(); });
  FColors.OnChange = [this] { update(); };
  FPressedColors.OnChange = [this] { update(); };
}

TShineSpeedButton::~TShineSpeedButton() {
  HoverTimer.stop();
  FColors.OnChange = nullptr;
  FPressedColors.OnChange = nullptr;
}

// --- Group rules ---

void TShineSpeedButton::UpdateExclusive(int Index) {
  FGroupIndex = Index;
  if (Index == 0 || !parentWidget()) return;
  // A copy of the list: a handler may add or remove siblings.
  const QObjectList siblings = parentWidget()->children();
  for (QObject* child : siblings)
    if (auto* button = dynamic_cast<TShineSpeedButton*>(child)) button->ButtonPressed(Index, this);
}

void TShineSpeedButton::ButtonPressed(int Index, TShineSpeedButton* Sender) {
  if (Index != FGroupIndex || !Sender || Sender == this) return;
  if (Sender->FDown && FDown) {
    FDown = false;
    FDrawState = sdUp;
    update();
  }
  FAllowAllUp = Sender->FAllowAllUp;
}

void TShineSpeedButton::SetGroupIndex(int Value) {
  if (Value != FGroupIndex) UpdateExclusive(Value);
}

void TShineSpeedButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  UpdateExclusive(FGroupIndex);
}

void TShineSpeedButton::SetDown(bool Value) {
  if (Value == FDown || FGroupIndex == 0) return;
  // Without AllowAllUp the down button of a group stays down until another goes down.
  if (!FAllowAllUp && FDown) return;
  FDown = Value;
  UpdateExclusive(FGroupIndex);
  FDrawState = FDown ? sdDown : sdUp;
  // Scheduled, not painted at once: the program sets many buttons in one pass (the
  // panels' sync after every edit), and a paint at once would paint every other
  // pending change of the window with it, again for each button. The event loop paints
  // them all together. A release by the mouse paints at once itself (MouseUp).
  update();
}

// --- Mouse ---

void TShineSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
  if (Button != mbLeft || !isEnabled()) return;
  FDrawState = sdDownActive;
  if (!FDown) update();
  FTracking = true;
}

void TShineSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(*this, Shift, X, Y);
  if (FTracking) {
    // Strictly inside: column 0 and row 0 already show the unpressed look.
    const bool inside = X > 0 && X < width() && Y > 0 && Y < height();
    const TShineDrawState state = inside ? sdDownActive : (FDown ? sdDown : sdUp);
    if (state != FDrawState) {
      FDrawState = state;
      update();
    }
  } else if (!FMouseInControl) {
    UpdateTracking();
  }
}

void TShineSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(*this, Button, Shift, X, Y);
  if (!FTracking) return;
  const bool inside = X >= 0 && X < width() && Y >= 0 && Y < height();
  if (FGroupIndex == 0) {
    FDrawState = sdUp;
    FMouseInControl = false;
    FDown = false;
    if (inside) repaint();
  } else if (inside) {
    // Painted before the click's handler runs, which may take a while.
    SetDown(!FDown);
    repaint();
  } else {
    FDrawState = FDown ? sdDownActive : sdActive;
    repaint();
  }
  FTracking = false;
  // The click handler may close the form that holds the button.
  const QPointer<TShineSpeedButton> alive(this);
  if (inside) Click();
  if (alive) UpdateTracking();
}

void TShineSpeedButton::Click() {
  if (!FClickDownHook) {
    if (OnClick) OnClick(*this);
    return;
  }
  const TShineDrawState saved = FDrawState;
  FDrawState = sdDownActive;
  repaint();
  const QPointer<TShineSpeedButton> alive(this);
  if (OnClick) OnClick(*this);
  if (!alive) return;
  FDrawState = saved;
  repaint();
}

bool TShineSpeedButton::MouseCaptured() const { return FTracking || QWidget::mouseGrabber() != nullptr; }

void TShineSpeedButton::MouseEnter(TShiftState Shift, int X, int Y) {
  if (OnMouseEnter) OnMouseEnter(*this, Shift, X, Y);
  if (FMouseInControl || !isEnabled() || MouseCaptured()) return;
  FMouseInControl = true;
  if (FDrawState == sdUp) FDrawState = sdActive;
  if (FDrawState == sdDown) FDrawState = sdDownActive;
  update();
  HoverTimer.start();
}

void TShineSpeedButton::MouseLeave(TShiftState Shift, int X, int Y) {
  if (OnMouseLeave) OnMouseLeave(*this, Shift, X, Y);
  if (!FMouseInControl || !isEnabled() || FTracking) return;
  HoverTimer.stop();
  FMouseInControl = false;
  if (FDrawState == sdActive) FDrawState = sdUp;
  if (FDrawState == sdDownActive) FDrawState = sdDown;
  update();
}

void TShineSpeedButton::UpdateTracking() {
  if (!isEnabled()) return;
  const QPoint global = QCursor::pos();
  // widgetAt finds disabled widgets as well, as the Part's search must.
  const bool over = QApplication::widgetAt(global) == this;
  // The opposite first, so that the handler below does its work.
  FMouseInControl = !over;
  const QPoint at = mapFromGlobal(global);
  if (over)
    MouseEnter(ShiftStateNow(), at.x(), at.y());
  else
    MouseLeave(ShiftStateNow(), at.x(), at.y());
}

void TShineSpeedButton::HoverTick() {
  if (!FMouseInControl || !isEnabled() || FTracking) {
    HoverTimer.stop();
    return;
  }
  const QPoint at = mapFromGlobal(QCursor::pos());
  if (!rect().contains(at)) MouseLeave(ShiftStateNow(), at.x(), at.y());
}

void TShineSpeedButton::mousePressEvent(QMouseEvent* Event) {
  TMouseButton button;
  if (!MouseButtonFromQt(Event->button(), button)) return;
  const QPoint p = MousePoint(*Event);
  MouseDown(button, MouseShiftState(*Event), p.x(), p.y());
}

void TShineSpeedButton::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = MousePoint(*Event);
  MouseMove(MouseShiftState(*Event), p.x(), p.y());
}

void TShineSpeedButton::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton button;
  if (!MouseButtonFromQt(Event->button(), button)) return;
  const QPoint p = MousePoint(*Event);
  MouseUp(button, MouseShiftState(*Event), p.x(), p.y());
}

// The second press of a double click is a press like the first (each click counts);
// the double-click event itself only fires for a button that is down.
void TShineSpeedButton::mouseDoubleClickEvent(QMouseEvent* Event) {
  mousePressEvent(Event);
  if (Event->button() == Qt::LeftButton && FDown && OnDblClick) OnDblClick(*this);
}

void TShineSpeedButton::enterEvent(QEnterEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseEnter(ShiftStateNow(), p.x(), p.y());
}

void TShineSpeedButton::leaveEvent(QEvent*) {
  const QPoint p = mapFromGlobal(QCursor::pos());
  MouseLeave(ShiftStateNow(), p.x(), p.y());
}

// --- Platform notifications ---

void TShineSpeedButton::changeEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::EnabledChange:
      // Enabling or disabling always raises the button, without telling the group.
      FDown = false;
      FDrawState = isEnabled() ? sdUp : sdDisabled;
      UpdateTracking();
      update();
      break;
    case QEvent::FontChange:
      Measured[0].Valid = false;
      update();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(Event);
}

bool TShineSpeedButton::event(QEvent* Event) {
  if (Event->type() == QEvent::Shortcut) {
    auto* shortcut = static_cast<QShortcutEvent*>(Event);
    if (ShortcutId != 0 && shortcut->shortcutId() == ShortcutId) {
      DialogChar(AcceleratorChar(CaptionText));
      return true;
    }
  }
  return QWidget::event(Event);
}

bool TShineSpeedButton::DialogChar(QChar Ch) {
  const QChar accel = AcceleratorChar(CaptionText);
  const bool mine = !accel.isNull() && accel.toUpper() == Ch.toUpper();
  if (!mine || !isEnabled() || !isVisible() || !parentWidget() || !parentWidget()->isVisible()) return false;
  if (FAccelCharDown) SetDown(!FDown);
  Click();
  return true;
}

void TShineSpeedButton::UpdateShortcut() {
  if (ShortcutId != 0) releaseShortcut(ShortcutId);
  ShortcutId = 0;
  const QKeySequence key = QKeySequence::mnemonic(CaptionText);
  if (!key.isEmpty()) ShortcutId = grabShortcut(key);
}

// --- Properties ---

void TShineSpeedButton::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  setAttribute(Qt::WA_OpaquePaintEvent, !Value);
  update();
}

void TShineSpeedButton::SetActiveFont(const QFont& Value) {
  FActiveFont = Value;
  Measured[1].Valid = false;
  update();
}

void TShineSpeedButton::SetFontHighlight(TColor Value) {
  FFontHighlight = Value;
  update();
}

void TShineSpeedButton::SetFontShadow(TColor Value) {
  FFontShadow = Value;
  update();
}

void TShineSpeedButton::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  CaptionText = SjisToQString(Value);
  Measured[0].Valid = Measured[1].Valid = false;
  UpdateShortcut();
  update();
}

void TShineSpeedButton::SetGlyph(const QImage* Value) {
  if (Value && !Value->isNull())
    FGlyph = Value->convertToFormat(QImage::Format_ARGB32);
  else
    FGlyph = QImage();
  update();
}
