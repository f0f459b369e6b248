#pragma once
// The one progress window of the main window's long reads and writes, and the
// callback they report through: every 30 ms (and at the first and the last step) it
// moves the bar and lets the program handle its pending messages, so that the window
// repaints and Stop can be pressed, and it answers whether the user asked to stop.

#include <cstdint>

class TFCadProgress;

extern TFCadProgress* ProgressWindow;  // null while none is shown

// Creates the window when there is none (maximum 100) and shows it, without modality; a
// window hidden before is taken again, as a new one starts (not stopped, its bar at 0).
void ShowProgressWindow();
// False without a window; otherwise the stop request read before messages were handled.
bool ProgressCallback(std::int64_t Position, std::int64_t Total);
// Hides the window, kept for the next showing, and handles the pending messages once.
void HideProgressWindow();
