#pragma once
// The grid of the current drawing: coordinate system, main and sub grid with their
// shape, pitch, base point and angle. OK checks that no pitch is zero (the dialog
// stays open with what was typed when one is) and closes with 1; cancel with 2.

#include <QDialog>
#include <string>

#include "model/environment/draw_data.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TRxCalcEdit;

class TFDlgGrid : public QDialog {
public:
  TFDlgGrid();

  QRadioButton *RB_GridScale1 = nullptr, *RB_GridScale2 = nullptr;
  QRadioButton* RB_GridPtn[4] = {};     // 1..3: dot, plus, line
  QRadioButton* RB_GridSubPtn[4] = {};  // 1..3
  TRxCalcEdit *EB_GridMainPitchX = nullptr, *EB_GridMainPitchY = nullptr, *EB_GridMainKx = nullptr,
              *EB_GridMainKy = nullptr, *EB_GridMainKkd = nullptr;
  TRxCalcEdit *EB_GridSubPitchX = nullptr, *EB_GridSubPitchY = nullptr, *EB_GridSubKx = nullptr,
              *EB_GridSubKy = nullptr, *EB_GridSubKkd = nullptr;
  QCheckBox* CHB_GridSubVisible = nullptr;
  QLabel* LB_GridSub[11] = {};  // 1..9, and 10 the base point Y
  QPushButton *BB_GridOk = nullptr, *BB_GridCancel = nullptr;

  int ShowModal() { return exec(); }
  void reject() override { done(2); }

  void LoadFromDrawing(const TGridRec& Grid);
  void StoreToDrawing(TGridRec& Grid) const;
  // The lines of the pitch check joined by a carriage return; empty when both grids
  // have pitches above zero.
  std::string PitchErrors() const;
  // Shows PitchErrors as an error box owned by the dialog; false when there were any.
  bool CheckPitches();
  void CHB_GridSubVisibleClick();
  void BB_GridOkClick();
};
