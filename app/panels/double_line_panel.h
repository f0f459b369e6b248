#pragma once
// The width form of the double line: whether the core line is drawn, the width between
// the two side lines and the distance from the core to side line 1, which follows half
// the width until the link button is pressed.

#include "app/panels/sub_panel_form.h"

class TRxCalcEdit;
class TSCheckBox;
class TShineSpeedButton;

class TFCadSubS12 : public TFCadSubPanel {
public:
  explicit TFCadSubS12(TPanelHost& Host);

  void SI_Line2_CHB_1Click();
  void SI_EB_HabaChange();
  void SI_Line2_SBLinkClick();
  void SI_EB_OffsChange();
  // Enter in the width or the offset edit: the value goes to its history.
  bool SI_EB_HabaKeyDown(int VirtualKey);
  bool SI_EB_OffsKeyDown(int VirtualKey);

  TSCheckBox* SI_Line2_CHB_1 = nullptr;
  TShineSpeedButton* SI_Line2_SBLink = nullptr;
  TRxCalcEdit* SI_EB_Haba = nullptr;
  TRxCalcEdit* SI_EB_Offs = nullptr;

private:
  void EnableOffset(bool On);
  void RememberValue(const char* Popup, TRxCalcEdit* Edit);
};

// Registers the form's factory with the panel table.
void RegisterDoubleLinePanel();
