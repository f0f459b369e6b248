/*
 * Each setter stores its value and also passes it to the editor that is open, so a change takes
 * effect during an edit. A new editor gets all stored values from ApplySettings before the view
 * fills it. The text is Shift-JIS inside the edit and a QString in the model, converted in
 * setEditorData and setModelData.
 */
#include "components/controls/sa_num_edit_link.h"

#include "components/controls/sa_num_edit.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"

TSaNumEditLink::TSaNumEditLink(QObject* Owner) : QStyledItemDelegate(Owner) {}

void TSaNumEditLink::ApplySettings(TSaNumEdit& Edit) const {
  Edit.SetIntegerLength(FIntegerLength);
  Edit.SetDecimalLength(FDecimalLength);
  Edit.ZeroDisplay = FZeroDisplay;
  Edit.SetDecimalFixed(FDecimalFixed);
  Edit.SetMinus(FMinus);
}

void TSaNumEditLink::SetDecimalLength(std::int32_t Value) {
  FDecimalLength = Value;
  if (FEdit) FEdit->SetDecimalLength(Value);
}

void TSaNumEditLink::SetIntegerLength(std::int32_t Value) {
  FIntegerLength = Value;
  if (FEdit) FEdit->SetIntegerLength(Value);
}

void TSaNumEditLink::SetZeroDisplay(bool Value) {
  FZeroDisplay = Value;
  if (FEdit) FEdit->ZeroDisplay = Value;
}

void TSaNumEditLink::SetMinus(bool Value) {
  FMinus = Value;
  if (FEdit) FEdit->SetMinus(Value);
}

void TSaNumEditLink::SetDecimalFixed(bool Value) {
  FDecimalFixed = Value;
  if (FEdit) FEdit->SetDecimalFixed(Value);
}

// The view owns the editor and frees it when the editing ends.
QWidget* TSaNumEditLink::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* edit = new TSaNumEdit(Parent);
  ApplySettings(*edit);
  // The editor has no area until updateEditorGeometry gives it the cell's rectangle.
  edit->resize(0, 0);
  // Mutable, because createEditor is const. The QPointer turns null when the view deletes the
  // editor, so the setters' null test is enough.
  FEdit = edit;
  return edit;
}

void TSaNumEditLink::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  if (auto* edit = dynamic_cast<TSaNumEdit*>(Editor))
    edit->SetText(QStringToSjis(Index.data(Qt::EditRole).toString()));
}

void TSaNumEditLink::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const {
  auto* edit = dynamic_cast<TSaNumEdit*>(Editor);
  if (!edit) return;
  // What is left of a text whose characters were refused is not the number typed: the
  // cell keeps its value, and says so.
  if (edit->KeyRefused()) {
    CadMessageDlg(RefusedNumberMessage, mtWarning, {mbOK});
    return;
  }
  Model->setData(Index, SjisToQString(edit->Text()), Qt::EditRole);
}

// A const at namespace scope is local to its source file by default; the extern declaration in the
// header gives this one external linkage.
const char* const RefusedNumberMessage = "数値を正しく入力してください";

void TSaNumEditLink::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                                          const QModelIndex&) const {
  Editor->setGeometry(Option.rect);
}
