#pragma once
// An SCombo-build combo box that shows an input history (see history_store.h) between
// fixed items, with an optional custom item and an optional clear-history item:
// the paper size, the line width and the file browser's path. The displayed list is
// TopFixedItems, the history, BottomFixedItems, then "カスタム" (with ShowCustom) and
// "履歴のクリア" (with ClearItemVisible), rebuilt whenever a part changes.

#include <string>
#include <vector>

#include "components/combos/history_store.h"
#include "components/combos/s_combo.h"

class TSHisCombo : public TSCombo, public THistoryStore {
public:
  explicit TSHisCombo(QWidget* Parent = nullptr);

  // The history alone (the displayed list is DisplayedItems).
  const std::vector<std::string>& Items() const { return History; }
  void SetItems(const std::vector<std::string>& List);
  const TInplaceItems& DisplayedItems() const { return TSCombo::Items(); }
  const std::vector<std::string>& TopFixedItems() const { return TopItems; }
  void SetTopFixedItems(const std::vector<std::string>& List);
  const std::vector<std::string>& BottomFixedItems() const { return BottomItems; }
  void SetBottomFixedItems(const std::vector<std::string>& List);

  void SetShowCustom(bool Value);
  void SetClearItemVisible(bool Value);
  const std::string& CustomCaption() const { return CustomText; }
  void SetCustomCaption(const std::string& Value);
  const std::string& ClearItemCaption() const { return ClearText; }
  void SetClearItemCaption(const std::string& Value);

  void LoadHistory();
  // Puts the current Text at the top of the history and selects it in the displayed list.
  void AddHistory();
  void SaveHistory() const;
  void ClearHistory();

  // Choosing the clear item asks "本当に入力履歴を削除してもよろしいですか？"; OK empties
  // the history. Then the usual change handling.
  void Change() override;

private:
  void Rebuild();

  std::vector<std::string> History, TopItems, BottomItems;
  std::string ClearText, CustomText;
};
