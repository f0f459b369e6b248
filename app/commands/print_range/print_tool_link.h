#pragma once
// What the print-range command asks of the main window's print tool window
// ("指定位置印刷"), which lives above the command host: the main window fills it once
// at start-up.

#include <cstdint>
#include <functional>

class TFCadMDI;

struct TPrintToolLink {
  // Shows the tool window for the drawing: its finish switch, base-point picture,
  // "範囲移動" released, the rate and the orientation buttons.
  std::function<void(TFCadMDI&)> Show;
  std::function<void()> Hide;
  // Releases "範囲移動" (the frame no longer follows the cursor).
  std::function<void()> ReleaseRangeMove;
  // The state of "印刷後、指定位置印刷を終了する".
  std::function<bool()> FinishAfterPrint;
  // Shows a drawing's print rate in the main window's paper bar.
  std::function<void(std::int32_t)> ShowPrintRate;
  // Disables (false) or enables the main window's print scaling controls.
  std::function<void(bool)> EnableRatePanel;
  // Enables or disables the main window's "切り取り" item.
  std::function<void(bool)> EnableCut;
};

extern TPrintToolLink PrintToolLink;
