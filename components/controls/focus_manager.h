#pragma once
// Moves the keyboard focus between the controls of one form: Enter (and Shift+Enter)
// like Tab, optionally along a named list of controls, and the arrow keys to the
// nearest control in the arrow's direction, judged by the controls' screen positions.
// The manager watches the keys of its own form only; the form's controls see every key
// it does not take.

#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/shift_state.h"

class QWidget;

class TFocusManager : public QObject {
public:
  // Owner must be a window (a form); anything else throws EComponentError.
  explicit TFocusManager(QWidget* Owner);
  ~TFocusManager() override;

  bool CursorMoveEnabled = false;
  // The modifiers (ssShift, ssCtrl, ssAlt) that must be held, exactly, for an arrow move.
  TShiftState CursorKeyMode = 0;
  bool ReturnMoveEnabled = false;

  // Control names (object names, Shift-JIS); assigning drops the empty lines.
  const std::vector<std::string>& CursorMoveList() const { return FCursorMoveList; }
  void SetCursorMoveList(const std::vector<std::string>& Names);
  const std::vector<std::string>& ReturnMoveList() const { return FReturnMoveList; }
  void SetReturnMoveList(const std::vector<std::string>& Names);

  // What a key on the active control does: true when the manager took it.
  bool HandleKey(QWidget* Active, int Key, Qt::KeyboardModifiers Modifiers);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool ReturnMove(QWidget* Active, Qt::KeyboardModifiers Modifiers);
  bool CursorMove(QWidget* Active, int Key, Qt::KeyboardModifiers Modifiers);
  QWidget* Named(const std::string& Name) const;
  QWidget* TabNeighbour(QWidget* From, bool Forward) const;
  static void GiveFocus(QWidget* Target);

  QPointer<QWidget> Form;
  std::vector<std::string> FCursorMoveList, FReturnMoveList;
};
