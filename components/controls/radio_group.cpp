/*
 * Builds one radio button per caption and leaves the exclusive choice to a QButtonGroup, whose ids
 * equal the positions in Buttons.
 */
#include "components/controls/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/codepage.h"

TRadioGroup::TRadioGroup(const std::string& Caption, const std::vector<std::string>& Items, QWidget* Parent)
    : QGroupBox(SjisToQString(Caption), Parent), Group(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  for (const std::string& item : Items) {
    auto* b = new QRadioButton(SjisToQString(item), this);
    Group->addButton(b, static_cast<int>(Buttons.size()));
    Buttons.push_back(b);
    layout->addWidget(b);
  }
  // idClicked comes from clicks, not from setChecked, so SetItemIndex does not call OnClick.
  QObject::connect(Group, &QButtonGroup::idClicked, this, [this](int) {
    if (OnClick) OnClick();
  });
}

int TRadioGroup::ItemIndex() const { return Group->checkedId(); }

void TRadioGroup::SetItemIndex(int Index) {
  if (Index >= 0 && Index < Count()) {
    Buttons[static_cast<std::size_t>(Index)]->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
  // the moment.
  Group->setExclusive(false);
  for (QRadioButton* b : Buttons) b->setChecked(false);
  Group->setExclusive(true);
}
