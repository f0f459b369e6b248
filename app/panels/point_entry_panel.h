#pragma once
// The numeric point-entry form: a start-point row and an end-point row, each with its
// X and Y edits, the button that hands the typed point to the running command and its
// history, and the switch between absolute and relative entry.

#include "app/commands/sub_panel_form.h"

class TShineSpeedButton;

class TFCadSubS04 : public TFCadSubPanel {
public:
  explicit TFCadSubS04(TFCadSub& Host);

  void SB_PosClick();
  void SB_Zz1Click();
  void SB_Zz2Click();
  // Enter on a row's Y edit: the typed points go to the histories, the row's button
  // takes the point, and the focus moves on for the next entry.
  void ConfirmRow(bool StartRow);

protected:
  void Setup() override;
};
