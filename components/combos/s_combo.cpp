/*
 * Places and shows the "…" button of the closed control and keeps the shared editor's button in
 * step with it. Style, flag and size changes all lead to UpdateOwnButton, which asks
 * CustomButtonWanted whether the selected item is the custom one.
 */
#include "components/combos/s_combo.h"

#include <QStyle>
#include <QToolButton>

#include "components/combos/inplace_combo.h"
#include "platform/codepage.h"

TComboEditorSlot& TCustomSCombo::EditorSlot() {
  static TComboEditorSlot slot(true);
  return slot;
}

// A control made at run time is no tab stop until TabStop is assigned.
TCustomSCombo::TCustomSCombo(QWidget* Parent) : TComboControl(EditorSlot(), false, Parent), Button(new QToolButton(this)) {
  Button->setText(SjisToQString("…"));
  Button->setFocusPolicy(Qt::NoFocus);
  Button->setGeometry(0, 0, 0, 0);
  Button->hide();
  QObject::connect(Button, &QToolButton::clicked, this, [this] { CustomButtonClicked(); });
}

void TCustomSCombo::SetShowCustomFlag(bool Value) {
  // The shortcut applies only to ssDropDownList. Under other styles the code runs on, which is how
  // StyleChanged switches the flag off; returning to ssDropDownList does not bring it back.
  if (Style() == ssDropDownList && Value == ShowCustomFlag) return;
  ShowCustomFlag = Value && Style() == ssDropDownList;
  UpdateCustomButtons();
}

void TCustomSCombo::StyleChanged() { SetShowCustomFlag(ShowCustomFlag); }

bool TCustomSCombo::CustomButtonWanted(int EditorIndex, int EditorCount) const {
  // In an empty list without a clear item, CustomItemIndex gives -1, the same as no selection, so
  // negative indexes are refused first.
  return ShowCustomFlag && EditorIndex >= 0 && EditorIndex == CustomItemIndex(EditorCount);
}

void TCustomSCombo::UpdateOwnButton() {
  if (!CustomButtonWanted(ItemIndex(), Items().Count())) {
    Button->hide();
    return;
  }
  const QRect client = ClientArea();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The button sits just left of the drop-down arrow's width: a client 100 wide from 0 with a
  // scroll bar extent of 17 puts it at 64.
  Button->setGeometry(client.left() + client.width() - scrollBar - 19, client.top(), 19, client.height());
  Button->show();
  Button->raise();
}

void TCustomSCombo::UpdateCustomButtons() {
  UpdateOwnButton();
  if (TInplaceCombo* editor = SharedEditor(); editor != nullptr && editor->Served() == this)
    editor->UpdateCustomButton();
}

void TCustomSCombo::CustomButtonClicked() {
  if (OnCustomClick) OnCustomClick(this);
}

void TCustomSCombo::resizeEvent(QResizeEvent* Event) {
  TComboControl::resizeEvent(Event);
  UpdateOwnButton();
}
