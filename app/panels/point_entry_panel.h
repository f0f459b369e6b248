#pragma once
// The numeric point-entry form: a start-point row and an end-point row, each with its
// X and Y edits, the button that hands the typed point to the running command and its
// history, and the switch between absolute and relative entry.

#include "app/panels/sub_panel_form.h"

class TShineSpeedButton;

class TFCadSubS04 : public TFCadSubPanel {
public:
  explicit TFCadSubS04(TPanelHost& Host);

  void SB_PosClick();
  void SB_Zz1Click();
  void SB_Zz2Click();
  // Enter on a row's Y edit: the typed points go to the histories, the row's button
  // takes the point, and the focus moves on for the next entry.
  void ConfirmRow(bool StartRow);
  // The row's edits hold numbers as typed; otherwise the user is told and the focus goes
  // to the edit that does not.
  bool RowTypedAsNumbers(bool StartRow);

protected:
  void Setup() override;
};

// Enables or disables the start-point (StartRow) or end-point row of the form: its
// edits, its history and its take button; the values stay.
void EnablePointEntryRow(const TPanelHost& Host, bool StartRow, bool On);

// What a point typed as no number, or beyond the drawing's limits, is told.
extern const char* const PointEntryRefusal;
