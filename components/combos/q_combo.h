#pragma once
// The self-painting combo box of the QCombo build (see combo_control.h), with its own
// shared editor.

#include "components/combos/combo_control.h"

enum TQComboStyle : std::uint8_t { qsDropDown, qsDropDownList, qsOwnerDrawFixed };

class TCustomQCombo : public TComboControl {
public:
  explicit TCustomQCombo(QWidget* Parent = nullptr);

  TQComboStyle Style() const { return static_cast<TQComboStyle>(StyleKind()); }
  void SetStyle(TQComboStyle Value) { SetStyleKind(static_cast<TComboStyleKind>(Value)); }

  std::string Version() const { return "2.1.4"; }
  void SetVersion(const std::string&) {}  // the version is the build's, not a setting

  // The one editor of the QCombo build.
  static TComboEditorSlot& EditorSlot();
};

class TQCombo : public TCustomQCombo {
public:
  using TCustomQCombo::TCustomQCombo;
};
