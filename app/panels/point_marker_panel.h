#pragma once
// The point form: the marker shape of the point command, its size on the sheet and its
// angle. The handlers keep the main window's marker shape, size and angle, which the
// command reads at each click.

#include "app/panels/sub_panel_form.h"

class TFCadSubS06 : public TFCadSubPanel {
public:
  explicit TFCadSubS06(TPanelHost& Host);

  void CB_DotPtnChange();
  void EB_DotSizeChange();
  void CB_DotAngleChange();

  // Limits of the marker size.
  static constexpr double MinDotSize = 0.01, MaxDotSize = 1000;
};
