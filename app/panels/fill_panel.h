#pragma once
// The fill form: the rectangle-or-polygon grid, the polygon's mode, base point and
// corner count with its confirm button, the "P" box that closes an outline as one
// polygon, the curve kinds with closing and confirming the curve, and the fill pattern
// and opacity of closed shapes.

#include "app/panels/sub_panel_form.h"

class QComboBox;
class TRadioGrid;
class TSCheckBox;
class TShineSpeedButton;

class TFCadSubS13 : public TFCadSubPanel {
public:
  explicit TFCadSubS13(TPanelHost& Host);

  void SG_PolyRadioClick(int Row);
  // 1 -> 2 -> 3 -> 4 -> 1, and the popup's item Tag.
  void SB_PolyModeClick();
  void PMK_PolyClick(int Tag);
  // 1 <-> 2, and the popup's item Tag.
  void SB_PolyPosClick();
  void PMK_PolyPosClick(int Tag);
  void CB_PolySuChange();
  void CB_PolySuExit();
  void CHB_MakePolygonClick();
  // The drawing's fill pattern := the chosen item; "no fill" shows the pattern controls.
  void CB_PtnChange();

  TRadioGrid* SG_Poly = nullptr;
  TShineSpeedButton* SB_PolyMode = nullptr;
  TShineSpeedButton* SB_PolyPos = nullptr;
  TShineSpeedButton* SB_Poly_Ok = nullptr;
  TSCheckBox* CHB_MakePolygon = nullptr;
  QComboBox* CB_PolySu = nullptr;
  QComboBox* CB_Ptn = nullptr;
  QComboBox* CB_Alpha = nullptr;
  TRadioGrid* SG_Curve = nullptr;
  TShineSpeedButton* SB_CurveOk = nullptr;
  TSCheckBox* CHB_CClose = nullptr;

private:
  void SetPolygonMode(int Mode);
  void SetPolygonBase(int Base);
  void ShowPolygonMode();
};
