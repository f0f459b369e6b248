#pragma once
// The print-range command (operation slot 43, "印刷"): the handlers of its operation
// item, and the frame outline that follows the cursor while the frame is moved, which
// the shared XOR preview draws.

class TFCadSub;

struct TPrintRangeWork {
  bool OutlineValid = false;
  double Outline[4] = {0, 0, 0, 0};  // two corners
};
TPrintRangeWork& PrintRangeWork();

void QoiPrintInit(TFCadSub& Host);
void QoiPrintInput(TFCadSub& Host);
void QoiPrintFinal(TFCadSub& Host);
// Enables or disables the main window's "切り取り" item.
void EnableCutItem(bool Enable);
// Binds the handlers to the host's item of slot 43.
void BindPrintRange(TFCadSub& Host);
