#pragma once
// The pens ("現在の図面　ペン設定") and the layers ("現在の図面　レイヤ設定") of the
// current drawing: grids of colour, width and line kind (and for layers the two
// switches and the name), editable in place, with a reload of the settings' defaults.
// The caller fills the public copies, shows the dialog modally and copies the table
// back when it returns Accepted ("確定"); "キャンセル" and Esc leave the copies to be
// thrown away.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/drawing_env/line_kinds.h"
#include "model/environment/draw_data.h"

class QPushButton;
class QTableWidget;

// What the two grids share: the line-kind codes of the drawing's patterns, the colour
// cells and the defaults button.
class TEnvTableDialog : public QDialog {
public:
  explicit TEnvTableDialog(QWidget* Owner);

  TLinePatTable LinePatterns;
  std::int32_t LinePatternCount = 0;
  std::vector<std::string> LineStyleCodes;  // the codes offered, built on first showing

  // The colour picker a press on a colour cell opens; false when the user cancelled.
  // Defaults to the platform's colour dialog.
  std::function<bool(std::int32_t& Colour)> PickColour;

  QTableWidget* Grid = nullptr;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr, *BitBtn1 = nullptr;

  TLinePatView Patterns() const { return {&LinePatterns, LinePatternCount}; }
  // The builder of LineStyleCodes.
  void FillCodeList();
  virtual void LoadGrid() = 0;
  virtual void StoreGrid() = 0;

protected:
  void Build(int Columns, int Rows, int ColourCol, int WidthCol, int KindCol);
  void showEvent(QShowEvent* Event) override;
  void accept() override;
  virtual void ColourChanged() {}
  // Width of a cell: a number within 0..999.99, or Old for text that is none.
  static double CellWidth(const std::string& Text, double Old);
  int ColourColumn = 1, WidthColumn = 2, KindColumn = 3;
  bool Filled = false;

private:
  void CellPressed(int Row, int Col);
};

class TFCadEnvPen : public TEnvTableDialog {
public:
  explicit TFCadEnvPen(QWidget* Owner = nullptr);
  TPenTable Pens{};
  void LoadGrid() override;
  void StoreGrid() override;
  // "環境設定の初期値を読込む": after the question, the settings' pens over the copy.
  void BitBtn1Click();
  QTableWidget*& SG_IniPens = Grid;
};

class TFCadEnvLay : public TEnvTableDialog {
public:
  explicit TFCadEnvLay(QWidget* Owner = nullptr);
  TLayerTable Layers{};
  std::vector<std::string> LayerNames;  // the name editor's list (the layer-name list)
  void LoadGrid() override;
  void StoreGrid() override;
  void BitBtn1Click();
  QTableWidget*& SG_IniLays = Grid;

protected:
  void ColourChanged() override { StoreGrid(); }
};
