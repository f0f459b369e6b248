#pragma once
// The shared editor of the self-painting combo boxes: a real combo box that a closed
// TComboControl borrows while it has the focus. It hands every event to the control it
// serves (none is fired while it serves no control), completes typed text from the
// item list (QuickSelect), moves the focus on Tab (and on Enter with ReturnNext), and
// can carry the custom "…" button of the SCombo build.

#include <QPointer>

#include "components/combos/aw_combo.h"
#include "components/combos/combo_control.h"

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QToolButton;

class TInplaceCombo : public TAWCombo {
public:
  TInplaceCombo(bool WithCustomButton, QWidget* Parent = nullptr);
  ~TInplaceCombo() override;

  TComboControl* Served() const { return ServedControl.data(); }
  void SetServed(TComboControl* Control) { ServedControl = Control; }
  void SetQuickSelect(bool Value) { QuickSelectOn = Value; }

  void SetStyleKind(TComboStyleKind Value);
  TComboStyleKind StyleKind() const { return Kind; }
  // Row height of the owner-drawn list.
  void SetItemHeight(int Value) { RowHeight = Value; }
  int ItemHeight() const { return RowHeight; }
  void SetMaxLength(int Value);
  void SetCharCase(TEditCharCase Value) { Case = Value; }

  // The editor's own "…" button (nullptr in the QCombo build).
  QToolButton* CustomButton() const { return Button; }
  // Shows the button while the served control wants it for the current item.
  void UpdateCustomButton();

  // The edit field's selection (0 when there is no edit field).
  int EditSelStart() const;
  int EditSelLength() const;
  QString EditSelText() const;
  void SetEditSelection(int Start, int Length);

protected:
  void DropDown() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  bool FocusStaysWithEditor(const QFocusEvent& Event) const;
  void ConfigureEditField();
  bool HandleKeyPress(QKeyEvent& Event);
  void MoveFocus(bool Forward);
  void TextEdited();
  void ApplyCharCase();
  void QuickComplete();

  QPointer<TComboControl> ServedControl;
  bool QuickSelectOn = false;
  bool SuppressCompletion = false;
  TComboStyleKind Kind = TComboStyleKind::DropDown;
  TEditCharCase Case = ecNormal;
  int RowHeight = 16;
  int MaxLen = 0;
  QToolButton* Button = nullptr;
  QPointer<QLineEdit> ConfiguredEdit;  // the edit field already set up (each editable switch makes a new one)
  bool Forwarding = false;             // a replaced key is on its way through the combo
};
