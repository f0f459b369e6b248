#pragma once
// The line styles of the current drawing ("現在の図面　線種設定"): the patterns in a
// list with their samples, the selected one edited (names, up to ten dash ratios, the
// stroke length), added, deleted when nothing uses it, or the settings' defaults
// reloaded; and the drawing's line-type scale. The caller fills the copies, shows the
// dialog modally and copies the patterns and the scale back on Accepted ("確定").

#include <QDialog>
#include <array>

#include "model/environment/line_patterns.h"
#include "model/records/cad_arrays.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TSaNumEdit;
class TLinePatPreview;

class TFCadEnvLStyle : public QDialog {
public:
  explicit TFCadEnvLStyle(QWidget* Owner = nullptr);

  TLinePatTable LinePatterns;
  std::int32_t LinePatternCount = 0;
  double LineTypeScale = 1.0;
  // The drawing's elements and block contents, read for the in-use test.
  const TAry_CadRec* Recs = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;

  QTreeWidget* LV = nullptr;
  QLineEdit *EName = nullptr, *EDXFName = nullptr;
  std::array<TSaNumEdit*, 10> E{};
  TSaNumEdit *EScale = nullptr, *E_ZumenScale = nullptr;
  TLinePatPreview* PB1 = nullptr;
  QPushButton *BRegist = nullptr, *BDelete = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr;

  void FillList();
  // The selected row (0 the solid line, k pattern position k), -1 none.
  int SelectedRow() const;
  void SelectRow(int Row);
  void ShowSelected();
  void UpdateButtons();
  void BRegistClick();
  void BDeleteClick();
  void AddPattern();
  void BitBtn1Click();
  // The ratios of the preview: value x 1000 of each set ratio edit.
  std::array<std::int32_t, 10> PreviewValues() const;

protected:
  void showEvent(QShowEvent* Event) override;
  void accept() override;

private:
  bool Filled = false;
};
