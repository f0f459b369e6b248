#pragma once
// A QCombo-build combo box whose items are an input history (see history_store.h):
// free-text inputs such as the text of a text command, area names and data paths.

#include "components/combos/history_store.h"
#include "components/combos/q_combo.h"

class TQHisCombo : public TQCombo, public THistoryStore {
public:
  explicit TQHisCombo(QWidget* Parent = nullptr);

  // Items := the stored history; a missing store leaves them as they are.
  void LoadHistory();
  // Puts the current Text at the top of Items and selects it.
  void AddHistory();
  void SaveHistory() const;
};
