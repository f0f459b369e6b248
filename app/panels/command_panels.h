#pragma once
// The option panel forms of the divide, area-add and chamfer commands: the division
// mode, base, point kind and distance layout (9), the new area's scale and name (14),
// the chamfer kind with its sizes (16); and the registration of these forms with the
// hatch form (10).

#include "app/panels/sub_panel_form.h"

class QComboBox;
class QRadioButton;
class TQHisCombo;
class TRadioGrid;
class TRxCalcEdit;

class TFCadSubS09 : public TFCadSubPanel {
public:
  explicit TFCadSubS09(TPanelHost& Host);

  void EB_DivChange();
  bool EB_DivKeyDown(int VirtualKey);
  void QCombo1Change();
  // Mode 1 (a count): the fill form's count combo shows as "分割数".
  void RB_DivMode1Click();
  // Mode 2 (a base distance): the distance and layout panel shows instead.
  void pnl_Div1Click();

  QRadioButton *RB_DivMode1 = nullptr, *RB_DivMode2 = nullptr;
  QRadioButton *RB_DivKjMode1 = nullptr, *RB_DivKjMode2 = nullptr;
  QRadioButton *RB_DivDot1 = nullptr, *RB_DivDot2 = nullptr;
  TRxCalcEdit* EB_Div = nullptr;
  QComboBox* QCombo1 = nullptr;
  QComboBox* CB_DivHasu = nullptr;
};

class TFCadSubS14 : public TFCadSubPanel {
public:
  explicit TFCadSubS14(TPanelHost& Host);

  // Fills the scale list from the settings (at most 20) and selects the default.
  void FillScales();
  bool Area_Add_CB_NameKeyDown(int VirtualKey);

  QComboBox* Area_Add_CB_Scale = nullptr;
  TQHisCombo* Area_Add_CB_Name = nullptr;
};

class TFCadSubS16 : public TFCadSubPanel {
public:
  explicit TFCadSubS16(TPanelHost& Host);

  void SG_FilletingRadioClick(int Row);
  // Kind 0..3: the labels, the second size and the sizes of that kind; other numbers
  // change nothing.
  void SetFilletMethod(int Kind);
  // Enables the main window's four kind buttons but the one of Number (1..4).
  void SelectFilletButton(int Number);
  void EB_SunChange(int Tag);
  bool EB_SunKeyDown(int Tag, int VirtualKey);
  void SB_PMH_SunClick();

  TRadioGrid* SG_Filleting = nullptr;
  TRxCalcEdit* EB_Sun1 = nullptr;
  TRxCalcEdit* EB_Sun2 = nullptr;

private:
  bool Loading = false;
};

// The slot of the main window's six chamfer sizes (0..5) that edit Tag (1 or 2) of the
// chamfer form writes in sub-mode SubMode (42..45); -1 when that edit stores nothing.
int FilletSizeSlot(int SubMode, int Tag);

// Registers the factories of the forms 9, 10, 14 and 16 with the panel table.
void RegisterCommandPanels();
