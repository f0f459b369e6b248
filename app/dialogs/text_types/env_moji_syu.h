#pragma once
// The text types of the current drawing ("現在の図面　文字種設定"): types 1..255 in a
// grid of pen, face, height, width and spacing, editable in place, with a reload of
// the settings' defaults. The caller fills MojiSyu and Pens, shows the dialog modally
// and copies MojiSyu back when it returns Accepted ("確定").

#include <QDialog>
#include <string>

#include "model/environment/draw_data.h"

class QPushButton;
class QTableWidget;
class QLabel;

class TFCadEnvMojiSyu : public QDialog {
public:
  explicit TFCadEnvMojiSyu(QWidget* Owner = nullptr);

  // The dialog's copies: all 256 text types (0 is not shown) and the pen table whose
  // colours the pen swatches show.
  TTextStyleTable MojiSyu{};
  TPenTable Pens{};

  // Fills the grid from MojiSyu (done on the first showing).
  void FillGrid();
  // MojiSyu from the grid: an untouched cell keeps the value it was filled with.
  void StoreGrid();
  // "環境設定の初期値を読込む": after the question, the settings' defaults over the copy.
  void BtnLoadDefaultsClick();

  // Grid columns.
  enum { ColNumber, ColPen, ColFont, ColHeight, ColWidth, ColSpacing };
  QTableWidget* SG_IniText = nullptr;
  QPushButton *BtnOk = nullptr, *BtnCancel = nullptr, *BtnDefaults = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
  void accept() override;

private:
  bool Filled = false;
};

// What a cell of the grid shows: a size with exactly two decimals (cut, not rounded);
// a pen cell "BYLAYER    " for pen 0 and "  ペ ン " beside the swatch for others; width
// and spacing of 0 "自動".
std::string TextTypeSizeText(double Value);
std::string TextTypePenText(int Pen);
