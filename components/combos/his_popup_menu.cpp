/*
 * Keeps an input history as the actions of a menu, which hold the only copy of it while the
 * program runs. Loading replaces the actions with the stored entries and saving writes their
 * captions back. Adding goes through a small adapter that shows the menu to the shared add rule as
 * a plain list of texts.
 */
#include "components/combos/his_popup_menu.h"

#include "platform/codepage.h"

namespace {

// Menus may put an access-key "&" into a caption; the entry is the caption without it.
std::string WithoutFirstAmpersand(std::string Caption) {
  if (const std::size_t at = Caption.find('&'); at != std::string::npos) Caption.erase(at, 1);
  return Caption;
}

class TMenuHistory : public THistoryList {
public:
  explicit TMenuHistory(QMenu& Menu) : Owner(Menu) {}
  int Count() const override { return static_cast<int>(Owner.actions().size()); }
  std::string Entry(int Index) const override {
    return WithoutFirstAmpersand(THisPopupMenu::Caption(*Owner.actions().at(Index)));
  }
  void Remove(int Index) override {
    QAction* item = Owner.actions().at(Index);
    // removeAction only detaches the action, so it is deleted as well.
    Owner.removeAction(item);
    delete item;
  }
  void InsertFirst(const std::string& Text) override {
    auto* item = new QAction(SjisToQString(Text), &Owner);
    // With a null action to insert before, Qt appends, which is what an empty menu needs.
    Owner.insertAction(Owner.actions().isEmpty() ? nullptr : Owner.actions().first(), item);
  }

private:
  QMenu& Owner;
};

}  // namespace

THisPopupMenu::THisPopupMenu(QWidget* Parent) : QMenu(Parent) {
  connect(this, &QMenu::triggered, this, [this](QAction* Item) {
    if (OnClickHisItem) OnClickHisItem(this, Item);
  });
}

std::string THisPopupMenu::Caption(const QAction& Item) { return QStringToSjis(Item.text()); }

std::vector<std::string> THisPopupMenu::Captions() const {
  std::vector<std::string> captions;
  for (const QAction* item : actions()) captions.push_back(Caption(*item));
  return captions;
}

// The menu is the action's parent, so the clear() in LoadHistory deletes it instead of only
// detaching it.
void THisPopupMenu::AppendItem(const std::string& Caption) { addAction(new QAction(SjisToQString(Caption), this)); }

void THisPopupMenu::LoadHistory() {
  std::vector<std::string> entries;
  if (!LoadEntries(ComponentName(*this), entries)) return;
  clear();
  for (const std::string& entry : entries) AppendItem(entry);
}

void THisPopupMenu::AddHistory(const std::string& Text) {
  TMenuHistory history(*this);
  AddHistoryEntry(history, Text, HistoryCount());
}

void THisPopupMenu::SaveHistory() const { SaveEntries(ComponentName(*this), Captions()); }

// popup() returns at once; the choice arrives later through the triggered signal.
void THisPopupMenu::Popup(int X, int Y) { popup(QPoint(X, Y)); }
