#pragma once
// The distance form: the fixed-distance switch and its value. While the switch is on the
// line-like commands take their length from the value instead of the mouse.

#include "app/panels/sub_panel_form.h"

class TRxSwitch;

class TFCadSubS01 : public TFCadSubPanel {
public:
  explicit TFCadSubS01(TPanelHost& Host);

  void SI_Line_SW_DistOn();
  void SI_Line_SW_DistOff();
  void SI_Line_EB_DistChange();
  // Enter and the function keys of the distance edit; true when the key was used.
  bool SI_Line_EB_DistKeyDown(int VirtualKey);

private:
  TRxSwitch* Switch = nullptr;
};

// Turns a switch over (its On or Off handler runs).
void ToggleSwitch(QWidget* Switch);
// F3 and F4 of a panel edit, given to the angle form's switches when that form exists:
// F3 the fixed angle, F4 the angle step unless the fixed angle is on (then only
// swallowed). False for other keys or without the angle form.
bool ForwardAngleKeys(TPanelHost& Host, int VirtualKey);
