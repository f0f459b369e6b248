#pragma once
// The measuring form: the decimals of the results, the unit, the rounding, the angle
// notation and the result fields, and the measuring kinds with their output buttons.
// The line and polygon commands attach it while they collect segments, so that the
// running lengths show; the results themselves are written by the host's
// ShowMeasureResult.

#include "app/panels/sub_panel_form.h"

class TFCadSubS18 : public TFCadSubPanel {
public:
  explicit TFCadSubS18(TPanelHost& Host);

  static constexpr int MaxKeta = 15;

  void GE_EB_KetaChange();
  void GE_EB_KetaExit();
  void CB_MeasureUnitChange();
  // The rounding, the angle notation and the interior-angle box only change how the
  // results read.
  void ResultLookChange();
  // The four kind buttons: the kind of the button that is down, then measuring anew.
  void SB_Measure1Click();
  // The single-circle switch turns the distance and area kinds into their circle kinds.
  void SB_MeasureInpEnClick();
  // Clear: the text placement and the measurement start anew, the kind's buttons kept.
  void SB_MCLSClick();
  void SB_MeasureInpTextClick();
  void SB_MeasureInpListClick();
  // Shows or hides the main window's result window.
  void SB_MeasureDspListClick();
  // The result fields show Keta decimals.
  void ApplyKetaToFields();

protected:
  void Setup() override;
};

// The length unit of the unit combo's item: 1 mm, 0.1 cm, 0.001 m (1 for others).
double MeasureUnitFactorOf(int Item);
