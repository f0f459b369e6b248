#pragma once
// A pop-up menu whose items are an input history (see history_store.h): the command
// host shows one per kind of numeric input (distances, sizes, radii, angles ...), and
// the owner reads the chosen item's caption in OnClickHisItem.

#include <QMenu>
#include <functional>
#include <string>
#include <vector>

#include "components/combos/history_store.h"

class THisPopupMenu : public QMenu, public THistoryStore {
public:
  using THisItemClickEvent = std::function<void(QObject* Sender, QAction* Item)>;

  explicit THisPopupMenu(QWidget* Parent = nullptr);

  // The menu's items := the stored history; a missing store leaves them as they are.
  void LoadHistory();
  // Puts Text at the top; an item whose caption differs only by an access-key "&"
  // counts as the same entry.
  void AddHistory(const std::string& Text);
  void SaveHistory() const;
  // Shows the menu at the screen point (X, Y); a chosen item fires OnClickHisItem.
  void Popup(int X, int Y);

  // The captions of the items, as they stand.
  std::vector<std::string> Captions() const;
  static std::string Caption(const QAction& Item);

  THisItemClickEvent OnClickHisItem;

private:
  void AppendItem(const std::string& Caption);
};
