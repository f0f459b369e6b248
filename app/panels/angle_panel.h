#pragma once
// The angle form: the fixed angle, the angle step, and the two buttons that take the
// angle from a line of the drawing (along it, or across it). The commands read the
// angles from the main window's input constraints, which these handlers keep.

#include "app/panels/sub_panel_form.h"

class TRxSwitch;
class TShineSpeedButton;

class TFCadSubS02 : public TFCadSubPanel {
public:
  explicit TFCadSubS02(TPanelHost& Host);

  void GE_SW_KkdFixOn();
  void GE_SW_KkdFixOff();
  void GE_SW_SnapAngOn();
  void GE_SW_SnapAngOff();
  void GE_CB_KkdFixChange();
  void GE_CB_SnapAngChange();
  void GE_SB_SnapAngClick();
  // The angle-reference pick: pressed down it takes the command to step 77, released
  // it returns to the step the command was at.
  void SI_KKD_HClick(TShineSpeedButton& Button);
  bool GE_CB_KkdFixKeyDown(int VirtualKey);
  bool GE_CB_SnapAngKeyDown(int VirtualKey);
  // Runs the switch's handler for the state it is in, so the controls match it.
  void ApplyKkdFix();
  void ApplySnapAng();

private:
  // F2 of the angle edits: the length switches of the forms that are there and shown.
  void ToggleLengthSwitches();
  TRxSwitch* KkdFix = nullptr;
  TRxSwitch* SnapAng = nullptr;
};
