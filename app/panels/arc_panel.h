#pragma once
// The arc form: the kind grid of the circle command (circle, half circle, three kinds of
// arc, tangent circle), the fixed-radius switch with its radius, the flat ratio and the
// slant of an ellipse, the number of concentric copies and the base-point button that
// makes the first click a point on the circle instead of its centre.

#include "app/panels/sub_panel_form.h"

class QComboBox;
class TRadioGrid;
class TRxCalcEdit;
class TRxSwitch;
class TShineSpeedButton;

class TFCadSubS11 : public TFCadSubPanel {
public:
  explicit TFCadSubS11(TPanelHost& Host);

  void SI_Arc_SW_ROn();
  void SI_Arc_SW_ROff();
  void SI_Arc_EB_RChange();
  bool SI_Arc_EB_RKeyDown(int VirtualKey);
  void SI_Arc_CB_RRatioChange();
  void SI_Arc_CB_RAngleChange();
  void SI_Arc_EB_AnyRExit();
  void SI_Arc_SB_RKitenClick();
  void SG_ArcComRadioClick(int Row);

  TRadioGrid* SG_ArcCom = nullptr;
  TRxSwitch* SI_Arc_SW_R = nullptr;
  TRxCalcEdit* SI_Arc_EB_R = nullptr;
  QComboBox* SI_Arc_CB_RRatio = nullptr;
  TRxCalcEdit* SI_Arc_CB_RAngle = nullptr;
  QComboBox* SI_Arc_EB_AnyR = nullptr;
  TShineSpeedButton* SI_Arc_SB_RKiten = nullptr;

private:
  // The radius edit takes input only while its switch is enabled and on.
  void UpdateRadiusEdit();
};
