/*
 * Turns Enter and arrow keys pressed on one form into focus moves. An application-wide event
 * filter passes on only key presses that arrive at the form's own focus widget, and HandleKey then
 * decides. Enter is tried first and goes to ReturnMove, which follows either the tab order or the
 * named list; otherwise CursorMove compares screen positions and hands its choice to GiveFocus. A
 * true result stops the key there, while false lets the control handle it as usual. An empty name
 * list puts no limit on which controls take part.
 */
#include "components/controls/focus_manager.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdlib>

#include "components/controls/control_types.h"
#include "platform/codepage.h"

namespace {
// Blank entries must go because the code reads an empty list as "no restriction": a list holding
// nothing but blank lines then counts as empty.
std::vector<std::string> WithoutEmpty(const std::vector<std::string>& Names) {
  std::vector<std::string> out;
  for (const std::string& n : Names)
    if (!n.empty()) out.push_back(n);
  return out;
}

int IndexOf(const std::vector<std::string>& List, const std::string& Name) {
  for (std::size_t i = 0; i < List.size(); ++i)
    if (List[i] == Name) return static_cast<int>(i);
  return -1;
}

std::string NameOf(const QWidget* W) { return QStringToSjis(W->objectName()); }

bool ComboDropped(QWidget* W) {
  auto* combo = qobject_cast<QComboBox*>(W);
  return combo && combo->view() && combo->view()->isVisible();
}

TShiftState Modifiers(Qt::KeyboardModifiers M) { return ShiftStateFromQt(M, Qt::NoButton); }

// A tab stop must sit on this form itself, not in another window. A widget with a focus proxy is
// skipped because it would hand the focus on to another widget.
bool Focusable(const QWidget* W, const QWidget* Form) {
  return W && W != Form && W->window() == Form && W->isVisibleTo(Form) && W->isEnabled() &&
         (W->focusPolicy() & Qt::TabFocus) && !W->focusProxy();
}
}  // namespace

TFocusManager::TFocusManager(QWidget* Owner) : QObject(Owner), Form(Owner) {
  if (!Owner || !Owner->isWindow()) throw EComponentError("Invalid class typecast");
  // Key events are delivered to the single controls, so the filter sits on the application, where
  // it sees them before the control does.
  qApp->installEventFilter(this);
}

TFocusManager::~TFocusManager() {
  // qApp is null when the application object has already been destroyed.
  if (qApp) qApp->removeEventFilter(this);
}

void TFocusManager::SetCursorMoveList(const std::vector<std::string>& Names) { FCursorMoveList = WithoutEmpty(Names); }
void TFocusManager::SetReturnMoveList(const std::vector<std::string>& Names) { FReturnMoveList = WithoutEmpty(Names); }

bool TFocusManager::eventFilter(QObject* Watched, QEvent* Event) {
  // Form is a QPointer and turns null once the form is destroyed.
  if (Event->type() != QEvent::KeyPress || !Form) return false;
  auto* w = qobject_cast<QWidget*>(Watched);
  // The key once, at the control that has the focus, and only on this manager's form.
  if (!w || w->window() != Form || w != Form->focusWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(Event);
  return HandleKey(w, key->key(), key->modifiers());
}

bool TFocusManager::HandleKey(QWidget* Active, int Key, Qt::KeyboardModifiers Mods) {
  if (!Active) return false;
  const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
  if (ReturnMoveEnabled && enter && (FReturnMoveList.empty() || IndexOf(FReturnMoveList, NameOf(Active)) >= 0)) {
    // With its list open, a combo box keeps the Enter: the list closes, the focus stays and the
    // key still reaches the box. ComboDropped has checked the type, so the static_cast holds.
    if (ComboDropped(Active)) {
      static_cast<QComboBox*>(Active)->hidePopup();
      return false;
    }
    // The result is ignored on purpose of the return below: Enter is taken even when the focus
    // does not move, as with Ctrl+Enter.
    ReturnMove(Active, Mods);
    return true;  // swallowed: no beep, no line break, no default button
  }
  return CursorMoveEnabled && CursorMove(Active, Key, Mods);
}

QWidget* TFocusManager::Named(const std::string& Name) const {
  for (QWidget* w : Form->findChildren<QWidget*>())
    if (!w->isWindow() && NameOf(w) == Name) return w;
  return nullptr;
}

QWidget* TFocusManager::TabNeighbour(QWidget* From, bool Forward) const {
  QWidget* w = From;
  // The focus chain is a ring, so coming back to From means that no other control qualifies. The
  // counter bounds the walk should From not turn up again.
  for (int guard = 0; guard < 10000; ++guard) {
    w = Forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == From) return nullptr;
    if (Focusable(w, Form)) return w;
  }
  return nullptr;
}

bool TFocusManager::ReturnMove(QWidget* Active, Qt::KeyboardModifiers Mods) {
  const TShiftState held = Modifiers(Mods);
  if (held != 0 && held != ssShift) return false;
  const bool forward = held == 0;
  QWidget* target = nullptr;
  if (FReturnMoveList.empty()) {
    target = TabNeighbour(Active, forward);
  } else {
    const int n = static_cast<int>(FReturnMoveList.size());
    const int i = IndexOf(FReturnMoveList, NameOf(Active));
    // Adding n before the second remainder keeps the index from going negative. With n = 3 and i =
    // 0, Shift+Enter gives (-1 % 3 + 3) % 3 = 2, the last entry. HandleKey has already made sure
    // that Active is in the list.
    target = Named(FReturnMoveList[static_cast<std::size_t>(((i + (forward ? 1 : -1)) % n + n) % n)]);
  }
  // The tab reasons make a line edit select its text, just as a real Tab would.
  if (target) target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return target != nullptr;
}

bool TFocusManager::CursorMove(QWidget* Active, int Key, Qt::KeyboardModifiers Mods) {
  if (!FCursorMoveList.empty() && IndexOf(FCursorMoveList, NameOf(Active)) < 0) return false;
  if ((Modifiers(Mods) & (ssShift | ssCtrl | ssAlt)) != CursorKeyMode) return false;
  if (Key != Qt::Key_Left && Key != Qt::Key_Up && Key != Qt::Key_Right && Key != Qt::Key_Down) return false;
  if (qobject_cast<QAbstractButton*>(Active)) return false;
  // Plain arrows leave a line edit only where the caret can go no further. In "abc" with the caret
  // at 3, Right moves on but Left stays in the text; with the whole text selected, both leave.
  if (auto* edit = qobject_cast<QLineEdit*>(Active); edit && CursorKeyMode == 0) {
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const bool allSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
    if (Key == Qt::Key_Left && start != 0) return false;
    if (Key == Qt::Key_Right && !allSelected && edit->cursorPosition() != edit->text().size()) return false;
  }
  // An open list needs Up and Down to choose its entry.
  if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && ComboDropped(Active)) return false;

  std::vector<QWidget*> candidates;
  // Without a list only the form's direct children compete; named controls are found at any depth.
  if (FCursorMoveList.empty()) {
    for (QObject* o : Form->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) candidates.push_back(w);
  } else {
    for (const std::string& name : FCursorMoveList)
      if (QWidget* w = Named(name)) candidates.push_back(w);
  }
  const QPoint a = Active->mapToGlobal(QPoint(0, 0));
  const int aw = Active->width(), ah = Active->height();
  int bestX = 99999, bestY = 99999;
  QWidget* chosen = nullptr;
  for (QWidget* c : candidates) {
    if (c == Active || !c->isVisibleTo(Form) || !c->isEnabled()) continue;
    const QPoint p = c->mapToGlobal(QPoint(0, 0));
    const int dx = std::abs(a.x() - p.x()), dy = std::abs(a.y() - p.y());
    // True when the two vertical extents overlap or touch. For an active control at y = 100 with
    // height 20 and a candidate of height 30, tops from 70 to 120 count. The horizontal test works
    // the same way with widths.
    const bool vertical = p.y() >= a.y() - c->height() && p.y() <= a.y() + ah;
    const bool horizontal = p.x() >= a.x() - c->width() && p.x() <= a.x() + aw;
    bool take = false;
    switch (Key) {
      case Qt::Key_Left: take = p.x() < a.x() && vertical && dx < bestX; break;
      case Qt::Key_Right: take = p.x() > a.x() && vertical && dx < bestX; break;
      // On equal distance Up and Down take the later candidate (<=), whereas Left and Right keep
      // the earlier one (<), so the candidates' order matters.
      case Qt::Key_Up: take = p.y() < a.y() && horizontal && dy <= bestY; break;
      case Qt::Key_Down: take = p.y() > a.y() && horizontal && dy <= bestY; break;
    }
    if (take) {
      chosen = c;
      bestX = dx, bestY = dy;
    }
  }
  if (!chosen) return false;
  GiveFocus(chosen);
  return true;
}

// A group of radio buttons passes the focus to its checked button (the first when none
// is checked); a group box or a panel to its first control.
void TFocusManager::GiveFocus(QWidget* Target) {
  const QList<QRadioButton*> radios = Target->findChildren<QRadioButton*>();
  // A target that is itself a radio button skips this and takes the focus directly.
  if (!radios.isEmpty() && !qobject_cast<QRadioButton*>(Target)) {
    for (QRadioButton* r : radios)
      if (r->isChecked()) return r->setFocus(Qt::OtherFocusReason);
    return radios.first()->setFocus(Qt::OtherFocusReason);
  }
  if (Target->focusPolicy() == Qt::NoFocus || qobject_cast<QGroupBox*>(Target)) {
    for (QWidget* child : Target->findChildren<QWidget*>())
      if (child->focusPolicy() != Qt::NoFocus && child->isEnabled() && child->isVisibleTo(Target))
        return child->setFocus(Qt::OtherFocusReason);
  }
  Target->setFocus(Qt::OtherFocusReason);
}
