#pragma once
// A combo box whose list can open as wide as its widest item.

#include <QComboBox>

class TAWCombo : public QComboBox {
public:
  explicit TAWCombo(QWidget* Parent = nullptr);

  bool AutoDropDownWidth() const { return AutoWidth; }
  // Switching it off gives the list the combo's width again at once.
  void SetAutoDropDownWidth(bool Value);
  int AutoDropAddWidth() const { return AddWidth; }
  void SetAutoDropAddWidth(int Value) { AddWidth = Value; }

  // The list's width for the next opening: with AutoDropDownWidth the widest item in
  // the combo's font + AutoDropAddWidth (+ a scroll bar when more items than
  // maxVisibleItems) + 8, otherwise the combo's width.
  int DropDownListWidth() const;

  void showPopup() override;

protected:
  // Called when the list is about to open, after its width is set.
  virtual void DropDown() {}
  // Gives the list its width (closing it first when it is open).
  void ApplyDropDownWidth();

private:
  bool AutoWidth = false;
  int AddWidth = 0;
};
