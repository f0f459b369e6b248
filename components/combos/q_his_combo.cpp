/*
 * Lets the history routines work directly on the displayed item list through a small adapter, so
 * the items are the history and no second copy is kept.
 */
#include "components/combos/q_his_combo.h"

namespace {

class TItemsHistory : public THistoryList {
public:
  explicit TItemsHistory(TInplaceItems& Items) : List(Items) {}
  int Count() const override { return List.Count(); }
  std::string Entry(int Index) const override { return List.Strings(Index); }
  void Remove(int Index) override { List.Delete(Index); }
  void InsertFirst(const std::string& Text) override { List.Insert(0, Text); }

private:
  TInplaceItems& List;
};

}  // namespace

TQHisCombo::TQHisCombo(QWidget* Parent) : TQCombo(Parent) {}

void TQHisCombo::LoadHistory() {
  std::vector<std::string> entries;
  // Reading into a local vector first means Items is cleared only after a successful load.
  if (!LoadEntries(ComponentName(*this), entries)) return;
  Items().Clear();
  Items().AddStrings(entries);
}

void TQHisCombo::AddHistory() {
  TItemsHistory history(Items());
  // InsertFirst inserts at 0, hence the index selected here in an unsorted list.
  if (AddHistoryEntry(history, Text(), HistoryCount())) SetItemIndex(0);
}

void TQHisCombo::SaveHistory() const { SaveEntries(ComponentName(*this), Items().List()); }
