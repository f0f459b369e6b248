#pragma once
// The line-input form: the six kinds of the line command (free, vertical and horizontal,
// and the four tangent constructions), continuous input and its confirm button.

#include "app/panels/sub_panel_form.h"

class TShineSpeedButton;

class TFCadSubS17 : public TFCadSubPanel {
public:
  explicit TFCadSubS17(TPanelHost& Host);

  // Kind N = 1..6: restarts the line command in sub-mode 31 + N when the button is down.
  void SB_LMClick(int N, TShineSpeedButton& Button);
  void SC_Line_SB_OkClick();
  void SC_Line_CHB_CntClick();
};

// The line command's sub-mode of kind N (1..6) and the drawing-area cursor it starts with.
int LineKindSubMode(int N);
int LineKindCursor(int N);
