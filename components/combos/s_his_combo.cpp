/*
 * Keeps the history and the fixed items in separate lists and derives the displayed list from them
 * in Rebuild. Setters change their own part and then rebuild, so edits made directly to the
 * displayed list would be lost. Loading, saving and adding touch only the history part.
 */
#include "components/combos/s_his_combo.h"

#include <algorithm>

#include "model/environment/message_box.h"

namespace {

// Works on the bare vector, so changes made through it raise no item reports; the displayed list
// follows only when Rebuild runs.
class TVectorHistory : public THistoryList {
public:
  explicit TVectorHistory(std::vector<std::string>& Entries) : List(Entries) {}
  int Count() const override { return static_cast<int>(List.size()); }
  std::string Entry(int Index) const override { return List[static_cast<std::size_t>(Index)]; }
  void Remove(int Index) override { List.erase(List.begin() + Index); }
  void InsertFirst(const std::string& Text) override { List.insert(List.begin(), Text); }

private:
  std::vector<std::string>& List;
};

}  // namespace

TSHisCombo::TSHisCombo(QWidget* Parent) : TSCombo(Parent), ClearText("履歴のクリア"), CustomText("カスタム") {}

// The custom and clear items must stay last, because CustomItemIndex counts back from the end.
// With one top item, three history entries and both extras there are 6 items: custom at 4, clear
// at 5.
void TSHisCombo::Rebuild() {
  TInplaceItems& shown = TSCombo::Items();
  shown.Clear();
  shown.AddStrings(TopItems);
  shown.AddStrings(History);
  shown.AddStrings(BottomItems);
  if (ShowCustom()) shown.Add(CustomText);
  if (ClearItemVisible()) shown.Add(ClearText);
}

void TSHisCombo::SetItems(const std::vector<std::string>& List) {
  History = List;
  Rebuild();
}

void TSHisCombo::SetTopFixedItems(const std::vector<std::string>& List) {
  TopItems = List;
  Rebuild();
}

void TSHisCombo::SetBottomFixedItems(const std::vector<std::string>& List) {
  BottomItems = List;
  Rebuild();
}

void TSHisCombo::SetShowCustom(bool Value) {
  if (Value == ShowCustom()) return;
  // The flag may stay off because of the style, so Rebuild asks ShowCustom() instead of relying on
  // Value.
  SetShowCustomFlag(Value);
  Rebuild();
}

void TSHisCombo::SetClearItemVisible(bool Value) {
  if (Value == ClearItemVisible()) return;
  SetClearItemVisibleFlag(Value);
  Rebuild();
}

void TSHisCombo::SetCustomCaption(const std::string& Value) {
  if (Value == CustomText) return;
  CustomText = Value;
  if (ShowCustom()) Rebuild();
}

void TSHisCombo::SetClearItemCaption(const std::string& Value) {
  if (Value == ClearText) return;
  ClearText = Value;
  if (ClearItemVisible()) Rebuild();
}

void TSHisCombo::LoadHistory() {
  if (LoadEntries(ComponentName(*this), History)) Rebuild();
}

void TSHisCombo::AddHistory() {
  const std::string text = Text();
  TVectorHistory history(History);
  if (!AddHistoryEntry(history, text, HistoryCount())) return;
  Rebuild();
  // IndexOf returns the first equal text, so a top fixed item with the same text is selected
  // rather than the history entry below it. A text not found selects item 0.
  SetItemIndex(std::max(DisplayedItems().IndexOf(text), 0));
}

void TSHisCombo::SaveHistory() const { SaveEntries(ComponentName(*this), History); }

void TSHisCombo::ClearHistory() {
  History.clear();
  Rebuild();
}

void TSHisCombo::Change() {
  const int last = DisplayedItems().Count() - 1;
  // Index 0 is excluded, so no question appears when the clear item is the only one. Clearing
  // happens before the base handling, which therefore sees the rebuilt list.
  if (ClearItemVisible() && ItemIndex() != 0 && ItemIndex() == last &&
      CadMessageDlg("本当に入力履歴を削除してもよろしいですか？", mtInformation, mbOKCancel) == mrOk)
    ClearHistory();
  TSCombo::Change();
}
