#pragma once
// The one progress window of the main window's long reads and writes, and the
// callback they report through: every 30 ms (and at the first and the last step) it
// moves the bar and lets the program handle its pending messages, so that the window
// repaints and Stop can be pressed, and it answers whether the user asked to stop.

#include <cstdint>

class QWidget;
class TFCadProgress;

extern TFCadProgress* ProgressWindow;  // null while none is shown

// Creates the window when there is none (maximum 100) and shows it, without modality.
void ShowProgressWindow();
// False without a window; otherwise the stop request read before messages were handled.
bool ProgressCallback(std::int64_t Position, std::int64_t Total);
void HideProgressWindow();

// A read that shows the window only once it has run for a while: most drawings read in
// well under that, and showing the window, disabling the main window and painting both
// twice would cost a quick read more than the read itself. Until the window shows, no
// messages are handled, so no input reaches the main window either. Made while another
// job shows the window, it disables Main at once and leaves the window to that job.
class TDelayedProgress {
public:
  explicit TDelayedProgress(QWidget& Main);
  ~TDelayedProgress();
  TDelayedProgress(const TDelayedProgress&) = delete;
  TDelayedProgress& operator=(const TDelayedProgress&) = delete;

private:
  QWidget& Main;
  bool Armed = false;    // this read may show the window
  bool Disabled = false;  // Main was disabled at the start, the window being another job's
};

// How long a read runs before its progress window shows (400 ms; tests set 0).
extern std::int64_t ProgressDelayMs;
