#include "app/commands/work/selection_buttons.h"

#include "app/commands/cad_sub.h"
#include "components/controls/shine_speed_button.h"

const char* PickModeButtonName(int Mode) {
  static const char* const names[5] = {nullptr, "SB_Select_Any", "SB_Select_Line", "SB_Select_Text", "SB_Select_Sun"};
  return Mode >= 1 && Mode <= 4 ? names[Mode] : nullptr;
}

TShineSpeedButton* SelectionButton(const TFCadSub& Host, const char* Name) {
  return dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, Name));
}

bool SelectionButtonDown(const TFCadSub& Host, const char* Name) {
  const TShineSpeedButton* b = SelectionButton(Host, Name);
  return b && b->Down();
}
