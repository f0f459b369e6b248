/*
 * Edits the cells of an item view with one combo box that is made at the first edit and then
 * reused. For each cell the owner fills the items first, then the view loads the cell's text,
 * places the combo and writes its text back to the model.
 */
#include "components/combos/combo_box_edit_link.h"

#include <QAbstractItemView>

TComboBoxEditLink::TComboBoxEditLink(QObject* Parent) : QStyledItemDelegate(Parent) {}

QWidget* TComboBoxEditLink::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const {
  // Editor is a QPointer, so it turns null when the combo is deleted along with its parent, and a
  // new one is made here.
  if (Editor.isNull()) {
    Editor = new TAdvComboBoxEx(Parent);
    Editor->SetStyle(EditStyle);
    Editor->OnDrawItem = OnDrawItem;
    Editor->resize(0, 0);
  } else if (Editor->parentWidget() != Parent) {
    Editor->setParent(Parent);
  }
  if (OnGetEditorProp) OnGetEditorProp(*Editor, Index);
  Editor->view()->setMinimumWidth(DropWidth);
  return Editor;
}

// The view hands the editor back after each edit; it is kept for the next cell.
void TComboBoxEditLink::destroyEditor(QWidget* Released, const QModelIndex&) const {
  if (Released != Editor.data()) Released->deleteLater();
}

void TComboBoxEditLink::DestroyEditor() { delete Editor.data(); }

void TComboBoxEditLink::setEditorData(QWidget* Released, const QModelIndex& Index) const {
  auto* combo = static_cast<TAdvComboBoxEx*>(Released);
  const QString text = Index.data(Qt::EditRole).toString();
  // An editable box takes any text; the other styles can only select an equal item, and without
  // one nothing is selected.
  if (combo->Style() == csDropDown)
    combo->setEditText(text);
  else
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TComboBoxEditLink::setModelData(QWidget* Released, QAbstractItemModel* Model, const QModelIndex& Index) const {
  Model->setData(Index, static_cast<TAdvComboBoxEx*>(Released)->currentText(), Qt::EditRole);
}

// The view's cell rectangle already leaves out the grid line.
void TComboBoxEditLink::updateEditorGeometry(QWidget* Released, const QStyleOptionViewItem& Option,
                                             const QModelIndex&) const {
  auto* combo = static_cast<TAdvComboBoxEx*>(Released);
  combo->setGeometry(Option.rect);
  // The dropped height counts from the box's top, so the cell's height is added: a 20 pixel cell
  // with 100 gives 120.
  combo->SetDroppedHeight(Option.rect.height() + DropHeight);
}
