#pragma once
// The dimension form: the eight dimension kinds, the style button that edits the prefix
// and suffix of the running kind, the detail-dialog and trailing-zero switches, and the
// dimension distance that can be typed instead of given with the mouse.

#include <cstdint>

#include "app/panels/sub_panel_form.h"

class TMainLink;
class TShineSpeedButton;

// The main window's kind button of Tag (1..8), on its dimension palette. The form's own
// kind buttons carry the same names and, lent to the command bar, sit in the main window
// too: disabling the running kind's palette button never disables the form's, whose
// click restarts that kind.
TShineSpeedButton* MainSunButton(TMainLink& Main, int Tag);

class TFCadSubS15 : public TFCadSubPanel {
public:
  explicit TFCadSubS15(TPanelHost& Host);

  // Kind Tag (1..8) of the form's sub-mode buttons, for sub-mode 23 + Tag.
  void SB_Sun1Click(int Tag, TShineSpeedButton& Button);
  void SB_SunStyleClick();
  void CHB_SunZeroClick();
  void CHB_Sun_DlgClick();
  void SW_SunDistClick();
  void SW_SunDistOn();
  void SW_SunDistOff();
  void EB_SunDistChange();
  // Enter and F2 of the distance edit; true when the key was used.
  bool EB_SunDistKeyDown(int VirtualKey);
  void SB_PMH_SunDistClick();

protected:
  void Setup() override;
};

// The step a switch of the dimension kind keeps: between 24 and 25, or between 27 and
// 28, the step stays; every other switch starts the kind at step 0.
bool DimSwitchKeepsStep(std::uint8_t From, std::uint8_t To);

// Registers the form's factory with the panel table.
void RegisterDimensionPanel();
