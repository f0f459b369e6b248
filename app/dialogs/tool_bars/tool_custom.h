#pragma once
// "ﾂｰﾙﾊﾟﾚｯﾄ表示設定": which of the main window's 16 tool bars are shown (row n for
// tool bar TB_(n+1)) and whether their positions are saved on exit. The caller sets
// the flags, shows the dialog modally and reads them back after OK; the row of the
// link tool bar is hidden (and its flag kept off) when the companion program is not
// installed.

#include <QDialog>
#include <array>
#include <string>

class QPushButton;
class QTableWidget;
class TPCheck;

constexpr int ToolBarRowCount = 16;
constexpr int LinkToolBarRow = 14;

class TFCadToolCustom : public QDialog {
public:
  explicit TFCadToolCustom(bool CompanionPresent, QWidget* Owner = nullptr);
  QTableWidget* SG_Tool = nullptr;
  TPCheck* CHB_ToolMem = nullptr;
  QPushButton *SB_Ok = nullptr, *SB_Cancel = nullptr;

  void SetFlags(const std::array<bool, ToolBarRowCount>& Visible, bool SavePositions);
  std::array<bool, ToolBarRowCount> Flags() const;
  bool SavePositions() const;

  static std::string RowCaption(int Row);
  static std::string RowHint(int Row);

private:
  bool CompanionPresent;
};
