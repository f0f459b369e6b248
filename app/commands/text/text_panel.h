#pragma once
// The text form: the font, sizes and styles of the text commands, the text type list,
// the text angle and base point, the display switches ("中抜き", "左右反転", "上下反転"),
// "文字囲" and continuous placing, the leader's end symbol and balloon, and the bulk
// change group of the change command. The host moves its controls into the bars.

#include "app/panels/sub_panel_form.h"

class TFCadSubS08 : public TFCadSubPanel {
public:
  explicit TFCadSubS08(TPanelHost& Host);

  void btnClick(int Tag);
  void CB_FontChange();
  void EB_FontHWPChange(int Tag);
  void SI_Text_CB_TKkdFixChange();
  void SI_Text_CB_TextTypeChange();
  void CHB_DisplayClick(int Index);
  void CHB_RenzokuClick();
  void SC_Text_SB_OkClick();

  // The control's value stays put while the panel is being filled.
  bool Loading = false;
};

void RegisterTextPanel();
