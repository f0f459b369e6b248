#pragma once
// The measuring result window "測定結果": the floating tool window holding the result
// grid SG_M that the measure command fills (row 0 the kind's column titles, column 0 the
// running number), its looks while a drawing is open, and its three buttons: close,
// copy to the clipboard and save to a file in one of six formats.

#include <QDockWidget>
#include <cstdint>
#include <string>

#include "app/main/measure_list_export.h"

class QPushButton;
class QTableWidget;
class TFCadMain;

class TMeasureListWindow : public QDockWidget {
public:
  explicit TMeasureListWindow(TFCadMain& Main);

  QTableWidget* SG_M = nullptr;
  QPushButton* BitBtn5 = nullptr;  // "閉じる"
  QPushButton* BitBtn1 = nullptr;  // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"
  QPushButton* BitBtn2 = nullptr;  // "ファイル出力"
  // The save dialog's filter entry chosen last (1-based), chosen again next time.
  std::int32_t SaveFilterIndex = 1;

  void BitBtn5Click();
  void BitBtn1Click();
  void BitBtn2Click();
  // The grid's cells as texts, rows up to the last one holding anything.
  TGridCells Cells() const;
  // Writes the cells as Kind into FileName (a program path); false after the message
  // when it could not be written.
  bool SaveCells(const std::string& FileName, TGridExport Kind);

  // The grid's looks while a drawing window is active (else the grid's defaults):
  // alignment (Qt flags) and background (a Windows colour, -1 none) of a cell.
  int SG_MGetAlignment(int Row, int Col) const;
  std::int32_t SG_MGetCellColor(int Row, int Col) const;

private:
  TFCadMain& Main;
  void TW_MeasureListVisibleChanged(bool Visible);
};
