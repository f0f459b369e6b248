#pragma once
// Edits grid cells with a combo box: a delegate for a QTableWidget (or any item view)
// that keeps one combo box for all the cells it edits, until DestroyEditor. The combo
// is placed over the cell, its open list reaching DropDownHeight below the cell, at
// least DropDownWidth wide. The grid's owner fills the combo's items (OnGetEditorProp)
// before each edit; the link keeps no item list of its own.

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "components/combos/adv_combo_box_ex.h"

class TComboBoxEditLink : public QStyledItemDelegate {
public:
  using TEditorPropEvent = std::function<void(TAdvComboBoxEx& Combo, const QModelIndex& Cell)>;

  explicit TComboBoxEditLink(QObject* Parent = nullptr);

  // Given to the combo when it is made.
  TComboBoxStyle Style() const { return EditStyle; }
  void SetStyle(TComboBoxStyle Value) { EditStyle = Value; }
  int DropDownHeight() const { return DropHeight; }
  void SetDropDownHeight(int Value) { DropHeight = Value; }
  int DropDownWidth() const { return DropWidth; }
  void SetDropDownWidth(int Value) { DropWidth = Value; }
  TDrawItemEvent OnDrawItem;
  // Lets the owner fill the combo's items for the cell about to be edited.
  TEditorPropEvent OnGetEditorProp;

  // The combo (nullptr before the first edit and after DestroyEditor).
  TAdvComboBoxEx* Combo() const { return Editor.data(); }
  void DestroyEditor();

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void destroyEditor(QWidget* Editor, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TComboBoxStyle EditStyle = csDropDown;
  int DropHeight = 100;
  int DropWidth = 100;
  mutable QPointer<TAdvComboBoxEx> Editor;
};
