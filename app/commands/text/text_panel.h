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
  // "文字種設定": the drawing's text types in their dialog, taken back on "確定".
  void SI_Text_CB_TextMasterClick();
  // "横書" or "縦書": the box's writing direction, the text angle and the face.
  void RB_FontYokoClick(bool Vertical);
  // The leader group: end symbol kind and size, balloon switch and radius.
  void CB_Text2_End1Change();
  void CB_Text2_EndSize1Click();
  void CHB_Text2rClick();
  void EB_Text2rChange();

  // The control's value stays put while the panel is being filled.
  bool Loading = false;
};

void RegisterTextPanel();
