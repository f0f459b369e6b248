#pragma once
// The self-painting combo box of the SCombo build: the same control as the QCombo build
// (see combo_control.h) with a shared editor of its own, and a small "…" button that
// shows while the custom item of a history list is selected. The custom item is the
// last item, or the one before it while the clear-history item is shown.

#include "components/combos/combo_control.h"

class QToolButton;

enum TSComboStyle : std::uint8_t { ssDropDown, ssDropDownList, ssOwnerDrawFixed };

class TCustomSCombo : public TComboControl {
public:
  explicit TCustomSCombo(QWidget* Parent = nullptr);

  TSComboStyle Style() const { return static_cast<TSComboStyle>(StyleKind()); }
  void SetStyle(TSComboStyle Value) { SetStyleKind(static_cast<TComboStyleKind>(Value)); }

  std::string Version() const { return "2.1.2"; }
  void SetVersion(const std::string&) {}  // the version is the build's, not a setting

  bool ShowCustom() const { return ShowCustomFlag; }
  // Stays off unless the style is ssDropDownList.
  void SetShowCustomFlag(bool Value);
  bool ClearItemVisible() const { return ClearItemFlag; }

  // The closed control's "…" button.
  QToolButton* CustomButton() const { return Button; }
  TNotifyEvent OnCustomClick;

  // The one editor of the SCombo build.
  static TComboEditorSlot& EditorSlot();

protected:
  void SetClearItemVisibleFlag(bool Value) { ClearItemFlag = Value; }
  // The index the custom item has in a list of Count items.
  int CustomItemIndex(int Count) const { return Count - (ClearItemFlag ? 2 : 1); }

  void UpdateCustomButtons() override;
  bool CustomButtonWanted(int EditorIndex, int EditorCount) const override;
  void CustomButtonClicked() override;
  void StyleChanged() override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void UpdateOwnButton();

  QToolButton* Button;
  bool ShowCustomFlag = false;
  bool ClearItemFlag = false;
};

class TSCombo : public TCustomSCombo {
public:
  using TCustomSCombo::TCustomSCombo;
};
