#pragma once
// The size form: the fixed width and height of the rectangle command with their switch,
// and the button that chooses which of the rectangle's nine points lies at the click.

#include <QMenu>
#include <QPointer>

#include "app/panels/sub_panel_form.h"

class TRxCalcEdit;
class TRxSwitch;
class TShineSpeedButton;

class TFCadSubS07 : public TFCadSubPanel {
public:
  explicit TFCadSubS07(TPanelHost& Host);
  ~TFCadSubS07() override;

  void SI_Rect_SW_SizeOn();
  void SI_Rect_SW_SizeOff();
  void SI_Size_EBChange();
  bool SI_Size_EBKeyDown(int VirtualKey);
  // 1 -> 2 -> ... -> 9 -> 1.
  void SB_RectKitenClick();
  // The popup's item Tag (1..9).
  void PMK_RKitenClick(int Tag);
  // The base point last chosen, taken again when the switch is turned on.
  int LastRectBasePoint = 1;

  TRxSwitch* SI_Rect_SW_Size = nullptr;
  TRxCalcEdit* SI_Size_EB_X = nullptr;
  TRxCalcEdit* SI_Size_EB_Y = nullptr;
  TShineSpeedButton* SB_RectKiten = nullptr;
  // Lives on the main window, where the rectangle command looks for it.
  QPointer<QMenu> PM_RectKiten;

private:
  void SetBasePoint(int Base);
  void ShowBasePoint();
};
