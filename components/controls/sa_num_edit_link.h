#pragma once
// The numeric edit as the in-place cell editor of a grid: a delegate that opens a
// TSaNumEdit over the cell with the link's number settings, hands it the cell's text
// and writes the edit's Text back. Ending the edit (focus leaving, Enter, Tab,
// Escape) is the grid's own handling.

#include <QPointer>
#include <QStyledItemDelegate>
#include <cstdint>

class TSaNumEdit;

// What a cell says when its edit refused a typed character and keeps its value.
extern const char* const RefusedNumberMessage;

class TSaNumEditLink : public QStyledItemDelegate {
public:
  explicit TSaNumEditLink(QObject* Owner = nullptr);

  std::int32_t DecimalLength() const { return FDecimalLength; }
  void SetDecimalLength(std::int32_t Value);
  std::int32_t IntegerLength() const { return FIntegerLength; }
  void SetIntegerLength(std::int32_t Value);
  bool ZeroDisplay() const { return FZeroDisplay; }
  void SetZeroDisplay(bool Value);
  bool Minus() const { return FMinus; }
  void SetMinus(bool Value);
  bool DecimalFixed() const { return FDecimalFixed; }
  void SetDecimalFixed(bool Value);

  // The edit open at the moment, nullptr when none is.
  TSaNumEdit* Edit() const { return FEdit; }

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  void ApplySettings(TSaNumEdit& Edit) const;

  std::int32_t FDecimalLength = 3;
  std::int32_t FIntegerLength = 9;
  bool FZeroDisplay = false;
  bool FMinus = false;
  bool FDecimalFixed = false;
  mutable QPointer<TSaNumEdit> FEdit;
};
