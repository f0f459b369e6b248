#pragma once
// A titled group of radio buttons whose choice is one item index, -1 for none.

#include <QGroupBox>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
public:
  TRadioGroup(const std::string& Caption, const std::vector<std::string>& Items, QWidget* Parent = nullptr);

  int ItemIndex() const;
  // An index outside the items leaves no item chosen.
  void SetItemIndex(int Index);
  QRadioButton* Item(int Index) const { return Buttons.at(static_cast<std::size_t>(Index)); }
  int Count() const { return static_cast<int>(Buttons.size()); }

  std::function<void()> OnClick;  // after the user chose an item

private:
  QButtonGroup* Group = nullptr;
  std::vector<QRadioButton*> Buttons;
};
