/*
 * Gives all QCombo-build controls one editor slot, created on first use.
 */
#include "components/combos/q_combo.h"

TComboEditorSlot& TCustomQCombo::EditorSlot() {
  static TComboEditorSlot slot(false);
  return slot;
}

TCustomQCombo::TCustomQCombo(QWidget* Parent) : TComboControl(EditorSlot(), true, Parent) {}
