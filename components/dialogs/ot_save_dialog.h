#pragma once
// The program's save dialog: Qt's own (non-native) file dialog with two panels of the
// caller inside its layout, one below the file list and one at its right, and the
// events the caller drives them with: the type change (filterSelected), the selection
// change (currentChanged), the show, and the can-close question asked before a chosen
// name is accepted. The filter is given in the two-part form "text|mask|text|mask";
// each mask matches its files whatever the case of their extension. It is the open
// dialog run to save, so it also takes a right and a bottom control (ot_dialogs.h).

#include "components/dialogs/ot_dialogs.h"
#include <functional>
#include <string>
#include <vector>

class TOtSaveDialog : public TOtOpenDialog {
public:
  explicit TOtSaveDialog(QWidget* Parent = nullptr);

  // The caller's panels, placed once: Bottom under the file list, Right beside it.
  void SetPanels(QWidget* Bottom, QWidget* Right);

  std::int32_t Tag = 0;
  std::function<void()> OnShow;
  std::function<void()> OnTypeChange;
  std::function<void()> OnSelectionChange;
  std::function<void(bool& CanClose)> OnCanClose;

  void accept() override;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  bool Panelled = false;
};
